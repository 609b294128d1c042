#include "StatusRecords.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/MessageBoxStyles.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/RecordReader.h"
#include "ibproto/SatelliteName.h"

#include <algorithm>
#include <bitset>
#include <optional>

namespace {
constexpr int kPopupReboot = 201;
constexpr int kNewCallPart = 101;
constexpr int kBoth = 2; // the direction that lists both

const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

QString monthName(int month)
{
    return month >= 1 && month <= 12 ? QString::fromLatin1(kMonths[month - 1]) : QStringLiteral("---");
}

// Tenths as the board sends them; division keeps the boundaries exact.
double tenths(int raw)
{
    return raw / 10.0;
}

QString onOff(int value, int bit)
{
    return (value >> bit) & 1 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

const char* const kBdeStatus[] = {"ADE?",       "SIM?",      "HEADING?", "GYRO?",       "REGISTERING", "COMM(SND)",
                                  "COMM(RCV)",  "NOT READY", "COMM",     "POSITION?",   "SEARCH NG",   "INITIALIZE",
                                  "SAT SEARCH", "CS READY",  "PS READY", "CS PS READY", "SW UPGRADE",  "TESTING",
                                  "POWER OFF",  "OTHERS",    "SIM PIN?", "HEADING?"};

QString bdeAlarmText(quint32 bits, int model)
{
    if (bits == 0)
        return QStringLiteral("NONE");
    const bool large = model == ModelMeraL1;
    if (!large && (bits & 0x1FFFC) == 0)
        return QStringLiteral("NONE");
    static const struct {
        int bit;
        const char* name;
    } kBits[] = {{16, "ADEC "}, {15, "CMC "}, {14, "HSC "}, {13, "CALIB "}, {12, "IOM2 "},
                 {11, "IBCM "}, {10, "GYC "}, {9, "NSK1 "}, {8, "NSK2 "},   {7, "NSK3 "},
                 {6, "NSK4 "},  {5, "NSK5 "}, {4, "NSK6 "}, {3, "IUPG "},   {2, "AUPG "}};
    QString text;
    for (const auto& b : kBits)
        if (bits & (1u << b.bit))
            text += QLatin1String(b.name);
    if (large) {
        if (bits & 2u)
            text += QStringLiteral("OCOMM ");
        if (bits & 1u)
            text += QStringLiteral("EXGPS ");
    }
    return text;
}

QString adeAlarmText(int bits)
{
    if (bits == 0)
        return QStringLiteral("NONE");
    static const struct {
        int bit;
        const char* name;
    } kBits[] = {{8, "AXIS "}, {7, "ACC "},   {6, "RATE "}, {5, "MEM "}, {4, "OPWR "},
                 {3, "HPWR "}, {2, "BURST "}, {1, "PROG "}, {0, "GPS "}, {9, "FAN "}};
    QString text;
    for (const auto& b : kBits)
        if (bits & (1 << b.bit))
            text += QLatin1String(b.name);
    return text;
}
} // namespace

void CStatusRecords::high(const char* text)
{
    m_context.log.Write(LOG_HIGH, QString::fromLatin1(text));
}

// ---- MES DATA ----

void CStatusRecords::OnMesData(QStringView data)
{
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total) || total != 2) {
        high("[MES DATA] illegal data header");
        return;
    }
    if (part == 1)
        mesDataPart1(r);
    else if (part == 2)
        mesDataPart2(r);
    else
        high("[MES DATA] illegal CNT");
}

