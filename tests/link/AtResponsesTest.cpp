#include "link/AtResponses.h"
#include "link/CmLogText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace AtResponses;

namespace {

// Each parse result written out field by field, so that a failing row shows
// what was read; "none" for a line the parser does not use.
QString text(const ContextActivation& v)
{
    return QStringLiteral("cid %1 state %2").arg(v.cid).arg(v.state);
}
QString text(const ContextDefinition& v)
{
    return QStringLiteral("cid %1 apn '%2' global '%3' lan '%4'").arg(v.cid).arg(v.apn, v.globalAddress, v.lanAddress);
}
QString text(const ContextQos& v)
{
    return QStringLiteral("cid %1 class %2 rate %3").arg(v.cid).arg(v.trafficClass).arg(v.guaranteedRate);
}
QString text(const Registration& v)
{
    return v.registered ? QStringLiteral("registered") : QStringLiteral("not registered");
}
QString text(const PhonebookLine& v)
{
    return QStringLiteral("%1 name '%2' number '%3'").arg(v.index).arg(v.name, v.number);
}
QString text(const PhonebookStorage& v)
{
    return QString::number(v.capacity);
}
QString text(const ServiceCentre& v)
{
    return QLatin1Char('\'') + v.number + QLatin1Char('\'');
}
QString text(const SmsCounts& v)
{
    return QStringLiteral("%1/%2").arg(v.used).arg(v.total);
}
QString text(const SmsListHeader& v)
{
    return QStringLiteral("index %1 status %2").arg(v.index).arg(v.status);
}
QString text(const QByteArray& v)
{
    return QString::fromLatin1(v.toHex().toUpper());
}
QString text(const SimApn& v)
{
    return QLatin1Char('\'') + v.apn + QLatin1Char('\'');
}
QString text(const SystemVersion& v)
{
    return QLatin1Char('\'') + v.text + QLatin1Char('\'');
}
QString text(const PinRetries& v)
{
    return QStringLiteral("pin %1 puk %2").arg(v.pin).arg(v.puk);
}
QString text(SimState v)
{
    switch (v) {
    case SimState::Ready:
        return QStringLiteral("ready");
    case SimState::PinRequired:
        return QStringLiteral("pin");
    case SimState::PukRequired:
        return QStringLiteral("puk");
    case SimState::Unusable:
        return QStringLiteral("unusable");
    }
    return QStringLiteral("?");
}
QString text(const FinalResult& v)
{
    return v.ok ? QStringLiteral("ok") : QStringLiteral("error %1").arg(v.code);
}
QString text(const PinLock& v)
{
    return v.on ? QStringLiteral("on") : QStringLiteral("off");
}
QString text(const FilterLine& v)
{
    const PacketFilter& f = v.filter;
    auto address = [](quint32 a, bool any) { return any ? QStringLiteral("any") : QString::number(a, 16).toUpper(); };
    auto ports = [](int low, int high, bool any) {
        return any ? QStringLiteral("any") : QStringLiteral("%1-%2").arg(low).arg(high);
    };
    return QStringLiteral("n %1 prio %2 act %3 stored %4 a1 %5 a2 %6 proto %7 p1 %8 p2 %9 err %10")
        .arg(v.number)
        .arg(f.priority)
        .arg(f.action)
        .arg(int(f.stored))
        .arg(address(f.address1, v.address1Any), address(f.address2, v.address2Any))
        .arg(f.protocol)
        .arg(ports(f.port1Low, f.port1High, v.ports1Any), ports(f.port2Low, f.port2High, v.ports2Any))
        .arg(QString::number(f.errors, 16));
}
QString text(const PcAddressLine& v)
{
    return v.legal ? v.address : QStringLiteral("illegal '%1'").arg(v.address);
}
QString text(const SpotBeam& v)
{
    return QStringLiteral("beam %1").arg(v.beam);
}
QString text(const PositionReport& v)
{
    return QStringLiteral("fix %1 at %2,%3").arg(v.fix).arg(v.latitude).arg(v.longitude);
}
QString text(const SignalReport& v)
{
    return QStringLiteral("level %1 type %2").arg(v.level).arg(v.satelliteType);
}
QString text(const PacketCounters& v)
{
    switch (v.use) {
    case PacketCounters::Use::Counters:
        return QStringLiteral("cid %1 up %2 down %3").arg(v.cid).arg(v.uplinkBytes).arg(v.downlinkBytes);
    case PacketCounters::Use::Short:
        return QStringLiteral("short");
    case PacketCounters::Use::NotCounters:
        return QStringLiteral("not counters");
    case PacketCounters::Use::IllegalContext:
        return QStringLiteral("illegal cid %1").arg(v.cid);
    }
    return QStringLiteral("?");
}
QString text(const ContextEvent& v)
{
    return v.activated ? QStringLiteral("activated") : QStringLiteral("not activated");
}
template <typename T> QString text(const std::optional<T>& v)
{
    return v ? text(*v) : QStringLiteral("none");
}

struct Case {
    const char* name;
    QString line;
    QString expected;
};

// Runs every row through the parser as the CM channel cuts the line.
template <typename Parser> void checkRows(Parser parse, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTokens tokens;
        Tokenize(c.line, QuoteMode::Keep, tokens);
        EXPECT_EQ(text(parse(tokens)).toStdString(), c.expected.toStdString()) << c.line.toStdString();
    }
}

