#include "OptionPage.h"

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
#include <algorithm>
#include <array>

namespace {
using PageWidgets::setButton;
using PageWidgets::setId;
using PageWidgets::settingCombo;
using PageWidgets::settingEdit;
using PageWidgets::settingLabel;
constexpr int kMaxOctet = 255;
constexpr int kTerminals = OptionButtonEntry::kTerminals; // "OFF", "TEL1".."TEL6"
constexpr int kGpsOutputs = 4;
constexpr int kDiagnosticOutputs = 3;

// Layout of the TEL group.
constexpr int kTelCaptionX = 10;
constexpr int kTelFirstColumnX = 54;
constexpr int kTelColumnGap = 4;
constexpr int kTelColumnWidth = 84;
constexpr int kTelMinColumnWidth = 64;
constexpr int kTelMinutesWidth = 44;

// A list position from a stored value; a value the list does not hold leaves
// it without a selection.
int listIndex(int value, int count)
{
    return value >= 0 && value < count ? value : -1;
}
} // namespace

// ---- The page ----

COptionPage::COptionPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(143, QStringLiteral("OPTION"), app, parent), m_app(app), m_ib(ib)
{
    buildTelGroup();
    buildBuzzerGroup();
    buildButtonGroup();
    buildGpsGroup();
    buildDiagnosticGroup();
    buildIpGroup();
}

void COptionPage::buildTelGroup()
{
    auto* group = new QGroupBox(QStringLiteral("TEL"), this);
    group->setObjectName(QStringLiteral("telGroup"));
    group->setGeometry(8, kBodyTop, kWidth - 16, 186);
    const QStringList headings = {QStringLiteral("TYPE"),           QStringLiteral("SECRET CODE"),
                                  QStringLiteral("VOLUME"),         QStringLiteral("CALL REQUEST"),
                                  QStringLiteral("CALL RECEPTION"), QStringLiteral("AUTO DISCONNECT")};
    constexpr int kColumns = 6;
    std::array<std::array<QWidget*, kColumns>, kTelPorts> cells{};
    std::array<QLabel*, kTelPorts> minuteUnits{};
    for (int port = 0; port < kTelPorts; ++port) {
        const int y = 42 + port * 28;
        const int firstId = 1143 + port * 6;
        const QString prefix = QStringLiteral("tel%1").arg(port + 3);
        settingLabel(group, QStringLiteral("TEL%1").arg(port + 3), kTelCaptionX, y,
                     kTelFirstColumnX - kTelCaptionX - 4);
        TelRow& row = m_tel[size_t(port)];
        row.type = settingCombo(group, prefix + QStringLiteral("TypeCombo"), firstId, SettingsTexts::PortTypes(), 0, y,
                                kTelColumnWidth, PageWidgets::Initial::First);
        row.secretCode = settingCombo(group, prefix + QStringLiteral("SecretCodeCombo"), firstId + 1,
                                      SettingsTexts::OnOff(), 0, y, kTelColumnWidth, PageWidgets::Initial::First);
        row.volume = settingCombo(group, prefix + QStringLiteral("VolumeCombo"), firstId + 2,
                                  SettingsTexts::PortVolumes(), 0, y, kTelColumnWidth, PageWidgets::Initial::First);
        row.callRequest = settingCombo(group, prefix + QStringLiteral("CallRequestCombo"), firstId + 3,
                                       SettingsTexts::OnOff(), 0, y, kTelColumnWidth, PageWidgets::Initial::First);
        row.callReception =
            settingCombo(group, prefix + QStringLiteral("CallReceptionCombo"), firstId + 4,
                         SettingsTexts::CallReceptions(), 0, y, kTelColumnWidth, PageWidgets::Initial::First);
        row.minutes = settingEdit(group, prefix + QStringLiteral("MinutesEdit"), firstId + 5, 0, 0, y, 44);
        minuteUnits[size_t(port)] = settingLabel(group, QStringLiteral("min"), 0, y, 30);
        cells[size_t(port)] = {row.type, row.secretCode, row.volume, row.callRequest, row.callReception, row.minutes};
    }

    // Each drop-down column as wide as its longest choice needs ("ON after
    // 10s" is much longer than "ON"), the columns side by side.
    int x = kTelFirstColumnX;
    for (int column = 0; column < kColumns; ++column) {
        int width = column + 1 < kColumns ? kTelMinColumnWidth : kTelMinutesWidth;
        if (column + 1 < kColumns)
            for (const auto& row : cells)
                width = std::max(width, row[size_t(column)]->sizeHint().width());
        for (const auto& row : cells)
            row[size_t(column)]->setGeometry(x, row[size_t(column)]->y(), width, 24);
        // The long headings take two lines over their narrow columns.
        QLabel* heading = settingLabel(group, headings[column], x, 8, column + 1 < kColumns ? width : 90);
        heading->setWordWrap(true);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        heading->resize(heading->width(), 32);
        x += width + kTelColumnGap;
    }
    for (QLabel* unit : minuteUnits)
        unit->move(m_tel[0].minutes->geometry().right() + 5, unit->y());

    QPushButton* set = setButton(group, QStringLiteral("telSetButton"), 1167, kWidth - 16 - 92, 154);
    connect(set, &QPushButton::clicked, this, &COptionPage::onSetTel);
}

