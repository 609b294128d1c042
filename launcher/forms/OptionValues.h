#pragma once

#include "ibproto/PortOptionGroup.h"

#include <QString>
#include <array>
#include <optional>

// ---- TEL ----

// What the TEL SET reads off one port's row: the list positions and the
// minutes as typed.
struct OptionTelEntry {
    int typeIndex = 0;          // "VOICE", "FAX", "BOTH"
    int secretCodeIndex = 0;    // "ON", "OFF"
    int volumeIndex = 0;        // "NORMAL", "HIGH"
    int callRequestIndex = 0;   // "ON", "OFF"
    int callReceptionIndex = 0; // "ON", "ON after  5s", "ON after 10s", "ON after 20s", "OFF"
    QString minutesText;

    static constexpr int kTypes = 3;
    static constexpr int kReceptions = 5;
    static constexpr int kOn = 0;
    static constexpr int kHigh = 1;
    static constexpr int kMaxMinutes = 240;
};
using OptionTelEntries = std::array<OptionTelEntry, 4>; // TEL3..TEL6

// The values of the TEL command, TEL3..TEL6.
struct OptionTelValues {
    std::array<CPortOptionGroup, 4> ports{};
    std::array<int, 4> minutes{};

    bool operator==(const OptionTelValues& other) const
    {
        for (std::size_t i = 0; i < ports.size(); ++i)
            if (ports[i].Format() != other.ports[i].Format())
                return false;
        return minutes == other.minutes;
    }
};

// The command values, or nothing when a row holds an illegal input: minutes
// must be typed and count 0..240, a text that is not a number counting as 0.
std::optional<OptionTelValues> OptionTelValuesFrom(const OptionTelEntries& entries);

// ---- BUTTON ----

// What the BUTTON SET reads off one speed-dial button's row.
struct OptionButtonEntry {
    int terminalIndex = 0; // "OFF", "TEL1".."TEL6"
    QString dialText;

    static constexpr int kTerminals = 7;
    static constexpr int kTerminalOff = 0;
    static constexpr int kDialChars = 22;
};
using OptionButtonEntries = std::array<OptionButtonEntry, 2>;

// The values of the BUTTON command, buttons 1 and 2.
struct OptionButtonValues {
    std::array<int, 2> terminals{};
    std::array<QString, 2> numbers;

    bool operator==(const OptionButtonValues&) const = default;
};

// The command values, or nothing when a button holds an illegal input. A
// button set to "OFF" sends an empty number whatever its edit holds.
std::optional<OptionButtonValues> OptionButtonValuesFrom(const OptionButtonEntries& entries);

// The number a dial number as typed is sent as, or nothing when it cannot be
// sent: it must start with a digit or "+", a leading "+" goes out as "00", and
// the result holds at most 22 characters. The number travels as one field of
// a comma-separated command: a comma, a quote, a control character or a
// character beyond 7-bit ASCII (only its low 8 bits would go out) is refused.
std::optional<QString> DialNumberToSend(const QString& typed);
// A stored dial number as the page shows it: "00" at its start becomes "+".
QString DialNumberShown(const QString& stored);
// How many characters the DIAL NO. edit takes with this text in it: one less
// when it starts with "+", which goes out as two characters.
int DialNumberLimit(const QString& text);

// ---- IP ----

// What the IP SET reads off the page, and what the terminal last reported.
struct OptionIpEntries {
    std::array<QString, 4> ip;
    std::array<QString, 3> mask; // octets 2..4; octet 1 is always 255
    std::array<int, 4> recordedIp{};
    std::array<int, 4> recordedMask{};
};

struct OptionIpCheck {
    enum Outcome {
        Refused,   // an illegal input: notice 1, nothing sent
        Unchanged, // what the terminal already has: nothing sent, nothing asked
        Send,      // ask for the reboot, then send the command
    };
    Outcome outcome = Refused;
    std::array<int, 4> address{};
    int prefixLength = 0;

    bool operator==(const OptionIpCheck&) const = default;
};

// Checks the IP entries: every octet a number 0..255 (an empty or non-numeric
// entry counting as 0) and a mask of contiguous ones of length 8..30.
OptionIpCheck CheckOptionIp(const OptionIpEntries& entries);

// The prefix length of a mask that is ones followed only by zeros, with the
// first zero at bit 8..30 from the top; nothing for any other mask.
std::optional<int> MaskPrefixLength(const std::array<int, 4>& mask);
