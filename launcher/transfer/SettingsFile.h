#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

class CCmStore;
class CIbStore;

// The settings file (".zld"): a data-version block tying the file to a
// terminal model, then the exported sections, each "[NAME]", key lines and
// "[END]". One byte per character; only codes 0..255 can be stored.
namespace SettingsFile {

// Selection positions of the export list; 1..7 are also the section codes.
constexpr int kSelections =
    8; // 0 ALL, 1 SETUP, 2 PORT CONTROL, 3 PORT, 4 USER REGISTRATION, 5 AUTO DISCONNECT, 6 NETWORK, 7 OPTION
enum Selection : int {
    All = 0,
    Setup = 1,
    PortControl = 2,
    Port = 3,
    UserRegistration = 4,
    AutoDisconnect = 5,
    Network = 6,
    Option = 7,
};

// "ALL", "SETUP", "PORT CONTROL", "PORT", "USER REGISTRATION",
// "AUTO DISCONNECT", "NETWORK", "OPTION".
const QStringList& SelectionNames();
// The data-version names by selection: "ALL", "SETUP", "PORT_CTRL", "PORT",
// "USER_REG", "AUTO_DISC", "NETWORK", "OPTION".
const QStringList& DataVersionNames();
// The version template of every data-version line; its '#' becomes the
// model digit, '1' for MERA-L1 and '0' for any other model.
inline constexpr char kVersionTemplate[] = "V#1.00";
char ModelDigit(int model);

// The whole file for a selection as Latin-1 bytes with "\n" line ends (the
// caller writes it through util/TextFile, which makes them CR LF). Nothing
// when the data-version line cannot be formed (a selection outside 0..7).
// The OPTION section is written only for a MERA-L1 terminal. A character
// above code 255 in a text value is written as '?'.
std::optional<QByteArray> Write(const CCmStore& cmStore, const CIbStore& ibStore, int selection);

} // namespace SettingsFile
