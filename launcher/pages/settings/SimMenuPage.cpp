#include "SimMenuPage.h"

#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/CmData.h"
#include "data/CmStore.h"
#include "link/CMCtrl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using PageWidgets::setButton;
using PageWidgets::settingLabel;
const QString kPin = QStringLiteral("PIN");
const QString kPuk = QStringLiteral("PUK");
const QString& kEnable = kPinStatusEnable;
const QString& kDisable = kPinStatusDisable;

// A code entry (hidden, at most maxLength digits), or with maxLength 0 a
// field the page writes.
QLineEdit* edit(QWidget* parent, const char* name, int id, int x, int y, int maxLength)
{
    QLineEdit* e = PageWidgets::settingEdit(parent, QLatin1String(name), id, maxLength, x, y, 120);
    if (maxLength > 0)
        e->setEchoMode(QLineEdit::Password);
    else
        e->setReadOnly(true);
    return e;
}

// A field whose text the page changes ("PIN" or "PUK", "old PIN" or "input
// PUK") but that reads as a caption: no frame, no edit background, no focus.
void showAsCaption(QLineEdit* e)
{
    e->setFrame(false);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette palette = e->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    e->setPalette(palette);
}
} // namespace

CSimMenuPage::CSimMenuPage(CLauncherApp& app, CCMCtrl& cm, QWidget* parent)
    : CPage(142, QStringLiteral("SIM MENU"), parent), m_app(app), m_cm(cm)
{
    auto* remainingGroup = new QGroupBox(QStringLiteral("PIN REMAINING STATUS"), this);
    remainingGroup->setObjectName(QStringLiteral("remainingGroup"));
    remainingGroup->setGeometry(8, kBodyTop, kWidth - 16, 60);
    m_codeKind = edit(remainingGroup, "codeKindEdit", 1209, 12, 24, 0);
    m_remaining = edit(remainingGroup, "remainingEdit", 1210, 150, 24, 0);

    auto* changeGroup = new QGroupBox(QStringLiteral("CHANGE PIN"), this);
    changeGroup->setObjectName(QStringLiteral("changePinGroup"));
    changeGroup->setGeometry(8, kBodyTop + 70, kWidth - 16, 150);
    m_firstFieldName = edit(changeGroup, "firstFieldNameEdit", 1211, 12, 24, 0);
    m_oldPin = edit(changeGroup, "oldPinEdit", 1212, 150, 24, kPukChars);
    settingLabel(changeGroup, QStringLiteral("new PIN"), 12, 56, 130);
    m_newPin = edit(changeGroup, "newPinEdit", 1213, 150, 56, kPinChars);
    settingLabel(changeGroup, QStringLiteral("new PIN (re-input)"), 12, 88, 130);
    m_newPinAgain = edit(changeGroup, "newPinAgainEdit", 1214, 150, 88, kPinChars);
    showAsCaption(m_codeKind);
    showAsCaption(m_firstFieldName);
    m_change = setButton(changeGroup, "changePinButton", 1217, kWidth - 120, 116);

    auto* lockGroup = new QGroupBox(QStringLiteral("PIN INPUT STATUS"), this);
    lockGroup->setObjectName(QStringLiteral("pinLockGroup"));
    lockGroup->setGeometry(8, kBodyTop + 230, kWidth - 16, 120);
    settingLabel(lockGroup, QStringLiteral("input PIN"), 12, 24, 130);
    m_lockPin = edit(lockGroup, "lockPinEdit", 1215, 150, 24, kPukChars);
    settingLabel(lockGroup, QStringLiteral("PIN STATUS"), 12, 56, 130);
    m_pinStatus = PageWidgets::settingCombo(lockGroup, "pinStatusCombo", 1216, {kEnable, kDisable}, 150, 56, 120,
                                            PageWidgets::Initial::First);
    m_setLock = setButton(lockGroup, "pinLockButton", 1218, kWidth - 120, 86);

    for (QLineEdit* e : {m_oldPin, m_newPin, m_newPinAgain})
        connect(e, &QLineEdit::textChanged, this, &CSimMenuPage::updateChangeButton);
    connect(m_lockPin, &QLineEdit::textChanged, this, &CSimMenuPage::updateLockButton);
    connect(m_change, &QPushButton::clicked, this, &CSimMenuPage::onChangePin);
    connect(m_setLock, &QPushButton::clicked, this, &CSimMenuPage::onSetLock);

    m_change->setEnabled(false);
    m_setLock->setEnabled(false);
}