void COptionPage::buildBuzzerGroup()
{
    auto* group = new QGroupBox(QStringLiteral("BUZZER"), this);
    group->setObjectName(QStringLiteral("buzzerGroup"));
    group->setGeometry(8, kBodyTop + 192, 282, 186);
    const char* const kinds[kCallKinds] = {"Voice", "Audio", "Udi", "Rdi"};
    const QStringList headings = {QStringLiteral("VOICE"), QStringLiteral("AUDIO"), QStringLiteral("UDI"),
                                  QStringLiteral("RDI")};
    auto x = [](int column) { return 30 + column * 62; };
    for (int column = 0; column < kCallKinds; ++column)
        settingLabel(group, headings[column], x(column), 16, 60);
    for (int buzzer = 0; buzzer < kBuzzers; ++buzzer) {
        const int y = 40 + buzzer * 28;
        settingLabel(group, QString::number(buzzer + 1), 12, y, 16);
        for (int kind = 0; kind < kCallKinds; ++kind) {
            const QString name = QStringLiteral("buzzer%1%2Combo").arg(buzzer + 1).arg(QLatin1String(kinds[kind]));
            m_buzzer[size_t(buzzer)][size_t(kind)] =
                settingCombo(group, name, 1168 + buzzer * kCallKinds + kind, SettingsTexts::OnOff(), x(kind), y, 58,
                             PageWidgets::Initial::First);
        }
    }
    QPushButton* set = setButton(group, QStringLiteral("buzzerSetButton"), 1184, 282 - 92, 152);
    connect(set, &QPushButton::clicked, this, &COptionPage::onSetBuzzer);
}

void COptionPage::buildButtonGroup()
{
    constexpr int kGroupX = 296;
    constexpr int kGroupWidth = kWidth - 8 - kGroupX;
    auto* group = new QGroupBox(QStringLiteral("BUTTON"), this);
    group->setObjectName(QStringLiteral("buttonGroup"));
    group->setGeometry(kGroupX, kBodyTop + 192, kGroupWidth, 186);
    settingLabel(group, QStringLiteral("TERM"), 30, 16, 70);
    settingLabel(group, QStringLiteral("DIAL NO."), 106, 16, 100);
    const int ids[kButtons][2] = {{1185, 1186}, {1187, 1188}};
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const int y = 40 + int(i) * 28;
        settingLabel(group, QString::number(i + 1), 12, y, 16);
        ButtonRow& row = m_buttons[i];
        row.terminal = settingCombo(group, QStringLiteral("button%1TermCombo").arg(i + 1), ids[i][0],
                                    SettingsTexts::ButtonTerminals(), 30, y, 70, PageWidgets::Initial::First);
        row.dial = settingEdit(group, QStringLiteral("button%1DialEdit").arg(i + 1), ids[i][1], kDialChars, 106, y,
                               kGroupWidth - 106 - 10);
        row.dial->setEnabled(false); // TERM starts at "OFF"
        connect(row.terminal, &QComboBox::currentIndexChanged, this, [this, i] { onTerminalChanged(m_buttons[i]); });
        connect(row.dial, &QLineEdit::textChanged, this, [this, i] { onDialChanged(m_buttons[i].dial); });
    }
    QPushButton* set = setButton(group, QStringLiteral("buttonSetButton"), 1189, kGroupWidth - 92, 152);
    connect(set, &QPushButton::clicked, this, &COptionPage::onSetButton);
}

