#include "forms/TestConfigValues.h"

#include <gtest/gtest.h>

namespace {

// A filled page: function ON, 15 JUN 2024 13:45:30, N 35 27 0, E 139 38 0.
TestDateTimeEntries filled()
{
    TestDateTimeEntries e;
    e.functionIndex = 0;
    e.yearText = QStringLiteral("2024");
    e.monthIndex = 5;
    e.dayIndex = 14;
    e.hourIndex = 13;
    e.minuteIndex = 45;
    e.secondIndex = 30;
    e.latitudeHemisphereIndex = 0;
    e.latitudeDegreesText = QStringLiteral("35");
    e.latitudeMinutesText = QStringLiteral("27");
    e.latitudeSecondsText = QStringLiteral("0");
    e.longitudeHemisphereIndex = 0;
    e.longitudeDegreesText = QStringLiteral("139");
    e.longitudeMinutesText = QStringLiteral("38");
    e.longitudeSecondsText = QStringLiteral("0");
    return e;
}

constexpr int kFilledLatitude = 35 * 3600 + 27 * 60;
constexpr int kFilledLongitude = 139 * 3600 + 38 * 60;

TestDateTimeValues filledValues(int latitude = kFilledLatitude, int longitude = kFilledLongitude)
{
    return {true, 2024, 6, 15, 13, 45, 30, latitude, longitude};
}

void latitude(TestDateTimeEntries& e, int hemisphere, const char* d, const char* m, const char* s)
{
    e.latitudeHemisphereIndex = hemisphere;
    e.latitudeDegreesText = QLatin1String(d);
    e.latitudeMinutesText = QLatin1String(m);
    e.latitudeSecondsText = QLatin1String(s);
}

void longitude(TestDateTimeEntries& e, int hemisphere, const char* d, const char* m, const char* s)
{
    e.longitudeHemisphereIndex = hemisphere;
    e.longitudeDegreesText = QLatin1String(d);
    e.longitudeMinutesText = QLatin1String(m);
    e.longitudeSecondsText = QLatin1String(s);
}

constexpr int N = 0, S = 1, E = 0, W = 1;

TEST(TestConfigValues, DateTimePositionFromTheEntries)
{
    using Change = void (*)(TestDateTimeEntries&);
    const struct {
        const char* what;
        Change change;
        std::optional<TestDateTimeValues> expected;
    } cases[] = {
        {"as filled", [](TestDateTimeEntries&) {}, filledValues()},
        {"function OFF, last list entries",
         [](TestDateTimeEntries& e) {
             e.functionIndex = 1;
             e.monthIndex = 11;
             e.dayIndex = 30;
             e.hourIndex = 23;
             e.minuteIndex = 59;
             e.secondIndex = 59;
         },
         TestDateTimeValues{false, 2024, 12, 31, 23, 59, 59, kFilledLatitude, kFilledLongitude}},
        {"first list entries",
         [](TestDateTimeEntries& e) {
             e.monthIndex = 0;
             e.dayIndex = 0;
             e.hourIndex = 0;
             e.minuteIndex = 0;
             e.secondIndex = 0;
         },
         TestDateTimeValues{true, 2024, 1, 1, 0, 0, 0, kFilledLatitude, kFilledLongitude}},

        // Years: the first four characters, their leading digits.
        {"year 1999", [](TestDateTimeEntries& e) { e.yearText = QStringLiteral("1999"); }, std::nullopt},
        {"year 2000", [](TestDateTimeEntries& e) { e.yearText = QStringLiteral("2000"); },
         TestDateTimeValues{true, 2000, 6, 15, 13, 45, 30, kFilledLatitude, kFilledLongitude}},
        {"year 2255", [](TestDateTimeEntries& e) { e.yearText = QStringLiteral("2255"); },
         TestDateTimeValues{true, 2255, 6, 15, 13, 45, 30, kFilledLatitude, kFilledLongitude}},
        {"year 2256", [](TestDateTimeEntries& e) { e.yearText = QStringLiteral("2256"); }, std::nullopt},
        {"year 20245 reads 2024", [](TestDateTimeEntries& e) { e.yearText = QStringLiteral("20245"); }, filledValues()},
        {"year 2024x", [](TestDateTimeEntries& e) { e.yearText = QStringLiteral("2024x"); }, filledValues()},
        {"year 20x4 reads 20", [](TestDateTimeEntries& e) { e.yearText = QStringLiteral("20x4"); }, std::nullopt},
        {"year empty", [](TestDateTimeEntries& e) { e.yearText.clear(); }, std::nullopt},

        // Latitude: at most 90 degrees in all, south negative.
        {"N 90 0 0", [](TestDateTimeEntries& e) { latitude(e, N, "90", "0", "0"); }, filledValues(324000)},
        {"S 90 0 0", [](TestDateTimeEntries& e) { latitude(e, S, "90", "0", "0"); }, filledValues(-324000)},
        {"N 90 0 1", [](TestDateTimeEntries& e) { latitude(e, N, "90", "0", "1"); }, std::nullopt},
        {"S 90 1 0", [](TestDateTimeEntries& e) { latitude(e, S, "90", "1", "0"); }, std::nullopt},
        {"N 89 59 59", [](TestDateTimeEntries& e) { latitude(e, N, "89", "59", "59"); }, filledValues(323999)},
        {"S 35 30 15", [](TestDateTimeEntries& e) { latitude(e, S, "35", "30", "15"); }, filledValues(-127815)},
        {"N 91 0 0", [](TestDateTimeEntries& e) { latitude(e, N, "91", "0", "0"); }, std::nullopt},
        {"N 10 60 0", [](TestDateTimeEntries& e) { latitude(e, N, "10", "60", "0"); }, std::nullopt},
        {"N 10 0 60", [](TestDateTimeEntries& e) { latitude(e, N, "10", "0", "60"); }, std::nullopt},
        {"N -1 0 0", [](TestDateTimeEntries& e) { latitude(e, N, "-1", "0", "0"); }, std::nullopt},
        {"N 10 -1 0", [](TestDateTimeEntries& e) { latitude(e, N, "10", "-1", "0"); }, std::nullopt},
        {"N 10 0 -1", [](TestDateTimeEntries& e) { latitude(e, N, "10", "0", "-1"); }, std::nullopt},
        {"N with a huge degree edit", [](TestDateTimeEntries& e) { latitude(e, N, "99999999999999999999", "0", "0"); },
         std::nullopt},

        // Longitude: at most 180 degrees in all, west negative.
        {"E 180 0 0", [](TestDateTimeEntries& e) { longitude(e, E, "180", "0", "0"); },
         filledValues(kFilledLatitude, 648000)},
        {"W 180 0 0", [](TestDateTimeEntries& e) { longitude(e, W, "180", "0", "0"); },
         filledValues(kFilledLatitude, -648000)},
        {"E 180 0 1", [](TestDateTimeEntries& e) { longitude(e, E, "180", "0", "1"); }, std::nullopt},
        {"W 180 1 0", [](TestDateTimeEntries& e) { longitude(e, W, "180", "1", "0"); }, std::nullopt},
        {"E 181 0 0", [](TestDateTimeEntries& e) { longitude(e, E, "181", "0", "0"); }, std::nullopt},
        {"W 139 38 5", [](TestDateTimeEntries& e) { longitude(e, W, "139", "38", "5"); },
         filledValues(kFilledLatitude, -(139 * 3600 + 38 * 60 + 5))},
        {"E 10 60 0", [](TestDateTimeEntries& e) { longitude(e, E, "10", "60", "0"); }, std::nullopt},
        {"E 10 0 60", [](TestDateTimeEntries& e) { longitude(e, E, "10", "0", "60"); }, std::nullopt},

        // Empty edits count 0; only leading digits count.
        {"all position edits empty",
         [](TestDateTimeEntries& e) {
             latitude(e, S, "", "", "");
             longitude(e, W, "", "", "");
         },
         filledValues(0, 0)},
        {"empty minutes and seconds",
         [](TestDateTimeEntries& e) {
             latitude(e, N, "12", "", "");
             longitude(e, E, "", "", "7");
         },
         filledValues(12 * 3600, 7)},
        {"letters",
         [](TestDateTimeEntries& e) {
             latitude(e, N, "12ab", "x", "3");
             longitude(e, E, "1", "2", "3z");
         },
         filledValues(12 * 3600 + 3, 3600 + 120 + 3)},

        // Lists without a selection.
        {"no function", [](TestDateTimeEntries& e) { e.functionIndex = -1; }, std::nullopt},
        {"no month", [](TestDateTimeEntries& e) { e.monthIndex = -1; }, std::nullopt},
        {"no day", [](TestDateTimeEntries& e) { e.dayIndex = -1; }, std::nullopt},
        {"no hour", [](TestDateTimeEntries& e) { e.hourIndex = -1; }, std::nullopt},
        {"no minute", [](TestDateTimeEntries& e) { e.minuteIndex = -1; }, std::nullopt},
        {"no second", [](TestDateTimeEntries& e) { e.secondIndex = -1; }, std::nullopt},
        {"no latitude hemisphere", [](TestDateTimeEntries& e) { e.latitudeHemisphereIndex = -1; }, std::nullopt},
        {"no longitude hemisphere", [](TestDateTimeEntries& e) { e.longitudeHemisphereIndex = -1; }, std::nullopt},
        {"month past DEC", [](TestDateTimeEntries& e) { e.monthIndex = 12; }, std::nullopt},
        {"hour past 23", [](TestDateTimeEntries& e) { e.hourIndex = 24; }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDateTimeEntries entries = filled();
        c.change(entries);
        const std::optional<TestDateTimeValues> got = TestDateTimeValuesFrom(entries);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->function, c.expected->function);
            EXPECT_EQ(got->year, c.expected->year);
            EXPECT_EQ(got->month, c.expected->month);
            EXPECT_EQ(got->day, c.expected->day);
            EXPECT_EQ(got->hour, c.expected->hour);
            EXPECT_EQ(got->minute, c.expected->minute);
            EXPECT_EQ(got->second, c.expected->second);
            EXPECT_EQ(got->latitudeSeconds, c.expected->latitudeSeconds);
            EXPECT_EQ(got->longitudeSeconds, c.expected->longitudeSeconds);
        }
    }
}

