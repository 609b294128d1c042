#include "forms/EthernetSettings.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Outcome = EthernetCheck::Outcome;

// What the terminal reported last: 192.168.128.100/24, DHCP .101 for 20.
EthernetValues recorded()
{
    EthernetValues values;
    values.address = {192, 168, 128, 100};
    values.prefixLength = 24;
    values.dhcp = true;
    values.dhcpBase = 101;
    values.dhcpCount = 20;
    return values;
}

// The page's entries written as dotted texts; an empty part is an empty edit.
EthernetInput inputOf(const char* ip, const char* mask, bool dhcp, const char* base, const char* count)
{
    EthernetInput input;
    const QStringList ipParts = QString::fromLatin1(ip).split(QLatin1Char('.'));
    const QStringList maskParts = QString::fromLatin1(mask).split(QLatin1Char('.'));
    for (size_t i = 0; i < 4; ++i)
        input.ip[i] = ipParts.value(qsizetype(i));
    for (size_t i = 0; i < 3; ++i)
        input.mask[i] = maskParts.value(qsizetype(i) + 1); // the page's first mask octet is fixed at 255
    input.dhcpOn = dhcp;
    input.baseLast = QString::fromLatin1(base);
    input.count = QString::fromLatin1(count);
    input.recorded = recorded();
    return input;
}

struct Case {
    const char* what;
    const char* ip;
    const char* mask;
    bool dhcp;
    const char* base;
    const char* count;
    Outcome outcome;
    int prefix = 0; // for Send
};

const Case kCases[] = {
    // The DHCP range.
    {"base 1 + count 254 ends at .254", "192.168.1.100", "255.255.255.0", true, "1", "254", Outcome::Send, 24},
    {"count 255", "192.168.1.100", "255.255.255.0", true, "1", "255", Outcome::Refused},
    {"base 2 + count 254 passes .255", "192.168.1.100", "255.255.255.0", true, "2", "254", Outcome::Refused},
    // In a wider network .255 is an ordinary host, but base + count still may not pass 255.
    {"/16: base 2 + count 254", "192.168.1.100", "255.255.0.0", true, "2", "254", Outcome::Refused},
    {"/16: base 1 + count 254", "192.168.1.100", "255.255.0.0", true, "1", "254", Outcome::Send, 16},
    {"/16: base 200 + count 55", "192.168.1.100", "255.255.0.0", true, "200", "55", Outcome::Send, 16},
    {"/16: base 200 + count 56", "192.168.1.100", "255.255.0.0", true, "200", "56", Outcome::Refused},
    {"count 0", "192.168.1.100", "255.255.255.0", true, "1", "0", Outcome::Refused},
    {"base 0", "192.168.1.100", "255.255.255.0", true, "0", "10", Outcome::Refused},
    {"base outside the address's /25", "192.168.1.10", "255.255.255.128", true, "200", "10", Outcome::Refused},
    {"range inside the /25", "192.168.1.10", "255.255.255.128", true, "20", "50", Outcome::Send, 25},
    {"range ends on the /25 broadcast", "192.168.1.10", "255.255.255.128", true, "100", "28", Outcome::Refused},
    {"range starts on the upper /25's network", "192.168.1.200", "255.255.255.128", true, "128", "10",
     Outcome::Refused},
    {"DHCP on without a count", "192.168.1.100", "255.255.255.0", true, "1", "", Outcome::Refused},
    {"DHCP off ignores base and count", "192.168.1.100", "255.255.255.0", false, "x", "", Outcome::Send, 24},
    // The address.
    {"network address", "192.168.1.0", "255.255.255.0", false, "", "", Outcome::Refused},
    {"broadcast address", "192.168.1.255", "255.255.255.0", false, "", "", Outcome::Refused},
    {"172.32 is public", "172.32.0.1", "255.255.0.0", false, "", "", Outcome::Refused},
    {"172.31 is private", "172.31.0.1", "255.255.0.0", false, "", "", Outcome::Send, 16},
    {"172.16 is private", "172.16.0.1", "255.240.0.0", false, "", "", Outcome::Send, 12},
    {"172.15 is public", "172.15.0.1", "255.255.0.0", false, "", "", Outcome::Refused},
    {"10/8", "10.200.1.1", "255.0.0.0", false, "", "", Outcome::Send, 8},
    {"192.169 is public", "192.169.1.1", "255.255.255.0", false, "", "", Outcome::Refused},
    {"11 is public", "11.0.0.1", "255.0.0.0", false, "", "", Outcome::Refused},
    {"octet 300", "192.168.300.1", "255.255.255.0", false, "", "", Outcome::Refused},
    {"first octet 300", "300.168.1.1", "255.255.255.0", false, "", "", Outcome::Refused},
    {"empty octet", "192.168..1", "255.255.255.0", false, "", "", Outcome::Refused},
    {"letters in an octet", "192.168.1.1a", "255.255.255.0", false, "", "", Outcome::Refused},
    // The mask.
    {"/30", "192.168.1.1", "255.255.255.252", false, "", "", Outcome::Send, 30},
    {"/31", "192.168.1.1", "255.255.255.254", false, "", "", Outcome::Refused},
    {"/32", "192.168.1.1", "255.255.255.255", false, "", "", Outcome::Refused},
    {"ones after a zero", "10.1.1.1", "255.0.255.0", false, "", "", Outcome::Refused},
    {"a hole in the last octet", "192.168.1.1", "255.255.255.64", false, "", "", Outcome::Refused},
    {"empty mask octet", "192.168.1.1", "255.255..0", false, "", "", Outcome::Refused},
    // Entries above 255 are refused, not cut to 8 bits (256 would read as 0).
    {"mask octet 256", "192.168.1.1", "255.255.256.0", false, "", "", Outcome::Refused},
    {"base 256", "192.168.1.100", "255.255.255.0", true, "256", "1", Outcome::Refused},
    {"count 300", "192.168.1.10", "255.255.255.0", true, "1", "300", Outcome::Refused},
    // Against the terminal's own settings.
    {"all as reported", "192.168.128.100", "255.255.255.0", true, "101", "20", Outcome::Unchanged},
    {"count changed", "192.168.128.100", "255.255.255.0", true, "101", "21", Outcome::Send, 24},
    {"DHCP switched off", "192.168.128.100", "255.255.255.0", false, "", "", Outcome::Send, 24},
    {"prefix changed", "192.168.128.100", "255.255.254.0", true, "101", "20", Outcome::Send, 23},
};