TEST(AtResponses, Cgact)
{
    checkRows(ParseCgact, {
                              {"active, from SatSim", "+CGACT: 1,1", "cid 1 state 1"},
                              {"inactive, from SatSim", "+CGACT: 3,0", "cid 3 state 0"},
                              {"last slot", "+CGACT: 11,1", "cid 11 state 1"},
                              {"state kept as reported", "+CGACT: 4,2", "cid 4 state 2"},
                              {"leading digits of the cid", "+CGACT: 5x,1", "cid 5 state 1"},
                              {"state not a number reads 0", "+CGACT: 5,on", "cid 5 state 0"},
                              {"cid 0", "+CGACT: 0,1", "none"},
                              {"cid 12", "+CGACT: 12,1", "none"},
                              {"negative cid", "+CGACT: -1,1", "none"},
                              {"cid not a number", "+CGACT: one,1", "none"},
                              {"state missing", "+CGACT: 3", "none"},
                              {"no parameters", "+CGACT", "none"},
                              {"other name", "+CGDCONT: 1,1", "none"},
                          });
}

TEST(AtResponses, Cgdcont)
{
    const QString longApn = QStringLiteral("a").repeated(60);
    checkRows(
        ParseCgdcont,
        {
            {"active context, from SatSim", "+CGDCONT: 1,\"IP\",\"internet\",\"10.8.0.11\",0,0,,,\"127.0.0.1\"",
             "cid 1 apn 'internet' global '10.8.0.11' lan '127.0.0.1'"},
            {"empty APN, static address, from SatSim", "+CGDCONT: 3,\"IP\",\"\",\"10.1.2.3\",0,0,,,\"192.168.0.6\"",
             "cid 3 apn '' global '10.1.2.3' lan '192.168.0.6'"},
            {"global address empty", "+CGDCONT: 2,\"IP\",\"a\",,0,0,,,\"192.168.0.5\"",
             "cid 2 apn 'a' global '----' lan '192.168.0.5'"},
            {"global address empty quotes", "+CGDCONT: 2,\"IP\",\"a\",\"\",0,0,,,\"192.168.0.5\"",
             "cid 2 apn 'a' global '----' lan '192.168.0.5'"},
            {"global address without quotes is not read", "+CGDCONT: 2,\"IP\",\"a\",10.0.0.1,0,0,,,\"x\"",
             "cid 2 apn 'a' global '----' lan 'x'"},
            {"global address without closing quote", "+CGDCONT: 2,\"IP\",\"a\",\"10.0.0.1,0,0,,,\"x\"",
             "cid 2 apn 'a' global '10.0.0.1' lan 'x'"},
            {"APN without quotes loses its first character", "+CGDCONT: 2,\"IP\",internet,,0,0,,,\"x\"",
             "cid 2 apn 'nternet' global '----' lan 'x'"},
            {"APN without closing quote", "+CGDCONT: 2,\"IP\",\"internet,,0,0,,,\"x\"",
             "cid 2 apn 'internet' global '----' lan 'x'"},
            {"APN cut to 49", "+CGDCONT: 2,\"IP\",\"" + longApn + "\",,0,0,,,\"x\"",
             "cid 2 apn '" + longApn.left(49) + "' global '----' lan 'x'"},
            {"addresses cut to 15", "+CGDCONT: 2,\"IP\",\"a\",\"100.100.100.1001\",0,0,,,\"192.168.100.1001\"",
             "cid 2 apn 'a' global '100.100.100.100' lan '192.168.100.100'"},
            {"text after the closing quote dropped", "+CGDCONT: 2,\"IP\",\"a\"b,\"1.2.3.4\"c,0,0,,,\"x\"y",
             "cid 2 apn 'a' global '1.2.3.4' lan 'x'"},
            {"extra parameters ignored", "+CGDCONT: 4,\"IP\",\"a\",,0,0,\"u\",\"p\",\"x\",1,2",
             "cid 4 apn 'a' global '----' lan 'x'"},
            {"LAN address missing", "+CGDCONT: 4,\"IP\",\"a\",,0,0,,,", "cid 4 apn 'a' global '----' lan ''"},
            {"nine tokens: too short", "+CGDCONT: 4,\"IP\",\"a\",\"1.2.3.4\",0,0,,", "none"},
            {"cid 0", "+CGDCONT: 0,\"IP\",\"a\",,0,0,,,\"x\"", "none"},
            {"cid 12", "+CGDCONT: 12,\"IP\",\"a\",,0,0,,,\"x\"", "none"},
            {"cid not a number", "+CGDCONT: \"1\",\"IP\",\"a\",,0,0,,,\"x\"", "none"},
            {"other name", "+CGDCONTX: 1,\"IP\",\"a\",,0,0,,,\"x\"", "none"},
        });
}

