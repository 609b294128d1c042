#include "ProfilePage.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/Page.h"
#include "core/Notices.h"
#include "data/IbStore.h"
#include "forms/NetworkSettings.h"
#include "ibproto/IBCtrl.h"
#include "pages/network/NetworkPage.h"
#include "texts/SettingsTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace NetworkWidgets;

namespace {
struct RowIds {
    int name, apnMode, apn, user, password, ipMode;
    std::array<int, 4> octets;
    int set;
};
constexpr std::array<RowIds, CProfilePage::kRows> kRowIds{{
    {1194, 1143, 1148, 1149, 1150, 1144, {1151, 1152, 1153, 1154}, 1189},
    {1195, 1145, 1155, 1160, 1161, 1162, {1163, 1164, 1165, 1166}, 1190},
    {1196, 1146, 1156, 1167, 1168, 1169, {1170, 1171, 1172, 1173}, 1191},
    {1197, 1147, 1157, 1174, 1175, 1176, {1177, 1178, 1179, 1180}, 1192},
    {1198, 1158, 1159, 1181, 1182, 1183, {1184, 1185, 1186, 1187}, 1193},
}};
constexpr int kGroupHeight = 88;
constexpr int kGroupStep = 94;
constexpr int kFirstLine = 24;
constexpr int kSecondLine = 56;

QString numbered(const char* name, int row)
{
    return QStringLiteral("%1%2").arg(QLatin1String(name)).arg(row + 1);
}
} // namespace

CProfilePage::CProfilePage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent) : QWidget(parent), m_app(app), m_ib(ib)
{
    setObjectName(QStringLiteral("profilePage"));
    placeSubPage(this, kTemplateId);
    for (int row = 0; row < kRows; ++row)
        buildRow(row);
}

void CProfilePage::buildRow(int index)
{
    const RowIds& ids = kRowIds[size_t(index)];
    Row& row = m_rows[size_t(index)];
    auto* group = new QGroupBox(QStringLiteral("Profile %1").arg(index + 1), this);
    group->setObjectName(numbered("profileGroup", index));
    group->setGeometry(4, 2 + index * kGroupStep, CNetworkPage::kSubPageWidth - 8, kGroupHeight);

    label(group, QStringLiteral("Name"), 10, kFirstLine, 36);
    row.name = new QLineEdit(group);
    setId(row.name, numbered("nameEdit", index), ids.name);
    row.name->setMaxLength(NetworkSettings::kNameChars);
    row.name->setGeometry(48, kFirstLine, 90, 22);

    label(group, QStringLiteral("APN"), 148, kFirstLine, 30);
    row.apnMode = new QComboBox(group);
    setId(row.apnMode, numbered("apnModeCombo", index), ids.apnMode);
    row.apnMode->addItems(SettingsTexts::ApnModes());
    row.apnMode->setGeometry(178, kFirstLine, 124, 24);
    connect(row.apnMode, &QComboBox::activated, this, [this, index] { onApnModeChanged(index); });
    row.apn = new QLineEdit(group);
    setId(row.apn, numbered("apnEdit", index), ids.apn);
    row.apn->setMaxLength(NetworkSettings::kApnChars);
    row.apn->setGeometry(308, kFirstLine, 180, 22);

    row.set = new QPushButton(QStringLiteral("SET"), group);
    setId(row.set, numbered("setButton", index), ids.set);
    row.set->setGeometry(494, kFirstLine - 2, 76, 26);
    connect(row.set, &QPushButton::clicked, this, [this, index] { onSet(index); });

    label(group, QStringLiteral("User"), 10, kSecondLine, 36);
    row.user = new QLineEdit(group);
    setId(row.user, numbered("userEdit", index), ids.user);
    row.user->setMaxLength(NetworkSettings::kCredentialChars);
    row.user->setGeometry(48, kSecondLine, 90, 22);

    label(group, QStringLiteral("Pass"), 148, kSecondLine, 30);
    row.password = new QLineEdit(group);
    setId(row.password, numbered("passwordEdit", index), ids.password);
    row.password->setEchoMode(QLineEdit::Password);
    row.password->setMaxLength(NetworkSettings::kCredentialChars);
    row.password->setGeometry(178, kSecondLine, 90, 22);

    label(group, QStringLiteral("Global IP"), 276, kSecondLine, 58);
    row.ipMode = new QComboBox(group);
    setId(row.ipMode, numbered("ipModeCombo", index), ids.ipMode);
    row.ipMode->addItems({QStringLiteral("Dynamic"), QStringLiteral("Static")});
    row.ipMode->setGeometry(334, kSecondLine, 74, 24);
    connect(row.ipMode, &QComboBox::activated, this, [this, index] { onIpModeChanged(index); });
    row.octets = octetEdits(group, QStringLiteral("globalIp%1_").arg(index + 1), ids.octets, 414, kSecondLine);

    onApnModeChanged(index);
    onIpModeChanged(index);
}

bool CProfilePage::Refresh()
{
    const CIbStore& ibStore = m_app.ibStore();
    for (int index = 0; index < kRows; ++index) {
        const CIbStore::Profile& profile = ibStore.profiles[size_t(index + 1)];
        Row& row = m_rows[size_t(index)];
        row.name->setText(profile.name);
        row.apnMode->setCurrentIndex(profile.apnType);
        row.apn->setText(profile.apn);
        // A long name shows from its start, and whole as the tooltip.
        row.apn->setCursorPosition(0);
        row.apn->setToolTip(profile.apn);
        row.user->setText(profile.userName);
        row.password->setText(profile.password);
        row.ipMode->setCurrentIndex(profile.staticAddress ? NetworkSettings::IpStatic : NetworkSettings::IpDynamic);
        for (size_t i = 0; i < 4; ++i)
            row.octets[i]->setText(QString::number(profile.address[i]));
        onApnModeChanged(index);
        onIpModeChanged(index);
    }
    m_rows[0].name->setFocus();
    return true;
}

void CProfilePage::onApnModeChanged(int index)
{
    Row& row = m_rows[size_t(index)];
    row.apn->setEnabled(row.apnMode->currentIndex() == NetworkSettings::ApnUser);
}

void CProfilePage::onIpModeChanged(int index)
{
    Row& row = m_rows[size_t(index)];
    for (QLineEdit* octet : row.octets)
        octet->setEnabled(row.ipMode->currentIndex() == NetworkSettings::IpStatic);
}

void CProfilePage::onSet(int index)
{
    const Row& row = m_rows[size_t(index)];
    NetworkSettings::ProfileForm form;
    form.name = row.name->text();
    form.apnMode = row.apnMode->currentIndex();
    form.apn = row.apn->text();
    form.user = row.user->text();
    form.password = row.password->text();
    form.ipMode = row.ipMode->currentIndex();
    for (size_t i = 0; i < 4; ++i)
        form.octets[i] = row.octets[i]->text();
    // The reboot question comes first: an illegal input found after it still
    // sends nothing.
    PageSubmit::Submit(
        m_app, this, NetworkSettings::ProfileFromForm(form),
        [this, number = index + 1](const CIbStore::Profile& profile) {
            m_ib.SetProfile(number, profile);
            // What the terminal made of it is read again when a page next needs it.
            m_app.ibStore().profiles[size_t(number)].valid = false;
        },
        PageSubmit::Reboot::ConfirmFirst);
}
