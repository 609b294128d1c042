#include "PortCtrlPage.h"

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

constexpr int kCaptionX = 12;
constexpr int kFirstColumnX = 66;
constexpr int kColumnStep = 98;
constexpr int kColumnWidth = 94;

int columnX(int column)
{
    return kFirstColumnX + column * kColumnStep;
}

QComboBox* list(QWidget* parent, const QString& name, int id, const QStringList& items, int column, int y)
{
    return PageWidgets::settingCombo(parent, name, id, items, columnX(column), y, kColumnWidth,
                                     PageWidgets::Initial::First);
}
} // namespace

CPortCtrlPage::CPortCtrlPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(138, QStringLiteral("PORT CONTROL"), app, parent), m_app(app), m_ib(ib)
{
    auto* group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("portGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 170);
    const QStringList headings = {QStringLiteral("TYPE"), QStringLiteral("SECRET CODE"), QStringLiteral("VOLUME"),
                                  QStringLiteral("CALL REQUEST"), QStringLiteral("CALL RECEPTION")};
    for (int column = 0; column < headings.size(); ++column) {
        auto* heading = new QLabel(headings[column], group);
        // The last heading is wider than its list: it may run to the frame.
        heading->setGeometry(columnX(column), 16, column + 1 < headings.size() ? kColumnStep : kColumnStep + 14, 22);
    }

    m_handset = buildRow(group, QStringLiteral("Handset"), {"handset", 0, 1112, 1115, 1118, 1121}, 44);
    m_handsetType =
        PageWidgets::settingEdit(group, QStringLiteral("handsetTypeEdit"), 1124, 0, columnX(0), 44, kColumnWidth);
    m_handsetType->setText(QStringLiteral("VOICE"));
    m_handsetType->setReadOnly(true);
    m_tel1 = buildRow(group, QStringLiteral("TEL1"), {"tel1", 1110, 1113, 1116, 1119, 1122}, 76);
    m_tel2 = buildRow(group, QStringLiteral("TEL2"), {"tel2", 1111, 1114, 1117, 1120, 1123}, 108);

    QPushButton* set =
        PageWidgets::setButton(group, QStringLiteral("setButton"), 1125, columnX(4) + kColumnWidth - 80, 138);
    connect(set, &QPushButton::clicked, this, &CPortCtrlPage::onSet);
}

CPortCtrlPage::Row CPortCtrlPage::buildRow(QWidget* group, const QString& caption, const RowIds& ids, int y)
{
    PageWidgets::settingLabel(group, caption, kCaptionX, y, kFirstColumnX - kCaptionX - 4);
    const QString prefix = QLatin1String(ids.name);
    Row row;
    if (ids.type != 0)
        row.type = list(group, prefix + QStringLiteral("TypeCombo"), ids.type, SettingsTexts::PortTypes(), 0, y);
    row.secretCode =
        list(group, prefix + QStringLiteral("SecretCodeCombo"), ids.secretCode, SettingsTexts::OnOff(), 1, y);
    row.volume = list(group, prefix + QStringLiteral("VolumeCombo"), ids.volume, SettingsTexts::PortVolumes(), 2, y);
    row.callRequest =
        list(group, prefix + QStringLiteral("CallRequestCombo"), ids.callRequest, SettingsTexts::OnOff(), 3, y);
    row.callReception = list(group, prefix + QStringLiteral("CallReceptionCombo"), ids.callReception,
                             SettingsTexts::CallReceptions(), 4, y);
    return row;
}

bool CPortCtrlPage::RecordHeld() const
{
    return m_app.ibStore().portControl.state == CIbStore::kCommitted;
}

void CPortCtrlPage::Fill()
{
    const CIbStore::PortControl& record = m_app.ibStore().portControl;
    showRow(m_handset, record.handset);
    showRow(m_tel1, record.tel1);
    showRow(m_tel2, record.tel2);
}

void CPortCtrlPage::showRow(const Row& row, const CPortOptionGroup& group)
{
    // A value the list does not hold leaves it without a selection.
    if (row.type)
        row.type->setCurrentIndex(group.type);
    row.secretCode->setCurrentIndex(group.secretCode == 1 ? kOn : 1 - kOn);
    row.volume->setCurrentIndex(group.volume == 1 ? kHigh : 1 - kHigh);
    row.callRequest->setCurrentIndex(group.callRequest == 1 ? kOn : 1 - kOn);
    row.callReception->setCurrentIndex(group.callReception);
}

CPortOptionGroup CPortCtrlPage::readRow(const Row& row)
{
    CPortOptionGroup group;
    group.type = row.type ? row.type->currentIndex() : CPortOptionGroup::Voice;
    group.secretCode = row.secretCode->currentIndex() == kOn ? 1 : 0;
    group.volume = row.volume->currentIndex() == kHigh ? 1 : 0;
    group.callRequest = row.callRequest->currentIndex() == kOn ? 1 : 0;
    group.callReception = row.callReception->currentIndex();
    return group;
}

void CPortCtrlPage::onSet()
{
    m_ib.SetPortControl(readRow(m_handset), readRow(m_tel1), readRow(m_tel2));
}