TEST(AtResponses, Cgeqmin)
{
    checkRows(ParseCgeqmin, {
                                {"standard, from SatSim", "+CGEQMIN: 1,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0",
                                 "cid 1 class 3 rate 512"},
                                {"rate is the guaranteed uplink",
                                 "+CGEQMIN: 2,1,384,320,128,64,2,0,\"0E0\",\"0E0\",3,500,0", "cid 2 class 1 rate 128"},
                                {"line ending before the rate", "+CGEQMIN: 4,3,512", "cid 4 class 3 rate 0"},
                                {"rate not a number reads 0", "+CGEQMIN: 4,3,512,512,x,512", "cid 4 class 3 rate 0"},
                                {"last slot", "+CGEQMIN: 11,3,1,1,1,1", "cid 11 class 3 rate 1"},
                                {"class missing", "+CGEQMIN: 4", "none"},
                                {"cid 0", "+CGEQMIN: 0,3,512,512,512,512", "none"},
                                {"cid 12", "+CGEQMIN: 12,3,512,512,512,512", "none"},
                                {"requested, not minimum", "+CGEQREQ: 1,3,512,512,512,512", "none"},
                            });
}

TEST(AtResponses, Model)
{
    const struct {
        const char* name;
        QString line;
        TerminalModel expected;
    } cases[] = {
        {"small terminal", "MERA-S1", ModelMeraS1},
        {"large terminal", "MERA-L1", ModelMeraL1},
        {"trailing space trimmed", "MERA-L1 \r", ModelMeraL1},
        {"unknown model", "MERA-X9", ModelOther},
        {"lower case", "mera-s1", ModelOther},
        {"longer name", "MERA-S1A", ModelOther},
        {"prefixed like a response", "+CGMM: MERA-S1", ModelOther},
        {"empty line", "", ModelOther},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTokens tokens;
        Tokenize(c.line, QuoteMode::Keep, tokens);
        EXPECT_EQ(ParseModel(tokens), c.expected);
    }
}

TEST(AtResponses, Registration)
{
    const std::initializer_list<Case> rows = {
        {"home", "+CREG: 1,1", "registered"},
        {"roaming", "+CREG: 1,5", "registered"},
        {"searching", "+CREG: 1,2", "not registered"},
        {"not registered", "+CREG: 0,0", "not registered"},
        {"denied", "+CREG: 1,3", "not registered"},
        {"with location and cell, from SatSim", "+CREG: 2,1,\"0001\",\"00000001\"", "registered"},
        {"state not a number", "+CREG: 1,x", "not registered"},
        {"state missing: the unsolicited form", "+CREG: 1", "none"},
        {"other name", "+CREGX: 1,1", "none"},
    };
    checkRows(ParseCreg, rows);
    // The packet service's reply reads the same under its own name.
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        CTokens tokens;
        const QString packet = QString(row.line).replace(QStringLiteral("+CREG"), QStringLiteral("+CGREG"));
        Tokenize(packet, QuoteMode::Keep, tokens);
        EXPECT_EQ(text(ParseCgreg(tokens)).toStdString(), row.expected.toStdString());
        Tokenize(row.line, QuoteMode::Keep, tokens);
        EXPECT_EQ(text(ParseCgreg(tokens)).toStdString(), "none") << "+CREG is not +CGREG";
    }
}

