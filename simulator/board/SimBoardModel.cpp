#include "SimBoardModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>
#include <iterator>

namespace {

using Model = CSimBoardModel;

int listIndex(int service, int direction)
{
    return service * Model::kDirections + direction;
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool isDigits(const QByteArray& text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Characters a dial number can hold.
bool isDialText(const QByteArray& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == 'P' || c == ' ' || c == '+' || c == '-' || c == '.'))
            return false;
    return true;
}

bool validPortOptions(const Model::PortOptions& p)
{
    return inRange(p.type, 0, 2) && inRange(p.callReception, 0, 4);
}

// Calls the default scenario places one after another on the handset.
struct ScriptedCall {
    const char* number;
    int direction;
    int seconds;
    int userCode;
};
constexpr ScriptedCall kCalls[] = {
    {"81354321234", Model::Sent, 95, 1234},
    {"870772112233", Model::Received, 60, 0},
    {"6565551234", Model::Sent, 150, 2468},
    {"81454449876", Model::Sent, 45, 1357},
};
constexpr int kPauseBetweenCalls = 30;

Model::AlarmEntry alarm(const Model::DateTime& time, int bdeStatus, quint32 bdeAlarms, int adeAlarms, int rec)
{
    Model::AlarmEntry e;
    e.time = time;
    e.latitudeDegrees = 34;
    e.latitudeMinutes = 50;
    e.latitudeSeconds = 12;
    e.east = true;
    e.longitudeDegrees = 139;
    e.longitudeMinutes = 48;
    e.longitudeSeconds = 30;
    e.updateError = {1, 0, 0};
    e.satellite = 1435;
    e.spotBeam = 117;
    e.searchCount = 1;
    e.bdeStatus = bdeStatus;
    e.gpsStatus = 3;
    e.bearerClass = 2;
    e.satAzimuth = 1746;
    e.satElevation = 476;
    e.bearing = 3193;
    e.elevation = 474;
    e.crossElevation = -3;
    e.rec = rec;
    e.gyroVersion = "0312";
    e.attenuator = 6;
    e.heading = 2153;
    e.eirp = 165;
    e.hpa = -12;
    e.rssi1 = 58;
    e.rssi2 = 56;
    e.adj = 3;
    e.cableLoss = 85;
    e.deliveryYear = 2023;
    e.deliveryMonth = 11;
    e.deliveryDay = 8;
    e.extGpsOutput = 0;
    e.extGpsSentences = 0x06; // GGA, ZDA
    e.gyroData = 2;           // HDT
    e.ueClass = 4;
    e.imsi = "901112233445566";
    e.msisdn = {"870773100456", "870773100457", ""};
    e.bdeAlarms = bdeAlarms;
    e.adeAlarms = adeAlarms;
    e.antennaSettings = 0x1200; // GYRO, NMEA(38.4k)
    e.switches = 0x1F;
    e.buzzersAndButtons = 0x21;
    return e;
}

// Four dotted decimal octets, nothing else.
bool readAddress(const QJsonValue& value, quint32* out)
{
    const QStringList octets = value.toString().split(QLatin1Char('.'));
    if (octets.size() != 4)
        return false;
    quint32 address = 0;
    for (const QString& octet : octets) {
        if (octet.isEmpty() || octet.size() > 3)
            return false;
        for (const QChar c : octet)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        const uint n = octet.toUInt();
        if (n > 255)
            return false;
        address = address << 8 | n;
    }
    *out = address;
    return true;
}

} // namespace

// ---- date and time ------------------------------------------------------------------------

QDateTime CSimBoardModel::DateTime::toQDateTime() const
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

