#include "IBCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Messages.h"
#include "core/Notices.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/ReplyLimits.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

const QString kMask = QStringLiteral("****");

// Secrets never reach the event log: a given one shows as "****".
QString masked(const QString& secret)
{
    return secret.isEmpty() ? secret : kMask;
}

// The fields of a command joined with ",": no spaces, integers in decimal.
QString fields(std::initializer_list<QString> parts)
{
    QString text;
    bool first = true;
    for (const QString& part : parts) {
        if (!first)
            text += QLatin1Char(',');
        first = false;
        text += part;
    }
    return text;
}

QString num(int value)
{
    return QString::number(value);
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Numbers the board takes as single bytes go out as their low 8 bits.
QString byteNum(int value)
{
    return QString::number(value & 0xFF);
}

QString dotted(const CIbStore::Ipv4Octets& octets)
{
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}

// The record that holds each setting: read again after the board has
// answered the setting, refused (the page shows the terminal's real value) or
// accepted (what is shown and exported is what the terminal now holds).
constexpr int kNoRerequest = 0;
constexpr int kMissingAla = -1;
struct Rerequest {
    int first;
    int last;
    int record; // record type, kMissingAla, or kNoRerequest
};
constexpr Rerequest kRerequests[] = {
    {11, 13, 1},
    {14, 14, kNoRerequest},
    {15, 15, 5},
    {16, 17, 6},
    {18, 18, 7},
    {19, 21, 8},
    {22, 22, 9},
    {23, 23, 10},
    {24, 29, 11},
    {30, 38, 12},
    {39, 44, kNoRerequest},
    {45, 45, kMissingAla},
    {46, 48, kNoRerequest},
};

constexpr int kFirstSetting = 11;
constexpr int kLastCommand = 48;
constexpr int kEcho = 0;
constexpr int kRequest = 1;
constexpr int kEndImport = 42;
constexpr int kStatusRecord = 1;

} // namespace

CIBCtrl::CIBCtrl(CoreContext& context)
    : m_context(context), m_channel(context, *this), m_statusRecords(context),
      m_settingsRecords(context,
                        {[this] { return m_connected; }, [this] { return static_cast<int>(m_profilePurpose); },
                         [this](int a, int b, int c, int d) { return m_channel.SaveTerminalAddress(a, b, c, d); }})
{
    m_channel.ConnectIb();
}

// ---- Link supervision ----

void CIBCtrl::OnLinkUp()
{
    m_connected = true;
    m_echoPending = true;
    SendEcho();
    m_context.timers.SetTimer(DTMID_IBCTRL_ECHO, kEchoMs);
    m_context.ReportLinkState(false, true);
    m_context.shell.OnIbLinkState(true);
}

void CIBCtrl::OnLinkDown()
{
    m_lostLinkHadAnswered = m_connected && !m_echoPending;
    m_connected = false;
    m_echoPending = false;
    // What the board had not answered went with the connection; the records
    // the import changed are read afresh by the next connection anyway.
    if (m_import.state == ImportState::Open) {
        m_context.timers.KillTimer(TimerIds::ImportReplyLimit);
        m_import.state = ImportState::Cut;
        m_import.rereads.clear();
        m_context.log.Write(LOG_NORMAL, QStringLiteral("Import cut, commands not answered"),
                            static_cast<int>(m_import.unanswered.size()));
    }
    m_context.timers.KillTimer(DTMID_IBCTRL_ECHO);
    m_context.ReportLinkState(false, false);
    m_context.shell.OnIbLinkState(false);
    m_context.timers.SetTimer(DTMID_IBCTRL_RETRY, kRetryMs);
}