TEST(AtResponses, Cpbr)
{
    checkRows(ParseCpbr,
              {
                  {"international, from SatSim", "+CPBR: 1,\"+441234567\",145,\"Alice\"",
                   "1 name 'Alice' number '+441234567'"},
                  {"last slot", "+CPBR: 256,\"999\",129,\"Last\"", "256 name 'Last' number '999'"},
                  {"empty entry", "+CPBR: 5,\"\",129,\"\"", "5 name '' number ''"},
                  {"without quotes", "+CPBR: 5,0123,129,Bob", "5 name 'Bob' number '0123'"},
                  {"quotes inside dropped", "+CPBR: 5,\"01\"23\",129,\"B\"o\"b\"", "5 name 'Bob' number '0123'"},
                  {"number cut to 20", "+CPBR: 5,\"1234567890123456789012\",129,\"x\"",
                   "5 name 'x' number '12345678901234567890'"},
                  {"name cut to 10, quotes not counted", "+CPBR: 5,\"1\",129,\"\"\"Harbour master\"",
                   "5 name 'Harbour ma' number '1'"},
                  {"name with a comma", "+CPBR: 5,\"1\",129,\"A, B\"", "5 name 'A, B' number '1'"},
                  {"index 0", "+CPBR: 0,\"1\",129,\"x\"", "none"},
                  {"index 257", "+CPBR: 257,\"1\",129,\"x\"", "none"},
                  {"index not a number", "+CPBR: x,\"1\",129,\"x\"", "none"},
                  {"name missing", "+CPBR: 5,\"1\",129", "none"},
                  {"other name", "+CPBW: 5,\"1\",129,\"x\"", "none"},
              });
}

TEST(AtResponses, Cpbs)
{
    checkRows(ParseCpbs, {
                             {"from SatSim", "+CPBS: \"SM\",2,250", "250"},
                             {"full size", "+CPBS: \"SM\",0,256", "256"},
                             {"above the slots", "+CPBS: \"SM\",0,300", "256"},
                             {"negative", "+CPBS: \"SM\",0,-1", "0"},
                             {"not a number", "+CPBS: \"SM\",0,many", "0"},
                             {"total missing", "+CPBS: \"SM\",2", "none"},
                             {"other name", "+CPBR: \"SM\",2,250", "none"},
                         });
}

TEST(AtResponses, Csca)
{
    checkRows(ParseCsca, {
                             {"national", "+CSCA: \"0123456\",129", "'0123456'"},
                             {"without quotes", "+CSCA: +4478,145", "'+4478'"},
                             {"cut to 20", "+CSCA: \"+123456789012345678901\",145", "'+1234567890123456789'"},
                             {"no parameters", "+CSCA", "''"},
                             {"other name", "+CSMS: \"0123456\",129", "none"},
                         });
}

TEST(AtResponses, Cpms)
{
    checkRows(ParseCpms, {
                             {"from SatSim", "+CPMS: 2,30,2,30,2,30", "2/30"},
                             {"total missing", "+CPMS: 5", "5/0"},
                             {"no parameters", "+CPMS", "0/0"},
                             {"not numbers", "+CPMS: \"SM\",x", "0/0"},
                             {"other name", "+CMGL: 2,30", "none"},
                         });
}

TEST(AtResponses, CmglHeader)
{
    checkRows(ParseCmglHeader, {
                                   {"received read, from SatSim", "+CMGL: 1,01,,33", "index 1 status 1"},
                                   {"received unread is exactly 00", "+CMGL: 2,00,,24", "index 2 status 0"},
                                   {"stored unsent", "+CMGL: 3,02,,24", "index 3 status 2"},
                                   {"stored sent without a leading zero", "+CMGL: 4,3,,24", "index 4 status 3"},
                                   {"status 4", "+CMGL: 5,04,,24", "index 5 status 4"},
                                   {"last slot", "+CMGL: 254,1,,24", "index 254 status 1"},
                                   {"a bare 0 is not understood", "+CMGL: 6,0,,24", "index 0 status -1"},
                                   {"000 is not 00", "+CMGL: 6,000,,24", "index 0 status -1"},
                                   {"text status", "+CMGL: 6,\"REC UNREAD\",,24", "index 0 status -1"},
                                   {"status 5", "+CMGL: 6,05,,24", "index 0 status -1"},
                                   {"negative status", "+CMGL: 6,-1,,24", "index 0 status -1"},
                                   {"status missing", "+CMGL: 6", "index 0 status -1"},
                                   {"no parameters", "+CMGL", "index 0 status -1"},
                                   {"index 0 keeps its status", "+CMGL: 0,01,,24", "index 0 status 1"},
                                   {"index 255", "+CMGL: 255,01,,24", "index 0 status 1"},
                                   {"index not a number", "+CMGL: x,01,,24", "index 0 status 1"},
                                   {"other name", "+CMGR: 1,01,,33", "none"},
                               });
}

TEST(AtResponses, SmsPdu)
{
    const QString longest = QStringLiteral("41").repeated(512);
    checkRows(ParseSmsPdu, {
                               {"upper case", "0791448720003023", "0791448720003023"},
                               {"lower case", "07a1ff", "07A1FF"},
                               {"512 bytes", longest, QStringLiteral("41").repeated(512)},
                               {"513 bytes", longest + "41", "none"},
                               {"odd length", "0791448", "none"},
                               {"not hexadecimal", "not hex", "none"},
                               {"one bad digit", "07914G", "none"},
                               {"empty line", "", "none"},
                           });
}