CSimBoardModel::DateTime CSimBoardModel::DateTime::from(const QDateTime& time)
{
    const QDate d = time.date();
    const QTime t = time.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// ---- default scenario -----------------------------------------------------------------------

CSimBoardModel CSimBoardModel::defaultScenario()
{
    Model m;
    m.modelName = "MERA-L1";

    Status& s = m.status;
    s.time = {2024, 5, 17, 9, 42, 10};
    s.ready = true;
    s.text = "CS PS READY";
    s.satelliteAuto = true;
    s.satellite = 1435;
    s.satellites = {1435, 639, 250, -980};
    s.eirp = 165;
    s.txAlarm = 0;
    s.course = 2150;
    s.heading = 2153;
    s.satelliteAzimuth = 1746;
    s.bearing = (s.satelliteAzimuth - s.heading + 3600) % 3600;
    s.speed = 142;
    s.positionFix = true;
    s.latitude = 34 * 3600 + 50 * 60 + 12;   // N 34 50 12
    s.longitude = 139 * 3600 + 48 * 60 + 30; // E 139 48 30
    s.downlinkSaturated[2] = true;           // context 3 has moved more than 4 GB
    CsCall call;
    call.service = 0;
    call.port = 3;
    call.seconds = 75;
    call.number = "81354321234";
    call.userCode = 1234;
    call.plannedSeconds = 190;
    s.csCall = call;

    m.selfTest = {true, true};

    Versions& v = m.versions;
    v.imei = "356938035643809";
    v.serial = "KRO24017";
    v.adeBoot = "1.02";
    v.adeMain = "2.14.3";
    v.ibBoot = "1.0.4";
    v.ibMain = "3.21.7";
    v.cm = "5.12.0-2207";
    v.hs = "1.3.2";
    v.oiuBoot = "2016.01-3";
    v.oiuKernel = "4.1.15-7";
    v.oiuRfs = "1.8.0";
    v.oiuMain = "2.6.11";

    m.currentAlarm = alarm(s.time, 16, 0, 0, 61); // CS PS READY
    m.loggedAlarms = {
        alarm({2024, 5, 16, 22, 3, 41}, 3, 0x00000400, 0, 0),      // HEADING?, gyro communication
        alarm({2024, 5, 12, 4, 17, 9}, 13, 0, 0x0004, 12),         // SAT SEARCH, burst
        alarm({2024, 4, 30, 15, 55, 0}, 1, 0x00010000, 0x0200, 0), // ADE?, fan
    };

    // Calls already in the log, oldest first.
    const QList<CallLogEntry> calls = {
        // By a user since deleted: the code is no longer in the table.
        {Voice, Sent, {2024, 5, 13, 20, 0, 5}, 1, 1435, 0x0010, 3600, 5555, 0, "81312345678"},
        {Udi, Sent, {2024, 5, 14, 10, 5, 0}, 4, 1435, 0x0010, 421, 1357, 0, "81354329876"},
        {Rdi, Received, {2024, 5, 14, 16, 30, 45}, 4, 1435, 0x0010, 59, 0, 0, "870773445566"},
        {Voice, Sent, {2024, 5, 15, 7, 12, 3}, 3, 1435, 0x0010, 312, 1234, 0, "81354321234"},
        {Voice, Received, {2024, 5, 15, 11, 40, 27}, 1, 1435, 0x0010, 48, 0, 0, "870772112233"},
        {Sms, Sent, {2024, 5, 15, 12, 2, 0}, 3, 1435, 0, 0, 2468, 0, "6591234567"},
        {Standard,
         Sent,
         {2024, 5, 16, 3, 30, 0},
         6,
         1435,
         0x0024,
         48213765,
         ipv4(192, 168, 128, 20),
         0,
         "ship-ops.fleetdata.apac.seanet-carrier.com"},
        {Streaming,
         Sent,
         {2024, 5, 16, 9, 0, 12},
         6,
         1435,
         0x0024,
         1815,
         ipv4(192, 168, 128, 30),
         2,
         "video.seanet-carrier.com"},
        {Fax, Received, {2024, 5, 16, 14, 21, 5}, 2, 1435, 0x0010, 95, 0, 0, "81338765432"},
        {Sms, Received, {2024, 5, 16, 18, 45, 30}, 3, 1435, 0, 0, 0, 0, "6591234567"},
        {Voice, Sent, {2024, 5, 17, 8, 15, 44}, 3, 1435, 0x0011, 0, 2468, 0, "6565551234"},
    };
    for (const CallLogEntry& e : calls)
        m.logCall(e);
    m.m_callPause = kPauseBetweenCalls;

    m.sms = {2, 0, true};
    m.setup = {2023, 11, 8, 36, true, false, 1}; // UTC+9, GYRO over NMEA(4.8K)
    m.portControl.handset = {0, false, true, false, 0};
    m.portControl.tel1 = {2, false, false, true, 1};
    m.portControl.tel2 = {1, false, false, false, 4};

    Port& p = m.port;
    p.msn = {"81354320001", "81354320002", "81354320003", ""};
    p.backlight = 3;
    p.dimmer = 2;
    p.ringVolume = 2;
    p.voiceVolume = 3;
    p.ringTone = 4;
    p.clickTone = true;
    p.terminalAddress = ipv4(192, 168, 128, 100);
    p.prefix = 24;
    p.dhcp = true;
    p.dhcpBase = 101;
    p.dhcpCount = 20;

    const auto user = [&](int slot, const char* name, const char* code, int standard, int streaming, bool multi) {
        m.users[size_t(slot - 1)] = {true, name, code, standard, streaming, multi};
    };
    user(1, "CAPTAIN", "1234", 6, 6, true);
    user(2, "CHIEF", "2468", 1, 3, true);
    user(3, "RADIO", "1357", 6, 0, false);
    user(4, "BRIDGE", "4321", 1, 0, false);
    user(7, "CREW", "7070", 5, 0, false);
    user(12, "GUEST LAN", "8123", 1, 0, false);

    m.autoDisconnect = {30, 30, 30, 0, 60, 2, 15};

    Option& o = m.option;
    o.tel[0] = {{0, false, false, false, 0}, 30};
    o.tel[1] = {{2, true, false, false, 2}, 0};
    o.tel[2] = {{1, false, false, false, 4}, 0};
    o.tel[3] = {{0, false, true, true, 1}, 120};
    o.buzzer[0] = {true, true, false, false};
    o.buzzer[1] = {true, false, false, false};
    o.gpsOutput = 0;
    o.diagnosticOutput = 2;
    o.ipAddress = ipv4(192, 168, 128, 200);
    o.prefix = 24;
    o.buttons[0] = {1, "81354321234"};
    o.buttons[1] = {0, ""};

    TestConfig& t = m.testConfig;
    t.time = {2024, 1, 1, 0, 0, 0};
    t.latitude = 35 * 3600 + 27 * 60;
    t.longitude = 139 * 3600 + 38 * 60;

    m.profiles[0] = {"INTERNET", 1, "", "", "", false, 0};
    m.profiles[1] = {"SIMAPN", 0, "", "", "", false, 0};
    m.profiles[2] = {"FLEETOPS", 2, "ship-ops.fleetdata.apac.seanet-carrier.com", "fleetops", "Ops2024", false, 0};
    m.profiles[3] = {"VPN", 2, "corp.vpn", "vpnuser", "s3cret", true, ipv4(10, 64, 12, 7)};
    m.profiles[4] = {"EMAIL", 0, "", "mail", "mailpw", false, 0};

    m.ala[0] = {1, ipv4(192, 168, 128, 20), 0, false, 0, 0};
    m.ala[1] = {3, ipv4(192, 168, 128, 30), 0, true, 3, 2}; // streaming 64K, at least 32K
    m.ala[2] = {};

    m.aca[0] = {true, ipv4(192, 168, 128, 50), 10, 1, 1};
    m.aca[1] = {true, ipv4(192, 168, 128, 70), 5, 3, 3};
    for (size_t i = 2; i < m.aca.size(); ++i)
        m.aca[i] = {};
    return m;
}

// ---- scenario files -----------------------------------------------------------------------------

bool CSimBoardModel::loadScenario(const QByteArray& json, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull())
        return fail(QStringLiteral("scenario is not JSON: %1").arg(parseError.errorString()));
    if (!document.isObject())
        return fail(QStringLiteral("scenario is not a JSON object"));
    const QJsonObject root = document.object();
    Model m = *this;

    if (root.contains(QLatin1String("model"))) {
        const QByteArray name = root.value(QLatin1String("model")).toString().toLatin1();
        if (name != "MERA-S1" && name != "MERA-L1")
            return fail(QStringLiteral("unknown model \"%1\"").arg(QString::fromLatin1(name)));
        m.modelName = name;
    }
    if (root.contains(QLatin1String("ready")))
        m.status.ready = root.value(QLatin1String("ready")).toBool();
    if (root.contains(QLatin1String("statusText")))
        m.status.text = root.value(QLatin1String("statusText")).toString().toLatin1().left(16);
    if (root.contains(QLatin1String("satellites"))) {
        m.status.satellites.clear();
        for (const QJsonValue& v : root.value(QLatin1String("satellites")).toArray()) {
            if (!v.isDouble() || qAbs(v.toDouble()) > 180.0 || m.status.satellites.size() == kSatellites)
                return fail(QStringLiteral("bad satellite list"));
            m.status.satellites << qRound(v.toDouble() * 10);
        }
    }
    if (root.contains(QLatin1String("satellite"))) {
        const QJsonValue v = root.value(QLatin1String("satellite"));
        if (!v.isDouble() || qAbs(v.toDouble()) > 180.0)
            return fail(QStringLiteral("bad satellite"));
        m.status.satellite = qRound(v.toDouble() * 10);
    }
    if (root.contains(QLatin1String("heading"))) {
        const double heading = root.value(QLatin1String("heading")).toDouble(-1.0);
        if (heading >= 360.0)
            return fail(QStringLiteral("bad heading"));
        m.status.heading = heading < 0 ? -1 : qRound(heading * 10);
        if (m.status.heading >= 0)
            m.status.course = m.status.heading;
    }
    if (root.contains(QLatin1String("voyage"))) {
        const QJsonValue v = root.value(QLatin1String("voyage"));
        if (v == QJsonValue(false)) {
            m.voyage.reset();
        } else {
            QString why;
            const std::optional<SimVoyage::Plan> plan = SimVoyage::readPlan(v, &why);
            if (!plan)
                return fail(why);
            m.startVoyage(*plan);
        }
    }
    if (root.contains(QLatin1String("terminalAddress"))) {
        if (!readAddress(root.value(QLatin1String("terminalAddress")), &m.port.terminalAddress))
            return fail(QStringLiteral("bad terminal address"));
    }
    if (root.contains(QLatin1String("selfTest"))) {
        const QJsonObject t = root.value(QLatin1String("selfTest")).toObject();
        m.selfTest.adeCommOk = t.value(QLatin1String("ade")).toBool(true);
        m.selfTest.handsetCommOk = t.value(QLatin1String("handset")).toBool(true);
    }

    if (root.contains(QLatin1String("users"))) {
        m.clearUsers();
        for (const QJsonValue& v : root.value(QLatin1String("users")).toArray()) {
            const QJsonObject u = v.toObject();
            const int slot = u.value(QLatin1String("slot")).toInt(0);
            if (!m.setUser(slot, u.value(QLatin1String("name")).toString().toLatin1(),
                           u.value(QLatin1String("code")).toString().toLatin1(),
                           u.value(QLatin1String("standard")).toInt(0), u.value(QLatin1String("streaming")).toInt(0),
                           u.value(QLatin1String("multi")).toBool(false)))
                return fail(QStringLiteral("bad user in slot %1").arg(slot));
        }
    }

    if (root.contains(QLatin1String("profiles"))) {
        m.profiles = {};
        for (const QJsonValue& v : root.value(QLatin1String("profiles")).toArray()) {
            const QJsonObject p = v.toObject();
            const int number = p.value(QLatin1String("number")).toInt(0);
            std::optional<quint32> staticAddress;
            if (p.contains(QLatin1String("staticAddress"))) {
                quint32 a = 0;
                if (!readAddress(p.value(QLatin1String("staticAddress")), &a))
                    return fail(QStringLiteral("bad static address in profile %1").arg(number));
                staticAddress = a;
            }
            if (!m.setProfileName(number, p.value(QLatin1String("name")).toString().toLatin1()) ||
                !m.setProfileAccess(number, p.value(QLatin1String("apnType")).toInt(0),
                                    p.value(QLatin1String("user")).toString().toLatin1(),
                                    p.value(QLatin1String("password")).toString().toLatin1(), staticAddress) ||
                !m.setProfileApn(number, p.value(QLatin1String("apn")).toString().toLatin1()))
                return fail(QStringLiteral("bad profile %1").arg(number));
        }
    }

    if (root.contains(QLatin1String("ala"))) {
        m.ala = {};
        for (const QJsonValue& v : root.value(QLatin1String("ala")).toArray()) {
            const QJsonObject a = v.toObject();
            const int entry = a.value(QLatin1String("entry")).toInt(0);
            quint32 first = 0;
            std::optional<quint32> second;
            if (a.contains(QLatin1String("secondAddress"))) {
                quint32 s = 0;
                if (!readAddress(a.value(QLatin1String("secondAddress")), &s))
                    return fail(QStringLiteral("bad ALA entry %1").arg(entry));
                second = s;
            }
            std::optional<std::pair<int, int>> codes;
            if (a.contains(QLatin1String("standardCode")))
                codes = std::pair{a.value(QLatin1String("standardCode")).toInt(-1),
                                  a.value(QLatin1String("streamingCode")).toInt(-1)};
            const int profile = a.value(QLatin1String("profile")).toInt(0);
            const bool ok = profile == 0 ? m.disableAla(entry)
                                         : readAddress(a.value(QLatin1String("address")), &first) &&
                                               m.setAla(entry, profile, first, second, codes);
            if (!ok)
                return fail(QStringLiteral("bad ALA entry %1").arg(entry));
        }
    }

    if (root.contains(QLatin1String("aca"))) {
        m.aca = {};
        for (const QJsonValue& v : root.value(QLatin1String("aca")).toArray()) {
            const QJsonObject a = v.toObject();
            const int entry = a.value(QLatin1String("entry")).toInt(0);
            quint32 base = 0;
            if (!readAddress(a.value(QLatin1String("base")), &base) ||
                !m.setAca(entry, a.value(QLatin1String("enabled")).toBool(false), base,
                          a.value(QLatin1String("count")).toInt(1), a.value(QLatin1String("service")).toInt(0),
                          a.value(QLatin1String("profile")).toInt(1)))
                return fail(QStringLiteral("bad ACA entry %1").arg(entry));
        }
    }

    *this = m;
    return true;
}