TEST(TestConfigValues, AngleFromTheFirstFourCharacters)
{
    const struct {
        const char* text;
        int maximum;
        std::optional<int> expected;
    } cases[] = {
        {"359", TestAngles::kMaxHeading, 359},
        {"360", TestAngles::kMaxHeading, std::nullopt},
        {"0", TestAngles::kMaxHeading, 0},
        {"359", TestAngles::kMaxAzimuth, 359},
        {"360", TestAngles::kMaxAzimuth, std::nullopt},
        {"90", TestAngles::kMaxElevation, 90},
        {"91", TestAngles::kMaxElevation, std::nullopt},
        // Empty or without leading digits: 0.
        {"", TestAngles::kMaxElevation, 0},
        {"abc", TestAngles::kMaxHeading, 0},
        {"12ab", TestAngles::kMaxHeading, 12},
        {" 45", TestAngles::kMaxElevation, 45},
        {"-1", TestAngles::kMaxHeading, std::nullopt},
        // Only the first four characters count.
        {"03591", TestAngles::kMaxHeading, 359},
        {"3591", TestAngles::kMaxHeading, std::nullopt},
        {"0090000", TestAngles::kMaxElevation, 90},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestAngleFrom(QLatin1String(c.text), c.maximum), c.expected)
            << '"' << c.text << "\" up to " << c.maximum;
}

} // namespace