void CIBCtrl::OnTimer(int id)
{
    switch (id) {
    case DTMID_IBCTRL_RETRY:
        m_context.log.Write(LOG_INFO, QStringLiteral("Timeout DTMID_IBCTRL_RETRY"));
        m_context.timers.KillTimer(DTMID_IBCTRL_RETRY);
        m_channel.ReadTerminalAddress();
        m_channel.ConnectIb();
        return;
    case TimerIds::IbReplyLimit:
        m_channel.OnReplyLimit();
        return;
    case TimerIds::ImportReplyLimit:
        m_context.timers.KillTimer(TimerIds::ImportReplyLimit);
        if (m_import.state != ImportState::Open)
            return;
        // What the import changed is read back, so the pages show what the
        // board holds after all.
        m_import.state = ImportState::Silent;
        m_context.log.Write(LOG_HIGH, QStringLiteral("Import not answered, commands not answered"),
                            static_cast<int>(m_import.unanswered.size()));
        for (const int record : std::exchange(m_import.rereads, {}))
            reread(record);
        m_context.shell.PostMessage(UM_IMPORT_STEP, 0, 0);
        return;
    case DTMID_IBCTRL_ECHO:
        m_context.log.Write(LOG_INFO, QStringLiteral("Timeout DTMID_IBCTRL_ECHO"));
        m_context.timers.KillTimer(DTMID_IBCTRL_ECHO);
        m_context.timers.SetTimer(DTMID_IBCTRL_ECHO, kEchoMs);
        // While the tunnel still waits for an answer the echo would only be
        // queued behind it: one every 3 s would fill the queue and crowd out
        // the reading the first answered echo asks for.
        if (!m_channel.busy())
            SendEcho();
        return;
    default:
        return;
    }
}

// ---- Command replies ----

void CIBCtrl::OnCommandReply(int number, QStringView result, QStringView extra)
{
    const bool importing = m_context.shell.IsImportPageCurrent();
    if (importing)
        m_context.shell.ImportAddReplyLine(number, result, extra);
    noteImportReply(number, result);
    if (result == u"OK")
        onCommandAccepted(number);
    else
        onCommandRefused(number, importing);
}

void CIBCtrl::noteImportReply(int number, QStringView result)
{
    if (m_import.state != ImportState::Open)
        return;
    std::vector<int>& unanswered = m_import.unanswered;
    if (const auto it = std::find(unanswered.begin(), unanswered.end(), number); it != unanswered.end())
        unanswered.erase(it);
    if (number != kEndImport) {
        m_context.timers.SetTimer(TimerIds::ImportReplyLimit, ReplyLimits::kImportReplyMs);
        return;
    }
    m_context.timers.KillTimer(TimerIds::ImportReplyLimit);
    m_import.state = result == u"OK" ? ImportState::Ended : ImportState::EndRefused;
    const std::vector<int> rereads = std::move(m_import.rereads);
    m_import.rereads.clear();
    for (const int record : rereads)
        reread(record);
}

void CIBCtrl::onCommandAccepted(int number)
{
    switch (number) {
    case 0:
        m_context.timers.KillTimer(DTMID_IBCTRL_ECHO);
        // Only the first acknowledged echo of a connection starts the reading:
        // a late answer to a repeated echo must not read everything twice.
        if (!m_echoPending)
            return;
        m_echoPending = false;
        RequestUserReg();
        RequestMissingProfiles();
        return;
    case 14:
        m_context.ibStore.ClearCallLogEntries();
        m_context.shell.UpdateCallLog(true);
        return;
    case 42:
        m_context.shell.PostMessage(UM_IMPORT_STEP, 0, 0);
        return;
    default:
        // The login checks the user table held here: a user just registered
        // or deleted counts from now on, not from the next connection. An
        // import sends many settings and reads each record once at its end.
        if (number >= kFirstSetting && number <= kLastCommand)
            rereadSetting(number, m_import.state == ImportState::Open);
        return;
    }
}