std::optional<MesPart1> ReadMesPart1(CRecordReader& r)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, flags = 0, satellite = 0;
    int list[4] = {};
    MesPart1 part;
    int eirp = 0, heading = 0, bearing = 0;
    const bool complete = r.word(year) && r.byte(month) && r.byte(day) && r.byte(hour) && r.byte(minute) &&
                          r.byte(second) && r.byte(flags) && r.signedWord(satellite) && r.signedWord(list[0]) &&
                          r.signedWord(list[1]) && r.signedWord(list[2]) && r.signedWord(list[3]) &&
                          r.byteChars(16, part.text) && r.byte(eirp) && r.byte(part.txAlarm) && r.word(heading) &&
                          r.word(bearing);
    if (!complete)
        return std::nullopt;
    int uplinkMask = 0;
    int downlinkMask = 0;
    if (!r.word(uplinkMask) || !r.word(downlinkMask))
        uplinkMask = downlinkMask = 0;

    if (year >= 2000 && year <= 2200 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 &&
        minute <= 59 && second <= 60)
        part.date = MesPart1::Date{year, month, day, hour, minute, second};
    part.ready = (flags >> 4) == 0;
    part.satelliteLongitude = tenths(satellite);
    for (int i = 0; i < 4; ++i) {
        part.satellites[i] = tenths(list[i]);
        if (list[i] >= -1800 && list[i] <= 1800)
            ++part.satelliteCount;
    }
    part.eirp = tenths(eirp);
    part.heading = heading >= 3600 ? -1.0 : tenths(heading);
    part.bearing = bearing >= 3600 ? -1.0 : tenths(bearing);
    for (int n = 1; n <= 11; ++n) {
        part.uplinkSaturated[n] = (uplinkMask >> n) & 1;
        part.downlinkSaturated[n] = (downlinkMask >> n) & 1;
    }
    return part;
}

void CStatusRecords::mesDataPart1(CRecordReader& r)
{
    const std::optional<MesPart1> read = ReadMesPart1(r);
    if (!read) {
        high("[MES DATA] C1 illegal data");
        return;
    }
    MesStatus& s = m_context.ibStore.status;
    if (read->date) {
        const MesPart1::Date& d = *read->date;
        s.year = d.year;
        s.month = d.month;
        s.day = d.day;
        s.hour = d.hour;
        s.minute = d.minute;
        s.second = d.second;
    } else {
        high("[MES DATA] date is out of range.");
    }
    const bool readyChanged = read->ready != s.ready;
    s.ready = read->ready;
    s.satelliteLongitude = read->satelliteLongitude;
    std::copy(read->satellites.begin(), read->satellites.end(), s.satellites.begin());
    s.satelliteCount = read->satelliteCount;
    s.text = read->text;
    s.eirp = read->eirp;
    s.txAlarm = read->txAlarm;
    s.heading = read->heading;
    s.bearing = read->bearing;
    s.uplinkSaturated = read->uplinkSaturated;
    s.downlinkSaturated = read->downlinkSaturated;
    if (readyChanged)
        m_context.shell.UpdateLoginStatus();
}

std::optional<MesPart2> ReadMesPart2(CRecordReader& r)
{
    int service = 0, port = 0, cause = 0, minutes = 0, seconds = 0;
    if (!(r.byte(service) && r.byte(port) && r.word(cause) && r.word(minutes) && r.word(seconds)))
        return std::nullopt;
    MesPart2 part;
    part.csCall = service == 0xFF ? CsCall{} : CsCall{true, service, port, cause, minutes, seconds};
    while (part.satelliteWords < 4 && r.signedWord(part.satellites[part.satelliteWords]))
        ++part.satelliteWords;
    int pos[8] = {};
    bool havePosition = true;
    for (int& value : pos)
        havePosition = havePosition && r.byte(value);
    if (havePosition) {
        const double lat = pos[1] + pos[2] / 60.0 + pos[3] / 3600.0;
        const double lon = pos[5] + pos[6] / 60.0 + pos[7] / 3600.0;
        part.position = MesPosition{pos[0] ? -lat : lat, pos[4] ? -lon : lon};
    }
    return part;
}