// ---- call log ------------------------------------------------------------------------------------

const QList<CSimBoardModel::CallLogEntry>& CSimBoardModel::callLog(int service, int direction) const
{
    static const QList<CallLogEntry> none;
    if (!inRange(service, 0, kServices - 1) || !inRange(direction, 0, kDirections - 1))
        return none;
    return m_callLog[size_t(listIndex(service, direction))];
}

void CSimBoardModel::logCall(const CallLogEntry& entry)
{
    if (!inRange(entry.service, 0, kServices - 1) || !inRange(entry.direction, Received, Sent))
        return;
    for (const int direction : {entry.direction, int(Both)}) {
        QList<CallLogEntry>& list = m_callLog[size_t(listIndex(entry.service, direction))];
        list.prepend(entry);
        if (list.size() > kCallLogSize)
            list.removeLast();
    }
}

void CSimBoardModel::clearCallLog()
{
    for (QList<CallLogEntry>& list : m_callLog)
        list.clear();
}

// ---- status --------------------------------------------------------------------------------------

std::optional<CSimBoardModel::CallLogEntry> CSimBoardModel::advanceStatus(int seconds)
{
    if (seconds <= 0)
        return std::nullopt;
    Status& s = status;
    m_ticks += seconds;
    s.time = DateTime::from(s.time.toQDateTime().addSecs(seconds));

    if (voyage) {
        const int start = m_voyageSeconds;
        m_voyageSeconds += seconds;
        // Through a steady turn the ship ends up along the chord of its arc,
        // which points the way it heads half way through.
        moveShip(SimVoyage::headingAt(*voyage, start + seconds / 2.0), seconds);
        s.heading = SimVoyage::headingAt(*voyage, m_voyageSeconds);
        s.course = s.heading;
        s.satelliteAzimuth = voyage->azimuth;
        s.bearing = voyage->azimuth;
    } else {
        moveShip(s.course, seconds);
        if (s.heading >= 0) {
            // The ship yaws about its course, a few degrees each way.
            const int swing = qRound(25 * qSin(2 * M_PI * m_ticks / 40.0));
            s.heading = ((s.course + swing) % 3600 + 3600) % 3600;
            if (s.bearing >= 0)
                s.bearing = ((s.satelliteAzimuth - s.heading) % 3600 + 3600) % 3600;
        }
    }

    std::optional<CallLogEntry> ended;
    if (s.csCall) {
        CsCall& call = *s.csCall;
        call.seconds += seconds;
        if (call.seconds >= call.plannedSeconds) {
            call.seconds = call.plannedSeconds;
            CallLogEntry entry;
            entry.service = call.service;
            entry.direction = call.direction;
            entry.start = DateTime::from(s.time.toQDateTime().addSecs(-call.seconds));
            entry.terminal = call.port; // the port codes of a call are the call log's terminal codes
            entry.satellite = s.satellite;
            entry.cause = 0x0010;
            entry.size = quint32(call.seconds);
            entry.userOrAddress = quint32(call.userCode);
            entry.text = call.number;
            logCall(entry);
            ended = entry;
            s.csCall.reset();
            m_callPause = kPauseBetweenCalls;
        }
    } else if (m_callPause > 0) {
        m_callPause -= seconds;
        if (m_callPause <= 0) {
            const ScriptedCall& next = kCalls[size_t(m_nextCall++) % std::size(kCalls)];
            CsCall call;
            call.number = next.number;
            call.direction = next.direction;
            call.plannedSeconds = next.seconds;
            call.userCode = next.userCode;
            startCall(call);
        }
    }
    return ended;
}

