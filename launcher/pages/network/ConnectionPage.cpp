#include "ConnectionPage.h"

#include "app/ColumnFit.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/MessageBoxService.h"
#include "app/PageWidgets.h"
#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/CMCtrl.h"
#include "link/TcpPepCtrl.h"
#include "texts/SettingsTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
const QString kManual = QStringLiteral("Manual");
const QString kConnect = QStringLiteral("CONNECT");
const QString kDisconnect = QStringLiteral("DISCONNECT");
const QStringList kHeaders = {QStringLiteral("ACT"),       QStringLiteral("CID"),          QStringLiteral("IP"),
                              QStringLiteral("Global IP"), QStringLiteral("SERVICE TYPE"), QStringLiteral("APN")};
constexpr int kManualRight = 6;
constexpr int kPepOn = 0; // "ON" is the first entry, "OFF" the second

using PageWidgets::label;
using PageWidgets::setId;
constexpr int kLabelWidth = 86;

// The connection sequence's kinds that leave this PC's connection alone.
bool idleOrRefreshing(int kind)
{
    return kind == 0 || kind == CCMCtrl::Refresh;
}

std::array<QString, 4> octetTexts(const std::array<QLineEdit*, 4>& edits)
{
    std::array<QString, 4> texts;
    for (size_t i = 0; i < 4; ++i)
        texts[i] = edits[i]->text();
    return texts;
}
} // namespace

CConnectionPage::CConnectionPage(Kind kind, int templateId, const QString& title, const ControlIds& ids,
                                 CLauncherApp& app, CCMCtrl& cm, const CLauncherDlg& window, QWidget* parent)
    : CPage(templateId, title, app, parent), m_kind(kind), m_app(app), m_cm(cm), m_window(window)
{
    buildStatusGroup(ids);
    buildSettingsGroup(ids);
    buildPepGroup(ids);

    m_status->setText(QStringLiteral("--------"));
    m_apnMode->setCurrentIndex(ConnectionSettings::ApnSimDefault);
    m_ipMode->setCurrentIndex(ConnectionSettings::IpDynamic);
    ResetProfileList();
    m_disconnectSelected->setEnabled(false);
}

void CConnectionPage::buildStatusGroup(const ControlIds& ids)
{
    auto* group = new QGroupBox(QStringLiteral("STATUS"), this);
    group->setGeometry(8, kBodyTop, kWidth - 16, 190);
    label(group, QStringLiteral("Connection Status"), 10, 20, 120);
    m_status = new QLineEdit(group);
    setId(m_status, "statusEdit", ids.status);
    m_status->setReadOnly(true);
    m_status->setGeometry(140, 20, 220, 22);

    label(group, QStringLiteral("Connection list"), 10, 48, 120);
    m_list = new QTreeWidget(group);
    setId(m_list, "connectionList", ids.list);
    m_list->setGeometry(10, 70, kWidth - 36, 84);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels(kHeaders);
    CColumnFit::install(m_list, {kColumnWidths.begin(), kColumnWidths.end()});
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CConnectionPage::onSelectionChanged);

    m_update = new QPushButton(QStringLiteral("UPDATE"), group);
    setId(m_update, "updateButton", ids.update);
    m_update->setGeometry(kWidth - 236, 158, 100, 26);
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (linkUpOrNotice())
            m_cm.RefreshContexts();
    });
    m_disconnectSelected = new QPushButton(kDisconnect, group);
    setId(m_disconnectSelected, "disconnectSelectedButton", ids.disconnectSelected);
    m_disconnectSelected->setGeometry(kWidth - 128, 158, 100, 26);
    connect(m_disconnectSelected, &QPushButton::clicked, this, &CConnectionPage::onDisconnectSelected);
    CGrowth::of(this).follow(group, CGrowth::Wider | CGrowth::Taller);
    CGrowth::of(group)
        .moveDownFrom(m_update->y())
        .follow(m_list, CGrowth::Wider | CGrowth::Taller)
        .follow(m_update, CGrowth::MoveRight)
        .follow(m_disconnectSelected, CGrowth::MoveRight);
}

QLineEdit* CConnectionPage::octetEdit(QWidget* parent, const char* name, int index, int id, int x, int y)
{
    auto* edit = new QLineEdit(parent);
    setId(edit, name, id);
    edit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(index + 1));
    edit->setMaxLength(3);
    edit->setGeometry(x + index * 42, y, 34, 22);
    if (index < 3)
        label(parent, QStringLiteral("."), x + index * 42 + 36, y, 6);
    return edit;
}

