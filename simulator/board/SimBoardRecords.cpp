#include "SimBoardRecords.h"

#include <QByteArrayList>

namespace SimBoardRecords {

namespace {

using Model = CSimBoardModel;

// Filler of an unused satellite slot: outside -1800..1800, so not a satellite.
constexpr int kNoSatellite = 0x7FFF;
// Heading or bearing the board cannot tell.
constexpr int kUnavailableAngle = 0xFFFF;
constexpr int kCallLogTextLength = 24;

QByteArray hex(quint32 value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0').right(digits);
}

QByteArray address(quint32 value)
{
    return doubleWordField(value);
}

QByteArray record(int type, const QByteArray& data)
{
    return "1," + QByteArray::number(type) + ',' + data;
}

// The digit-string code of one character, or 0 when it has none.
char digitCode(char c)
{
    if (c >= '0' && c <= '9')
        return c;
    switch (c) {
    case 'P':
        return 'A';
    case ' ':
        return 'B';
    case '+':
        return 'C';
    case '-':
        return 'D';
    case '.':
        return 'E';
    default:
        return 0;
    }
}

// How many leading characters of text a digit string of `length` carries.
int digitStringLength(QByteArrayView text, int length)
{
    int n = 0;
    while (n < length && n < text.size() && digitCode(text[n]) != 0)
        ++n;
    return n;
}

QByteArray satelliteSlots(const QList<int>& satellites, int first)
{
    QByteArray out;
    for (int i = first; i < first + 4; ++i)
        out += wordField(i < satellites.size() ? satellites[i] : kNoSatellite);
    return out;
}

QByteArray angleOrUnavailable(int tenths)
{
    return wordField(tenths < 0 ? kUnavailableAngle : tenths);
}

// Sign byte (non-zero south or west), degrees, minutes, seconds.
QByteArray position(int seconds)
{
    const int a = seconds < 0 ? -seconds : seconds;
    return byteField(seconds < 0 ? 1 : 0) + byteField(a / 3600) + byteField(a % 3600 / 60) + byteField(a % 60);
}

struct Dms {
    int degrees, minutes, seconds;
};
// Signed degrees with unsigned minutes and seconds.
Dms signedDms(int seconds)
{
    const int a = seconds < 0 ? -seconds : seconds;
    return {seconds < 0 ? -(a / 3600) : a / 3600, a % 3600 / 60, a % 60};
}

QByteArray portByte(const Model::PortOptions& p)
{
    int value = p.type == 2 ? 0x80 : (p.type & 1);
    value |= (p.secretCode ? 0x02 : 0) | (p.volumeHigh ? 0x04 : 0) | (p.callRequest ? 0x08 : 0);
    value |= (p.callReception & 0x07) << 4;
    return byteField(value);
}

QByteArray handsetByte(const Model::PortOptions& p)
{
    int value = (p.secretCode ? 0x02 : 0) | (p.volumeHigh ? 0x04 : 0) | (p.callRequest ? 0x08 : 0);
    value |= (p.callReception & 0x0F) << 4;
    return byteField(value);
}

QByteArray callLogData(const Model::CallLogEntry& e, int part, int total)
{
    QByteArray text;
    for (const char c : e.text)
        if (c != ',' && c != '"' && c != '\r' && c != '\n')
            text += c;
    text.truncate(kCallLogTextLength);
    // Telephone numbers are kept in fixed fields filled with "F"; access
    // point names are sent as they are.
    if (e.service != Model::Standard && e.service != Model::Streaming)
        text = text.leftJustified(kCallLogTextLength, 'F');
    return header(part, total) + byteField((e.service & 0x0F) << 4 | (e.direction & 0x0F)) +
           byteField(e.start.year - 2000) + byteField(e.start.month) + byteField(e.start.day) +
           byteField(e.start.hour) + byteField(e.start.minute) + byteField(e.start.second) + byteField(e.terminal) +
           wordField(e.satellite) + wordField(e.cause) + doubleWordField(e.size) + doubleWordField(e.userOrAddress) +
           byteField(e.qos) + text;
}

QByteArray callLogLine(int service, int direction, const QByteArray& data)
{
    QByteArray line = "1,2," + QByteArray::number(service) + ',' + QByteArray::number(direction);
    if (!data.isEmpty())
        line += ',' + data;
    return line;
}

QByteArray alarmPartA(const Model::AlarmEntry& e, bool current, int part, int total)
{
    const int month = current ? 0x80 | (e.time.month & 0x0F) : e.time.month;
    QByteArray gyro = e.gyroVersion.left(4);
    gyro = gyro.leftJustified(4, '-');
    return header(part, total) + byteField(e.time.year - 2000) + byteField(month) + byteField(e.time.day) +
           byteField(e.time.hour) + byteField(e.time.minute) + byteField(e.time.second) + byteField(e.latitudeDegrees) +
           byteField(e.latitudeMinutes) + byteField(e.latitudeSeconds) + byteField(e.east ? 1 : 0) +
           byteField(e.longitudeDegrees) + byteField(e.longitudeMinutes) + byteField(e.longitudeSeconds) +
           byteField(e.updateError[0]) + byteField(e.updateError[1]) + byteField(e.updateError[2]) +
           wordField(e.satellite) + byteField(e.spotBeam) +
           byteField((e.bdeStatus & 0x1F) << 3 | (e.searchCount & 0x07)) + byteField(e.gpsStatus) +
           byteField(e.bearerClass) + wordField(e.satAzimuth) + wordField(e.satElevation) + wordField(e.bearing) +
           wordField(e.elevation) + wordField(e.crossElevation) + byteField(e.rec) + gyro + byteField(e.attenuator) +
           wordField(e.heading) + wordField(e.eirp) + wordField(e.hpa) + byteField(e.rssi1) + byteField(e.rssi2) +
           byteField(e.adj) + wordField(e.cableLoss) + wordField(e.deliveryYear) + byteField(e.deliveryMonth) +
           byteField(e.deliveryDay) + byteField((e.extGpsOutput & 0x03) << 3 | (e.extGpsSentences & 0x07)) +
           byteField(e.gyroData);
}

QByteArray alarmPartB(const Model::AlarmEntry& e, int part, int total)
{
    return header(part, total) + byteField(e.ueClass) + digitString(e.imsi, 22) + digitString(e.msisdn[0], 24) +
           digitString(e.msisdn[1], 24) + digitString(e.msisdn[2], 24) + doubleWordField(e.bdeAlarms) +
           wordField(e.adeAlarms) + wordField(e.antennaSettings) + byteField(e.switches) +
           byteField(e.buzzersAndButtons);
}

QByteArray buttonField(const Model::Button& b)
{
    const int length = digitStringLength(b.dial, 22);
    return byteField((b.terminal & 0x07) << 5 | length) + digitString(b.dial, 22);
}

int buzzerRow(const std::array<bool, 4>& row)
{
    return (row[0] ? 1 : 0) | (row[1] ? 2 : 0) | (row[2] ? 4 : 0) | (row[3] ? 8 : 0);
}

int saturatedMask(const std::array<bool, Model::kContexts>& flags)
{
    int mask = 0;
    for (int n = 1; n <= Model::kContexts; ++n)
        if (flags[size_t(n - 1)])
            mask |= 1 << n;
    return mask;
}

} // namespace

// ---- field encoding --------------------------------------------------------------------

QByteArray byteField(int value)
{
    return hex(quint32(value) & 0xFF, 2);
}

QByteArray wordField(int value)
{
    return hex(quint32(value) & 0xFFFF, 4);
}

QByteArray doubleWordField(quint32 value)
{
    return hex(value, 8);
}

QByteArray header(int part, int total)
{
    return wordField(part) + wordField(total);
}

QByteArray digitString(QByteArrayView text, int length)
{
    const int n = digitStringLength(text, length);
    QByteArray out;
    out.reserve(length);
    for (int i = 0; i < n; ++i)
        out += digitCode(text[i]);
    return out.leftJustified(length, 'F');
}

QByteArray characters(QByteArrayView text, int length, char fill)
{
    QByteArray out;
    out.reserve(length * 2);
    for (int i = 0; i < length; ++i)
        out += byteField(i < text.size() ? quint8(text[i]) : quint8(fill));
    return out;
}

// ---- records -------------------------------------------------------------------------------

QList<QByteArray> mesData(const CSimBoardModel& model)
{
    const Model::Status& s = model.status;
    const QByteArray part1 = header(1, 2) + wordField(s.time.year) + byteField(s.time.month) + byteField(s.time.day) +
                             byteField(s.time.hour) + byteField(s.time.minute) + byteField(s.time.second) +
                             byteField(s.ready ? 0x00 : 0x10) + wordField(s.satellite) +
                             satelliteSlots(s.satellites, 0) + characters(s.text, 16, ' ') + byteField(s.eirp) +
                             byteField(s.txAlarm) + angleOrUnavailable(s.heading) + angleOrUnavailable(s.bearing) +
                             wordField(saturatedMask(s.uplinkSaturated)) +
                             wordField(saturatedMask(s.downlinkSaturated));
    QByteArray part2 = header(2, 2);
    if (s.csCall)
        part2 += byteField(s.csCall->service) + byteField(s.csCall->port) + wordField(s.csCall->cause) +
                 wordField(s.csCall->seconds / 60) + wordField(s.csCall->seconds % 60);
    else
        part2 += "FF" + byteField(0) + wordField(0) + wordField(0) + wordField(0);
    part2 += satelliteSlots(s.satellites, 4);
    if (s.positionFix)
        part2 += position(s.latitude) + position(s.longitude);
    return {record(MesData, part1), record(MesData, part2)};
}

QList<QByteArray> callLog(const CSimBoardModel& model, int service, int direction)
{
    if (service < 0 || service >= Model::kServices || direction < 0 || direction >= Model::kDirections)
        return {};
    const QList<Model::CallLogEntry>& list = model.callLog(service, direction);
    if (list.isEmpty())
        return {callLogLine(service, direction, {})};
    QList<QByteArray> lines;
    const int total = int(list.size());
    for (int i = 0; i < total; ++i)
        lines << callLogLine(service, direction, callLogData(list[i], i + 1, total));
    return lines;
}

QByteArray newCallLogEntry(const CSimBoardModel::CallLogEntry& entry)
{
    return callLogLine(entry.service, entry.direction, callLogData(entry, kNewCallPart, kNewCallPart));
}

QList<QByteArray> selfTest(const CSimBoardModel& model)
{
    const int result = (model.selfTest.adeCommOk ? 0x00 : 0x01) | (model.selfTest.handsetCommOk ? 0x00 : 0x10);
    return {record(SelfTest, header(1, 1) + byteField(result))};
}

QList<QByteArray> alarmPack(const CSimBoardModel& model, int mode)
{
    const bool currentOnly = mode == 1 && model.currentAlarm;
    const int logged = currentOnly ? 0 : int(qMin(model.loggedAlarms.size(), qsizetype(Model::kLoggedAlarms)));
    const int total = 2 * ((model.currentAlarm ? 1 : 0) + logged);
    if (total == 0)
        return {record(AlarmPack, header(0, 0))};
    QList<QByteArray> lines;
    int part = 1;
    if (model.currentAlarm) {
        lines << record(AlarmPack, alarmPartA(*model.currentAlarm, true, part, total));
        lines << record(AlarmPack, alarmPartB(*model.currentAlarm, part + 1, total));
        part += 2;
    }
    for (int i = 0; i < logged; ++i, part += 2) {
        lines << record(AlarmPack, alarmPartA(model.loggedAlarms[i], false, part, total));
        lines << record(AlarmPack, alarmPartB(model.loggedAlarms[i], part + 1, total));
    }
    return lines;
}

QList<QByteArray> smsSettings(const CSimBoardModel& model)
{
    const Model::SmsSettings& s = model.sms;
    return {record(SmsSettings, header(1, 1) + byteField(s.validity) + byteField(s.messageClass) +
                                    byteField(s.statusReport ? 1 : 0))};
}

QList<QByteArray> setup(const CSimBoardModel& model)
{
    const Model::Setup& s = model.setup;
    const int tracking = (s.trackingAuto ? 0x00 : 0x10) | (s.gyroInterface & 0x0F);
    return {record(Setup, header(1, 1) + wordField(s.deliveryYear) + byteField(s.deliveryMonth) +
                              byteField(s.deliveryDay) + byteField(s.timeOffset) + byteField(s.panelLed ? 1 : 0) +
                              byteField(tracking))};
}

QList<QByteArray> portControl(const CSimBoardModel& model)
{
    const Model::PortControl& p = model.portControl;
    return {record(PortControl, header(1, 1) + handsetByte(p.handset) + portByte(p.tel1) + portByte(p.tel2))};
}

QList<QByteArray> port(const CSimBoardModel& model)
{
    const Model::Port& p = model.port;
    QByteArray data = header(1, 1);
    for (const QByteArray& msn : p.msn)
        data += digitString(msn, 16);
    data += byteField(p.backlight << 4 | (p.dimmer & 0x0F)) + byteField(p.ringVolume << 4 | (p.voiceVolume & 0x0F)) +
            byteField((p.ringTone & 0x07) | (p.clickTone ? 0x10 : 0)) + address(p.terminalAddress) +
            byteField(p.prefix) + byteField(p.dhcp ? 1 : 0) +
            address((p.terminalAddress & 0xFFFFFF00u) | quint32(p.dhcpBase & 0xFF)) + byteField(p.dhcpCount);
    return {record(Port, data)};
}

QList<QByteArray> userTable(const CSimBoardModel& model)
{
    QList<QByteArray> lines;
    for (int slot = 1; slot <= Model::kUsers; ++slot) {
        const Model::User& u = model.users[size_t(slot - 1)];
        QByteArray data = header(slot, Model::kUsers) + byteField(slot);
        if (u.used) {
            data += characters(u.name, 11);
            for (int i = 0; i < 4; ++i)
                data += byteField(i < u.code.size() ? u.code[i] - '0' : 0);
            data += byteField(u.standardProfile) + byteField(u.streamingProfile) + byteField(u.multi ? 1 : 0);
        } else {
            data += characters({}, 11) + "FFFFFFFF" + byteField(0) + byteField(0) + byteField(0);
        }
        lines << record(UserReg, data);
    }
    return lines;
}

QList<QByteArray> autoDisconnect(const CSimBoardModel& model)
{
    const Model::AutoDisconnect& a = model.autoDisconnect;
    return {record(AutoDisconnect, header(1, 1) + byteField(a.handset) + byteField(a.tel1) + byteField(a.tel2) +
                                       byteField(a.isdn) + byteField(a.stream) + byteField(a.standardMode) +
                                       byteField(a.standardMinutes))};
}

QList<QByteArray> option(const CSimBoardModel& model)
{
    const Model::Option& o = model.option;
    QByteArray data = header(1, 1);
    for (const Model::OptionTel& tel : o.tel)
        data += portByte(tel.options);
    for (const Model::OptionTel& tel : o.tel)
        data += byteField(tel.autoDisconnect);
    data += byteField(buzzerRow(o.buzzer[0]) | buzzerRow(o.buzzer[1]) << 4);
    data += byteField(buzzerRow(o.buzzer[2]) | buzzerRow(o.buzzer[3]) << 4);
    data += byteField(o.gpsOutput) + byteField(o.diagnosticOutput) + address(o.ipAddress) + byteField(o.prefix);
    data += buttonField(o.buttons[0]) + buttonField(o.buttons[1]);
    return {record(Option, data)};
}

QList<QByteArray> testConfig(const CSimBoardModel& model)
{
    const Model::TestConfig& t = model.testConfig;
    const int flags = (t.hpaOutput ? 0x40 : 0) | (t.aduMode & 0x03) << 4 | (t.function ? 0x08 : 0) |
                      (t.stepTrack ? 0x04 : 0) | (t.servoSwitch ? 0x02 : 0) | (t.rateSense ? 0x01 : 0);
    const Dms lat = signedDms(t.latitude);
    const Dms lon = signedDms(t.longitude);
    return {record(TestConfig, header(1, 1) + byteField(flags) + byteField(t.elevation) + wordField(t.azimuth) +
                                   wordField(t.heading) + wordField(t.time.year) + byteField(t.time.month) +
                                   byteField(t.time.day) + byteField(t.time.hour) + byteField(t.time.minute) +
                                   byteField(t.time.second) + byteField(lat.degrees) + byteField(lat.minutes) +
                                   byteField(lat.seconds) + wordField(lon.degrees) + byteField(lon.minutes) +
                                   byteField(lon.seconds))};
}

QList<QByteArray> versions(const CSimBoardModel& model)
{
    const Model::Versions& v = model.versions;
    const int total = model.isL1() ? 2 : 1;
    QList<QByteArray> lines{record(Versions, header(1, total) + digitString(v.imei, 20) + characters(v.serial, 8) +
                                                 digitString(v.adeBoot, 4) + digitString(v.adeMain, 6) +
                                                 digitString(v.ibBoot, 6) + digitString(v.ibMain, 6) +
                                                 digitString(v.cm, 16) + digitString(v.hs, 6))};
    if (total == 2)
        lines << record(Versions, header(2, 2) + digitString(v.oiuBoot, 16) + digitString(v.oiuKernel, 16) +
                                      digitString(v.oiuRfs, 16) + digitString(v.oiuMain, 16));
    return lines;
}

QList<QByteArray> profile(const CSimBoardModel& model, int number)
{
    if (number < 1 || number > Model::kProfiles)
        return {};
    const Model::Profile& p = model.profiles[size_t(number - 1)];
    const QByteArray apn = p.apn.left(Model::kApnLength);
    const bool userDefined = p.apnType == 2;
    const int apnParts = userDefined ? qMax(1, int((apn.size() + kApnCharsPerPart - 1) / kApnCharsPerPart)) : 0;
    const int total = 1 + apnParts;

    QByteArray first = header(1, total) + byteField(number) + byteField(p.apnType) + characters(p.name, 11) +
                       characters(p.user, 21) + characters(p.password, 21) + byteField(p.staticAddress ? 1 : 0);
    if (p.staticAddress)
        first += address(p.address);
    QList<QByteArray> lines{record(Profile, first)};
    for (int i = 0; i < apnParts; ++i) {
        const int offset = i * kApnCharsPerPart;
        const QByteArray chunk = apn.mid(offset, kApnCharsPerPart);
        // The byte after the length carries the whole APN's length.
        lines << record(Profile, header(2 + i, total) + byteField(number) + byteField(offset) +
                                     byteField(int(chunk.size())) + byteField(int(apn.size())) +
                                     characters(chunk, int(chunk.size())));
    }
    return lines;
}

QList<QByteArray> ala(const CSimBoardModel& model, int entry)
{
    if (entry < 1 || entry > Model::kAlaEntries)
        return {};
    const Model::AlaEntry& a = model.ala[size_t(entry - 1)];
    QByteArray data = header(1, 1) + byteField(entry);
    if (a.profile == 0)
        return {record(Ala, data + byteField(0))};
    data += byteField(1) + byteField(a.profile);
    // A standard entry has no rates: both code bytes are out of range.
    data += a.streaming ? byteField(a.standardCode) + byteField(a.streamingCode) : QByteArray("FFFF");
    data += address(a.first) + address(a.second);
    return {record(Ala, data)};
}

QList<QByteArray> aca(const CSimBoardModel& model, int entry)
{
    if (entry < 1 || entry > Model::kAcaEntries)
        return {};
    const Model::AcaEntry& a = model.aca[size_t(entry - 1)];
    return {record(Aca, header(1, 1) + byteField(entry) + byteField(a.enabled ? 1 : 0) + address(a.base) +
                            byteField(a.count) + byteField(a.profile) + wordField(a.service))};
}

QList<QByteArray> answerRequest(const CSimBoardModel& model, QByteArrayView command)
{
    const QByteArrayList fields = command.toByteArray().split(',');
    if (fields.size() < 2 || fields[0] != "1")
        return {};
    QList<int> numbers;
    for (const QByteArray& field : fields) {
        if (field.isEmpty() || field.size() > 5)
            return {};
        for (const char c : field)
            if (c < '0' || c > '9')
                return {};
        numbers << field.toInt();
    }
    const int arguments = int(numbers.size()) - 2;
    const auto needs = [&](int count) { return arguments == count; };
    switch (numbers[1]) {
    case MesData:
        return needs(0) ? mesData(model) : QList<QByteArray>{};
    case CallLog:
        return needs(2) ? callLog(model, numbers[2], numbers[3]) : QList<QByteArray>{};
    case SelfTest:
        return needs(0) ? selfTest(model) : QList<QByteArray>{};
    case AlarmPack:
        return needs(1) && (numbers[2] == 0 || numbers[2] == 1) ? alarmPack(model, numbers[2]) : QList<QByteArray>{};
    case SmsSettings:
        return needs(0) ? smsSettings(model) : QList<QByteArray>{};
    case Setup:
        return needs(0) ? setup(model) : QList<QByteArray>{};
    case PortControl:
        return needs(0) ? portControl(model) : QList<QByteArray>{};
    case Port:
        return needs(0) ? port(model) : QList<QByteArray>{};
    case UserReg:
        return needs(0) ? userTable(model) : QList<QByteArray>{};
    case AutoDisconnect:
        return needs(0) ? autoDisconnect(model) : QList<QByteArray>{};
    case Option:
        return needs(0) ? option(model) : QList<QByteArray>{};
    case TestConfig:
        return needs(0) ? testConfig(model) : QList<QByteArray>{};
    case Versions:
        return needs(0) ? versions(model) : QList<QByteArray>{};
    case Profile:
        return needs(1) ? profile(model, numbers[2]) : QList<QByteArray>{};
    case Ala:
        return needs(1) ? ala(model, numbers[2]) : QList<QByteArray>{};
    case Aca:
        return needs(1) ? aca(model, numbers[2]) : QList<QByteArray>{};
    default:
        return {};
    }
}

QByteArray rebootEvent()
{
    return "13";
}

QByteArray callLogClearedEvent()
{
    return "14";
}

} // namespace SimBoardRecords
