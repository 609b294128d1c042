#pragma once

#include "core/PasswordSealer.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

// What a connection page keeps of its manual settings, in the indexes of the
// page's lists, and the checks its inputs pass before anything is sent.
struct ConnectionSettings {
    enum ApnMode { ApnSimDefault = 0, ApnNetwork = 1, ApnUser = 2 };
    enum IpMode { IpDynamic = 0, IpStatic = 1 };
    static constexpr int kNoSelection = -1;
    static constexpr int kApnChars = 60;
    static constexpr int kUserChars = 20;
    static constexpr int kPasswordChars = 20;
    // The rate lists: "8K" to "256K".
    static constexpr int kRates = 6;
    static constexpr std::array<int, kRates> kRateValues{8, 16, 32, 64, 128, 256};

    int apnMode = ApnSimDefault;
    QString apn;
    QString user;
    QString password;
    int ipMode = IpDynamic;
    std::array<QString, 4> globalOctets{}; // the edits' texts, as typed
    int desiredRate = 0;                   // list index, or kNoSelection
    int minimumRate = 0;

    // An octet edit's text as a byte: "0", "00" and "000" are 0, otherwise
    // digits giving 1 to 255 ("01" is 1); anything else is refused.
    static std::optional<quint8> OctetValue(const QString& text);
    // Four octet texts as an address, first octet most significant.
    static std::optional<quint32> AddressOf(const std::array<QString, 4>& octets);
    // APN, user and password go into a quoted AT parameter: printable ASCII
    // without the quote, within the field's length.
    static bool TextAllowed(const QString& text, int maxChars);
    // Whether the entries may be saved or sent: a user APN given, the APN,
    // user and password texts allowed, every octet of a static address; with
    // lanOctets (a connection for another PC) every octet of its address too.
    bool Legal(const std::optional<std::array<QString, 4>>& lanOctets = std::nullopt) const;
    // kbit/s of a rate list index: 16 to 256 for 1 to 5, 8 for anything else.
    static int RateOf(int index);
    // The list index of "8" to "256", kNoSelection for any other text.
    static int RateIndexOf(QStringView value);
};

// "standard.conf" and "streaming.conf": one "key=value" line each, CR LF,
// 8-bit text. The streaming file adds the two rates.
namespace ConnectionSettingsFile {
enum class Kind { Standard, Streaming };
// Lines are read in pieces of at most this many characters less one.
constexpr int kLineBuffer = 256;

// The file's lines applied over `settings`: keys the file does not hold leave
// their fields as they were, a later line overrides an earlier one. The
// "pass=" value is handed back as it stands in passwordField.
void Parse(const QByteArray& content, ConnectionSettings& settings, std::optional<QString>& passwordField);
// The file's text, with the password already protected.
QByteArray Format(const ConnectionSettings& settings, const QString& protectedPassword, Kind kind);

// False when there is no file (the settings keep their defaults). A "pass="
// value that does not open with this user's key is taken as the password
// itself, so a file with a plain password still loads.
bool Load(const QString& path, const CPasswordSealer& sealer, ConnectionSettings& settings);
// Written to a temporary file and renamed over the old one; false (and the
// old file untouched) when it cannot be written or the password cannot be
// protected.
SealedFileSave Save(const QString& path, const CPasswordSealer& sealer, const ConnectionSettings& settings, Kind kind);
} // namespace ConnectionSettingsFile