void CConnectionPage::buildSettingsGroup(const ControlIds& ids)
{
    m_settingsGroup = new QGroupBox(QStringLiteral("CONNECTION SETTING"), this);
    QGroupBox* group = m_settingsGroup;
    group->setGeometry(8, kBodyTop + 196, kWidth - 16, 236);

    label(group, QStringLiteral("Local IP"), 10, 22, kLabelWidth);
    for (int i = 0; i < 4; ++i)
        m_localIp[size_t(i)] = octetEdit(group, "localIp", i, ids.localIp[size_t(i)], 100, 22);
    m_multiple = new QCheckBox(QStringLiteral("Multiple connection"), group);
    setId(m_multiple, "multipleCheck", ids.multiple);
    m_multiple->setGeometry(290, 22, 200, 22);
    connect(m_multiple, &QCheckBox::clicked, this, [this] { Refresh(); });

    label(group, QStringLiteral("Profile"), 10, 52, kLabelWidth);
    m_profile = new QComboBox(group);
    setId(m_profile, "profileCombo", ids.profile);
    m_profile->setGeometry(100, 52, 180, 24);
    connect(m_profile, &QComboBox::activated, this, &CConnectionPage::onProfileChanged);

    label(group, QStringLiteral("APN"), 10, 82, kLabelWidth);
    m_apnMode = new QComboBox(group);
    setId(m_apnMode, "apnModeCombo", ids.apnMode);
    m_apnMode->addItems(SettingsTexts::ApnModes());
    m_apnMode->setGeometry(100, 82, 140, 24);
    connect(m_apnMode, &QComboBox::activated, this, &CConnectionPage::onApnModeChanged);
    m_apn = new QLineEdit(group);
    setId(m_apn, "apnEdit", ids.apn);
    m_apn->setMaxLength(ConnectionSettings::kApnChars);
    m_apn->setGeometry(250, 82, 310, 22);

    label(group, QStringLiteral("User/Pass"), 10, 112, kLabelWidth);
    m_user = new QLineEdit(group);
    setId(m_user, "userEdit", ids.user);
    m_user->setMaxLength(ConnectionSettings::kUserChars);
    m_user->setGeometry(100, 112, 140, 22);
    m_password = new QLineEdit(group);
    setId(m_password, "passwordEdit", ids.password);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(ConnectionSettings::kPasswordChars);
    m_password->setGeometry(250, 112, 140, 22);

    label(group, QStringLiteral("Global IP"), 10, 142, kLabelWidth);
    m_ipMode = new QComboBox(group);
    setId(m_ipMode, "ipModeCombo", ids.ipMode);
    m_ipMode->addItems({QStringLiteral("Dynamic"), QStringLiteral("Static")});
    m_ipMode->setGeometry(100, 142, 100, 24);
    connect(m_ipMode, &QComboBox::activated, this, &CConnectionPage::onIpModeChanged);
    for (int i = 0; i < 4; ++i)
        m_globalIp[size_t(i)] = octetEdit(group, "globalIp", i, ids.globalIp[size_t(i)], 210, 142);

    m_set = new QPushButton(QStringLiteral("SET"), group);
    setId(m_set, "setButton", ids.set);
    m_set->setGeometry(kWidth - 236, 202, 100, 26);
    connect(m_set, &QPushButton::clicked, this, &CConnectionPage::onSet);
    m_connect = new QPushButton(kConnect, group);
    setId(m_connect, "connectButton", ids.connect);
    m_connect->setGeometry(kWidth - 128, 202, 100, 26);
    connect(m_connect, &QPushButton::clicked, this, &CConnectionPage::onConnect);
    // Under the connection list: down with it, as wide as it.
    CGrowth::of(this).follow(group, CGrowth::MoveDown | CGrowth::Wider);
    CGrowth::of(group).follow(m_set, CGrowth::MoveRight).follow(m_connect, CGrowth::MoveRight);
}

