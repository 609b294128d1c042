#include "forms/OptionValues.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

std::string describe(const OptionTelEntries& entries)
{
    QStringList rows;
    for (const OptionTelEntry& e : entries)
        rows << QStringLiteral("%1/%2/%3/%4/%5 \"%6\"")
                    .arg(e.typeIndex)
                    .arg(e.secretCodeIndex)
                    .arg(e.volumeIndex)
                    .arg(e.callRequestIndex)
                    .arg(e.callReceptionIndex)
                    .arg(e.minutesText);
    return rows.join(QStringLiteral(" | ")).toStdString();
}

// Four rows of VOICE, ON, NORMAL, ON, ON with these minutes.
OptionTelEntries telRows(const char* m3, const char* m4, const char* m5, const char* m6)
{
    return {OptionTelEntry{0, 0, 0, 0, 0, QLatin1String(m3)}, OptionTelEntry{0, 0, 0, 0, 0, QLatin1String(m4)},
            OptionTelEntry{0, 0, 0, 0, 0, QLatin1String(m5)}, OptionTelEntry{0, 0, 0, 0, 0, QLatin1String(m6)}};
}

// The command values of four VOICE, secret code ON, NORMAL, call request ON,
// reception ON ports with these minutes.
OptionTelValues voicePorts(int m3, int m4, int m5, int m6)
{
    OptionTelValues values;
    for (CPortOptionGroup& port : values.ports) {
        port.secretCode = 1;
        port.callRequest = 1;
    }
    values.minutes = {m3, m4, m5, m6};
    return values;
}