void CSimBoardModel::startCall(const CsCall& call)
{
    status.csCall = call;
    m_callPause = 0;
}

void CSimBoardModel::moveShip(int direction, int seconds)
{
    Status& s = status;
    if (!s.positionFix || s.speed <= 0)
        return;
    // One nautical mile is one minute of latitude; speed is in tenths of a knot.
    const double arcSeconds = s.speed / 10.0 * seconds / 60.0;
    const double radians = qDegreesToRadians(direction / 10.0);
    const double latitude = s.latitude / 3600.0;
    s.latitude = qBound(-324000, s.latitude + qRound(arcSeconds * qCos(radians)), 324000);
    int longitude = s.longitude + qRound(arcSeconds * qSin(radians) / qMax(0.05, qCos(qDegreesToRadians(latitude))));
    if (longitude > 648000)
        longitude -= 1296000;
    else if (longitude < -648000)
        longitude += 1296000;
    s.longitude = longitude;
}

void CSimBoardModel::startVoyage(const SimVoyage::Plan& plan)
{
    voyage = plan;
    m_voyageSeconds = 0;
    status.course = plan.course;
    status.heading = SimVoyage::headingAt(plan, 0);
    status.satelliteAzimuth = plan.azimuth;
    status.bearing = plan.azimuth;
}