TEST(AtResponses, Crsm)
{
    const QString bgan = QString::fromLatin1(QByteArray("bgan.example").toHex().toUpper());
    checkRows(ParseCrsm,
              {
                  {"padded with FF, from SatSim", "+CRSM: 144,0," + bgan + QString(40, u'F'), "'bgan.example'"},
                  {"ends at 00", "+CRSM: 144,0,616200636465", "'ab'"},
                  {"no padding", "+CRSM: 144,0,6162", "'ab'"},
                  {"odd digit left over", "+CRSM: 144,0,61626", "'ab'"},
                  {"lower-case digits end it", "+CRSM: 144,0,616e62", "'a'"},
                  {"quoted data does not decode", "+CRSM: 144,0,\"6162\"", "''"},
                  {"not hexadecimal", "+CRSM: 144,0,ZZ61", "''"},
                  {"empty data", "+CRSM: 144,0,", "''"},
                  {"cut to 255", "+CRSM: 144,0," + QStringLiteral("41").repeated(300), "'" + QString(255, u'A') + "'"},
                  {"no data: file not found, from SatSim", "+CRSM: 148,4", "none"},
                  {"other name", "+CRSMX: 144,0,6162", "none"},
              });
}

TEST(AtResponses, Ihread)
{
    checkRows(ParseIhread, {
                               {"from SatSim", "_IHREAD: \"SYS\",V2.10.045", "'V2.10.045'"},
                               {"extra parameters ignored", "_IHREAD: \"SYS\",V2.31,x", "'V2.31'"},
                               {"empty version", "_IHREAD: \"SYS\",", "''"},
                               {"version missing", "_IHREAD: \"SYS\"", "none"},
                               {"SYS without quotes", "_IHREAD: SYS,V2.31", "none"},
                               {"lower-case sys", "_IHREAD: \"sys\",V2.31", "none"},
                               {"another part", "_IHREAD: \"APP\",V1.0", "none"},
                               {"other name", "_IHREADX: \"SYS\",V2.31", "none"},
                           });
}

TEST(AtResponses, Ihpin)
{
    checkRows(ParseIhpin, {
                              {"full, from SatSim", "_IHPIN: 3,10", "pin 3 puk 10"},
                              {"PIN used up", "_IHPIN: 0,9", "pin 0 puk 9"},
                              {"above the limits", "_IHPIN: 4,11", "pin 3 puk 10"},
                              {"negative", "_IHPIN: -1,-1", "pin 3 puk 10"},
                              {"PUK count missing", "_IHPIN: 2", "pin 2 puk 0"},
                              {"no parameters", "_IHPIN", "pin 0 puk 0"},
                              {"other name", "+CPIN: 3,10", "none"},
                          });
}

TEST(AtResponses, Cpin)
{
    checkRows(ParseCpin, {
                             {"ready", "+CPIN: READY", "ready"},
                             {"PIN needed", "+CPIN: SIM PIN", "pin"},
                             {"PUK needed", "+CPIN: SIM PUK", "puk"},
                             {"locked", "+CPIN: SIM LOCKED", "unusable"},
                             {"lower case", "+CPIN: ready", "unusable"},
                             {"quoted", "+CPIN: \"READY\"", "unusable"},
                             {"no state", "+CPIN", "unusable"},
                             {"other name", "_IHPIN: READY", "none"},
                         });
}

TEST(AtResponses, FinalResult)
{
    checkRows(ParseFinalResult, {
                                    {"ok", "OK", "ok"},
                                    {"plain error", "ERROR", "error -1"},
                                    {"equipment error", "+CME ERROR: 10", "error 10"},
                                    {"message error", "+CMS ERROR: 500", "error 500"},
                                    {"error without its number", "+CME ERROR", "error 0"},
                                    {"lower case is no result", "ok", "none"},
                                    {"longer word is no result", "OKAY", "none"},
                                    {"response line", "+CGACT: 1,1", "none"},
                                    {"unsolicited report", "+CMTI: \"SM\",3", "none"},
                                    {"empty line", "", "none"},
                                });
}

TEST(AtResponses, Clck)
{
    checkRows(ParseClck, {
                             {"lock off", "+CLCK: 0", "off"},
                             {"lock on", "+CLCK: 1", "on"},
                             {"class after the status", "+CLCK: 1,7", "on"},
                             {"status 2 says nothing", "+CLCK: 2", "none"},
                             {"negative says nothing", "+CLCK: -1", "none"},
                             {"not a number reads 0", "+CLCK: on", "off"},
                             {"no status reads 0", "+CLCK", "off"},
                             {"other name", "+CPWD: 1", "none"},
                         });
}