void CStatusRecords::mesDataPart2(CRecordReader& r)
{
    const std::optional<MesPart2> read = ReadMesPart2(r);
    if (!read) {
        high("[MES DATA] C2 illegal data");
        return;
    }
    MesStatus& s = m_context.ibStore.status;
    s.csCall = read->csCall;
    for (int i = 0; i < read->satelliteWords; ++i) {
        const int raw = read->satellites[i];
        s.satellites[4 + i] = tenths(raw);
        if (raw >= -1800 && raw <= 1800)
            ++s.satelliteCount;
    }
    if (read->position) {
        s.latitude = read->position->latitude;
        s.longitude = read->position->longitude;
        s.positionFix = true;
    }
    s.state = Complete;
    m_context.shell.UpdateMesCont(false);
    m_context.ReportLive();
}

// ---- CALLOG ----

std::optional<CIbStore::CallLogEntry> ReadCallLogEntry(CRecordReader& r, int type)
{
    CIbStore::CallLogEntry e;
    int year = 0, satellite = 0, cause = 0, qos = 0;
    const bool complete = r.byte(year) && r.byte(e.month) && r.byte(e.day) && r.byte(e.hour) && r.byte(e.minute) &&
                          r.byte(e.second) && r.byte(e.terminalCode) && r.signedWord(satellite) && r.word(cause) &&
                          r.dword(e.durationOrSize) && r.dword(e.userCodeOrAddress) && r.byte(qos);
    if (!complete)
        return std::nullopt;
    e.valid = true;
    e.direction = type & 0x0F;
    e.year = year + 2000;
    e.satelliteTenths = static_cast<qint16>(satellite);
    e.cause = static_cast<quint16>(cause);
    e.qos = static_cast<quint8>(qos);
    e.text = r.rest().left(24);
    return e;
}

void CStatusRecords::OnCallLog(int s, int d, QStringView data)
{
    CIbStore& td = m_context.ibStore;
    if (s < 0 || s >= CIbStore::kCallLogServices || d < 0 || d >= CIbStore::kCallLogDirections) {
        high("[CALLOG] illegal data type");
        return;
    }
    CIbStore::CallLogList& list = td.callLog[CIbStore::CallLogIndex(s, d)];
    if (data.isEmpty()) {
        list.entries = {};
        list.state = Complete;
        m_context.shell.UpdateCallLog(true);
        return;
    }
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total)) {
        callLogTransferBroken("[CALLOG] illegal header");
        return;
    }
    const bool newCall = part == kNewCallPart && total == kNewCallPart;
    if (part == 1 || part == callLogNextPart || newCall) {
        callLogNextPart = part + 1;
        if (part == 1)
            callLogBroken = false;
    } else {
        callLogTransferBroken("[CALLOG] illegal header");
        return;
    }
    // A new call reported on its own is no transfer: a bad one is only logged.
    const auto drop = [&](const char* text) { newCall ? high(text) : callLogTransferBroken(text); };
    int type = 0;
    if (!r.byte(type) || (type >> 4) != s || ((type & 0x0F) != d && d != kBoth)) {
        drop("[CALLOG] mismatch type");
        return;
    }
    const std::optional<CIbStore::CallLogEntry> read = ReadCallLogEntry(r, type);
    if (!read) {
        drop("[CALLLOG] illegal data");
        return;
    }
    if (d >= 3 || s >= 7) {
        drop("[CALLLOG] illegal data2");
        return;
    }
    const bool headerOk = total == kNewCallPart ? part == kNewCallPart : (total <= 100 && part <= total && part >= 1);
    if (!headerOk) {
        drop("[CALLLOG] illegal header value");
        return;
    }
    const CIbStore::CallLogEntry& e = *read;
    CIbStore::CallLogList& both = td.callLog[CIbStore::CallLogIndex(s, kBoth)];
    if (total != kNewCallPart) {
        if (list.state != Complete)
            list.entries[part - 1] = e;
        if (&both != &list && both.state != Complete)
            both.entries[part - 1] = e;
        if (part == total) {
            list.state = Complete;
            m_context.shell.UpdateCallLog(true);
        } else {
            list.state = PartlyReceived;
        }
        return;
    }
    // A new call reported into complete logs: it goes first, the oldest goes.
    for (CIbStore::CallLogList* target : {&list, &both}) {
        if (target == &both && &both == &list)
            break;
        if (target->state != Complete)
            continue;
        for (int i = CIbStore::kCallLogEntries - 1; i > 0; --i)
            target->entries[i] = target->entries[i - 1];
        target->entries[0] = e;
    }
}

