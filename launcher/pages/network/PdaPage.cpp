#include "PdaPage.h"

#include "app/LauncherApp.h"
#include "app/Page.h"
#include "data/IbStore.h"
#include "forms/NetworkSettings.h"
#include "ibproto/IBCtrl.h"
#include "pages/network/NetworkPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace NetworkWidgets;

namespace {
struct RowIds {
    int check;
    std::array<int, 4> octets;
    int count, service, profile;
};
constexpr std::array<RowIds, CPdaPage::kRows> kRowIds{{
    {1274, {1166, 1167, 1168, 1169}, 1170, 1143, 1149},
    {1275, {1171, 1172, 1173, 1174}, 1175, 1144, 1150},
    {1276, {1176, 1177, 1178, 1179}, 1180, 1145, 1151},
    {1277, {1181, 1182, 1183, 1184}, 1185, 1146, 1152},
    {1278, {1186, 1187, 1188, 1189}, 1190, 1147, 1153},
    {1279, {1191, 1192, 1193, 1194}, 1195, 1196, 1155},
}};
constexpr int kSetId = 1280;
constexpr int kStandardService = 1;
constexpr int kHeaderY = 10;
constexpr int kFirstRowY = 38;
constexpr int kRowStep = 34;

QString numbered(const char* name, int index)
{
    return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(index + 1);
}
} // namespace

CPdaPage::CPdaPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent) : QWidget(parent), m_app(app), m_ib(ib)
{
    setObjectName(QStringLiteral("pdaPage"));
    placeSubPage(this, kTemplateId);
    label(this, QStringLiteral("Base IP"), 56, kHeaderY, 160);
    label(this, QStringLiteral("Count"), 224, kHeaderY, 50);
    label(this, QStringLiteral("Service"), 276, kHeaderY, 100);
    label(this, QStringLiteral("Profile"), 388, kHeaderY, 120);
    for (int index = 0; index < kRows; ++index)
        buildRow(index);
    m_set = new QPushButton(QStringLiteral("SET"), this);
    setId(m_set, QStringLiteral("setButton"), kSetId);
    m_set->setGeometry(480, kFirstRowY + kRows * kRowStep + 10, 90, 26);
    connect(m_set, &QPushButton::clicked, this, &CPdaPage::onSet);
}

void CPdaPage::buildRow(int index)
{
    const RowIds& ids = kRowIds[size_t(index)];
    Row& row = m_rows[size_t(index)];
    const int y = kFirstRowY + index * kRowStep;
    row.check = new QCheckBox(QString::number(index + 1), this);
    setId(row.check, numbered("rowCheck", index), ids.check);
    row.check->setGeometry(8, y, 44, 22);
    connect(row.check, &QCheckBox::clicked, this, [this, index] { applyTick(index); });
    row.octets = octetEdits(this, QStringLiteral("baseIp%1_").arg(index + 1), ids.octets, 56, y);
    row.count = new QLineEdit(this);
    setId(row.count, numbered("countEdit", index), ids.count);
    row.count->setMaxLength(3);
    row.count->setGeometry(224, y, 40, 22);
    row.service = new QComboBox(this);
    setId(row.service, numbered("serviceCombo", index), ids.service);
    row.service->addItems({QStringLiteral("OFF"), QStringLiteral("Standard"), QStringLiteral("32K"),
                           QStringLiteral("64K"), QStringLiteral("128K"), QStringLiteral("256K")});
    row.service->setCurrentIndex(kStandardService);
    row.service->setEnabled(false);
    row.service->setGeometry(276, y, 100, 24);
    row.profile = new QComboBox(this);
    setId(row.profile, numbered("profileCombo", index), ids.profile);
    row.profile->setGeometry(388, y, 140, 24);
}

void CPdaPage::fillProfileLists()
{
    const CIbStore& ibStore = m_app.ibStore();
    for (Row& row : m_rows) {
        row.profile->clear();
        for (int n = 1; n <= CIbStore::kProfiles; ++n)
            row.profile->addItem(NetworkSettings::ProfileListName(ibStore, n));
    }
}

void CPdaPage::disableAll()
{
    for (Row& row : m_rows) {
        row.check->setEnabled(false);
        for (QLineEdit* octet : row.octets)
            octet->setEnabled(false);
        row.count->setEnabled(false);
        row.service->setEnabled(false);
        row.profile->setEnabled(false);
    }
    m_set->setEnabled(false);
}

bool CPdaPage::Refresh()
{
    const CIbStore& ibStore = m_app.ibStore();
    if (m_profilesDrawn != ibStore.profilesGeneration || m_rows[0].profile->count() != CIbStore::kProfiles) {
        m_profilesDrawn = ibStore.profilesGeneration;
        fillProfileLists();
        if (!NetworkSettings::AllProfilesValid(ibStore)) {
            disableAll();
            return false;
        }
    }
    for (int index = 0; index < kRows; ++index) {
        const CIbStore::AcaEntry& entry = ibStore.acaEntries[size_t(index + 1)];
        Row& row = m_rows[size_t(index)];
        row.check->setEnabled(true);
        row.count->setText(QString::number(entry.addressCount));
        row.service->setCurrentIndex(entry.serviceCode < row.service->count() ? entry.serviceCode : 0);
        const bool knownProfile = entry.profile >= 1 && entry.profile <= CIbStore::kProfiles;
        row.profile->setCurrentIndex(knownProfile ? entry.profile - 1 : 0);
        for (size_t i = 0; i < 4; ++i)
            row.octets[i]->setText(QString::number(entry.startAddress[i]));
        row.check->setChecked(entry.enabled);
        applyTick(index);
    }
    m_set->setEnabled(true);
    m_rows[0].check->setFocus();
    return true;
}

void CPdaPage::applyTick(int index)
{
    Row& row = m_rows[size_t(index)];
    const bool ticked = row.check->isChecked();
    for (QLineEdit* octet : row.octets)
        octet->setEnabled(ticked);
    row.count->setEnabled(ticked);
    row.profile->setEnabled(ticked);
    row.service->setEnabled(false);
}

void CPdaPage::onSet()
{
    std::array<NetworkSettings::PdaRow, kRows> rows;
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = m_rows[r];
        rows[r].ticked = row.check->isChecked();
        for (size_t i = 0; i < 4; ++i)
            rows[r].octets[i] = row.octets[i]->text();
        rows[r].count = row.count->text();
        rows[r].serviceIndex = row.service->currentIndex();
        rows[r].profileIndex = row.profile->currentIndex();
    }
    PageSubmit::Submit(
        m_app, this, NetworkSettings::AcaSettingsFrom(rows),
        [this](const NetworkSettings::AcaSettings& settings) {
            for (const NetworkSettings::AcaSetting& s : settings)
                m_ib.SetAca(s.entry, s.enabled, s.base, s.count, s.serviceIndex, s.profile);
        },
        PageSubmit::Reboot::Confirm);
}