TEST(EthernetSettings, EveryCase)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const EthernetInput input = inputOf(c.ip, c.mask, c.dhcp, c.base, c.count);
        const EthernetCheck check = CheckEthernetSettings(input);
        ASSERT_EQ(check.outcome, c.outcome);
        if (c.outcome != Outcome::Send)
            continue;
        EthernetValues expected;
        for (size_t i = 0; i < 4; ++i)
            expected.address[i] = input.ip[i].toInt();
        expected.prefixLength = c.prefix;
        expected.dhcp = c.dhcp;
        expected.dhcpBase = c.dhcp ? input.baseLast.toInt() : 0;
        expected.dhcpCount = c.dhcp ? input.count.toInt() : 0;
        EXPECT_EQ(check.command, expected);
    }
}

TEST(EthernetSettings, WithDhcpOffInBothTheRangeDoesNotCount)
{
    EthernetInput input = inputOf("192.168.128.100", "255.255.255.0", false, "", "");
    input.recorded.dhcp = false; // the terminal still reports its old range
    EXPECT_EQ(CheckEthernetSettings(input).outcome, Outcome::Unchanged);
}

TEST(EthernetSettings, MaskOctetsFromPrefix)
{
    const struct {
        int prefix;
        const char* octets; // 2..4
    } cases[] = {{8, "0.0.0"},        {12, "240.0.0"},     {20, "255.240.0"},   {24, "255.255.0"},
                 {25, "255.255.128"}, {30, "255.255.252"}, {32, "255.255.255"}, {0, "0.0.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        EXPECT_EQ(MaskOctetText(c.prefix, 1), QStringLiteral("255"));
        const QString shown =
            QStringList{MaskOctetText(c.prefix, 2), MaskOctetText(c.prefix, 3), MaskOctetText(c.prefix, 4)}.join(
                QLatin1Char('.'));
        EXPECT_EQ(shown, QLatin1String(c.octets));
    }
}

} // namespace