// A part of a call log transfer that cannot be taken leaves its list
// incomplete: the page waiting for it learns why, once per transfer, and the
// rest of the transfer is dropped until the next part 1.
void CStatusRecords::callLogTransferBroken(const char* text)
{
    high(text);
    callLogNextPart = 1;
    if (callLogBroken)
        return;
    callLogBroken = true;
    m_context.shell.PostNotice(Notice::ReadingFailure);
}

// ---- SELF TEST ----

std::optional<SelfTestResult> ReadSelfTest(CRecordReader& r)
{
    int result = 0;
    if (!r.byte(result))
        return std::nullopt;
    SelfTestResult t;
    t.adeOk = (result & 0x0F) == 0;
    t.handsetOk = (result >> 4) == 0;
    return t;
}

void CStatusRecords::OnSelfTest(QStringView data)
{
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total)) {
        high("[SELF TEST] header is not exist");
        return;
    }
    if (part != 1 || total != 1) {
        high("[SELF TEST] illegal header");
        return;
    }
    const std::optional<SelfTestResult> read = ReadSelfTest(r);
    if (!read) {
        high("[SELF TEST] illegal data");
        return;
    }
    SelfTestResult& t = m_context.ibStore.selfTest;
    t = *read;
    t.state = Complete;
    m_context.shell.UpdateSelfTest(true);
}

// ---- ALARM PACK ----

void CStatusRecords::OnAlarmPack(QStringView data)
{
    CIbStore& td = m_context.ibStore;
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total))
        return;
    const auto finish = [&] {
        td.alarmPackState = Complete;
        alarmPackCurrent = false;
        alarmPackFillIndex = 0;
        m_context.shell.UpdateAlarmPack(true);
    };
    if (part == 0 && total == 0) {
        td.ClearAlarmPackLogged();
        finish();
        return;
    }
    if (part == 1 || part == alarmPackNextPart) {
        alarmPackNextPart = part + 1;
    } else {
        alarmPackNextPart = 1;
        m_context.shell.PostNotice(Notice::ReadingFailure);
        return;
    }
    if (part % 2 == 1)
        alarmPartA(r, part);
    else
        alarmPartB(r);
    if (part == total)
        finish();
}