void COptionPage::buildGpsGroup()
{
    auto* group = new QGroupBox(QStringLiteral("GPS"), this);
    group->setObjectName(QStringLiteral("gpsGroup"));
    group->setGeometry(8, kBodyTop + 384, 180, 110);
    m_gps = settingCombo(group, QStringLiteral("gpsCombo"), 1190, SettingsTexts::GpsOutputs(), 12, 24, 120,
                         PageWidgets::Initial::First);
    QPushButton* set = setButton(group, QStringLiteral("gpsSetButton"), 1196, 180 - 92, 72);
    connect(set, &QPushButton::clicked, this, &COptionPage::onSetGps);
}

void COptionPage::buildDiagnosticGroup()
{
    auto* group = new QGroupBox(QStringLiteral("DIAGNOSTIC"), this);
    group->setObjectName(QStringLiteral("diagnosticGroup"));
    group->setGeometry(194, kBodyTop + 384, 180, 110);
    m_diagnostic = settingCombo(group, QStringLiteral("diagnosticCombo"), 1191, SettingsTexts::DiagnosticOutputs(), 12,
                                24, 120, PageWidgets::Initial::First);
    QPushButton* set = setButton(group, QStringLiteral("diagnosticSetButton"), 1197, 180 - 92, 72);
    connect(set, &QPushButton::clicked, this, &COptionPage::onSetDiagnostic);
}

void COptionPage::buildIpGroup()
{
    constexpr int kGroupX = 380;
    constexpr int kGroupWidth = kWidth - 8 - kGroupX;
    constexpr int kOctetX = 48;
    constexpr int kOctetStep = 38;
    auto* group = new QGroupBox(QStringLiteral("IP"), this);
    group->setObjectName(QStringLiteral("ipGroup"));
    group->setGeometry(kGroupX, kBodyTop + 384, kGroupWidth, 110);
    const int ipIds[4] = {1192, 1193, 1194, 1195};
    const int maskIds[4] = {1268, 1269, 1270, 1271};
    settingLabel(group, QStringLiteral("IP"), 8, 16, 38);
    settingLabel(group, QStringLiteral("MASK"), 8, 44, 38);
    for (int i = 0; i < 4; ++i) {
        const int x = kOctetX + i * kOctetStep;
        m_ip[size_t(i)] = settingEdit(group, QStringLiteral("ip%1Edit").arg(i + 1), ipIds[i], kOctetChars, x, 16, 32);
        m_mask[size_t(i)] =
            settingEdit(group, QStringLiteral("mask%1Edit").arg(i + 1), maskIds[i], kOctetChars, x, 44, 32);
        if (i < 3) {
            settingLabel(group, QStringLiteral("."), x + 33, 16, 5);
            settingLabel(group, QStringLiteral("."), x + 33, 44, 5);
        }
    }
    m_mask[0]->setReadOnly(true);
    m_mask[0]->setText(QString::number(kMaxOctet));
    QPushButton* set = setButton(group, QStringLiteral("ipSetButton"), 1198, kGroupWidth - 92, 76);
    connect(set, &QPushButton::clicked, this, &COptionPage::onSetIp);
}

bool COptionPage::Refresh()
{
    // Never shown from what is held: the option unit can be changed at the
    // terminal, so the page waits for the record read afresh.
    CPage::Refresh();
    return false;
}

bool COptionPage::RecordHeld() const
{
    return m_app.ibStore().option.state == CIbStore::kCommitted;
}