std::optional<int> CSimBoardModel::voyageSignalLevel() const
{
    if (!voyage)
        return std::nullopt;
    const int relative = SimVoyage::relativeBearing(status.bearing, status.heading);
    return SimVoyage::levelAt(*voyage, relative, m_voyageSeconds);
}

// ---- set commands ------------------------------------------------------------------------------------

bool CSimBoardModel::setHeading(int degrees)
{
    if (!inRange(degrees, 0, 359))
        return false;
    if (voyage) {
        SimVoyage::Plan plan = *voyage;
        plan.course = degrees * 10;
        startVoyage(plan);
        return true;
    }
    status.course = degrees * 10;
    status.heading = degrees * 10;
    status.bearing = ((status.satelliteAzimuth - status.heading) % 3600 + 3600) % 3600;
    return true;
}

bool CSimBoardModel::setSatellite(double longitude)
{
    if (!(longitude >= -180.0 && longitude <= 180.0))
        return false;
    const int tenths = qRound(longitude * 10);
    status.satelliteAuto = tenths == 0;
    if (tenths != 0)
        status.satellite = tenths;
    return true;
}

void CSimBoardModel::resetTxAlarm()
{
    status.txAlarm = 0;
}

bool CSimBoardModel::setSmsSettings(int validity, int messageClass, bool statusReport)
{
    if (!inRange(validity, 0, 5) || !inRange(messageClass, 0, 5))
        return false;
    sms = {validity, messageClass, statusReport};
    return true;
}

