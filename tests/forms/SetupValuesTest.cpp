#include "forms/SetupValues.h"

#include <gtest/gtest.h>

namespace {

std::string describe(const SetupSelections& s)
{
    return QStringLiteral("year \"%1\" day %2 month %3 sign %4 %5:%6 led %7")
        .arg(s.yearText)
        .arg(s.dayIndex)
        .arg(s.monthIndex)
        .arg(s.signIndex)
        .arg(s.hoursIndex)
        .arg(s.minutesIndex)
        .arg(s.ledIndex)
        .toStdString();
}

TEST(SetupValues, DateTimeAndLedFromTheSelections)
{
    const struct {
        SetupSelections selections; // year, day, month, sign, hours, minutes, led
        std::optional<SetupValues> expected;
    } cases[] = {
        {{"2000", 0, 0, 0, 0, 0, 0}, SetupValues{2000, 1, 1, 0, true}},
        {{"2255", 30, 11, 1, 15, 3, 1}, SetupValues{2255, 12, 31, -63, false}},
        {{"1999", 0, 0, 0, 0, 0, 0}, std::nullopt},
        {{"2256", 0, 0, 0, 0, 0, 0}, std::nullopt},
        {{"", 0, 0, 0, 0, 0, 0}, std::nullopt},
        // Only the leading digits count: "20x5" is the year 20.
        {{"20x5", 0, 0, 0, 0, 0, 0}, std::nullopt},
        {{"x200", 0, 0, 0, 0, 0, 0}, std::nullopt},
        // No test against the month's length.
        {{"2024", 29, 1, 0, 0, 0, 0}, SetupValues{2024, 2, 30, 0, true}},
        {{"2024", 0, 0, 1, 5, 3, 0}, SetupValues{2024, 1, 1, -23, true}},
        {{"2024", 0, 0, 0, 5, 3, 0}, SetupValues{2024, 1, 1, 23, true}},
        {{"2024", 0, 0, 1, 5, 0, 1}, SetupValues{2024, 1, 1, -20, false}},
        {{"2024", 0, 0, 1, 0, 0, 0}, SetupValues{2024, 1, 1, 0, true}},
        {{"2024", -1, 0, 0, 0, 0, 0}, std::nullopt},
        {{"2024", 0, -1, 0, 0, 0, 0}, std::nullopt},
        {{"2024", 0, 0, -1, 0, 0, 0}, std::nullopt},
        {{"2024", 0, 0, 0, -1, 0, 0}, std::nullopt},
        {{"2024", 0, 0, 0, 0, -1, 0}, std::nullopt},
        {{"2024", 0, 0, 0, 0, 0, -1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.selections));
        const std::optional<SetupValues> got = SetupValuesFrom(c.selections);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->year, c.expected->year);
            EXPECT_EQ(got->month, c.expected->month);
            EXPECT_EQ(got->day, c.expected->day);
            EXPECT_EQ(got->timeOffset, c.expected->timeOffset);
            EXPECT_EQ(got->panelLed, c.expected->panelLed);
        }
    }
}

TEST(SetupValues, TrackingFromTheSelections)
{
    const struct {
        int tracking, gyro;
        std::optional<int> expected;
    } cases[] = {
        {0, 0, 0},
        {0, 3, 0}, // AUTO whatever the interface shows
        {1, 0, 1},
        {1, 1, 2},
        {1, 2, 3},
        {1, 3, 4},
        {0, -1, std::nullopt}, // AUTO still needs an interface selected
        {1, -1, std::nullopt},
        {-1, 0, std::nullopt},
        {1, 4, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrackingValueFrom(c.tracking, c.gyro), c.expected) << c.tracking << "," << c.gyro;
}

} // namespace