TEST(AtResponses, Ihfilter)
{
    const char* const allAny = "prio 0 act 0 stored 1 a1 any a2 any proto -1 p1 any p2 any";
    checkRows(
        ParseIhfilter,
        {
            {"every field, from SatSim", "_IHFILTER: 7,70,1,\"10.0.0.7\",\"192.168.1.0\",17,\"53\",\"1024-65535\",1",
             "n 7 prio 70 act 1 stored 0 a1 A000007 a2 C0A80100 proto 17 p1 53-53 p2 1024-65535 err 0"},
            {"empty fields mean any", "_IHFILTER: 20,0,0,,,,,,0", QStringLiteral("n 20 %1 err 0").arg(allAny)},
            {"addresses and ports without quotes", "_IHFILTER: 1,1,0,10.0.0.1,0.0.0.0,6,80,1-2,0",
             "n 1 prio 1 act 0 stored 1 a1 A000001 a2 0 proto 6 p1 80-80 p2 1-2 err 0"},
            {"broadcast address is not an error", "_IHFILTER: 1,1,0,\"255.255.255.255\",,,,,0",
             "n 1 prio 1 act 0 stored 1 a1 FFFFFFFF a2 any proto -1 p1 any p2 any err 0"},
            {"filter 0", "_IHFILTER: 0,0,0,,,,,,0", QStringLiteral("n 0 %1 err 2").arg(allAny)},
            {"filter 21", "_IHFILTER: 21,0,0,,,,,,0", QStringLiteral("n 0 %1 err 2").arg(allAny)},
            {"filter number not a number", "_IHFILTER: 1x,0,0,,,,,,0", QStringLiteral("n 0 %1 err 2").arg(allAny)},
            {"priority 256", "_IHFILTER: 3,256,0,,,,,,0", QStringLiteral("n 3 %1 err 4").arg(allAny)},
            {"action 2", "_IHFILTER: 3,0,2,,,,,,0", QStringLiteral("n 3 %1 err 8").arg(allAny)},
            {"action missing", "_IHFILTER: 3,0,,,,,,,0", QStringLiteral("n 3 %1 err 8").arg(allAny)},
            {"bad parameter 9 leaves the filter stored", "_IHFILTER: 3,0,0,,,,,,2",
             QStringLiteral("n 3 %1 err 200").arg(allAny)},
            {"short address kept as invalid", "_IHFILTER: 3,0,0,\"1.2.3\",\"1.2.3.4.5\",,,,0",
             "n 3 prio 0 act 0 stored 1 a1 FFFFFFFF a2 FFFFFFFF proto -1 p1 any p2 any err 30"},
            {"address part above 255", "_IHFILTER: 3,0,0,,\"10.0.0.256\",,,,0",
             "n 3 prio 0 act 0 stored 1 a1 any a2 FFFFFFFF proto -1 p1 any p2 any err 20"},
            {"overlong address", "_IHFILTER: 3,0,0,\"010.000.000.0001\",,,,,0",
             "n 3 prio 0 act 0 stored 1 a1 FFFFFFFF a2 any proto -1 p1 any p2 any err 10"},
            {"protocol 256 stays any", "_IHFILTER: 3,0,0,,,256,,,0", QStringLiteral("n 3 %1 err 40").arg(allAny)},
            {"reversed port range kept as read", "_IHFILTER: 3,0,0,,,6,\"2000-1000\",\"9-9\",0",
             "n 3 prio 0 act 0 stored 1 a1 any a2 any proto 6 p1 2000-1000 p2 9-9 err 80"},
            {"port above 65535", "_IHFILTER: 3,0,0,,,6,\"80\",\"70000\",0",
             "n 3 prio 0 act 0 stored 1 a1 any a2 any proto 6 p1 80-80 p2 0-0 err 100"},
            {"every field wrong at once", "_IHFILTER: 99,-1,x,a,b,c,d,e,f",
             "n 0 prio 0 act 0 stored 1 a1 FFFFFFFF a2 FFFFFFFF proto -1 p1 0-0 p2 0-0 err 3fe"},
            {"nine tokens: too short", "_IHFILTER: 1,0,0,,,,,", "none"},
            {"other name", "_IHFILTERX: 1,0,0,,,,,,0", "none"},
        });
}