void CIBCtrl::rereadSetting(int number, bool whenImportEnds)
{
    for (const Rerequest& r : kRerequests) {
        if (number < r.first || number > r.last)
            continue;
        if (r.record == kNoRerequest)
            return;
        if (!whenImportEnds) {
            reread(r.record);
            return;
        }
        m_context.ibStore.MarkRecordStale(r.record == kMissingAla ? CIbStore::kAlaRecord : r.record);
        if (std::find(m_import.rereads.begin(), m_import.rereads.end(), r.record) == m_import.rereads.end())
            m_import.rereads.push_back(r.record);
        return;
    }
}

// The held copy no longer counts as complete until it has been read again: an
// export waits for it rather than write what the terminal held before.
void CIBCtrl::reread(int record)
{
    if (record == kMissingAla) {
        m_context.ibStore.MarkRecordStale(CIbStore::kAlaRecord);
        RequestMissingAla();
        return;
    }
    if (record != kStatusRecord)
        m_context.ibStore.MarkRecordStale(record);
    requestRecord(record);
}

void CIBCtrl::onCommandRefused(int number, bool importing)
{
    if (number == 0) {
        m_context.shell.PostNotice(Notice::IbEchoRefused);
    } else if (number == 1) {
        m_context.shell.PostNotice(Notice::IbRequestRefused);
    } else if (number >= 2 && number < kFirstSetting) {
        m_context.shell.PostNotice(Notice::IbReservedCommand);
    } else if (number >= kFirstSetting && number <= kLastCommand) {
        // While importing, the import page's result list reports the refusal.
        if (!importing)
            m_context.shell.PostNotice(Notice::IbSettingRefused);
        // At once, also while importing; the held copy stays as it is (only
        // the ALA entries not yet complete are asked for).
        for (const Rerequest& r : kRerequests) {
            if (number < r.first || number > r.last)
                continue;
            if (r.record == kMissingAla)
                RequestMissingAla();
            else if (r.record != kNoRerequest)
                requestRecord(r.record);
            break;
        }
    } else {
        m_context.shell.PostNotice(Notice::IbIllegalCommand);
    }
    m_context.log.Write(LOG_NORMAL, QStringLiteral("IB error response"));
}

// ---- Records ----

void CIBCtrl::OnRecord(int type, QStringView data)
{
    switch (type) {
    case 1:
        m_statusRecords.OnMesData(data);
        break;
    case 3:
        m_statusRecords.OnSelfTest(data);
        break;
    case 4:
        m_statusRecords.OnAlarmPack(data);
        break;
    case 13:
        m_statusRecords.OnVersions(data);
        break;
    default:
        if (!m_settingsRecords.OnRecord(type, data))
            m_context.log.Write(LOG_NORMAL, QStringLiteral("IB record %1, %2 characters").arg(type).arg(data.size()));
        break;
    }
}

void CIBCtrl::OnCallLogRecord(int service, int direction, QStringView data)
{
    m_statusRecords.OnCallLog(service, direction, data);
}

void CIBCtrl::OnRebootEvent()
{
    m_statusRecords.OnRebootEvent();
}

void CIBCtrl::OnCallLogCleared()
{
    m_statusRecords.OnCallLogCleared();
}

// ---- Sending ----

void CIBCtrl::send(const QString& text, const QString& logText)
{
    // The command travels inside a quoted AT parameter: a quote or a control
    // character from a typed field would end it and start a command of its own.
    // The tunnel sends one byte per character, so a character beyond Latin-1
    // would arrive as some other byte: it is refused too.
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() > 0xFF) {
            m_context.log.Write(LOG_HIGH, QStringLiteral("IB command with a quote or control character not sent: ") +
                                              text.section(QLatin1Char(','), 0, 0));
            return;
        }
    }
    // With the tunnel down the operation that sent it cannot happen now; it
    // is not kept for the next connection, where the operator did not ask it.
    if (!m_channel.SendIb(0, text, logText.isEmpty() ? QStringView() : QStringView(logText)))
        m_context.shell.PostNotice(Notice::NotConnected);
    if (m_import.state == ImportState::Open) {
        bool ok = false;
        const int number = QStringView(text).left(text.indexOf(QLatin1Char(','))).toInt(&ok);
        if (ok && number != kEcho && number != kRequest)
            m_import.unanswered.push_back(number);
    }
}

