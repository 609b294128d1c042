#pragma once

#include <QString>
#include <optional>

// What the date/time SET reads off the page: the year as typed and the list
// positions, -1 where a list has no selection.
struct SetupSelections {
    QString yearText;
    int dayIndex = -1;
    int monthIndex = -1;
    int signIndex = -1; // 0 "+", 1 "-"
    int hoursIndex = -1;
    int minutesIndex = -1; // quarter hours
    int ledIndex = -1;     // 0 "ON", 1 "OFF"

    // List positions and the limits of the lists.
    static constexpr int kSignMinus = 1;
    static constexpr int kLedOn = 0;
    static constexpr int kTrackingAuto = 0;
    static constexpr int kGyroLan = 3;
    static constexpr int kMaxOffsetHours = 15;
    static constexpr int kDays = 31;
    static constexpr int kYearChars = 4;
};

// The values of the date/time setting command.
struct SetupValues {
    int year = 0;
    int month = 0;
    int day = 0;
    int timeOffset = 0; // quarter hours, signed
    bool panelLed = false;

    bool operator==(const SetupValues&) const = default;
};

// The command values, or nothing when the page holds an illegal input.
std::optional<SetupValues> SetupValuesFrom(const SetupSelections& selections);
// The tracking value: 0 AUTO, 1..4 GYRO with the interface at gyroIndex;
// nothing unless both lists have a selection.
std::optional<int> TrackingValueFrom(int trackingIndex, int gyroIndex);