void CConnectionPage::buildPepGroup(const ControlIds& ids)
{
    auto* group = new QGroupBox(QStringLiteral("TCP PEP"), this);
    group->setGeometry(8, kBodyTop + 438, kWidth - 16, 56);
    m_pepState = new QComboBox(group);
    setId(m_pepState, "pepCombo", ids.pepState);
    m_pepState->addItems({QStringLiteral("ON"), QStringLiteral("OFF")});
    m_pepState->setGeometry(100, 22, 100, 24);
    m_pepSet = new QPushButton(QStringLiteral("SET"), group);
    setId(m_pepSet, "pepSetButton", ids.pepSet);
    m_pepSet->setGeometry(210, 22, 100, 26);
    connect(m_pepSet, &QPushButton::clicked, this, &CConnectionPage::onPepSet);
    CGrowth::of(this).follow(group, CGrowth::MoveDown | CGrowth::Wider);
}

void CConnectionPage::loadSettingsFile()
{
    ConnectionSettings settings;
    readRates(settings);
    ConnectionSettingsFile::Load(m_app.programDir() + fileName(), m_app.passwordSealer(), settings);
    showSettings(settings);
    onApnModeChanged();
    onIpModeChanged();
    refreshPep();
}

void CConnectionPage::showSettings(const ConnectionSettings& settings)
{
    m_apnMode->setCurrentIndex(settings.apnMode);
    m_apn->setText(settings.apn);
    m_user->setText(settings.user);
    m_password->setText(settings.password);
    m_ipMode->setCurrentIndex(settings.ipMode);
    for (int i = 0; i < 4; ++i)
        m_globalIp[size_t(i)]->setText(settings.globalOctets[size_t(i)]);
    showRates(settings);
}

ConnectionSettings CConnectionPage::settingsFromFields() const
{
    ConnectionSettings settings;
    settings.apnMode = m_apnMode->currentIndex();
    settings.apn = m_apn->text();
    settings.user = m_user->text();
    settings.password = m_password->text();
    settings.ipMode = m_ipMode->currentIndex();
    for (int i = 0; i < 4; ++i)
        settings.globalOctets[size_t(i)] = m_globalIp[size_t(i)]->text();
    readRates(settings);
    return settings;
}

void CConnectionPage::ResetProfileList()
{
    m_profile->clear();
    m_profile->addItem(kManual);
    m_profile->setCurrentIndex(0);
}

bool CConnectionPage::Refresh()
{
    // A tick left by a user with the right does not carry over to one without.
    if (!m_window.multiRight)
        m_multiple->setChecked(false);
    refreshRates();
    refreshProfileList();
    refreshStatus();
    refreshContextList();
    refreshEnabling();
    applyUserProfile();
    refreshPep();
    return true;
}

void CConnectionPage::refreshProfileList()
{
    const CIbStore& ibStore = m_app.ibStore();
    if (m_profilesDrawn != ibStore.profilesGeneration) {
        m_profilesDrawn = ibStore.profilesGeneration;
        ResetProfileList();
    }
    const auto& profiles = ibStore.profiles;
    if (m_profile->count() != 1)
        return;
    for (int n = 1; n <= CIbStore::kProfiles; ++n)
        if (!profiles[size_t(n)].valid)
            return;
    for (int n = 1; n <= CIbStore::kProfiles; ++n) {
        const QString& name = profiles[size_t(n)].name;
        m_profile->addItem(name.isEmpty() ? QStringLiteral("Profile %1").arg(n) : name);
    }
    m_profile->setCurrentIndex(0);
}

void CConnectionPage::refreshStatus()
{
    switch (m_cm.SequenceKind()) {
    case CCMCtrl::ConnectOwn:
    case CCMCtrl::ConnectAddress:
        m_status->setText(QStringLiteral("Connecting"));
        return;
    case CCMCtrl::DisconnectOwnType:
        m_status->setText(QStringLiteral("Disconnecting"));
        return;
    case CCMCtrl::DisconnectSelected:
        m_status->setText(QStringLiteral("Disconnecting (Selected PC)"));
        return;
    default:
        break;
    }
    if (m_cm.HasOwnContext()) {
        m_status->setText(QStringLiteral("Connected"));
        m_connect->setText(m_multiple->isChecked() ? kConnect : kDisconnect);
    } else {
        m_status->setText(QStringLiteral("Idle"));
        m_connect->setText(kConnect);
    }
}

QStringList CConnectionPage::rowFor(int cid) const
{
    const CCmStore& cmStore = m_app.cmStore();
    const ContextEntry& entry = cmStore.contexts[size_t(cid)];
    const QString service = entry.trafficClass == 3 ? QStringLiteral("Standard")
                                                    : QStringLiteral("%1k Streaming").arg(entry.guaranteedRate);
    return {entry.active ? QStringLiteral("  *") : QString(),
            QString::number(cid),
            cmStore.IsThisPc(entry.lanAddress) ? QStringLiteral("This_PC") : entry.lanAddress,
            entry.globalAddress,
            service,
            entry.apn};
}

