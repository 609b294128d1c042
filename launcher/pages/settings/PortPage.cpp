#include "PortPage.h"

#include "app/LauncherApp.h"
#include "app/PageWidgets.h"
#include "data/CmData.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "forms/EthernetSettings.h"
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
constexpr int kMaxLevel = 4;  // back light and dimmer: "4".."1", "OFF"
constexpr int kMaxVolume = 3; // ring and voice volume: "3".."1"
constexpr int kLabelWidth = 100;
constexpr int kRightColumnX = 290;
constexpr int kOctetStep = 42;

constexpr int kListWidth = 80;

// Four 3-character octet edits named name1..name4, dots between them.
std::array<QLineEdit*, 4> octets(QWidget* parent, const QString& name, const std::array<int, 4>& ids, int x, int y)
{
    std::array<QLineEdit*, 4> edits{};
    for (int i = 0; i < 4; ++i) {
        edits[size_t(i)] = settingEdit(parent, name + QString::number(i + 1), ids[size_t(i)], CPortPage::kOctetChars,
                                       x + i * kOctetStep, y, 34);
        if (i < 3)
            settingLabel(parent, QStringLiteral("."), x + i * kOctetStep + 36, y, 6);
    }
    return edits;
}

bool digitsOnly(const QString& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

CPortPage::CPortPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(139, QStringLiteral("PORT"), app, parent), m_app(app), m_ib(ib)
{
    buildIsdnGroup();
    buildHandsetGroup();
    buildEthernetGroup();
}

void CPortPage::buildIsdnGroup()
{
    auto* group = new QGroupBox(QStringLiteral("ISDN"), this);
    group->setObjectName(QStringLiteral("isdnGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 120);
    settingLabel(group, QStringLiteral("VOICE MSN"), 12, 22, kLabelWidth);
    m_voiceMsn = settingEdit(group, QStringLiteral("voiceMsnEdit"), 1126, kMsnChars, 112, 22, 160);
    settingLabel(group, QStringLiteral("AUDIO MSN"), 12, 54, kLabelWidth);
    m_audioMsn = settingEdit(group, QStringLiteral("audioMsnEdit"), 1127, kMsnChars, 112, 54, 160);
    m_udiLabel = settingLabel(group, QStringLiteral("UDI MSN"), kRightColumnX, 22, kLabelWidth);
    m_udiLabel->setObjectName(QStringLiteral("udiMsnLabel"));
    m_udiMsn = settingEdit(group, QStringLiteral("udiMsnEdit"), 1128, kMsnChars, kRightColumnX + 100, 22, 160);
    m_rdiLabel = settingLabel(group, QStringLiteral("RDI MSN"), kRightColumnX, 54, kLabelWidth);
    m_rdiLabel->setObjectName(QStringLiteral("rdiMsnLabel"));
    m_rdiMsn = settingEdit(group, QStringLiteral("rdiMsnEdit"), 1129, kMsnChars, kRightColumnX + 100, 54, 160);
    QPushButton* set = setButton(group, QStringLiteral("isdnSetButton"), 1136, kWidth - 112, 86);
    connect(set, &QPushButton::clicked, this, &CPortPage::onSetIsdn);
}

void CPortPage::buildHandsetGroup()
{
    auto* group = new QGroupBox(QStringLiteral("HANDSET"), this);
    group->setObjectName(QStringLiteral("handsetGroup"));
    group->setGeometry(8, kBodyTop + 126, kWidth - 16, 132);
    settingLabel(group, QStringLiteral("BACK LIGHT"), 12, 22, kLabelWidth);
    m_backlight = settingCombo(group, QStringLiteral("backLightCombo"), 1130, SettingsTexts::HandsetLevels(), 112, 22,
                               kListWidth);
    settingLabel(group, QStringLiteral("DIMMER"), kRightColumnX, 22, kLabelWidth);
    m_dimmer = settingCombo(group, QStringLiteral("dimmerCombo"), 1133, SettingsTexts::HandsetLevels(),
                            kRightColumnX + 100, 22, kListWidth);
    settingLabel(group, QStringLiteral("RING VOLUME"), 12, 54, kLabelWidth);
    m_ringVolume = settingCombo(group, QStringLiteral("ringVolumeCombo"), 1131, SettingsTexts::HandsetVolumes(), 112,
                                54, kListWidth);
    settingLabel(group, QStringLiteral("RING TYPE"), kRightColumnX, 54, kLabelWidth);
    m_ringType = settingCombo(group, QStringLiteral("ringTypeCombo"), 1134, SettingsTexts::RingTypes(),
                              kRightColumnX + 100, 54, kListWidth);
    settingLabel(group, QStringLiteral("VOICE VOLUME"), 12, 86, kLabelWidth);
    m_voiceVolume = settingCombo(group, QStringLiteral("voiceVolumeCombo"), 1132, SettingsTexts::HandsetVolumes(), 112,
                                 86, kListWidth);
    settingLabel(group, QStringLiteral("CLICK TONE"), kRightColumnX, 86, kLabelWidth);
    m_clickTone = settingCombo(group, QStringLiteral("clickToneCombo"), 1135, SettingsTexts::OnOff(),
                               kRightColumnX + 100, 86, kListWidth);
    QPushButton* set = setButton(group, QStringLiteral("handsetSetButton"), 1167, kWidth - 112, 98);
    connect(set, &QPushButton::clicked, this, &CPortPage::onSetHandset);
}

void CPortPage::buildEthernetGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Ethernet"), this);
    group->setObjectName(QStringLiteral("ethernetGroup"));
    group->setGeometry(8, kBodyTop + 264, kWidth - 16, 228);
    settingLabel(group, QStringLiteral("IP"), 12, 22, kLabelWidth);
    m_ip = octets(group, QStringLiteral("ip"), {1154, 1148, 1160, 1166}, 112, 22);
    settingLabel(group, QStringLiteral("MASK"), 12, 54, kLabelWidth);
    m_mask = octets(group, QStringLiteral("mask"), {1186, 1188, 1192, 1193}, 112, 54);
    m_mask[0]->setReadOnly(true);
    m_mask[0]->setText(QStringLiteral("255"));

    auto* dhcp = new QGroupBox(QStringLiteral("DHCP"), group);
    dhcp->setObjectName(QStringLiteral("dhcpGroup"));
    dhcp->setGeometry(8, 88, kWidth - 32, 100);
    m_dhcp = settingCombo(dhcp, QStringLiteral("dhcpCombo"), 1143, SettingsTexts::OnOff(), 104, 20, kListWidth);
    connect(m_dhcp, &QComboBox::activated, this, &CPortPage::applyDhcpRule);
    settingLabel(dhcp, QStringLiteral("BASE IP"), 4, 52, kLabelWidth);
    m_baseIp = octets(dhcp, QStringLiteral("baseIp"), {1195, 1263, 1264, 1265}, 104, 52);
    for (int i = 0; i < 3; ++i)
        m_baseIp[size_t(i)]->setReadOnly(true);
    settingLabel(dhcp, QStringLiteral("COUNT"), kRightColumnX, 52, 60);
    m_count = settingEdit(dhcp, QStringLiteral("countEdit"), 1194, kOctetChars, kRightColumnX + 64, 52, 34);

    // The DHCP range lies in the terminal's own network: what is typed into
    // the address shows in the range at once.
    for (size_t i = 0; i < 3; ++i)
        connect(m_ip[i], &QLineEdit::textChanged, m_baseIp[i], &QLineEdit::setText);

    QPushButton* set = setButton(group, QStringLiteral("ethernetSetButton"), 1184, kWidth - 112, 194);
    connect(set, &QPushButton::clicked, this, &CPortPage::onSetEthernet);
}

bool CPortPage::smallTerminal() const
{
    return m_app.cmStore().model == ModelMeraS1;
}

void CPortPage::applyModelRule()
{
    const bool visible = !smallTerminal();
    for (QWidget* widget : {static_cast<QWidget*>(m_udiLabel), static_cast<QWidget*>(m_udiMsn),
                            static_cast<QWidget*>(m_rdiLabel), static_cast<QWidget*>(m_rdiMsn)})
        widget->setVisible(visible);
}

bool CPortPage::Refresh()
{
    // The model decides which MSNs show even before the record is read.
    applyModelRule();
    return CPage::Refresh();
}

bool CPortPage::RecordHeld() const
{
    return m_app.ibStore().port.state == CIbStore::kCommitted;
}

void CPortPage::Fill()
{
    const CIbStore::Port& record = m_app.ibStore().port;

    m_voiceMsn->setText(record.voiceMsn);
    m_audioMsn->setText(record.audioMsn);
    if (!smallTerminal()) {
        m_udiMsn->setText(record.udiMsn);
        m_rdiMsn->setText(record.rdiMsn);
    }

    m_backlight->setCurrentIndex(kMaxLevel - record.backlight);
    m_dimmer->setCurrentIndex(kMaxLevel - record.dimmer);
    m_ringVolume->setCurrentIndex(kMaxVolume - record.ringVolume);
    m_voiceVolume->setCurrentIndex(kMaxVolume - record.voiceVolume);
    m_ringType->setCurrentIndex(record.ringTone - 1);
    m_clickTone->setCurrentIndex(record.clickTone ? kOn : 1 - kOn);

    for (size_t i = 0; i < 4; ++i)
        m_ip[i]->setText(QString::number(record.terminalAddress[i]));
    for (size_t i = 0; i < 3; ++i)
        m_baseIp[i]->setText(m_ip[i]->text());
    for (int octet = 2; octet <= 4; ++octet)
        m_mask[size_t(octet - 1)]->setText(MaskOctetText(record.prefixLength, octet));
    m_dhcp->setCurrentIndex(record.dhcp ? kOn : 1 - kOn);
    m_baseIp[3]->setText(QString::number(record.dhcpBase));
    m_count->setText(QString::number(record.dhcpCount));
    applyDhcpRule();
}

void CPortPage::applyDhcpRule()
{
    const bool on = m_dhcp->currentIndex() == kOn;
    if (on) {
        for (size_t i = 0; i < 3; ++i)
            m_baseIp[i]->setText(m_ip[i]->text());
    } else {
        for (QLineEdit* e : m_baseIp)
            e->clear();
        m_count->clear();
    }
    m_baseIp[3]->setEnabled(on);
    m_count->setEnabled(on);
}

void CPortPage::onSetIsdn()
{
    const bool small = smallTerminal();
    const QString voice = m_voiceMsn->text().left(kMsnChars);
    const QString audio = m_audioMsn->text().left(kMsnChars);
    const QString udi = small ? QString() : m_udiMsn->text().left(kMsnChars);
    const QString rdi = small ? QString() : m_rdiMsn->text().left(kMsnChars);
    const bool legal = digitsOnly(voice) && digitsOnly(audio) && digitsOnly(udi) && digitsOnly(rdi);
    Submit(legal, [this, &voice, &audio, &udi, &rdi] { m_ib.SetIsdnMsn(voice, audio, udi, rdi); });
}

void CPortPage::onSetHandset()
{
    m_ib.SetHandset(kMaxLevel - m_backlight->currentIndex(), kMaxLevel - m_dimmer->currentIndex(),
                    kMaxVolume - m_voiceVolume->currentIndex(), kMaxVolume - m_ringVolume->currentIndex(),
                    m_ringType->currentIndex() + 1, m_clickTone->currentIndex() == kOn);
}

void CPortPage::onSetEthernet()
{
    const CIbStore::Port& record = m_app.ibStore().port;
    EthernetInput input;
    for (size_t i = 0; i < 4; ++i)
        input.ip[i] = m_ip[i]->text();
    for (size_t i = 0; i < 3; ++i)
        input.mask[i] = m_mask[i + 1]->text();
    input.dhcpOn = m_dhcp->currentIndex() == kOn;
    input.baseLast = m_baseIp[3]->text();
    input.count = m_count->text();
    for (size_t i = 0; i < 4; ++i)
        input.recorded.address[i] = record.terminalAddress[i];
    input.recorded.prefixLength = record.prefixLength;
    input.recorded.dhcp = record.dhcp;
    input.recorded.dhcpBase = record.dhcpBase;
    input.recorded.dhcpCount = record.dhcpCount;

    const EthernetCheck check = CheckEthernetSettings(input);
    if (check.outcome == EthernetCheck::Unchanged)
        return;
    Submit(
        check.outcome == EthernetCheck::Send,
        [this, &check] {
            const EthernetValues& v = check.command;
            m_ib.SetEthernet(v.address[0], v.address[1], v.address[2], v.address[3], v.prefixLength, v.dhcp, v.dhcpBase,
                             v.dhcpCount);
        },
        Reboot::Confirm);
}