void CIBCtrl::requestRecord(int type)
{
    send(fields({num(1), num(type)}));
}

// ---- Requests ----

void CIBCtrl::SendEcho()
{
    send(QStringLiteral("0"));
}

void CIBCtrl::RequestMesData()
{
    requestRecord(1);
}

void CIBCtrl::RequestCallLog(int service, int direction)
{
    send(fields({num(1), num(2), num(service), num(direction)}));
}

void CIBCtrl::RequestSelfTest()
{
    requestRecord(3);
}

void CIBCtrl::RequestAlarmPack(int mode)
{
    if (mode == 0)
        m_context.ibStore.ClearAlarmPackLogged();
    send(fields({num(1), num(4), num(mode)}));
}

void CIBCtrl::RequestSmsSetting()
{
    requestRecord(5);
}

void CIBCtrl::RequestSetup()
{
    requestRecord(6);
}

void CIBCtrl::RequestPortControl()
{
    requestRecord(7);
}

void CIBCtrl::RequestPort()
{
    requestRecord(8);
}

void CIBCtrl::RequestUserReg()
{
    requestRecord(9);
}

void CIBCtrl::RequestAutoDisconnect()
{
    requestRecord(10);
}

void CIBCtrl::RequestOption()
{
    requestRecord(11);
}

void CIBCtrl::RequestTestConfig()
{
    requestRecord(12);
}

void CIBCtrl::RequestVersions()
{
    requestRecord(13);
}

void CIBCtrl::RequestProfile(int profile, int purpose)
{
    if (profile < 1 || profile > CIbStore::kProfiles)
        return;
    if (!m_context.ibStore.profiles[profile].valid) {
        send(fields({num(1), num(14), num(profile)}));
        m_profilePurpose = static_cast<quint16>(purpose);
        return;
    }
    if (purpose == PurposeStandard)
        m_context.shell.RefreshStandardPage();
    else if (purpose == PurposeStreaming)
        m_context.shell.RefreshStreamingPage();
}

void CIBCtrl::RequestMissingProfiles()
{
    for (int n = 1; n <= CIbStore::kProfiles; ++n)
        if (!m_context.ibStore.profiles[n].valid)
            send(fields({num(1), num(14), num(n)}));
    m_profilePurpose = PurposeNetworkPage;
}

void CIBCtrl::RequestMissingAla()
{
    constexpr int kComplete = 2;
    for (int n = 1; n <= CIbStore::kAlaEntries; ++n)
        if (m_context.ibStore.alaEntries[n].state != kComplete)
            send(fields({num(1), num(15), num(n)}));
}

void CIBCtrl::RequestMissingAca()
{
    for (int n = 1; n <= CIbStore::kAcaEntries; ++n)
        if (!m_context.ibStore.acaEntries[n].valid)
            send(fields({num(1), num(16), num(n)}));
}

// ---- Settings and actions ----

bool CIBCtrl::SetHeading(int degrees)
{
    if (degrees < 0 || degrees > 359)
        return false;
    send(fields({num(11), num(degrees)}));
    return true;
}

bool CIBCtrl::SetSatellite(double longitude)
{
    // Written so that a NaN fails the range too.
    if (!(longitude >= -180.0 && longitude <= 180.0))
        return false;
    QString value = QString::asprintf("%+.1f", longitude);
    // Zero selects AUTO and is always "+0.0", also for -0.0 and for values
    // that round to it from below.
    if (value == u"-0.0")
        value = QStringLiteral("+0.0");
    send(fields({num(12), value}));
    return true;
}

void CIBCtrl::ResetTxAlarm()
{
    send(QStringLiteral("13"));
}

void CIBCtrl::ClearCallLog()
{
    send(QStringLiteral("14"));
}