bool CSimBoardModel::applySetup(int year, int month, int day, int timeOffset, bool panelLed)
{
    if (!inRange(year, 2000, 2255) || !inRange(month, 1, 12) || !inRange(day, 1, 31) || !inRange(timeOffset, -64, 64))
        return false;
    setup.deliveryYear = year;
    setup.deliveryMonth = month;
    setup.deliveryDay = day;
    setup.timeOffset = timeOffset;
    setup.panelLed = panelLed;
    return true;
}

bool CSimBoardModel::setTracking(int tracking)
{
    if (!inRange(tracking, 0, 4))
        return false;
    // AUTO keeps the gyro interface chosen last.
    setup.trackingAuto = tracking == 0;
    if (tracking != 0)
        setup.gyroInterface = tracking - 1;
    return true;
}

bool CSimBoardModel::setPortControl(const PortOptions& handset, const PortOptions& tel1, const PortOptions& tel2)
{
    if (!validPortOptions(handset) || !validPortOptions(tel1) || !validPortOptions(tel2))
        return false;
    portControl = {handset, tel1, tel2};
    portControl.handset.type = 0;
    return true;
}

bool CSimBoardModel::setIsdnMsn(const std::array<QByteArray, 4>& msn)
{
    for (const QByteArray& number : msn)
        if (number.size() > 15 || !isDigits(number))
            return false;
    port.msn = msn;
    return true;
}