void CConnectionPage::refreshContextList()
{
    const CCmStore& cmStore = m_app.cmStore();
    if (*m_contextsDrawn == cmStore.contextsGeneration)
        return;
    *m_contextsDrawn = cmStore.contextsGeneration;
    QList<QStringList> rows;
    for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid)
        if (cmStore.contexts[size_t(cid)].cid != 0)
            rows.append(rowFor(cid));
    QList<QStringList> shown;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < kColumns; ++column)
            cells.append(m_list->topLevelItem(i)->text(column));
        shown.append(cells);
    }
    bool same = shown.size() == rows.size();
    for (const QStringList& old : shown)
        same = same && rows.contains(old);
    if (same)
        return;
    m_list->clear();
    for (const QStringList& cells : rows)
        m_list->addTopLevelItem(new QTreeWidgetItem(cells));
    m_disconnectSelected->setEnabled(false);
}

void CConnectionPage::refreshEnabling()
{
    const int kind = m_cm.SequenceKind();
    const int right = profileRight();
    m_multiple->setEnabled(m_window.multiRight);
    for (QLineEdit* octet : m_localIp)
        octet->setEnabled(m_multiple->isChecked());
    const bool profileChoice =
        right == kManualRight && (m_multiple->isChecked() || (idleOrRefreshing(kind) && !m_cm.HasOwnContext()));
    m_profile->setEnabled(profileChoice);
    enableSettings(profileChoice && m_profile->currentIndex() == 0 && m_profile->currentText() == kManual);
    m_disconnectSelected->setEnabled(!m_list->selectedItems().isEmpty() && m_window.multiRight);
    m_connect->setEnabled(right != 0 && idleOrRefreshing(kind));
}

void CConnectionPage::applyUserProfile()
{
    const int right = profileRight();
    if (right == 0) {
        clearSettings();
        return;
    }
    if (right >= 1 && right <= CIbStore::kProfiles && m_app.ibStore().profiles[size_t(right)].valid &&
        m_profile->currentIndex() != right) {
        m_profile->setCurrentIndex(right < m_profile->count() ? right : -1);
        applyProfile(right);
    }
}

void CConnectionPage::clearSettings()
{
    m_profile->setCurrentIndex(-1);
    m_apnMode->setCurrentIndex(-1);
    m_ipMode->setCurrentIndex(-1);
    m_apn->clear();
    m_user->clear();
    m_password->clear();
    for (QLineEdit* octet : m_localIp)
        octet->clear();
    for (QLineEdit* octet : m_globalIp)
        octet->clear();
}

void CConnectionPage::refreshPep()
{
    const CTcpPepCtrl& pep = m_cm.pep;
    const bool open = pep.IsOpen();
    m_pepState->setCurrentIndex(open && pep.status() == 1 ? kPepOn : kPepOn + 1);
    m_pepState->setEnabled(open);
    m_pepSet->setEnabled(open);
}

void CConnectionPage::enableSettings(bool enable)
{
    m_set->setEnabled(enable);
    m_apnMode->setEnabled(enable);
    m_user->setEnabled(enable);
    m_password->setEnabled(enable);
    m_ipMode->setEnabled(enable);
    m_apn->setEnabled(enable && m_apnMode->currentIndex() == ConnectionSettings::ApnUser);
    for (QLineEdit* octet : m_globalIp)
        octet->setEnabled(enable && m_ipMode->currentIndex() == ConnectionSettings::IpStatic);
}

void CConnectionPage::onApnModeChanged()
{
    m_apn->setEnabled(m_apnMode->currentIndex() == ConnectionSettings::ApnUser);
}

void CConnectionPage::onIpModeChanged()
{
    for (QLineEdit* octet : m_globalIp)
        octet->setEnabled(m_ipMode->currentIndex() == ConnectionSettings::IpStatic);
}

void CConnectionPage::onProfileChanged()
{
    const int index = m_profile->currentIndex();
    if (index == 0) {
        enableSettings(true);
        return;
    }
    if (index >= 1 && index <= CIbStore::kProfiles)
        applyProfile(index);
}