TEST(AtResponses, Ihipaddr)
{
    checkRows(ParseIhipaddr, {
                                 {"from SatSim", "_IHIPADDR: 192.168.128.2", "192.168.128.2"},
                                 {"zeros", "_IHIPADDR: 0.0.0.0", "0.0.0.0"},
                                 {"quoted", "_IHIPADDR: \"10.0.0.7\"", "illegal ''"},
                                 {"three parts", "_IHIPADDR: 10.0.0", "illegal ''"},
                                 {"five parts", "_IHIPADDR: 10.0.0.7.1", "illegal ''"},
                                 {"part above 255", "_IHIPADDR: 10.0.0.256", "illegal ''"},
                                 {"empty part", "_IHIPADDR: 10..0.7", "illegal ''"},
                                 {"empty", "_IHIPADDR: ", "illegal ''"},
                                 {"a second parameter", "_IHIPADDR: 10.0.0.7,1", "none"},
                                 {"no parameters", "_IHIPADDR", "none"},
                                 {"other name", "_IHIPADDRX: 10.0.0.7", "none"},
                             });
}

TEST(AtResponses, RegistrationReport)
{
    const std::initializer_list<Case> rows = {
        {"home, from SatSim", "+CREG: 1", "registered"},
        {"roaming", "+CREG: 5", "registered"},
        {"searching", "+CREG: 2", "not registered"},
        {"not registered", "+CREG: 0", "not registered"},
        {"state not a number", "+CREG: x", "not registered"},
        {"state missing", "+CREG", "none"},
        {"the reply to a query is not a report", "+CREG: 1,1", "none"},
        {"with location and cell", "+CREG: 1,\"0001\",\"00000001\"", "none"},
        {"other name", "+CREGX: 1", "none"},
    };
    checkRows(ParseCregReport, rows);
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        CTokens tokens;
        const QString packet = QString(row.line).replace(QStringLiteral("+CREG"), QStringLiteral("+CGREG"));
        Tokenize(packet, QuoteMode::Keep, tokens);
        EXPECT_EQ(text(ParseCgregReport(tokens)).toStdString(), row.expected.toStdString());
        Tokenize(row.line, QuoteMode::Keep, tokens);
        EXPECT_EQ(text(ParseCgregReport(tokens)).toStdString(), "none") << "+CREG is not +CGREG";
    }
}

TEST(AtResponses, Ihbeam)
{
    checkRows(ParseIhbeam, {
                               {"from SatSim", "_IHBEAM: 12", "beam 12"},
                               {"beam 0", "_IHBEAM: 0", "beam 0"},
                               {"leading digits", "_IHBEAM: 7x", "beam 7"},
                               {"00 is not 0", "_IHBEAM: 00", "beam -1"},
                               {"not a number", "_IHBEAM: x", "beam -1"},
                               {"negative", "_IHBEAM: -3", "beam -3"},
                               {"no parameter", "_IHBEAM", "beam -1"},
                               {"empty parameter", "_IHBEAM: ", "beam -1"},
                               {"other name", "_IHBEAMX: 12", "none"},
                           });
}

TEST(AtResponses, Igps)
{
    checkRows(ParseIgps, {
                             {"3D, from SatSim", "_IGPS: 35.6917,139.7,3D", "fix 2 at 35.6917,139.7"},
                             {"2D, south and west", "_IGPS: -33.5,-70.25,2D", "fix 1 at -33.5,-70.25"},
                             {"no fix drops the position", "_IGPS: 35.6917,139.7,NO FIX", "fix 0 at 0,0"},
                             {"lower case is no fix", "_IGPS: 35.6917,139.7,3d", "fix 0 at 0,0"},
                             {"quoted fix is no fix", "_IGPS: 35.6917,139.7,\"3D\"", "fix 0 at 0,0"},
                             {"unreadable position reads 0", "_IGPS: north,east,3D", "fix 2 at 0,0"},
                             {"extra parameters ignored", "_IGPS: 1.5,2.5,2D,9", "fix 1 at 1.5,2.5"},
                             {"fix missing", "_IGPS: 35.6917,139.7", "none"},
                             {"no parameters", "_IGPS", "none"},
                             {"other name", "_IGPSX: 1,2,3D", "none"},
                         });
}

TEST(AtResponses, Isig)
{
    checkRows(ParseIsig, {
                             {"T025Q, from SatSim", "_ISIG: 47,\"T025Q\"", "level 47 type 1"},
                             {"T1Q", "_ISIG: 50,\"T1Q\"", "level 50 type 2"},
                             {"T1X", "_ISIG: 55,\"T1X\"", "level 55 type 3"},
                             {"T45X", "_ISIG: 60,\"T45X\"", "level 60 type 4"},
                             {"unknown type", "_ISIG: 70,\"OTHER\"", "level 70 type 0"},
                             {"type without quotes", "_ISIG: 47,T025Q", "level 47 type 0"},
                             {"lower-case type", "_ISIG: 47,\"t025q\"", "level 47 type 0"},
                             {"level not a number", "_ISIG: abc,\"T1Q\"", "level 0 type 2"},
                             {"empty type", "_ISIG: abc,", "level 0 type 0"},
                             {"extra parameters ignored", "_ISIG: 47,\"T1X\",3,4", "level 47 type 3"},
                             {"type missing", "_ISIG: 47", "none"},
                             {"no parameters", "_ISIG", "none"},
                             {"other name", "_ISIGX: 47,\"T025Q\"", "none"},
                         });
}