bool CSimBoardModel::setHandset(int backlight, int dimmer, int voiceVolume, int ringVolume, int ringTone,
                                bool clickTone)
{
    if (!inRange(backlight, 0, 4) || !inRange(dimmer, 0, 4) || !inRange(voiceVolume, 1, 3) ||
        !inRange(ringVolume, 1, 3) || !inRange(ringTone, 1, 6))
        return false;
    port.backlight = backlight;
    port.dimmer = dimmer;
    port.voiceVolume = voiceVolume;
    port.ringVolume = ringVolume;
    port.ringTone = ringTone;
    port.clickTone = clickTone;
    return true;
}

bool CSimBoardModel::setEthernet(quint32 address, int prefix, bool dhcp, int dhcpBase, int dhcpCount)
{
    if (!inRange(prefix, 8, 30) || !inRange(dhcpBase, 0, 255) || !inRange(dhcpCount, 0, 255))
        return false;
    port.terminalAddress = address;
    port.prefix = prefix;
    port.dhcp = dhcp;
    port.dhcpBase = dhcpBase;
    port.dhcpCount = dhcpCount;
    return true;
}

bool CSimBoardModel::setUser(int slot, const QByteArray& name, const QByteArray& code, int standardProfile,
                             int streamingProfile, bool multi)
{
    if (!inRange(slot, 1, kUsers) || name.size() > 10 || code.size() != 4 || !isDigits(code) ||
        !inRange(standardProfile, 0, 6) || !inRange(streamingProfile, 0, 6))
        return false;
    users[size_t(slot - 1)] = {true, name, code, standardProfile, streamingProfile, multi};
    return true;
}

bool CSimBoardModel::deleteUser(int slot)
{
    if (!inRange(slot, 1, kUsers))
        return false;
    users[size_t(slot - 1)] = {};
    return true;
}

void CSimBoardModel::clearUsers()
{
    users = {};
}

bool CSimBoardModel::setAutoDisconnect(const AutoDisconnect& settings)
{
    for (const int minutes : {settings.handset, settings.tel1, settings.tel2, settings.isdn, settings.stream})
        if (!inRange(minutes, 0, 240))
            return false;
    if (!inRange(settings.standardMode, 0, 4) || !inRange(settings.standardMinutes, 0, 240))
        return false;
    autoDisconnect = settings;
    return true;
}

bool CSimBoardModel::setOptionTel(const std::array<OptionTel, 4>& tel)
{
    for (const OptionTel& t : tel)
        if (!validPortOptions(t.options) || !inRange(t.autoDisconnect, 0, 240))
            return false;
    option.tel = tel;
    return true;
}

void CSimBoardModel::setOptionBuzzer(const std::array<std::array<bool, 4>, 4>& rows)
{
    option.buzzer = rows;
}

bool CSimBoardModel::setOptionButtons(const Button& button1, const Button& button2)
{
    for (const Button& b : {button1, button2})
        if (!inRange(b.terminal, 0, 6) || b.dial.size() > 22 || !isDialText(b.dial))
            return false;
    option.buttons = {button1, button2};
    return true;
}

bool CSimBoardModel::setGpsOutput(int output)
{
    if (!inRange(output, 0, 3))
        return false;
    option.gpsOutput = output;
    return true;
}

bool CSimBoardModel::setDiagnosticOutput(int output)
{
    if (!inRange(output, 0, 3))
        return false;
    option.diagnosticOutput = output;
    return true;
}

bool CSimBoardModel::setOptionIp(quint32 address, int prefix)
{
    if (!inRange(prefix, 8, 30))
        return false;
    option.ipAddress = address;
    option.prefix = prefix;
    return true;
}

void CSimBoardModel::setHpaOutput(bool on)
{
    testConfig.hpaOutput = on;
}

bool CSimBoardModel::setTestDateTimePosition(bool function, const DateTime& time, int latitude, int longitude)
{
    if (!inRange(time.year, 2000, 2255) || !inRange(time.month, 1, 12) || !inRange(time.day, 1, 31) ||
        !inRange(time.hour, 0, 23) || !inRange(time.minute, 0, 59) || !inRange(time.second, 0, 59) ||
        !inRange(latitude, -324000, 324000) || !inRange(longitude, -648000, 648000))
        return false;
    testConfig.function = function;
    testConfig.time = time;
    testConfig.latitude = latitude;
    testConfig.longitude = longitude;
    return true;
}

