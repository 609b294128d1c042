#pragma once

#include <QString>
#include <array>
#include <optional>

// What SET reads off the page: the edits as typed and the mode's list
// position.
struct AutoDiscEntries {
    std::array<QString, 5> minutesText; // HANDSET, TEL1, TEL2, ISDN, STREAM
    int modeIndex = 0;                  // 0 OFF, 1 AnyTime, 2 Send Idle, 3 Recv Idle, 4 Both Idle
    QString standardMinutesText;

    static constexpr int kModeOff = 0;
    static constexpr int kModes = 5;
    static constexpr int kMaxMinutes = 240;
    static constexpr int kMinutesChars = 3;
};

// The values of the auto disconnect command.
struct AutoDiscValues {
    std::array<int, 5> minutes{};
    int standardMode = 0;
    int standardMinutes = 0;

    bool operator==(const AutoDiscValues&) const = default;
};

// The command values, or nothing when the page holds an illegal input. With
// the mode OFF the standard minutes are 0 whatever their edit holds.
std::optional<AutoDiscValues> AutoDiscValuesFrom(const AutoDiscEntries& entries);