std::optional<AlarmPartA> ReadAlarmPartA(CRecordReader& r, int model)
{
    int year = 0;
    int monthByte = 0;
    if (!r.byte(year) || !r.byte(monthByte))
        return std::nullopt;
    AlarmPartA part;
    part.current = (monthByte & 0x80) != 0;
    const int month = part.current ? monthByte & 0x0F : monthByte;
    AlarmTexts& t = part.texts;

    int day = 0, hour = 0, minute = 0, second = 0;
    if (!(r.byte(day) && r.byte(hour) && r.byte(minute) && r.byte(second)))
        return part;
    t.set(0, QString::asprintf("%02d/%s/%04d %02d:%02d:%02d", day, qPrintable(monthName(month)), year + 2000, hour,
                               minute, second));
    int latDeg = 0, latMin = 0, latSec = 0;
    if (!(r.signedByte(latDeg) && r.byte(latMin) && r.byte(latSec)))
        return part;
    t.set(1, QString::asprintf("%c %2d.%02d %02d", latDeg < 0 ? 'S' : 'N', std::abs(latDeg), latMin, latSec));
    int hemisphere = 0, lonDeg = 0, lonMin = 0, lonSec = 0;
    if (!(r.byte(hemisphere) && r.byte(lonDeg) && r.byte(lonMin) && r.byte(lonSec)))
        return part;
    t.set(2, QString::asprintf("%c %3d.%02d %02d", hemisphere == 1 ? 'E' : 'W', lonDeg, lonMin, lonSec));
    int x = 0, y = 0, z = 0;
    if (!(r.byte(x) && r.byte(y) && r.byte(z)))
        return part;
    t.set(29, y == 0 && z == 0 ? QStringLiteral("None") : QString::asprintf("%d.%d.%d", x, y, z));
    int satellite = 0;
    if (!r.signedWord(satellite))
        return part;
    t.set(5, SatelliteName(tenths(satellite)));
    int beam = 0;
    if (!r.byte(beam))
        return part;
    t.set(6, QString::number(beam));
    int search = 0;
    if (!r.byte(search))
        return part;
    t.set(30, QString::number(search & 7));
    const int code = search >> 3;
    t.set(56, code >= 1 && code <= 22 ? QString::fromLatin1(kBdeStatus[code - 1]) : QString());
    int gps = 0;
    if (!r.byte(gps))
        return part;
    static const char* const kGps[] = {"UNFIX", "COLD START", "2D FIX", "3D FIX", "MANUAL"};
    t.set(48, gps <= 4 ? QString::fromLatin1(kGps[gps]) : QStringLiteral("---"));
    int bearer = 0;
    if (!r.byte(bearer))
        return part;
    static const char* const kBearer[] = {"T025Q", "T1Q", "T1X", "T45X"};
    t.set(37, bearer <= 3 ? QString::fromLatin1(kBearer[bearer]) : QStringLiteral("---"));
    int az = 0, el = 0, br = 0;
    if (!(r.word(az) && r.word(el) && r.word(br)))
        return part;
    t.set(31, QString::asprintf("%.1f", tenths(az)));
    t.set(32, QString::asprintf("%.1f", tenths(el)));
    t.set(33, QString::asprintf("%.1f", tenths(br)));
    int antennaEl = 0, crossEl = 0;
    if (!(r.signedWord(antennaEl) && r.signedWord(crossEl)))
        return part;
    t.set(34, QString::asprintf("%+.1f", tenths(antennaEl)));
    t.set(35, QString::asprintf("%+.1f", tenths(crossEl)));
    int rec = 0;
    if (!r.byte(rec))
        return part;
    t.set(36, QString::number(rec));
    part.rec = rec;
    part.satelliteType = bearer <= 3 ? bearer + 1 : 0;
    QString gyro;
    if (!r.plain(4, gyro))
        return part;
    const bool digitsOnly = std::all_of(gyro.begin(), gyro.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    t.set(39, digitsOnly ? gyro.left(2) + QLatin1Char('.') + gyro.mid(2) : QString());
    int att = 0;
    if (!r.byte(att))
        return part;
    t.set(47, model == ModelMeraS1 ? QString::asprintf("%+d", att >= 0x80 ? att - 0x100 : att) : QString::number(att));
    int heading = 0, eirp = 0, hpa = 0;
    if (!(r.word(heading) && r.word(eirp)))
        return part;
    t.set(40, QString::asprintf("%.1f", tenths(heading)));
    t.set(41, QString::asprintf("%.1f", tenths(eirp)));
    if (!r.signedWord(hpa))
        return part;
    t.set(42, QString::asprintf("%+d", hpa));
    int rssi1 = 0, rssi2 = 0, adj = 0;
    if (!(r.byte(rssi1) && r.byte(rssi2) && r.byte(adj)))
        return part;
    t.set(44, QString::number(rssi1));
    t.set(45, QString::number(rssi2));
    t.set(43, QString::number(adj));
    int cable = 0;
    if (!r.word(cable))
        return part;
    t.set(46, QString::asprintf("%.1f", tenths(cable)));
    int dYear = 0, dMonth = 0, dDay = 0;
    if (!(r.word(dYear) && r.byte(dMonth) && r.byte(dDay)))
        return part;
    t.set(51, QString::asprintf("%02d/%s/%04d", dDay, qPrintable(monthName(dMonth)), dYear));
    int extGps = 0;
    if (!r.byte(extGps))
        return part;
    static const char* const kOutputs[] = {"NMEA (4.8k)", "NMEA (38.4k)", "LAN", "OFF"};
    t.set(49, QString::fromLatin1(kOutputs[(extGps >> 3) & 3]));
    QStringList sentences;
    if (extGps & 4)
        sentences << QStringLiteral("GGA");
    if (extGps & 2)
        sentences << QStringLiteral("ZDA");
    if (extGps & 1)
        sentences << QStringLiteral("GSA");
    t.set(50, sentences.isEmpty() ? QStringLiteral("None") : sentences.join(QLatin1Char('/')));
    int gyroData = 0;
    if (!r.byte(gyroData))
        return part;
    static const char* const kGyroData[] = {"None", "THS", "HDT", "VHW"};
    t.set(28, QString::fromLatin1(gyroData >= 1 && gyroData <= 3 ? kGyroData[gyroData] : kGyroData[0]));
    return part;
}

AlarmTexts ReadAlarmPartB(CRecordReader& r, int model)
{
    AlarmTexts t;
    int ueClass = 0;
    if (!r.byte(ueClass))
        return t;
    t.set(38, QString::number(ueClass));
    QString digits;
    if (!r.digits(22, digits))
        return t;
    t.set(52, digits);
    for (int i = 53; i <= 55; ++i) {
        if (!r.digits(24, digits))
            return t;
        t.set(i, digits);
    }
    quint32 bde = 0;
    if (!r.dword(bde))
        return t;
    t.set(4, bdeAlarmText(bde, model));
    int ade = 0;
    if (!r.word(ade))
        return t;
    t.set(3, adeAlarmText(ade));
    int antenna = 0;
    if (!r.word(antenna))
        return t;
    const bool gyro = (antenna >> 12) & 1;
    t.set(12, (antenna >> 13) & 1 ? QStringLiteral("Backup") : QStringLiteral("Normal"));
    t.set(13, gyro ? QStringLiteral("GYRO") : QStringLiteral("AUTO"));
    if (!gyro)
        t.set(14, QStringLiteral("----"));
    else if ((antenna >> 11) & 1)
        t.set(14, QStringLiteral("LAN"));
    else if ((antenna >> 10) & 1)
        t.set(14, QStringLiteral("Sync/Step"));
    else if ((antenna >> 9) & 1)
        t.set(14, QStringLiteral("NMEA(38.4k)"));
    else
        t.set(14, QStringLiteral("NMEA(4.8k)"));
    t.set(15, onOff(antenna, 8));
    t.set(16, (antenna >> 7) & 1 ? QStringLiteral("Step") : QStringLiteral("Sync"));
    static const char* const kRatio[] = {"360X", "90X", "180X", "36X"};
    t.set(17, QString::fromLatin1(kRatio[(antenna >> 5) & 3]));
    t.set(18, (antenna >> 4) & 1 ? QStringLiteral("Reverse") : QStringLiteral("Normal"));
    static const char* const kTiming[] = {"50ms", "1s", "100ms", "----"};
    t.set(19, QString::fromLatin1(kTiming[(antenna >> 2) & 3]));
    t.set(20, (antenna >> 1) & 1 ? QStringLiteral("Test") : QStringLiteral("Normal"));
    t.set(21, antenna & 1 ? QStringLiteral("5s") : QStringLiteral("200ms"));
    int switches = 0;
    if (!r.byte(switches))
        return t;
    for (int i = 0; i < 5; ++i)
        t.set(7 + i, onOff(switches, 4 - i));
    int buzzers = 0;
    if (!r.byte(buzzers))
        return t;
    for (int i = 0; i < 6; ++i)
        t.set(22 + i, (buzzers >> (5 - i)) & 1 ? QStringLiteral("COMM") : QStringLiteral("NONE"));
    return t;
}

namespace {
// The entry a pair of parts fills; none once every logged entry is filled.
CIbStore::AlarmPackEntry* entryToFill(CIbStore& td, bool current, int fillIndex)
{
    if (current)
        return &td.alarmPackCurrent;
    if (fillIndex >= CIbStore::kAlarmPackLogged)
        return nullptr;
    return &td.alarmPackLogged[fillIndex];
}
} // namespace

void CStatusRecords::alarmPartA(CRecordReader& r, int part)
{
    CIbStore& td = m_context.ibStore;
    const std::optional<AlarmPartA> read = ReadAlarmPartA(r, m_context.cmStore.model);
    if (!read)
        return;
    alarmPackCurrent = read->current;
    if (read->current) {
        alarmPackFillIndex = 0;
    } else if (part == 1) {
        for (int i = CIbStore::kAlarmPackLogged - 1; i > 0; --i)
            td.alarmPackLogged[i] = td.alarmPackLogged[i - 1];
        td.alarmPackLogged[0] = {};
        alarmPackFillIndex = 0;
    }
    CIbStore::AlarmPackEntry* entry = entryToFill(td, alarmPackCurrent, alarmPackFillIndex);
    if (!entry)
        return;
    // Part A starts the entry afresh: the texts it did not reach are empty.
    entry->texts = read->texts.texts;
    if (read->current && read->rec && !m_context.cmStore.signalReceived && m_signal)
        m_signal(*read->rec, read->satelliteType);
}

void CStatusRecords::alarmPartB(CRecordReader& r)
{
    CIbStore::AlarmPackEntry* entry = entryToFill(m_context.ibStore, alarmPackCurrent, alarmPackFillIndex);
    if (!entry)
        return;
    const AlarmTexts read = ReadAlarmPartB(r, m_context.cmStore.model);
    // The entry counts once its second part has arrived, however much of it
    // the board could send; the texts it did not reach stay as they were.
    read.copyReadInto(entry->texts);
    entry->valid = true;
    if (!alarmPackCurrent)
        ++alarmPackFillIndex;
}

// ---- VERSIONS ----

VersionTexts ReadVersions(CRecordReader& r, int part)
{
    VersionTexts texts;
    QString text;
    if (part == 1) {
        if (r.digits(20, text))
            texts[Versions::Imei] = text;
        if (r.byteChars(8, text))
            texts[Versions::Serial] = text;
        static const struct {
            int index;
            int length;
        } kFields[] = {{Versions::AdeBoot, 4}, {Versions::AdeMain, 6}, {Versions::IbBoot, 6},
                       {Versions::IbMain, 6},  {Versions::Cm, 16},     {Versions::Hs, 6}};
        for (const auto& f : kFields)
            if (r.digits(f.length, text))
                texts[f.index] = text;
    } else if (part == 2) {
        for (int index : {Versions::OiuBoot, Versions::OiuKernel, Versions::OiuRfs, Versions::OiuMain})
            if (r.digits(16, text))
                texts[index] = text;
    }
    return texts;
}

void CStatusRecords::OnVersions(QStringView data)
{
    CRecordReader r(data);
    int part = 0;
    int total = 0;
    if (!r.word(part) || !r.word(total))
        return;
    const VersionTexts read = ReadVersions(r, part);
    Versions& v = m_context.ibStore.versions;
    for (int i = 0; i < Versions::Count; ++i)
        if (read[i])
            v.texts[i] = *read[i];
    if (part == total)
        v.state = Complete;
}

// ---- Events ----

void CStatusRecords::OnRebootEvent()
{
    m_context.ibStore.ResetAll();
    m_context.shell.PostMessage(UM_POPUP, kPopupReboot, MB_ICONEXCLAMATION | MB_OK);
}

void CStatusRecords::OnCallLogCleared()
{
    m_context.ibStore.ClearCallLogEntries();
    for (auto& list : m_context.ibStore.callLog)
        list.state = Complete;
    m_context.shell.UpdateCallLog(true);
}
