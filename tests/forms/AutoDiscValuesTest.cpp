/*
 * Checks the conversion of the auto-disconnect entries from edit texts to numbers. Each table row
 * pairs five port texts, a mode index and a standard minutes text with the values they must give,
 * or with nullopt when they are refused. One loop converts the rows, and refusal is all or
 * nothing: a single bad text leaves no values at all. The rows share no state, so their order is
 * free.
 */
#include "forms/AutoDiscValues.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Puts quotes around every text so that an empty entry or a leading blank can be seen in a failure
// message: the row with " 5" prints "0" "0" "0" " 5" "0" mode 0 "".
std::string describe(const AutoDiscEntries& e)
{
    QStringList parts;
    for (const QString& text : e.minutesText)
        parts << QLatin1Char('"') + text + QLatin1Char('"');
    return QStringLiteral("%1 mode %2 \"%3\"")
        .arg(parts.join(QLatin1Char(' ')))
        .arg(e.modeIndex)
        .arg(e.standardMinutesText)
        .toStdString();
}

TEST(AutoDiscValues, FromTheEntries)
{
    using Values = AutoDiscValues;
    // Ports accept 0 to 240, and are checked even when mode 0 makes the standard minutes
    // irrelevant. Leading zeros do not change a value: "030" gives 30.
    const struct {
        AutoDiscEntries entries; // five port minutes, mode, standard minutes
        std::optional<Values> expected;
    } cases[] = {
        {{{"240", "240", "240", "240", "240"}, 4, "240"}, Values{{240, 240, 240, 240, 240}, 4, 240}},
        {{{"0", "0", "0", "0", "0"}, 1, "1"}, Values{{0, 0, 0, 0, 0}, 1, 1}},
        {{{"30", "5", "17", "0", "60"}, 2, "15"}, Values{{30, 5, 17, 0, 60}, 2, 15}},
        {{{"030", "005", "1", "2", "3"}, 3, "009"}, Values{{30, 5, 1, 2, 3}, 3, 9}},
        // OFF sends 0 whatever the standard minutes edit holds.
        {{{"1", "2", "3", "4", "5"}, 0, "77"}, Values{{1, 2, 3, 4, 5}, 0, 0}},
        {{{"1", "2", "3", "4", "5"}, 0, "999"}, Values{{1, 2, 3, 4, 5}, 0, 0}},
        {{{"1", "2", "3", "4", "5"}, 0, ""}, Values{{1, 2, 3, 4, 5}, 0, 0}},
        // Each port refuses 241 and 300 (not reduced), an empty edit and non-digits.
        {{{"241", "0", "0", "0", "0"}, 0, ""}, std::nullopt},
        {{{"0", "241", "0", "0", "0"}, 0, ""}, std::nullopt},
        {{{"0", "0", "300", "0", "0"}, 0, ""}, std::nullopt},
        {{{"0", "0", "0", "241", "0"}, 0, ""}, std::nullopt},
        {{{"0", "0", "0", "0", "300"}, 0, ""}, std::nullopt},
        {{{"", "0", "0", "0", "0"}, 0, ""}, std::nullopt},
        {{{"0", "0", "0", "0", ""}, 0, ""}, std::nullopt},
        {{{"1a", "0", "0", "0", "0"}, 0, ""}, std::nullopt},
        {{{"0", "0", "-1", "0", "0"}, 0, ""}, std::nullopt},
        {{{"0", "+5", "0", "0", "0"}, 0, ""}, std::nullopt},
        {{{"0", "0", "0", " 5", "0"}, 0, ""}, std::nullopt},
        {{{"0", "0", "0", "0", "1000"}, 0, ""}, std::nullopt},
        // With a mode chosen the standard minutes run from 1 to 240.
        {{{"0", "0", "0", "0", "0"}, 1, "0"}, std::nullopt},
        {{{"0", "0", "0", "0", "0"}, 2, "241"}, std::nullopt},
        {{{"0", "0", "0", "0", "0"}, 3, "300"}, std::nullopt},
        {{{"0", "0", "0", "0", "0"}, 4, ""}, std::nullopt},
        {{{"0", "0", "0", "0", "0"}, 4, "1a"}, std::nullopt},
        // A list without a valid selection.
        {{{"0", "0", "0", "0", "0"}, -1, "10"}, std::nullopt},
        {{{"0", "0", "0", "0", "0"}, 5, "10"}, std::nullopt},
    };
    // Comparing the optionals covers both outcomes, since an empty one equals only another empty
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(AutoDiscValuesFrom(c.entries), c.expected) << describe(c.entries);
}

} // namespace