TEST(AtResponses, Cgev)
{
    checkRows(ParseCgev, {
                             {"activated, from SatSim", "+CGEV: ME ACTIV \"IP\",\"10.0.0.9\",4", "activated"},
                             {"deactivated", "+CGEV: ME DEACT \"IP\",\"10.0.0.9\",4", "not activated"},
                             {"rejected", "+CGEV: REJECT \"IP\",\"10.0.0.9\"", "not activated"},
                             {"event alone", "+CGEV: ME ACTIV \"IP\"", "activated"},
                             {"by the network is not ours", "+CGEV: NW DEACT \"IP\",\"10.0.0.9\",4", "none"},
                             {"another packet type", "+CGEV: ME ACTIV \"PPP\",\"10.0.0.9\"", "none"},
                             {"without quotes", "+CGEV: ME ACTIV IP,\"10.0.0.9\"", "none"},
                             {"lower case", "+CGEV: me activ \"IP\"", "none"},
                             {"no event", "+CGEV", "none"},
                             {"other name", "+CGEVX: ME ACTIV \"IP\"", "none"},
                         });
}

TEST(AtResponses, Ihpacket)
{
    checkRows(ParseIhpacket,
              {
                  {"counters, from SatSim", "_IHPACKET: 2,0,0,1000,2000", "cid 2 up 2000 down 1000"},
                  {"last slot", "_IHPACKET: 11,0,0,1,2", "cid 11 up 2 down 1"},
                  {"held at 32 bits", "_IHPACKET: 1,0,0,99999999999,4294967295", "cid 1 up 4294967295 down 4294967295"},
                  {"leading digits", "_IHPACKET: 1,0,0,12ab,34 ", "cid 1 up 34 down 12"},
                  {"counter not a number reads 0", "_IHPACKET: 1,0,0,-5,x", "cid 1 up 0 down 0"},
                  {"extra parameters ignored", "_IHPACKET: 1,0,0,5,6,7", "cid 1 up 6 down 5"},
                  {"another kind", "_IHPACKET: 3,0,1,5,5", "not counters"},
                  {"another kind, whatever its cid", "_IHPACKET: 99,0,2,5,5", "not counters"},
                  {"cid 0", "_IHPACKET: 0,0,0,1,1", "illegal cid 0"},
                  {"cid 12", "_IHPACKET: 12,0,0,1,1", "illegal cid 12"},
                  {"four parameters", "_IHPACKET: 2,0,0,1000", "short"},
                  {"one parameter", "_IHPACKET: 1", "short"},
                  {"no parameters", "_IHPACKET", "short"},
                  {"other name", "_IHPACKETX: 2,0,0,1000,2000", "none"},
              });
}

} // namespace

namespace {

TEST(CmLogText, ContextCredentialsAreMaskedAndTheRestOfTheLineKept)
{
    const struct {
        const char* name;
        const char* line;
        const char* logged;
    } cases[] = {
        {"user and password", "+CGDCONT: 3,\"IP\",\"internet\",\"0.0.0.0\",0,0,\"crew\",\"Ops2024\",\"192.168.0.5\"",
         "+CGDCONT: 3,\"IP\",\"internet\",\"0.0.0.0\",0,0,\"****\",\"****\",\"192.168.0.5\""},
        {"password only", "+CGDCONT: 1,\"IP\",\"a\",,0,0,,\"x,y\",\"10.0.0.2\"",
         "+CGDCONT: 1,\"IP\",\"a\",,0,0,,\"****\",\"10.0.0.2\""},
        {"none given", "+CGDCONT: 1,\"IP\",\"a\",,0,0,,,\"10.0.0.2\"", "+CGDCONT: 1,\"IP\",\"a\",,0,0,,,\"10.0.0.2\""},
        {"empty quotes", "+CGDCONT: 1,\"IP\",\"a\",,0,0,\"\",\"\",\"10.0.0.2\"",
         "+CGDCONT: 1,\"IP\",\"a\",,0,0,\"\",\"\",\"10.0.0.2\""},
        {"short line", "+CGDCONT: 2,\"IP\",\"a\"", "+CGDCONT: 2,\"IP\",\"a\""},
        {"other lines", "+CGEQMIN: 1,3,64,64", "+CGEQMIN: 1,3,64,64"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CmLogText::Received(QString::fromLatin1(c.line)), QString::fromLatin1(c.logged)) << c.name;
}

} // namespace