void CIBCtrl::SetSmsSetting(int validityIndex, int classIndex, bool statusReport)
{
    send(fields({num(15), num(validityIndex), num(classIndex), flag(statusReport)}));
}

void CIBCtrl::SetSetup(int year, int month, int day, int timeOffsetQuarterHours, bool panelLed)
{
    send(fields({num(16), num(year), num(month), num(day), num(timeOffsetQuarterHours), flag(panelLed)}));
}

void CIBCtrl::SetTracking(int tracking)
{
    send(fields({num(17), num(tracking)}));
}

void CIBCtrl::SetPortControl(const CPortOptionGroup& handset, const CPortOptionGroup& tel1,
                             const CPortOptionGroup& tel2)
{
    send(fields({num(18), handset.FormatAsHandset(), tel1.Format(), tel2.Format()}));
}

void CIBCtrl::SetIsdnMsn(const QString& voice, const QString& audio, const QString& udi, const QString& rdi)
{
    const bool smaller = m_context.cmStore.model == ModelMeraS1;
    send(fields({num(19), voice, audio, smaller ? QString() : udi, smaller ? QString() : rdi}));
}

void CIBCtrl::SetHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringType, bool clickTone)
{
    send(fields(
        {num(20), num(backlight), num(dimmer), num(voiceVolume), num(ringVolume), num(ringType), flag(clickTone)}));
}

void CIBCtrl::SetEthernet(int a, int b, int c, int d, int prefixLength, bool dhcp, int dhcpBase, int dhcpCount)
{
    send(fields({num(21), byteNum(a), byteNum(b), byteNum(c), byteNum(d), byteNum(prefixLength), flag(dhcp),
                 byteNum(dhcpBase), byteNum(dhcpCount)}));
    m_channel.SaveTerminalAddress(a & 0xFF, b & 0xFF, c & 0xFF, d & 0xFF);
}

void CIBCtrl::SetUser(int number, const QString& name, const QString& code, int standardProfile, int streamingProfile,
                      bool multi)
{
    const auto build = [&](const QString& shownCode) {
        return fields(
            {num(22), num(number), name, shownCode, num(standardProfile), num(streamingProfile), flag(multi)});
    };
    send(build(code), build(masked(code)));
}

void CIBCtrl::DeleteUser(int number)
{
    send(fields({num(22), num(number)}));
}

void CIBCtrl::ClearUsers()
{
    send(QStringLiteral("22,0"));
}

void CIBCtrl::SetAutoDisconnect(const std::array<int, 5>& minutes, int standardMode, int standardMinutes)
{
    send(fields({num(23), byteNum(minutes[0]), byteNum(minutes[1]), byteNum(minutes[2]), byteNum(minutes[3]),
                 byteNum(minutes[4]), byteNum(standardMode), byteNum(standardMinutes)}));
}

void CIBCtrl::SetOptionTel(const std::array<CPortOptionGroup, 4>& ports, const std::array<int, 4>& minutes)
{
    constexpr int kMaxMinutes = 240;
    QString text = num(24);
    for (int i = 0; i < 4; ++i)
        text +=
            QLatin1Char(',') + ports[i].Format() + QLatin1Char(',') + num(minutes[i] > kMaxMinutes ? 0 : minutes[i]);
    send(text);
}

void CIBCtrl::SetOptionBuzzer(const std::array<quint8, 4>& rows)
{
    QString text = num(25);
    for (const quint8 row : rows)
        for (int bit = 0; bit < 4; ++bit)
            text += QLatin1Char(',') + num((row >> bit) & 1);
    send(text);
}

void CIBCtrl::SetOptionButton(int terminal1, const QString& number1, int terminal2, const QString& number2)
{
    send(fields({num(26), num(terminal1), number1, num(terminal2), number2}));
}

void CIBCtrl::SetOptionGps(int output)
{
    send(fields({num(27), num(output)}));
}

