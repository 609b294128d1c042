#include "forms/NetworkSettings.h"
#include "data/IbStore.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace NetworkSettings;

quint32 ip(int a, int b, int c, int d)
{
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

QString describe(const OctetTexts& texts)
{
    return texts[0] + u'.' + texts[1] + u'.' + texts[2] + u'.' + texts[3];
}

TEST(NetworkSettingsTest, LeadingNumberReadsTheDigitsUpToTheFirstOtherCharacter)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},   {"0", 0},  {"00", 0},  {"010", 10}, {"255", 255}, {"1x", 1},
        {"x1", 0}, {" 7", 7}, {"-3", -3}, {"+4", 4},   {"- 4", 0},   {"999999999999", 1'000'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumber(QLatin1String(c.text)), c.value) << c.text;
}

TEST(NetworkSettingsTest, ProfileNameRule)
{
    const struct {
        const char* name;
        bool allowed;
    } cases[] = {
        {"", true},         {"Bridge 1-A", true}, {"a,b.c", true}, {"Z9 -,.", true},
        {" Lead", false},   // a leading space
        {"Under_s", false}, // an underscore anywhere
        {"_x", false},      {"x_", false},        {"a/b", false},  {"a\tb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileNameAllowed(QLatin1String(c.name)), c.allowed) << '"' << c.name << '"';
    EXPECT_FALSE(ProfileNameAllowed(QStringLiteral("Caf\u00e9"))); // letters outside A-Z
}

TEST(NetworkSettingsTest, ProfileFromFormSendsWhatTheRowMeans)
{
    struct Case {
        const char* what;
        ProfileForm form;
        bool accepted;
        CIbStore::Profile expected; // valid flag unused
    };
    const auto profile = [](const char* name, int apnType, const char* apn, const char* user, const char* password,
                            bool isStatic, CIbStore::Ipv4Octets address) {
        CIbStore::Profile p;
        p.name = QLatin1String(name);
        p.apnType = apnType;
        p.apn = QLatin1String(apn);
        p.userName = QLatin1String(user);
        p.password = QLatin1String(password);
        p.staticAddress = isStatic;
        p.address = address;
        return p;
    };
    const QString longCredential = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    const Case cases[] = {
        {"user-defined APN kept",
         {QStringLiteral("Ship-1"),
          ApnUser,
          QStringLiteral("sat.apn"),
          QStringLiteral("crew"),
          QStringLiteral("pw"),
          IpDynamic,
          {}},
         true,
         profile("Ship-1", 2, "sat.apn", "crew", "pw", false, {0, 0, 0, 0})},
        {"network-assigned APN is empty whatever the edit shows",
         {QStringLiteral("Net"), ApnNetwork, QStringLiteral("typed.apn"), {}, {}, IpDynamic, {}},
         true,
         profile("Net", 1, "", "", "", false, {0, 0, 0, 0})},
        {"SIM default APN is empty",
         {{}, ApnSimDefault, QStringLiteral("typed.apn"), {}, {}, IpDynamic, {}},
         true,
         profile("", 0, "", "", "", false, {0, 0, 0, 0})},
        {"static octets: empty and non-numeric count as 0",
         {QStringLiteral("S"),
          ApnSimDefault,
          {},
          {},
          {},
          IpStatic,
          {QStringLiteral("10"), QString(), QStringLiteral("ab"), QStringLiteral("255")}},
         true,
         profile("S", 0, "", "", "", true, {10, 0, 0, 255})},
        {"static octet 256 refused",
         {QStringLiteral("S"),
          ApnSimDefault,
          {},
          {},
          {},
          IpStatic,
          {QStringLiteral("10"), QStringLiteral("256"), QStringLiteral("0"), QStringLiteral("1")}},
         false,
         {}},
        {"static octet -1 refused",
         {QStringLiteral("S"),
          ApnSimDefault,
          {},
          {},
          {},
          IpStatic,
          {QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}},
         false,
         {}},
        {"dynamic address: the octets are not looked at",
         {QStringLiteral("D"),
          ApnSimDefault,
          {},
          {},
          {},
          IpDynamic,
          {QStringLiteral("999"), QStringLiteral("x"), {}, {}}},
         true,
         profile("D", 0, "", "", "", false, {0, 0, 0, 0})},
        {"user and password cut to 19 characters",
         {QStringLiteral("L"), ApnSimDefault, {}, longCredential, longCredential, IpDynamic, {}},
         true,
         profile("L", 0, "", "abcdefghijklmnopqrs", "abcdefghijklmnopqrs", false, {0, 0, 0, 0})},
        {"name with an underscore refused",
         {QStringLiteral("a_b"), ApnSimDefault, {}, {}, {}, IpDynamic, {}},
         false,
         {}},
        {"name with a leading space refused",
         {QStringLiteral(" ab"), ApnSimDefault, {}, {}, {}, IpDynamic, {}},
         false,
         {}},
        // Each would change the command's fields or leave its quoted parameter.
        {"comma in the user refused",
         {QStringLiteral("C"), ApnSimDefault, {}, QStringLiteral("a,b"), {}, IpDynamic, {}},
         false,
         {}},
        {"quote in the password refused",
         {QStringLiteral("Q"), ApnSimDefault, {}, {}, QStringLiteral("p\"w"), IpDynamic, {}},
         false,
         {}},
        {"line end in a user APN refused",
         {QStringLiteral("L"), ApnUser, QStringLiteral("apn\r\nAT+CGACT=0"), {}, {}, IpDynamic, {}},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<CIbStore::Profile> got = ProfileFromForm(c.form);
        ASSERT_EQ(got.has_value(), c.accepted);
        if (!got)
            continue;
        EXPECT_EQ(got->name, c.expected.name);
        EXPECT_EQ(got->apnType, c.expected.apnType);
        EXPECT_EQ(got->apn, c.expected.apn);
        EXPECT_EQ(got->userName, c.expected.userName);
        EXPECT_EQ(got->password, c.expected.password);
        EXPECT_EQ(got->staticAddress, c.expected.staticAddress);
        if (c.expected.staticAddress) {
            EXPECT_EQ(got->address, c.expected.address);
        }
    }
}

TEST(NetworkSettingsTest, AlaAddressRule)
{
    const struct {
        OctetTexts octets;
        std::optional<Octets> address;
    } cases[] = {
        {{"192", "168", "1", "10"}, Octets{192, 168, 1, 10}},
        {{"010", "0", "00", "1"}, Octets{10, 0, 0, 1}}, // leading zeros read as decimal
        {{"0", "0", "0", "0"}, std::nullopt},
        {{"255", "255", "255", "255"}, std::nullopt},
        {{"255", "255", "255", "254"}, Octets{255, 255, 255, 254}},
        {{"192", "168", "", "1"}, std::nullopt},
        {{"192", "168", "1a", "1"}, std::nullopt},
        {{"192", "168", "256", "1"}, std::nullopt},
        {{"192", "168", "-1", "1"}, std::nullopt},
        {{"192", "168", " 1", "1"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlaAddress(c.octets), c.address) << describe(c.octets).toStdString();
}

TEST(NetworkSettingsTest, PrivateAddressTestCountsOnlyTheHostPart)
{
    const struct {
        quint32 address;
        bool isPrivate;
    } cases[] = {
        {ip(192, 168, 1, 0), true}, // only the /16 host part counts
        {ip(192, 168, 0, 0), false},   {ip(192, 168, 255, 255), false}, {ip(192, 168, 0, 1), true},
        {ip(192, 169, 0, 1), false},   {ip(10, 0, 0, 0), false},        {ip(10, 255, 255, 255), false},
        {ip(10, 0, 1, 0), true},       {ip(172, 15, 0, 1), false},      {ip(172, 16, 0, 1), true},
        {ip(172, 31, 255, 254), true}, {ip(172, 32, 0, 1), false},      {ip(172, 16, 0, 0), false},
        {ip(8, 8, 8, 8), false},       {ip(11, 0, 0, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPrivateAddress(c.address), c.isPrivate) << std::hex << c.address;
}

PdaRow ticked(OctetTexts octets, const char* count, int profileIndex = 0, int serviceIndex = 1)
{
    return {true, std::move(octets), QLatin1String(count), serviceIndex, profileIndex};
}

TEST(NetworkSettingsTest, PdaRowsAreCheckedOneByOneAndAgainstEachOther)
{
    const struct {
        const char* what;
        std::array<PdaRow, kPdaRows> rows;
        bool accepted;
    } cases[] = {
        {"last address .254", {ticked({"192", "168", "1", "250"}, "5")}, true},
        {"last address .255", {ticked({"192", "168", "1", "250"}, "6")}, false},
        {"base 192.168.0.0", {ticked({"192", "168", "0", "0"}, "1")}, false},
        {"base 10.0.0.0", {ticked({"10", "0", "0", "0"}, "1")}, false},
        {"base 172.15.0.1", {ticked({"172", "15", "0", "1"}, "1")}, false},
        {"base 192.168.1.0", {ticked({"192", "168", "1", "0"}, "1")}, true},
        {"octet 00", {ticked({"192", "168", "00", "1"}, "1")}, false},
        {"octet empty", {ticked({"192", "168", "", "1"}, "1")}, false},
        {"octet 256", {ticked({"192", "168", "256", "1"}, "1")}, false},
        {"octet 010", {ticked({"10", "010", "0", "1"}, "1")}, true},
        {"count 0", {ticked({"192", "168", "1", "1"}, "0")}, false},
        {"count empty", {ticked({"192", "168", "1", "1"}, "")}, false},
        {"count 255 from .0", {ticked({"10", "1", "2", "0"}, "255")}, true},
        {"count 256", {ticked({"10", "1", "2", "0"}, "256")}, false},
        {"no profile selected", {ticked({"192", "168", "1", "1"}, "1", -1)}, false},
        {"ranges .10-.19 and .19 overlap",
         {ticked({"192", "168", "1", "10"}, "10"), ticked({"192", "168", "1", "19"}, "1")},
         false},
        {"ranges .10-.19 and .20 touch",
         {ticked({"192", "168", "1", "10"}, "10"), ticked({"192", "168", "1", "20"}, "1")},
         true},
        {"overlap with rows apart",
         {ticked({"192", "168", "1", "20"}, "1"), {}, {}, {}, {}, ticked({"192", "168", "1", "10"}, "11")},
         false},
        {"same range, one row unticked",
         {ticked({"192", "168", "1", "10"}, "10"), PdaRow{false, {"192", "168", "1", "10"}, "10", 1, 0}},
         true},
        {"unticked rows are not checked", {PdaRow{false, {"x", "", "999", "0"}, "0", 1, -1}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcaSettingsFrom(c.rows).has_value(), c.accepted) << c.what;
}

TEST(NetworkSettingsTest, PdaCommandsCoverAllSixRows)
{
    std::array<PdaRow, kPdaRows> rows{};
    rows[1] = ticked({"192", "168", "1", "250"}, "5", 3, 4);
    rows[4] = PdaRow{false, {"10", "1", "1", "1"}, "7", 2, 4};
    const std::optional<AcaSettings> settings = AcaSettingsFrom(rows);
    ASSERT_TRUE(settings);
    const AcaSettings expected{{
        {1, false, {0, 0, 0, 0}, 1, 0, 1},
        {2, true, {192, 168, 1, 250}, 5, 4, 4},
        {3, false, {0, 0, 0, 0}, 1, 0, 1},
        {4, false, {0, 0, 0, 0}, 1, 0, 1},
        {5, false, {0, 0, 0, 0}, 1, 2, 1}, // the service shown goes out, the rest as switched off
        {6, false, {0, 0, 0, 0}, 1, 0, 1},
    }};
    EXPECT_EQ(*settings, expected);
}

// ---- Packet filter ----

// A rule as one comparable line: the fields the link sends, then the flags.
std::string describe(const FilterRule& r)
{
    const PacketFilter& f = r.filter;
    return QStringLiteral("pri %1 dir %2 ignore %3 dst %4 %5 src %6 %7 prot %8 dports %9-%10 %11 sports %12-%13 %14")
        .arg(f.priority)
        .arg(f.action)
        .arg(int(f.stored))
        .arg(f.address1, 8, 16, QLatin1Char('0'))
        .arg(r.destinationAny ? "any" : "-")
        .arg(f.address2, 8, 16, QLatin1Char('0'))
        .arg(r.sourceAny ? "any" : "-")
        .arg(f.protocol)
        .arg(f.port1Low)
        .arg(f.port1High)
        .arg(r.destinationPortsAny ? "any" : "-")
        .arg(f.port2Low)
        .arg(f.port2High)
        .arg(r.sourcePortsAny ? "any" : "-")
        .toStdString();
}

FilterRule rule(int priority, int direction, bool ignore, quint32 destination, bool destinationAny, quint32 source,
                bool sourceAny, int protocol, std::array<int, 2> destinationPorts, bool destinationPortsAny,
                std::array<int, 2> sourcePorts, bool sourcePortsAny)
{
    FilterRule r;
    r.filter.present = true;
    r.filter.priority = priority;
    r.filter.action = direction;
    r.filter.stored = ignore;
    r.filter.address1 = destination;
    r.filter.address2 = source;
    r.filter.protocol = protocol;
    r.filter.port1Low = destinationPorts[0];
    r.filter.port1High = destinationPorts[1];
    r.filter.port2Low = sourcePorts[0];
    r.filter.port2High = sourcePorts[1];
    r.destinationAny = destinationAny;
    r.sourceAny = sourceAny;
    r.destinationPortsAny = destinationPortsAny;
    r.sourcePortsAny = sourcePortsAny;
    return r;
}

// Rule 3 being edited, with rule 5 present at priority 20 and an absent
// slot 7 that still holds priority 30.
class NetworkSettingsFilterTest : public ::testing::Test {
  protected:
    NetworkSettingsFilterTest()
    {
        table[5].present = true;
        table[5].priority = 20;
        table[7].priority = 30;
        table[3].present = true;
        table[3].priority = 40;
    }
    static FilterForm tcpForm()
    {
        FilterForm form;
        form.number = 3;
        form.priority = QStringLiteral("10");
        form.protocolChoice = ProtocolTcp;
        form.destination.octets = {"10", "0", "0", "1"};
        form.destination.portLow = QStringLiteral("80");
        form.destination.portHigh = QStringLiteral("80");
        form.source.octets = {"192", "168", "1", "2"};
        return form;
    }
    FilterTable table{};
};

TEST_F(NetworkSettingsFilterTest, AcceptedFormsGiveTheRuleToWrite)
{
    struct Case {
        const char* what;
        std::function<void(FilterForm&)> change;
        FilterRule expected;
    };
    const quint32 dst = ip(10, 0, 0, 1);
    const quint32 src = ip(192, 168, 1, 2);
    const Case cases[] = {
        {"TCP, one destination port, source ports any", [](FilterForm&) {},
         rule(10, 0, false, dst, false, src, false, 6, {80, 80}, false, {0, 0}, true)},
        {"priority 0 written as \"0\"", [](FilterForm& f) { f.priority = QStringLiteral("0"); },
         rule(0, 0, false, dst, false, src, false, 6, {80, 80}, false, {0, 0}, true)},
        {"priority 255", [](FilterForm& f) { f.priority = QStringLiteral("255"); },
         rule(255, 0, false, dst, false, src, false, 6, {80, 80}, false, {0, 0}, true)},
        {"own priority and an absent slot's are free",
         [](FilterForm& f) { f.priority = QStringLiteral("40"); },
         rule(40, 0, false, dst, false, src, false, 6, {80, 80}, false, {0, 0}, true)},
        {"absent slot's priority", [](FilterForm& f) { f.priority = QStringLiteral("30"); },
         rule(30, 0, false, dst, false, src, false, 6, {80, 80}, false, {0, 0}, true)},
        {"ignore, incoming",
         [](FilterForm& f) {
             f.action = 1;
             f.direction = 1;
         },
         rule(10, 1, true, dst, false, src, false, 6, {80, 80}, false, {0, 0}, true)},
        {"ports entered high first are swapped",
         [](FilterForm& f) {
             f.protocolChoice = ProtocolUdp;
             f.destination.portLow = QStringLiteral("2000");
             f.destination.portHigh = QStringLiteral("1000");
             f.source.portLow = QStringLiteral("0");
             f.source.portHigh = QStringLiteral("65535");
         },
         rule(10, 0, false, dst, false, src, false, 17, {1000, 2000}, false, {0, 65535}, false)},
        {"only the high port given",
         [](FilterForm& f) {
             f.destination.portLow.clear();
             f.destination.portHigh.clear();
             f.source.portHigh = QStringLiteral("8080");
         },
         rule(10, 0, false, dst, false, src, false, 6, {0, 0}, true, {8080, 8080}, false)},
        {"addresses any: octets not read",
         [](FilterForm& f) {
             f.destination.anyAddress = true;
             f.destination.octets = {"", "x", "999", ""};
             f.source.anyAddress = true;
         },
         rule(10, 0, false, 0, true, 0, true, 6, {80, 80}, false, {0, 0}, true)},
        {"protocol ALL: ports not read, no port flags",
         [](FilterForm& f) {
             f.protocolChoice = ProtocolAll;
             f.destination.portLow = QStringLiteral("x");
         },
         rule(10, 0, false, dst, false, src, false, -1, {0, 0}, false, {0, 0}, false)},
        {"ICMP", [](FilterForm& f) { f.protocolChoice = ProtocolIcmp; },
         rule(10, 0, false, dst, false, src, false, 1, {0, 0}, false, {0, 0}, false)},
        {"specific 6 is TCP with its ports",
         [](FilterForm& f) {
             f.protocolChoice = ProtocolSpecific;
             f.protocolNumber = QStringLiteral("6");
         },
         rule(10, 0, false, dst, false, src, false, 6, {80, 80}, false, {0, 0}, true)},
        {"specific 50 has no ports",
         [](FilterForm& f) {
             f.protocolChoice = ProtocolSpecific;
             f.protocolNumber = QStringLiteral("50");
         },
         rule(10, 0, false, dst, false, src, false, 50, {0, 0}, false, {0, 0}, false)},
        {"octets 0 and 255", [](FilterForm& f) { f.source.octets = {"0", "255", "000", "255"}; },
         rule(10, 0, false, dst, false, ip(0, 255, 0, 255), false, 6, {80, 80}, false, {0, 0}, true)},
    };
    for (const Case& c : cases) {
        FilterForm form = tcpForm();
        c.change(form);
        const FilterCheck check = FilterFromForm(form, table);
        EXPECT_EQ(check.refusal, FilterRefusal::None) << c.what;
        EXPECT_EQ(describe(check.rule), describe(c.expected)) << c.what;
        EXPECT_TRUE(check.rule.filter.present) << c.what;
    }
}

TEST_F(NetworkSettingsFilterTest, RefusedForms)
{
    const struct {
        const char* what;
        std::function<void(FilterForm&)> change;
        FilterRefusal refusal;
    } cases[] = {
        {"priority \"00\"", [](FilterForm& f) { f.priority = QStringLiteral("00"); }, FilterRefusal::IllegalInput},
        {"priority 256", [](FilterForm& f) { f.priority = QStringLiteral("256"); }, FilterRefusal::IllegalInput},
        {"priority empty", [](FilterForm& f) { f.priority.clear(); }, FilterRefusal::IllegalInput},
        {"priority -1", [](FilterForm& f) { f.priority = QStringLiteral("-1"); }, FilterRefusal::IllegalInput},
        {"priority of rule 5", [](FilterForm& f) { f.priority = QStringLiteral("20"); }, FilterRefusal::SamePriority},
        {"priority clash wins over a bad octet",
         [](FilterForm& f) {
             f.priority = QStringLiteral("20");
             f.destination.octets[2] = QStringLiteral("256");
             f.destination.portLow = QStringLiteral("x");
         },
         FilterRefusal::SamePriority},
        {"octet 256", [](FilterForm& f) { f.destination.octets[3] = QStringLiteral("256"); },
         FilterRefusal::IllegalInput},
        {"octet empty", [](FilterForm& f) { f.source.octets[0].clear(); }, FilterRefusal::IllegalInput},
        {"octet with a letter", [](FilterForm& f) { f.source.octets[1] = QStringLiteral("1a"); },
         FilterRefusal::IllegalInput},
        {"specific 0",
         [](FilterForm& f) {
             f.protocolChoice = ProtocolSpecific;
             f.protocolNumber = QStringLiteral("0");
         },
         FilterRefusal::IllegalInput},
        {"specific 256",
         [](FilterForm& f) {
             f.protocolChoice = ProtocolSpecific;
             f.protocolNumber = QStringLiteral("256");
         },
         FilterRefusal::IllegalInput},
        {"specific empty", [](FilterForm& f) { f.protocolChoice = ProtocolSpecific; }, FilterRefusal::IllegalInput},
        {"no protocol chosen", [](FilterForm& f) { f.protocolChoice = -1; }, FilterRefusal::IllegalInput},
        {"port 65536", [](FilterForm& f) { f.source.portHigh = QStringLiteral("65536"); }, FilterRefusal::IllegalInput},
        {"port not a number", [](FilterForm& f) { f.destination.portLow = QStringLiteral("8o"); },
         FilterRefusal::IllegalInput},
    };
    for (const auto& c : cases) {
        FilterForm form = tcpForm();
        c.change(form);
        EXPECT_EQ(FilterFromForm(form, table).refusal, c.refusal) << c.what;
    }
}

TEST(NetworkSettingsTest, FilterRowsShowTheRuleAsTheTerminalHoldsIt)
{
    const auto filter = [](int priority, int direction, bool ignore, int protocol, std::array<int, 4> ports) {
        PacketFilter f;
        f.present = true;
        f.priority = priority;
        f.action = direction;
        f.stored = ignore;
        f.address1 = ip(10, 0, 0, 1);
        f.address2 = ip(192, 168, 1, 20);
        f.protocol = protocol;
        f.port1Low = ports[0];
        f.port1High = ports[1];
        f.port2Low = ports[2];
        f.port2High = ports[3];
        return f;
    };
    PacketFilter damaged = filter(5, 0, false, 6, {1, 2, 3, 4});
    damaged.errors = 0x10;
    FilterWildcards anyOf4; // rule 4: destination address and source ports any
    anyOf4.address1 = 1u << 3;
    anyOf4.ports2 = 1u << 3;

    const struct {
        const char* what;
        int number;
        PacketFilter filter;
        FilterWildcards any;
        QStringList cells;
    } cases[] = {
        {"absent", 2, PacketFilter{}, {}, {"2", "", "", "", "", "", "", "", ""}},
        {"damaged", 9, damaged, {}, {"9", "-", "-", "-", "-", "-", "-", "-", "-"}},
        {"TCP, single port and range",
         1,
         filter(7, 0, false, 6, {80, 80, 1000, 2000}),
         {},
         {"1", "7", "Pass", "OUT", "TCP", "10.0.0.1", "80", "192.168.1.20", "1000-2000"}},
        {"UDP incoming ignored, any fields",
         4,
         filter(0, 1, true, 17, {53, 53, 9, 9}),
         anyOf4,
         {"4", "0", "Ignore", "IN", "UDP", "*", "53", "192.168.1.20", "*"}},
        {"another rule's flags are not this one's",
         3,
         filter(0, 1, true, 17, {53, 53, 9, 9}),
         anyOf4,
         {"3", "0", "Ignore", "IN", "UDP", "10.0.0.1", "53", "192.168.1.20", "9"}},
        {"direction above 1 counts as incoming",
         20,
         filter(255, 2, false, 1, {80, 80, 80, 80}),
         {},
         {"20", "255", "Pass", "IN", "ICMP", "10.0.0.1", "", "192.168.1.20", ""}},
        {"any protocol: no ports",
         6,
         filter(3, 0, false, -1, {80, 80, 80, 80}),
         {},
         {"6", "3", "Pass", "OUT", "*", "10.0.0.1", "", "192.168.1.20", ""}},
        {"other protocol by number",
         8,
         filter(3, 0, false, 50, {80, 80, 80, 80}),
         {},
         {"8", "3", "Pass", "OUT", "50", "10.0.0.1", "", "192.168.1.20", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterRowTexts(c.number, c.filter, c.any), c.cells) << c.what;
}

} // namespace