TEST(OptionValues, TelMinutesMustBeTypedAndCountUpTo240)
{
    const struct {
        OptionTelEntries entries;
        std::optional<OptionTelValues> expected;
    } cases[] = {
        {telRows("240", "0", "17", "030"), voicePorts(240, 0, 17, 30)},
        // A text that is not a number counts as 0 and goes out.
        {telRows("x", "1a", "12x", "-"), voicePorts(0, 0, 0, 0)},
        {telRows("+5", "0", "0", "0"), voicePorts(5, 0, 0, 0)},
        // Each row refuses 241, an empty edit and a negative number.
        {telRows("241", "0", "0", "0"), std::nullopt},
        {telRows("0", "241", "0", "0"), std::nullopt},
        {telRows("0", "0", "1000", "0"), std::nullopt},
        {telRows("0", "0", "0", "99999999999999999999"), std::nullopt},
        {telRows("", "0", "0", "0"), std::nullopt},
        {telRows("0", "0", "0", ""), std::nullopt},
        {telRows("0", "-1", "0", "0"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionTelValuesFrom(c.entries), c.expected) << describe(c.entries);
}

TEST(OptionValues, TelListsBecomeThePortGroups)
{
    OptionTelEntries entries = telRows("1", "2", "3", "4");
    entries[0] = {2, 1, 1, 1, 4, QStringLiteral("1")}; // BOTH, OFF, HIGH, OFF, OFF
    entries[1] = {1, 0, 0, 0, 1, QStringLiteral("2")}; // FAX, ON, NORMAL, ON, ON after  5s
    entries[3] = {0, 1, 1, 0, 3, QStringLiteral("4")}; // VOICE, OFF, HIGH, ON, ON after 20s
    const std::optional<OptionTelValues> values = OptionTelValuesFrom(entries);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->ports[0].Format(), QStringLiteral("2,0,1,0,4"));
    EXPECT_EQ(values->ports[1].Format(), QStringLiteral("1,1,0,1,1"));
    EXPECT_EQ(values->ports[2].Format(), QStringLiteral("0,1,0,1,0"));
    EXPECT_EQ(values->ports[3].Format(), QStringLiteral("0,0,1,1,3"));
    EXPECT_EQ(values->minutes, (std::array<int, 4>{1, 2, 3, 4}));

    // A list without a valid selection.
    const struct {
        int row;
        OptionTelEntry entry;
    } unselected[] = {
        {0, {-1, 0, 0, 0, 0, QStringLiteral("0")}}, {1, {3, 0, 0, 0, 0, QStringLiteral("0")}},
        {2, {0, 2, 0, 0, 0, QStringLiteral("0")}},  {3, {0, 0, -1, 0, 0, QStringLiteral("0")}},
        {0, {0, 0, 0, 2, 0, QStringLiteral("0")}},  {1, {0, 0, 0, 0, 5, QStringLiteral("0")}},
    };
    for (const auto& c : unselected) {
        OptionTelEntries bad = telRows("0", "0", "0", "0");
        bad[size_t(c.row)] = c.entry;
        EXPECT_EQ(OptionTelValuesFrom(bad), std::nullopt) << describe(bad);
    }
}

TEST(OptionValues, DialNumbers)
{
    const QString digits21 = QStringLiteral("123456789012345678901");
    const struct {
        QString typed;
        std::optional<QString> sent;
    } cases[] = {
        {QStringLiteral("81354321234"), QStringLiteral("81354321234")},
        {QStringLiteral("+81354321234"), QStringLiteral("0081354321234")},
        {QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("+"), QStringLiteral("00")},
        // Only the first character is tested; the rest goes out as typed.
        {QStringLiteral("1P23-4.5 6#*a"), QStringLiteral("1P23-4.5 6#*a")},
        {QStringLiteral("+4+4"), QStringLiteral("004+4")},
        // 22 characters as sent at most.
        {digits21 + QLatin1Char('2'), digits21 + QLatin1Char('2')},
        {digits21 + QStringLiteral("23"), std::nullopt},
        {QLatin1Char('+') + digits21.left(20), QStringLiteral("00") + digits21.left(20)},
        {QLatin1Char('+') + digits21, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("P123"), std::nullopt},
        {QStringLiteral(" 123"), std::nullopt},
        {QStringLiteral("#1"), std::nullopt},
        {QStringLiteral("-1"), std::nullopt},
        // Characters that would make the board read another command.
        {QStringLiteral("12,5"), std::nullopt},
        {QStringLiteral("+12,"), std::nullopt},
        {QStringLiteral("12\"3"), std::nullopt},
        {QStringLiteral("12\r\nAT"), std::nullopt},
        {QStringLiteral("12\t3"), std::nullopt},
        {QStringLiteral("12") + QChar(0x7F), std::nullopt},
        // Only the low 8 bits of a character go out: U+012C would be a comma.
        {QStringLiteral("12") + QChar(0x012C) + QStringLiteral("3"), std::nullopt},
        {QStringLiteral("12\u00e9"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialNumberToSend(c.typed), c.sent) << c.typed.toStdString();
}

TEST(OptionValues, ButtonsSendTheirTerminalAndNumber)
{
    using Values = OptionButtonValues;
    const struct {
        OptionButtonEntries entries;
        std::optional<Values> expected;
    } cases[] = {
        {{{{1, "+4412345"}, {6, "998"}}}, Values{{1, 6}, {"004412345", "998"}}},
        // OFF sends an empty number whatever the edit holds.
        {{{{0, "12,34"}, {3, "5"}}}, Values{{0, 3}, {"", "5"}}},
        {{{{0, ""}, {0, "x"}}}, Values{{0, 0}, {"", ""}}},
        {{{{2, ""}, {0, ""}}}, std::nullopt},
        {{{{0, ""}, {4, "x1"}}}, std::nullopt},
        {{{{5, "1,2"}, {0, ""}}}, std::nullopt},
        {{{{-1, "1"}, {0, ""}}}, std::nullopt},
        {{{{0, ""}, {7, "1"}}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionButtonValuesFrom(c.entries), c.expected)
            << c.entries[0].terminalIndex << " \"" << c.entries[0].dialText.toStdString() << "\" "
            << c.entries[1].terminalIndex << " \"" << c.entries[1].dialText.toStdString() << "\"";
}

TEST(OptionValues, StoredNumbersShowWithPlusAndTheEditLimitFollowsIt)
{
    const struct {
        const char* stored;
        const char* shown;
    } shown[] = {{"0081354321234", "+81354321234"},
                 {"00", "+"},
                 {"81354321234", "81354321234"},
                 {"0", "0"},
                 {"100", "100"},
                 {"", ""}};
    for (const auto& c : shown)
        EXPECT_EQ(DialNumberShown(QLatin1String(c.stored)), QLatin1String(c.shown)) << c.stored;

    EXPECT_EQ(DialNumberLimit(QStringLiteral("+81")), 21);
    EXPECT_EQ(DialNumberLimit(QStringLiteral("+")), 21);
    EXPECT_EQ(DialNumberLimit(QStringLiteral("0081")), 22);
    EXPECT_EQ(DialNumberLimit(QStringLiteral("8+1")), 22);
    EXPECT_EQ(DialNumberLimit(QString()), 22);
}

TEST(OptionValues, MaskPrefixLengths)
{
    const struct {
        std::array<int, 4> mask;
        std::optional<int> prefix;
    } cases[] = {
        {{255, 255, 255, 0}, 24},
        {{255, 0, 0, 0}, 8},
        {{255, 128, 0, 0}, 9},
        {{255, 255, 240, 0}, 20},
        {{255, 255, 255, 252}, 30},
        {{255, 255, 255, 254}, std::nullopt}, // 31
        {{255, 255, 255, 255}, std::nullopt},
        {{254, 0, 0, 0}, std::nullopt}, // 7
        {{0, 0, 0, 0}, std::nullopt},
        {{255, 0, 255, 0}, std::nullopt},
        {{255, 255, 0, 255}, std::nullopt},
        {{255, 255, 253, 0}, std::nullopt},
        {{255, 256, 0, 0}, std::nullopt},
        {{255, -1, 0, 0}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskPrefixLength(c.mask), c.prefix)
            << c.mask[0] << "." << c.mask[1] << "." << c.mask[2] << "." << c.mask[3];
}

TEST(OptionValues, IpEntries)
{
    using Check = OptionIpCheck;
    const std::array<int, 4> ip{192, 168, 128, 200};
    const std::array<int, 4> mask24{255, 255, 255, 0};
    const struct {
        std::array<QString, 4> ip;
        std::array<QString, 3> mask;
        Check expected;
    } cases[] = {
        {{"10", "20", "30", "40"}, {"255", "255", "0"}, {Check::Send, {10, 20, 30, 40}, 24}},
        {{"192", "168", "128", "201"}, {"255", "255", "0"}, {Check::Send, {192, 168, 128, 201}, 24}},
        {{"192", "168", "128", "200"}, {"255", "240", "0"}, {Check::Send, {192, 168, 128, 200}, 20}},
        {{"192", "168", "128", "200"}, {"255", "255", "252"}, {Check::Send, {192, 168, 128, 200}, 30}},
        // Empty and non-numeric entries count as 0.
        {{"", "x", "0", "1"}, {"", "", ""}, {Check::Send, {0, 0, 0, 1}, 8}},
        // What the terminal already holds, however it is written.
        {{"192", "168", "128", "200"}, {"255", "255", "0"}, {Check::Unchanged, {192, 168, 128, 200}, 24}},
        {{"192", "168", "128", "200"}, {"255", "255", "000"}, {Check::Unchanged, {192, 168, 128, 200}, 24}},
        // Octets beyond 0..255.
        {{"256", "168", "128", "200"}, {"255", "255", "0"}, {}},
        {{"192", "168", "128", "-1"}, {"255", "255", "0"}, {}},
        {{"192", "168", "128", "200"}, {"255", "256", "0"}, {}},
        // Masks that are not /8../30.
        {{"192", "168", "128", "200"}, {"255", "255", "255"}, {}},
        {{"192", "168", "128", "200"}, {"255", "255", "254"}, {}},
        {{"192", "168", "128", "200"}, {"0", "255", "0"}, {}},
        {{"192", "168", "128", "200"}, {"255", "0", "255"}, {}},
        {{"192", "168", "128", "200"}, {"255", "x1", "0"}, {Check::Send, {192, 168, 128, 200}, 16}},
    };
    for (const auto& c : cases) {
        OptionIpEntries entries{c.ip, c.mask, ip, mask24};
        const Check check = CheckOptionIp(entries);
        const std::string trace = QStringList(c.ip.begin(), c.ip.end()).join(u'.').toStdString() + " / 255." +
                                  QStringList(c.mask.begin(), c.mask.end()).join(u'.').toStdString();
        EXPECT_EQ(check.outcome, c.expected.outcome) << trace;
        if (c.expected.outcome != Check::Refused) {
            EXPECT_EQ(check, c.expected) << trace;
        }
    }
}

} // namespace
