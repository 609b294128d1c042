#include "pages/network/NetworkSettings.h"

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
        CTerminalData::Profile expected; // valid flag unused
    };
    const auto profile = [](const char* name, int apnType, const char* apn, const char* user, const char* password,
                            bool isStatic, CTerminalData::Ipv4Octets address) {
        CTerminalData::Profile p;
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
        const std::optional<CTerminalData::Profile> got = ProfileFromForm(c.form);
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

} // namespace