bool CSimBoardModel::setAduMode(int mode)
{
    if (!inRange(mode, 0, 2))
        return false;
    testConfig.aduMode = mode;
    return true;
}

void CSimBoardModel::setStepTrack(bool on)
{
    testConfig.stepTrack = on;
}

bool CSimBoardModel::setTestHeading(int degrees)
{
    if (!inRange(degrees, 0, 359))
        return false;
    testConfig.heading = degrees;
    return true;
}

bool CSimBoardModel::setTestAzimuth(int degrees)
{
    if (!inRange(degrees, 0, 359))
        return false;
    testConfig.azimuth = degrees;
    return true;
}

bool CSimBoardModel::setTestElevation(int degrees)
{
    if (!inRange(degrees, 0, 90))
        return false;
    testConfig.elevation = degrees;
    return true;
}

void CSimBoardModel::setServoSwitch(bool on)
{
    testConfig.servoSwitch = on;
}

void CSimBoardModel::setRateSense(bool on)
{
    testConfig.rateSense = on;
}

void CSimBoardModel::clearAlarmPack()
{
    currentAlarm.reset();
    loggedAlarms.clear();
}

void CSimBoardModel::clearAllRom()
{
    const Model factory;
    const quint32 address = port.terminalAddress;
    clearCallLog();
    clearAlarmPack();
    sms = factory.sms;
    setup = factory.setup;
    portControl = factory.portControl;
    port = factory.port;
    port.terminalAddress = address;
    users = factory.users;
    autoDisconnect = factory.autoDisconnect;
    option = factory.option;
    testConfig = factory.testConfig;
    profiles = factory.profiles;
    ala = factory.ala;
    aca = factory.aca;
}

bool CSimBoardModel::setProfileApn(int number, const QByteArray& apn)
{
    if (!inRange(number, 1, kProfiles) || apn.size() > kApnLength)
        return false;
    profiles[size_t(number - 1)].apn = apn;
    return true;
}

bool CSimBoardModel::setProfileName(int number, const QByteArray& name)
{
    if (!inRange(number, 1, kProfiles) || name.size() > 10)
        return false;
    profiles[size_t(number - 1)].name = name;
    return true;
}

bool CSimBoardModel::setProfileAccess(int number, int apnType, const QByteArray& user, const QByteArray& password,
                                      std::optional<quint32> staticAddress)
{
    if (!inRange(number, 1, kProfiles) || !inRange(apnType, 0, 2) || user.size() > 20 || password.size() > 20)
        return false;
    Profile& p = profiles[size_t(number - 1)];
    p.apnType = apnType;
    p.user = user;
    p.password = password;
    p.staticAddress = staticAddress.has_value();
    p.address = staticAddress.value_or(0);
    return true;
}

bool CSimBoardModel::setAla(int entry, int profile, quint32 first, std::optional<quint32> second,
                            std::optional<std::pair<int, int>> streamingCodes)
{
    if (!inRange(entry, 1, kAlaEntries) || !inRange(profile, 1, kProfiles))
        return false;
    if (streamingCodes && (!inRange(streamingCodes->first, 0, 5) || !inRange(streamingCodes->second, 0, 5)))
        return false;
    AlaEntry& a = ala[size_t(entry - 1)];
    a.profile = profile;
    a.first = first;
    a.second = second.value_or(0);
    a.streaming = streamingCodes.has_value();
    a.standardCode = streamingCodes ? streamingCodes->first : 0;
    a.streamingCode = streamingCodes ? streamingCodes->second : 0;
    return true;
}

bool CSimBoardModel::disableAla(int entry)
{
    if (!inRange(entry, 1, kAlaEntries))
        return false;
    ala[size_t(entry - 1)] = {};
    return true;
}

bool CSimBoardModel::setAca(int entry, bool enabled, quint32 base, int count, int service, int profile)
{
    if (!inRange(entry, 1, kAcaEntries) || !inRange(count, 1, 255) || !inRange(service, 0, 5) ||
        !inRange(profile, 1, kProfiles))
        return false;
    aca[size_t(entry - 1)] = {enabled, base, count, service, profile};
    return true;
}