void CIBCtrl::SetOptionDiagnostic(int output)
{
    send(fields({num(28), num(output)}));
}

void CIBCtrl::SetOptionIp(int a, int b, int c, int d, int prefixLength)
{
    send(fields({num(29), num(a), num(b), num(c), num(d), num(prefixLength)}));
}

void CIBCtrl::SetHpaOutput(bool on)
{
    send(fields({num(30), flag(on)}));
}

void CIBCtrl::SetTestDateTimePosition(const TestDateTimePosition& v)
{
    send(fields({num(31), flag(v.function), num(v.year), num(v.month), num(v.day), num(v.hour), num(v.minute),
                 num(v.second), num(v.latitudeSeconds), num(v.longitudeSeconds)}));
}

void CIBCtrl::SetAduMode(int mode)
{
    send(fields({num(32), num(mode)}));
}

void CIBCtrl::SetStepTrack(bool on)
{
    send(fields({num(33), flag(on)}));
}

void CIBCtrl::SetTestHeading(int heading)
{
    send(fields({num(34), num(heading)}));
}

void CIBCtrl::SetTestAzimuth(int azimuth)
{
    send(fields({num(35), num(azimuth)}));
}

void CIBCtrl::SetTestElevation(int elevation)
{
    send(fields({num(36), num(elevation)}));
}

void CIBCtrl::SetServoSwitch(bool on)
{
    send(fields({num(37), flag(on)}));
}

void CIBCtrl::SetRateSense(bool on)
{
    send(fields({num(38), flag(on)}));
}

void CIBCtrl::ClearAlarmPackRom()
{
    send(QStringLiteral("39"));
}

void CIBCtrl::ClearAllRom()
{
    send(QStringLiteral("40"));
}

void CIBCtrl::BeginImport()
{
    m_import.state = ImportState::Open;
    m_import.unanswered.clear();
    m_context.timers.SetTimer(TimerIds::ImportReplyLimit, ReplyLimits::kImportReplyMs);
    send(QStringLiteral("41"));
}

void CIBCtrl::EndImport()
{
    send(QStringLiteral("42"));
}

void CIBCtrl::SetProfileApn(int profile, const QString& apn)
{
    send(fields({num(43), num(profile), apn}));
}

void CIBCtrl::SetProfile(int profile, const CIbStore::Profile& settings)
{
    constexpr int kUserDefinedApn = 2;
    send(fields({num(44), num(profile), settings.name}));
    const auto build = [&](const QString& shownPassword) {
        QString text = fields({num(44), num(profile), num(settings.apnType), settings.userName, shownPassword});
        if (settings.staticAddress)
            text += QLatin1Char(',') + dotted(settings.address);
        return text;
    };
    send(build(settings.password), build(masked(settings.password)));
    if (settings.apnType == kUserDefinedApn)
        SetProfileApn(profile, settings.apn);
}

void CIBCtrl::SetAla(int entry, int profile, const Ipv4Octets& firstAddress,
                     const std::optional<Ipv4Octets>& secondAddress, bool withCodes, int standardCode,
                     int streamingCode)
{
    // The comma after the first address is always written, so a missing
    // second address leaves an empty field.
    QString text = fields({num(45), num(entry), num(profile), dotted(firstAddress)}) + QLatin1Char(',');
    if (secondAddress)
        text += dotted(*secondAddress);
    if (withCodes)
        text += QLatin1Char(',') + num(standardCode) + QLatin1Char(',') + num(streamingCode);
    send(text);
}

void CIBCtrl::DisableAla(int entry)
{
    send(fields({num(45), num(entry)}));
}

void CIBCtrl::SetAca(int entry, bool enabled, const Ipv4Octets& baseAddress, int addressCount, int serviceIndex,
                     int profile)
{
    send(fields({num(48), num(entry), enabled ? QStringLiteral("ON") : QStringLiteral("OFF"), dotted(baseAddress),
                 byteNum(addressCount), num(serviceIndex), num(profile)}));
}