void COptionPage::Fill()
{
    const CIbStore::Option& record = m_app.ibStore().option;

    for (std::size_t i = 0; i < m_tel.size(); ++i) {
        const TelRow& row = m_tel[i];
        const CPortOptionGroup port = CPortOptionGroup::FromPortByte(record.telPortBytes[i]);
        row.type->setCurrentIndex(listIndex(port.type, int(SettingsTexts::PortTypes().size())));
        row.secretCode->setCurrentIndex(port.secretCode == 1 ? kOn : 1 - kOn);
        row.volume->setCurrentIndex(port.volume == 1 ? kHigh : 1 - kHigh);
        row.callRequest->setCurrentIndex(port.callRequest == 1 ? kOn : 1 - kOn);
        row.callReception->setCurrentIndex(listIndex(port.callReception, int(SettingsTexts::CallReceptions().size())));
        row.minutes->setText(QString::number(record.telMinutes[i]));
    }

    for (std::size_t buzzer = 0; buzzer < m_buzzer.size(); ++buzzer)
        for (std::size_t kind = 0; kind < m_buzzer[buzzer].size(); ++kind)
            m_buzzer[buzzer][kind]->setCurrentIndex((record.buzzerRows[buzzer] >> kind) & 1 ? kOn : 1 - kOn);

    m_gps->setCurrentIndex(listIndex(record.gpsOutput, kGpsOutputs));
    m_diagnostic->setCurrentIndex(listIndex(record.diagnosticOutput - 1, kDiagnosticOutputs));

    for (std::size_t i = 0; i < 4; ++i) {
        m_ip[i]->setText(QString::number(record.ipAddress[i]));
        m_mask[i]->setText(QString::number(record.netmask[i]));
    }

    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonRow& row = m_buttons[i];
        const CIbStore::OptionButton& button = record.buttons[i];
        row.terminal->setCurrentIndex(listIndex(button.terminal, kTerminals));
        // The limit follows the text: let the whole stored number in first.
        row.dial->setMaxLength(kDialChars);
        row.dial->setText(DialNumberShown(button.dialNumber));
        onDialChanged(row.dial); // also when the text was already there
        row.dial->setEnabled(button.terminal != kTerminalOff);
    }
}

void COptionPage::onTerminalChanged(const ButtonRow& row)
{
    if (row.terminal->currentIndex() == kTerminalOff) {
        row.dial->clear();
        row.dial->setEnabled(false);
        return;
    }
    row.dial->setEnabled(true);
}

void COptionPage::onDialChanged(QLineEdit* dial)
{
    const int limit = DialNumberLimit(dial->text());
    if (dial->maxLength() != limit)
        dial->setMaxLength(limit);
}

void COptionPage::onSetTel()
{
    OptionTelEntries entries;
    for (std::size_t i = 0; i < m_tel.size(); ++i) {
        const TelRow& row = m_tel[i];
        entries[i] = {row.type->currentIndex(),        row.secretCode->currentIndex(),    row.volume->currentIndex(),
                      row.callRequest->currentIndex(), row.callReception->currentIndex(), row.minutes->text()};
    }
    Submit(OptionTelValuesFrom(entries), [this](const OptionTelValues& v) { m_ib.SetOptionTel(v.ports, v.minutes); });
}

void COptionPage::onSetBuzzer()
{
    std::array<quint8, kBuzzers> rows{};
    for (std::size_t buzzer = 0; buzzer < m_buzzer.size(); ++buzzer)
        for (std::size_t kind = 0; kind < m_buzzer[buzzer].size(); ++kind)
            if (m_buzzer[buzzer][kind]->currentIndex() == kOn)
                rows[buzzer] |= quint8(1u << kind);
    m_ib.SetOptionBuzzer(rows);
}

void COptionPage::onSetButton()
{
    OptionButtonEntries entries;
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        entries[i] = {m_buttons[i].terminal->currentIndex(), m_buttons[i].dial->text()};
    Submit(OptionButtonValuesFrom(entries), [this](const OptionButtonValues& v) {
        m_ib.SetOptionButton(v.terminals[0], v.numbers[0], v.terminals[1], v.numbers[1]);
    });
}

void COptionPage::onSetGps()
{
    const int output = m_gps->currentIndex();
    Submit(
        output >= 0, [this, output] { m_ib.SetOptionGps(output); }, Reboot::Confirm);
}

void COptionPage::onSetDiagnostic()
{
    const int index = m_diagnostic->currentIndex();
    Submit(
        index >= 0, [this, index] { m_ib.SetOptionDiagnostic(index + 1); }, Reboot::Confirm);
}

void COptionPage::onSetIp()
{
    const CIbStore::Option& record = m_app.ibStore().option;
    OptionIpEntries entries;
    for (std::size_t i = 0; i < 4; ++i) {
        entries.ip[i] = m_ip[i]->text();
        if (i > 0)
            entries.mask[i - 1] = m_mask[i]->text();
        entries.recordedIp[i] = record.ipAddress[i];
        entries.recordedMask[i] = record.netmask[i];
    }
    const OptionIpCheck check = CheckOptionIp(entries);
    if (check.outcome == OptionIpCheck::Unchanged)
        return;
    Submit(
        check.outcome == OptionIpCheck::Send,
        [this, &check] {
            const std::array<int, 4>& a = check.address;
            m_ib.SetOptionIp(a[0], a[1], a[2], a[3], check.prefixLength);
        },
        Reboot::Confirm);
}