// The SIM state is always held: a SIM that cannot be read shows as "Error".
void CSimMenuPage::Fill()
{
    clearCodes();
    m_change->setEnabled(false);
    m_setLock->setEnabled(false);

    const SimStatus& sim = m_app.cmStore().sim;
    const bool pinMode = sim.simReadable && sim.pinUsable;
    const bool pukMode = sim.simReadable && !sim.pinUsable;
    if (pinMode) {
        m_codeKind->setText(kPin);
        m_remaining->setText(QString::number(sim.pinRetries));
        m_firstFieldName->setText(QStringLiteral("old PIN"));
        m_pinStatus->setCurrentIndex(m_pinStatus->findText(sim.pinLockOn ? kEnable : kDisable));
    } else if (pukMode) {
        m_codeKind->setText(kPuk);
        m_remaining->setText(QString::number(sim.pukRetries));
        m_firstFieldName->setText(QStringLiteral("input PUK"));
        m_pinStatus->setCurrentIndex(-1);
    } else {
        m_codeKind->clear();
        m_remaining->setText(QStringLiteral("Error"));
        m_firstFieldName->clear();
    }
    for (QLineEdit* e : {m_oldPin, m_newPin, m_newPinAgain})
        e->setEnabled(sim.simReadable);
    m_pinStatus->setEnabled(pinMode);
    m_lockPin->setEnabled(pinMode);
    if (m_cm.TakeInterruptedEdit(CCMCtrl::Edit::Sim))
        restoreInterruptedEdit();
}

void CSimMenuPage::restoreInterruptedEdit()
{
    const CmSimSequence& edit = m_cm.simEdit();
    if (m_lastWasLock) {
        m_lockPin->setText(edit.lockPin);
        updateLockButton();
        return;
    }
    m_oldPin->setText(edit.oldPin);
    m_newPin->setText(edit.newPin);
    m_newPinAgain->setText(edit.newPin);
    updateChangeButton();
}

void CSimMenuPage::clearCodes()
{
    for (QLineEdit* e : {m_oldPin, m_newPin, m_newPinAgain, m_lockPin})
        e->clear();
}

void CSimMenuPage::updateChangeButton()
{
    m_change->setEnabled(
        ChangePinAllowed({m_oldPin->text(), m_newPin->text(), m_newPinAgain->text(), m_codeKind->text() == kPuk}));
}

void CSimMenuPage::updateLockButton()
{
    m_setLock->setEnabled(PinLockWanted(m_pinStatus->currentText(), m_lockPin->text()).has_value());
}

void CSimMenuPage::onChangePin()
{
    const QString oldPinOrPuk = m_oldPin->text();
    const QString newPin = m_newPin->text();
    m_change->setEnabled(false);
    m_setLock->setEnabled(false);
    clearCodes(); // the codes do not stay on screen once handed over
    m_lastWasLock = false;
    m_cm.ChangePin(oldPinOrPuk, newPin);
}

void CSimMenuPage::onSetLock()
{
    const QString pin = m_lockPin->text();
    const std::optional<bool> wanted = PinLockWanted(m_pinStatus->currentText(), pin);
    if (!wanted)
        return;
    m_change->setEnabled(false);
    m_setLock->setEnabled(false);
    clearCodes();
    m_lastWasLock = true;
    m_cm.SetPinLock(*wanted, pin);
}
