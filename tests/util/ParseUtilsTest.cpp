#include "util/ParseUtils.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// No digit at the front gives 0, so a caller can't tell "abc" from "0". The 32 nines would
// overflow a qint64 if they were summed up before being held at the ceiling.
TEST(ParseUtils, LeadingDecimal)
{
    constexpr qint64 kCeiling = 4294967295;
    const struct {
        const char* name;
        const char* text;
        qint64 ceiling;
        qint64 expected;
    } cases[] = {
        {"digits only", "1234", kCeiling, 1234},
        {"zero", "0", kCeiling, 0},
        {"leading zeros", "007", kCeiling, 7},
        {"stops at the first other character", "12ab34", kCeiling, 12},
        {"stops at a dot", "3.75", kCeiling, 3},
        {"empty", "", kCeiling, 0},
        {"no digits", "abc", kCeiling, 0},
        {"a sign is not a digit", "-5", kCeiling, 0},
        {"a plus is not a digit", "+5", kCeiling, 0},
        {"a space is not a digit", " 5", kCeiling, 0},
        {"trailing space ends it", "5 ", kCeiling, 5},
        {"at the ceiling", "4294967295", kCeiling, kCeiling},
        {"one past the ceiling", "4294967296", kCeiling, kCeiling},
        {"far past the ceiling", "99999999999999999999999999999999", kCeiling, kCeiling},
        {"past the ceiling then more digits", "42949672950000x1", kCeiling, kCeiling},
        {"one below the ceiling", "4294967294", kCeiling, 4294967294},
        {"ceiling of an int plus one", "2147483649", qint64(2147483648), 2147483648},
        {"largest ceiling", "999999999999999999999", Q_INT64_C(100000000000000000), Q_INT64_C(100000000000000000)},
        {"ceiling 0", "12", 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseUtils::LeadingDecimal(QString::fromLatin1(c.text), c.ceiling), c.expected) << c.name;
}

TEST(ParseUtils, LeadingDecimalReadsOnlyAsciiDigits)
{
    // Other scripts' digits are digits to QChar::isDigit(), not to the terminal.
    EXPECT_EQ(ParseUtils::LeadingDecimal(QStringLiteral("1\u0663"), 1000), 1);
    // The full-width five is the first character, so no digit is read at all and the result is 0.
    EXPECT_EQ(ParseUtils::LeadingDecimal(QStringLiteral("\uff15"), 1000), 0);
}

// Unlike LeadingDecimal, this reports bad input: "12a" gives no value instead of 12, and an empty
// text gives none instead of 0. Too large a number isn't bad input; it is held at 1000.
TEST(ParseUtils, WholeDecimal)
{
    const struct {
        const char* name;
        QString text;
        std::optional<qint64> expected;
    } cases[] = {
        {"digits only", QStringLiteral("240"), 240},
        {"zero", QStringLiteral("0"), 0},
        {"leading zeros", QStringLiteral("007"), 7},
        {"at the ceiling", QStringLiteral("1000"), 1000},
        {"held at the ceiling", QStringLiteral("99999999999999999999"), 1000},
        {"empty", QString(), std::nullopt},
        {"a letter after the digits", QStringLiteral("12a"), std::nullopt},
        {"a sign", QStringLiteral("-5"), std::nullopt},
        {"a plus", QStringLiteral("+5"), std::nullopt},
        {"a space before", QStringLiteral(" 5"), std::nullopt},
        {"a space after", QStringLiteral("5 "), std::nullopt},
        {"a dot", QStringLiteral("3.5"), std::nullopt},
        {"another script's digit", QStringLiteral("1\u0663"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseUtils::WholeDecimal(c.text, 1000), c.expected) << c.name;
}

// The quick path for plain decimals must give exactly what QString::toDouble
// gives, the sign of zero included; every other text goes to Qt unchanged.
TEST(ParseUtils, ToDoubleReadsAsQStringDoes)
{
    // Some rows sit where rounding is delicate: 9007199254740993 is 2^53 + 1, which a double can't
    // hold exactly. The last two lie on either side of a length of 32 characters.
    const char* const texts[] = {
        "35.6811",
        "-139.7672",
        "0",
        "-0",
        "0.0",
        "-0.000",
        "7",
        "0.1",
        "0.30000000000000004",
        "123456789012345678",
        "1.7976931348623157",
        "9007199254740993",
        "00012.50",
        "2.2250738585072014",
        "1e3",
        "+5",
        " 5",
        "5 ",
        "5.",
        ".5",
        "-",
        "",
        "-.5",
        "1.2.3",
        "12a",
        "1,5",
        "inf",
        "nan",
        "1e400",
        "1\u0663",
        "12345678901234567890.12345678901",  // 32 characters
        "12345678901234567890.123456789012", // 33
    };
    for (const char* text : texts) {
        // The Arabic digit takes more than one byte in these literals, so fromLatin1 would split
        // it into several characters.
        const QString s = QString::fromUtf8(text);
        const double expected = s.toDouble();
        const double got = ParseUtils::ToDouble(s);
        // NaN is unequal even to itself, so EXPECT_EQ below would fail on two matching results.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << text;
            continue;
        }
        EXPECT_EQ(got, expected) << text;
        // 0.0 and -0.0 compare equal, so only the sign bit shows whether "-0" kept its sign.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
    }
    // Coordinates as the module prints them, across their whole range.
    for (int i = -1800000; i <= 1800000; i += 977) {
        // Runs from "-180.0000" in steps of 0.0977, next "-179.9023", so the final digits keep
        // changing from one text to the next.
        const QString s = QString::number(i / 10000.0, 'f', 4);
        EXPECT_EQ(ParseUtils::ToDouble(s), s.toDouble()) << qPrintable(s);
    }
}

} // namespace
