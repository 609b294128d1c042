#include "AutoDiscPage.h"

#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "texts/SettingsTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
using PageWidgets::setButton;
using PageWidgets::settingCombo;
using PageWidgets::settingEdit;
using PageWidgets::settingLabel;
constexpr int kMinutesChars = AutoDiscEntries::kMinutesChars;
constexpr int kMinutesWidth = 50;

} // namespace

CAutoDiscPage::CAutoDiscPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(141, QStringLiteral("AUTO DISCONNECT"), app, parent), m_app(app), m_ib(ib)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("autoDiscGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 280);

    const struct {
        const char* label;
        const char* name;
        int id;
    } ports[] = {{"HANDSET", "handsetEdit", 1137},
                 {"TEL1", "tel1Edit", 1138},
                 {"TEL2", "tel2Edit", 1139},
                 {"ISDN", "isdnEdit", 1140},
                 {"STREAM", "streamEdit", 1141}};
    int y = 20;
    for (std::size_t i = 0; i < m_minutes.size(); ++i, y += 36) {
        settingLabel(group, QLatin1String(ports[i].label), 12, y, 120);
        m_minutes[i] = settingEdit(group, ports[i].name, ports[i].id, kMinutesChars, 140, y, kMinutesWidth);
        settingLabel(group, QStringLiteral("min"), 196, y, 40);
    }

    settingLabel(group, QStringLiteral("STANDARD"), 12, y, 120);
    m_mode = settingCombo(group, "modeCombo", 1144, SettingsTexts::StandardModes(), 140, y, 110,
                          PageWidgets::Initial::First);
    m_standardMinutes = settingEdit(group, "standardMinutesEdit", 1143, kMinutesChars, 260, y, kMinutesWidth);
    settingLabel(group, QStringLiteral("min"), 316, y, 40);
    // Only the operator's choice moves the focus; a refresh sets the mode itself.
    connect(m_mode, &QComboBox::activated, this, &CAutoDiscPage::onModeChosen);

    m_set = setButton(group, "setButton", 1142, kWidth - 120, y + 40);
    connect(m_set, &QPushButton::clicked, this, &CAutoDiscPage::onSet);

    m_mode->setCurrentIndex(kModeOff);
    showStandardMinutes(0);
}

bool CAutoDiscPage::RecordHeld() const
{
    return m_app.ibStore().autoDisconnect.state == CIbStore::kCommitted;
}

void CAutoDiscPage::Fill()
{
    CIbStore::AutoDisconnect& ad = m_app.ibStore().autoDisconnect;
    for (std::size_t i = 0; i < m_minutes.size(); ++i)
        m_minutes[i]->setText(QString::number(ad.minutes[i]));
    if (ad.standardMode < 0 || ad.standardMode >= kModes)
        ad.standardMode = kModeOff;
    m_mode->setCurrentIndex(ad.standardMode);
    showStandardMinutes(ad.standardMinutes);
}

void CAutoDiscPage::showStandardMinutes(int minutes)
{
    const bool off = m_mode->currentIndex() == kModeOff;
    m_standardMinutes->setEnabled(!off);
    m_standardMinutes->setText(off ? QString() : QString::number(minutes));
}

void CAutoDiscPage::onModeChosen()
{
    if (m_mode->currentIndex() == kModeOff) {
        m_standardMinutes->clear();
        m_standardMinutes->setEnabled(false);
        return;
    }
    m_standardMinutes->setEnabled(true);
    m_standardMinutes->setFocus();
    m_standardMinutes->selectAll();
}

void CAutoDiscPage::onSet()
{
    AutoDiscEntries entries;
    for (std::size_t i = 0; i < m_minutes.size(); ++i)
        entries.minutesText[i] = m_minutes[i]->text();
    entries.modeIndex = m_mode->currentIndex();
    entries.standardMinutesText = m_standardMinutes->text();
    Submit(AutoDiscValuesFrom(entries),
           [this](const AutoDiscValues& v) { m_ib.SetAutoDisconnect(v.minutes, v.standardMode, v.standardMinutes); });
}
