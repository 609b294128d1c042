#pragma once

#include <QString>
#include <optional>

// What the date/time/position SET reads off the page: the edits as typed and
// the list positions, -1 where a list has no selection.
struct TestDateTimeEntries {
    int functionIndex = -1; // 0 "ON", 1 "OFF"
    QString yearText;
    int monthIndex = -1;
    int dayIndex = -1;
    int hourIndex = -1;
    int minuteIndex = -1;
    int secondIndex = -1;
    int latitudeHemisphereIndex = -1; // 0 "N", 1 "S"
    QString latitudeDegreesText;
    QString latitudeMinutesText;
    QString latitudeSecondsText;
    int longitudeHemisphereIndex = -1; // 0 "E", 1 "W"
    QString longitudeDegreesText;
    QString longitudeMinutesText;
    QString longitudeSecondsText;

    static constexpr int kOn = 0;
};

// The values of the test date/time/position command.
struct TestDateTimeValues {
    bool function = false;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int latitudeSeconds = 0;  // seconds of arc, negative south
    int longitudeSeconds = 0; // seconds of arc, negative west

    bool operator==(const TestDateTimeValues&) const = default;
};

// The command values, or nothing when the page holds an illegal input.
std::optional<TestDateTimeValues> TestDateTimeValuesFrom(const TestDateTimeEntries& entries);
// A heading, azimuth or elevation edit: the number its first four characters
// start with (0 without leading digits), from 0 to maximum; nothing otherwise.
std::optional<int> TestAngleFrom(const QString& text, int maximum);

// Angle limits in degrees.
namespace TestAngles {
constexpr int kMaxHeading = 359;
constexpr int kMaxAzimuth = 359;
constexpr int kMaxElevation = 90;
} // namespace TestAngles