void CConnectionPage::applyProfile(int number)
{
    enableSettings(false);
    const CIbStore::Profile& profile = m_app.ibStore().profiles[size_t(number)];
    m_apnMode->setCurrentIndex(profile.apnType);
    switch (profile.apnType) {
    case ConnectionSettings::ApnNetwork:
        m_apn->clear();
        break;
    case ConnectionSettings::ApnUser:
        m_apn->setText(profile.apn);
        break;
    default:
        m_apn->setText(m_cm.simDefaultApn());
        break;
    }
    m_user->setText(profile.userName);
    m_password->setText(profile.password);
    m_ipMode->setCurrentIndex(profile.staticAddress ? ConnectionSettings::IpStatic : ConnectionSettings::IpDynamic);
    for (int i = 0; i < 4; ++i) {
        if (profile.staticAddress)
            m_globalIp[size_t(i)]->setText(QString::number(profile.address[size_t(i)]));
        else
            m_globalIp[size_t(i)]->clear();
    }
}

bool CConnectionPage::connectOwn(const CmConnectParams& params)
{
    return m_cm.ConnectStandard(params.apn, params.user, params.password, params.staticAddress);
}

bool CConnectionPage::linkUpOrNotice() const
{
    if (m_cm.IsConnected())
        return true;
    m_app.mainWindow()->PostNotice(Notice::NotConnected);
    return false;
}

void CConnectionPage::onConnect()
{
    // Nothing is asked or checked for a connection that cannot start.
    if (!linkUpOrNotice())
        return;
    if (m_connect->text() != kConnect) {
        m_cm.DisconnectOwn();
        return;
    }
    const ConnectionSettings entries = settingsFromFields();
    std::optional<std::array<QString, 4>> lanOctets;
    if (m_multiple->isChecked())
        lanOctets = octetTexts(m_localIp);
    Submit(entries.Legal(lanOctets), [&] {
        if (confirmConnect())
            connectWith(entries, lanOctets);
    });
}

void CConnectionPage::connectWith(const ConnectionSettings& entries,
                                  const std::optional<std::array<QString, 4>>& lanOctets)
{
    CmConnectParams params;
    switch (entries.apnMode) {
    case ConnectionSettings::ApnNetwork:
        params.apn = QString(QLatin1String(""));
        break;
    case ConnectionSettings::ApnUser:
        params.apn = entries.apn;
        break;
    default:
        params.apn = std::nullopt;
        break;
    }
    params.user = entries.user;
    params.password = entries.password;
    if (entries.ipMode != ConnectionSettings::IpDynamic)
        params.staticAddress = ConnectionSettings::AddressOf(entries.globalOctets).value_or(0);
    fillRates(params);
    if (lanOctets)
        m_cm.ConnectForAddress(ConnectionSettings::AddressOf(*lanOctets).value_or(0), params);
    else
        connectOwn(params);
}

void CConnectionPage::onSet()
{
    const ConnectionSettings entries = settingsFromFields();
    Submit(entries.Legal(), [&] {
        const SealedFileSave saved =
            ConnectionSettingsFile::Save(m_app.programDir() + fileName(), m_app.passwordSealer(), entries, m_kind);
        if (saved.outcome == SealedFileSave::PasswordNotStored) {
            m_app.eventLog().Write(LOG_HIGH, fileName() + QStringLiteral(": could not store the password."));
            m_app.mainWindow()->PostNotice(Notice::PasswordNotStored);
        } else if (!saved) {
            m_app.eventLog().Write(LOG_HIGH, fileErrorLog());
            m_app.mainWindow()->PostNotice(fileErrorNotice());
        }
    });
}

void CConnectionPage::onDisconnectSelected()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty() || !linkUpOrNotice())
        return;
    const int cid = selected.first()->text(1).toInt();
    const CCmStore& cmStore = m_app.cmStore();
    const bool ownContext = cid >= 1 && cid <= CCmStore::kContextSlots && cmStore.contexts[size_t(cid)].cid != 0 &&
                            cmStore.IsThisPc(cmStore.contexts[size_t(cid)].lanAddress);
    if (m_window.multiRight || ownContext)
        m_cm.DisconnectContext(cid);
    else
        m_app.mainWindow()->PostNotice(Notice::ContextNotOwn);
}

void CConnectionPage::onSelectionChanged()
{
    m_disconnectSelected->setEnabled(!m_list->selectedItems().isEmpty() && m_window.multiRight);
}

void CConnectionPage::onPepSet()
{
    m_cm.pep.EnableSpoofing(m_pepState->currentIndex() == kPepOn ? 1 : 0);
    if (refreshAfterPepSet())
        Refresh();
}
