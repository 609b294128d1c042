#include "AlaPage.h"

#include "app/LauncherApp.h"
#include "app/Page.h"
#include "data/IbStore.h"
#include "forms/NetworkSettings.h"
#include "ibproto/IBCtrl.h"
#include "pages/network/NetworkPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace NetworkWidgets;

namespace {
struct SettingIds {
    int profile;
    std::array<int, 4> octets;
    int service, desired, minimum, set;
};
constexpr std::array<SettingIds, CAlaPage::kSettings> kSettingIds{{
    {1156, {1148, 1149, 1150, 1151}, 1145, 1146, 1147, 1167},
    {1157, {1159, 1160, 1161, 1162}, 1174, 1175, 1176, 1177},
    {1158, {1179, 1180, 1181, 1182}, 1192, 1193, 1194, 1195},
}};
const QString kDisable = QStringLiteral("Disable");
const QStringList kRates = {QStringLiteral("8K"),  QStringLiteral("16K"),  QStringLiteral("32K"),
                            QStringLiteral("64K"), QStringLiteral("128K"), QStringLiteral("256K")};
constexpr int kDisabled = 0; // "Disable" in the profile lists
constexpr int kGroupHeight = 130;
constexpr int kGroupStep = 140;

QString numbered(const char* name, int index)
{
    return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(index + 1);
}

QComboBox* rateList(QWidget* parent, const QString& name, int id, int x, int y)
{
    auto* box = new QComboBox(parent);
    setId(box, name, id);
    box->addItems(kRates);
    box->setGeometry(x, y, 70, 24);
    box->setEnabled(false);
    return box;
}
} // namespace

CAlaPage::CAlaPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent) : QWidget(parent), m_app(app), m_ib(ib)
{
    setObjectName(QStringLiteral("alaPage"));
    placeSubPage(this, kTemplateId);
    for (int index = 0; index < kSettings; ++index)
        buildSetting(index);
    resetProfileLists();
}

void CAlaPage::buildSetting(int index)
{
    const SettingIds& ids = kSettingIds[size_t(index)];
    Setting& s = m_settings[size_t(index)];
    auto* group = new QGroupBox(QStringLiteral("Setting %1").arg(index + 1), this);
    group->setObjectName(numbered("settingGroup", index));
    group->setGeometry(4, 2 + index * kGroupStep, CNetworkPage::kSubPageWidth - 8, kGroupHeight);

    label(group, QStringLiteral("Profile"), 10, 24, 50);
    s.profile = new QComboBox(group);
    setId(s.profile, numbered("profileCombo", index), ids.profile);
    s.profile->setGeometry(64, 24, 140, 24);
    connect(s.profile, &QComboBox::activated, this, [this, index] { applyEnableRule(index); });

    label(group, QStringLiteral("Local IP"), 220, 24, 56);
    s.octets = octetEdits(group, QStringLiteral("localIp%1_").arg(index + 1), ids.octets, 280, 24);

    label(group, QStringLiteral("Service"), 10, 70, 50);
    s.service = new QComboBox(group);
    setId(s.service, numbered("serviceCombo", index), ids.service);
    s.service->addItems({QStringLiteral("Standard"), QStringLiteral("Streaming")});
    s.service->setGeometry(64, 70, 110, 24);
    s.service->setEnabled(false);

    auto* rate = new QGroupBox(QStringLiteral("RATE"), group);
    rate->setGeometry(190, 56, 290, 62);
    label(rate, QStringLiteral("Desired"), 10, 26, 50);
    s.desired = rateList(rate, numbered("desiredCombo", index), ids.desired, 62, 26);
    label(rate, QStringLiteral("Minimum"), 145, 26, 56);
    s.minimum = rateList(rate, numbered("minimumCombo", index), ids.minimum, 203, 26);

    s.set = new QPushButton(QStringLiteral("SET"), group);
    setId(s.set, numbered("setButton", index), ids.set);
    s.set->setGeometry(490, 90, 76, 26);
    connect(s.set, &QPushButton::clicked, this, [this, index] { onSet(index); });
}

void CAlaPage::resetProfileLists()
{
    for (int index = 0; index < kSettings; ++index) {
        Setting& s = m_settings[size_t(index)];
        s.profile->clear();
        s.profile->addItem(kDisable);
        s.profile->setCurrentIndex(kDisabled);
        applyEnableRule(index);
    }
}

bool CAlaPage::Refresh()
{
    const CIbStore& ibStore = m_app.ibStore();
    if (m_profilesDrawn != ibStore.profilesGeneration) {
        m_profilesDrawn = ibStore.profilesGeneration;
        resetProfileLists();
    }
    if (m_settings[0].profile->count() == 1) {
        if (!NetworkSettings::AllProfilesValid(ibStore))
            return false;
        for (Setting& s : m_settings)
            for (int n = 1; n <= CIbStore::kProfiles; ++n)
                s.profile->addItem(NetworkSettings::ProfileListName(ibStore, n));
    }
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        if (ibStore.alaEntries[size_t(n)].state != CIbStore::kCommitted)
            return false;

    for (int index = 0; index < kSettings; ++index) {
        const CIbStore::AlaEntry& entry = ibStore.alaEntries[size_t(index + 1)];
        Setting& s = m_settings[size_t(index)];
        const bool known = entry.profile >= 0 && entry.profile <= CIbStore::kProfiles;
        s.profile->setCurrentIndex(known ? entry.profile : kDisabled);
        for (size_t i = 0; i < 4; ++i)
            s.octets[i]->setText(QString::number(entry.firstAddress[i]));
        s.service->setCurrentIndex(entry.streaming ? kStreamingService : 0);
        s.desired->setCurrentIndex(entry.streaming ? entry.standardCode : 0);
        s.minimum->setCurrentIndex(entry.streaming ? entry.streamingCode : 0);
        applyEnableRule(index);
    }
    m_settings[0].profile->setFocus();
    return true;
}

void CAlaPage::applyEnableRule(int index)
{
    Setting& s = m_settings[size_t(index)];
    const bool active = s.profile->currentIndex() != kDisabled;
    for (QLineEdit* octet : s.octets)
        octet->setEnabled(active);
}

void CAlaPage::onSet(int index)
{
    const Setting& s = m_settings[size_t(index)];
    const int entry = index + 1;
    const int profile = s.profile->currentIndex();
    using PageSubmit::Reboot;
    if (profile == kDisabled) {
        PageSubmit::Submit(
            m_app, this, true, [this, entry] { m_ib.DisableAla(entry); }, Reboot::Confirm);
        return;
    }
    NetworkSettings::OctetTexts texts;
    for (size_t i = 0; i < 4; ++i)
        texts[i] = s.octets[i]->text();
    std::optional<NetworkSettings::Octets> address = NetworkSettings::AlaAddress(texts);
    if (profile < 0 || profile > CIbStore::kProfiles)
        address.reset();
    PageSubmit::Submit(
        m_app, this, address,
        [this, &s, entry, profile](const NetworkSettings::Octets& octets) {
            // A streaming entry keeps its rates: they go back as the codes
            // behind the (absent) second address.
            const bool streaming = s.service->currentIndex() == kStreamingService;
            m_ib.SetAla(entry, profile, octets, std::nullopt, streaming, s.desired->currentIndex(),
                        s.minimum->currentIndex());
        },
        Reboot::Confirm);
}
