/*
 * Turns the text of a settings file into sections of key lines and lists the differences between
 * two such files, worded as the pages word them. Parse checks the shape alone and stops at the
 * first bad line; Compare refuses a pair when either failed or the model digits differ. Otherwise
 * it walks the section codes in order, matches keys as raw text and builds a row for each
 * difference. Labels come from the tables here and values from ValueShown, both falling back to
 * the key or raw text when nothing fits. Secrets are compared in clear but masked before they
 * enter a row.
 */
#include "transfer/SettingsDiff.h"
#include "core/Notices.h"
#include "forms/UserRegTable.h"
#include "ibproto/PortOptionGroup.h"
#include "texts/SettingsTexts.h"
#include "transfer/SettingsFile.h"

#include <QRegularExpression>
#include <cstdlib>
#include <map>
#include <optional>

namespace SettingsDiff {

namespace {

using namespace SettingsFile;

// The whole line must match, brackets and case included, so "[PORT]" is not taken for "[PORT
// CONTROL]". The search starts at Setup: "[ALL]" names a selection, not a section, and gives -1.
int HeaderCode(QByteArrayView line)
{
    const QStringList& names = SelectionNames();
    for (int code = Setup; code <= Option; ++code)
        if (line == ('[' + names[code].toLatin1() + ']'))
            return code;
    return -1;
}

// A function with this same name is declared further down and hides the type from there on, so the
// tables and Find have to stay above it.
struct Label {
    const char* key;
    const char* label;
};

// The field labels of the pages, by file key.
constexpr Label kSetupLabels[] = {
    {"year", "DELIVERY DATE year"}, {"mon", "DELIVERY DATE month"}, {"day", "DELIVERY DATE day"},
    {"df", "LOCAL TIME"},           {"led", "PANEL LED"},           {"tracking", "TRACKING"},
};
// The keys are those WritePortSection writes. A key without an entry is not an error: its row
// carries the key itself as the field.
constexpr Label kPortLabels[] = {
    {"vmsn", "ISDN VOICE MSN"},
    {"amsn", "ISDN AUDIO MSN"},
    {"umsn", "ISDN UDI MSN"},
    {"rmsn", "ISDN RDI MSN"},
    {"backlight", "HANDSET BACK LIGHT"},
    {"dimmer", "HANDSET DIMMER"},
    {"ringvol", "HANDSET RING VOLUME"},
    {"voicevol", "HANDSET VOICE VOLUME"},
    {"ringtype", "HANDSET RING TYPE"},
    {"click", "HANDSET CLICK TONE"},
    {"cmip1", "Ethernet IP (1st octet)"},
    {"cmip2", "Ethernet IP (2nd octet)"},
    {"cmip3", "Ethernet IP (3rd octet)"},
    {"cmip4", "Ethernet IP (4th octet)"},
    {"maskpfx", "Ethernet MASK"},
    {"dhcp", "DHCP"},
    {"dhcpbase", "DHCP BASE IP"},
    {"dhcpcnt", "DHCP COUNT"},
};
constexpr Label kAutoDisconnectLabels[] = {
    {"Handset", "Handset min"},   {"TEL1", "TEL1 min"},           {"TEL2", "TEL2 min"},
    {"ISDN", "ISDN min"},         {"Streaming", "Streaming min"}, {"StandardType", "STANDARD type"},
    {"Standard", "STANDARD min"},
};
// There is no entry for "User", because UsersOf uses up that line as the start of a slot before
// keys are compared.
constexpr Label kUserLabels[] = {
    {"name", "USER"},          {"scode", "CODE"}, {"stdprf", "Standard Profile"}, {"strprf", "Streaming Profile"},
    {"multi", "Single/Multi"},
};
// OptionLabel looks here before it tries its numbered pattern, so these keys need no place in that
// pattern.
constexpr Label kOptionLabels[] = {
    {"GPS", "GPS"},
    {"VDR", "DIAGNOSTIC"},
    {"BUTTON1", "BUTTON1 TERM"},
    {"NO1", "BUTTON1 DIAL NO."},
    {"BUTTON2", "BUTTON2 TERM"},
    {"NO2", "BUTTON2 DIAL NO."},
};

// The match is exact and case-sensitive. An empty string means "not found", so a table entry must
// not have an empty label.
template <std::size_t N> QString Find(const Label (&labels)[N], const QString& key)
{
    for (const Label& l : labels)
        if (key == QLatin1String(l.key))
            return QLatin1String(l.label);
    return QString();
}

QString PortControlLabel(const QString& key)
{
    // "TEL1 call reception" -> "TEL1 CALL RECEPTION", "handset scode" -> "Handset SECRET CODE".
    const qsizetype space = key.indexOf(u' ');
    // Without a space there is no port name to split off, so the key serves as its own label.
    if (space < 0)
        return key;
    // Only the first space splits: "TEL1 call request" gives "TEL1" and "call request", keeping
    // the setting's two words together.
    QString port = key.left(space);
    QString rest = key.mid(space + 1);
    if (port == u"handset")
        port = QStringLiteral("Handset");
    if (rest == u"scode")
        rest = QStringLiteral("secret code");
    return port + u' ' + rest.toUpper();
}

// Fixed labels come first, then the kinds that carry a number: "AD3" becomes "TEL3 AUTO
// DISCONNECT" and "IP2" becomes "IP (octet 2)". The pattern takes exactly one digit, so "TEL12"
// keeps its key as the label.
QString OptionLabel(const QString& key)
{
    const QString fixed = Find(kOptionLabels, key);
    if (!fixed.isEmpty())
        return fixed;
    static const QRegularExpression numbered(QStringLiteral("^(TEL|AD|BUZZER|IP|MASK)(\\d)$"));
    const QRegularExpressionMatch m = numbered.match(key);
    if (!m.hasMatch())
        return key;
    const QString kind = m.captured(1);
    const QString n = m.captured(2);
    if (kind == u"TEL")
        return QStringLiteral("TEL%1 port").arg(n);
    if (kind == u"AD")
        return QStringLiteral("TEL%1 AUTO DISCONNECT").arg(n);
    if (kind == u"BUZZER")
        return QStringLiteral("BUZZER MSN row %1").arg(n);
    // Just IP and MASK get this far, since the pattern admits no other kind.
    return QStringLiteral("%1 (octet %2)").arg(kind, n);
}

// The network section spans the network page's sub-pages.
QString NetworkPage(const QString& key)
{
    if (key.startsWith(u"Profile"))
        return QStringLiteral("NETWORK / PROFILE");
    if (key.startsWith(u"PDA"))
        return QStringLiteral("NETWORK / PACKET DETECTION");
    if (key.startsWith(u"Filter"))
        return QStringLiteral("NETWORK / PACKET FILTER");
    if (key.startsWith(u"ALA"))
        return QStringLiteral("NETWORK / ALWAYS ACTIVATE");
    return QStringLiteral("NETWORK");
}

// Network and user registration keys have no case here and come back unchanged. Compare relies on
// that for the network rows; user keys get their labels from kUserLabels in CompareKeys.
QString Label(int section, const QString& key)
{
    QString label;
    switch (section) {
    case Setup:
        label = Find(kSetupLabels, key);
        break;
    case PortControl:
        label = PortControlLabel(key);
        break;
    case Port:
        label = Find(kPortLabels, key);
        break;
    case AutoDisconnect:
        label = Find(kAutoDisconnectLabels, key);
        break;
    case Option:
        label = OptionLabel(key);
        break;
    default:
        break;
    }
    return label.isEmpty() ? key : label;
}

// The entry at index of a page's list, or the value as it stands when the
// list has none there.
QString Entry(const QStringList& list, std::optional<int> index, const QString& raw)
{
    // Both bounds are tested because shifted indexes can fall below zero: month 0 arrives here as
    // -1.
    return index && *index >= 0 && *index < list.size() ? list[*index] : raw;
}

// The text as a whole must be a decimal number that fits an int; "", "12a" and an overflowing
// value give no number, and the callers then show the raw text.
std::optional<int> Number(const QString& value)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The lists hold "ON" first and "OFF" second; the file 1 for ON, 0 for OFF.
std::optional<int> OnOffIndex(std::optional<int> n)
{
    // An empty optional equals no integer, so a value that was not a number passes both tests and
    // ends as nullopt.
    if (n == 1)
        return 0;
    if (n == 0)
        return 1;
    return std::nullopt;
}

// Turns a file value into a list index, counting down when sign is -1. With offset -1 the value 3
// gives index 2; with offset 4 and sign -1 the value 4 gives 0 and 1 gives 3.
std::optional<int> Shifted(std::optional<int> n, int offset, int sign = 1)
{
    return n ? std::optional<int>(sign * *n + offset) : std::nullopt;
}

// The setup page's sign, hours and quarter-hour lists: "+9:30".
QString LocalTimeShown(std::optional<int> quarters, const QString& raw)
{
    using namespace SettingsTexts;
    if (!quarters)
        return raw;
    // The value counts quarter-hours: 38 gives hours entry 9 and minutes entry 2. abs drops the
    // sign, so the sign below is chosen from the original value; that keeps -2 apart from 2
    // although both have hours entry 0.
    const int q = std::abs(*quarters);
    if (q / 4 >= OffsetHours().size())
        return raw;
    return OffsetSigns()[*quarters < 0 ? 1 : 0] + OffsetHours()[q / 4] + u':' + OffsetMinutes()[q % 4];
}

// "AUTO", or "GYRO" with the interface list's entry.
QString TrackingShown(std::optional<int> n, const QString& raw)
{
    using namespace SettingsTexts;
    if (n == 0)
        return TrackingModes()[0];
    // The upper bound is inclusive because the file counts interfaces from 1, after 0 for AUTO:
    // the value 3 reads entry 2 of the list.
    if (!n || *n < 1 || *n > GyroInterfaces().size())
        return raw;
    return TrackingModes()[1] + u' ' + GyroInterfaces()[*n - 1];
}

// An option TEL byte as its row on the option page: type, secret code,
// volume, call request, call reception.
QString OptionTelShown(std::optional<int> n, const QString& raw)
{
    using namespace SettingsTexts;
    // The range is checked before the cast to quint8, which would otherwise wrap 256 to 0 and show
    // a row for a byte the file does not hold.
    if (!n || *n < 0 || *n > 0xff)
        return raw;
    const CPortOptionGroup port = CPortOptionGroup::FromPortByte(quint8(*n));
    // A reception beyond its list leaves the whole value raw, so the row is not shown with one
    // part missing.
    if (port.callReception >= CallReceptions().size())
        return raw;
    return QStringList{PortTypes()[port.type], OnOff()[port.secretCode == 1 ? 0 : 1], PortVolumes()[port.volume],
                       OnOff()[port.callRequest == 1 ? 0 : 1], CallReceptions()[port.callReception]}
        .join(QStringLiteral(" / "));
}

// A buzzer byte as its row on the option page: VOICE, AUDIO, UDI, RDI.
QString BuzzerShown(std::optional<int> n, const QString& raw)
{
    // Four kinds use four bits, so anything above 15 is no buzzer byte and stays raw.
    if (!n || *n < 0 || *n > 0x0f)
        return raw;
    QStringList kinds;
    // Bit 0 is the first kind. The value 5 has bits 0 and 2 set and reads ON / OFF / ON / OFF; a
    // set bit picks index 0 because ON stands first in the list.
    for (int kind = 0; kind < 4; ++kind)
        kinds << SettingsTexts::OnOff()[(*n >> kind) & 1 ? 0 : 1];
    return kinds.join(QStringLiteral(" / "));
}

// The setting is told by the end of the key, as the same settings repeat for each port. The
// leading space in each suffix makes it match a whole word after the port name.
QString PortControlShown(const QString& key, std::optional<int> n, const QString& raw)
{
    using namespace SettingsTexts;
    if (key.endsWith(u" type"))
        return Entry(PortTypes(), n, raw);
    if (key.endsWith(u" scode") || key.endsWith(u" call request"))
        return Entry(OnOff(), OnOffIndex(n), raw);
    if (key.endsWith(u" volume"))
        return Entry(PortVolumes(), n, raw);
    if (key.endsWith(u" call reception"))
        return Entry(CallReceptions(), n, raw);
    return raw;
}

QString PortShown(const QString& key, std::optional<int> n, const QString& raw)
{
    using namespace SettingsTexts;
    // These lists run against the file's numbering: level 4 is entry 0 and level 1 is entry 3. The
    // volumes below do the same from 3.
    if (key == u"backlight" || key == u"dimmer")
        return Entry(HandsetLevels(), Shifted(n, 4, -1), raw);
    if (key == u"ringvol" || key == u"voicevol")
        return Entry(HandsetVolumes(), Shifted(n, 3, -1), raw);
    // Ring types count from 1 in the file, so 1 is entry 0.
    if (key == u"ringtype")
        return Entry(RingTypes(), Shifted(n, -1), raw);
    if (key == u"click" || key == u"dhcp")
        return Entry(OnOff(), OnOffIndex(n), raw);
    return raw;
}

// The patterns are narrower than the one for labels: "TEL7" still gets a port label, but its value
// stays a plain number because only TEL3 to TEL6 are unpacked as port bytes.
QString OptionShown(const QString& key, std::optional<int> n, const QString& raw)
{
    using namespace SettingsTexts;
    static const QRegularExpression tel(QStringLiteral("^TEL[3-6]$"));
    static const QRegularExpression buzzer(QStringLiteral("^BUZZER[1-4]$"));
    if (tel.match(key).hasMatch())
        return OptionTelShown(n, raw);
    if (buzzer.match(key).hasMatch())
        return BuzzerShown(n, raw);
    if (key == u"GPS")
        return Entry(GpsOutputs(), n, raw);
    // VDR counts from 1, unlike GPS and the button terminals, whose values are list indexes as
    // they stand.
    if (key == u"VDR")
        return Entry(DiagnosticOutputs(), Shifted(n, -1), raw);
    if (key == u"BUTTON1" || key == u"BUTTON2")
        return Entry(ButtonTerminals(), n, raw);
    return raw;
}

// The profile drop-downs of the user registration page name the profiles
// as the file's own network section does.
QStringList ProfileChoicesOf(const ParsedFile& file)
{
    // Slots are numbered from 1 and entry 0 is left blank. A file without a network section leaves
    // every name empty, and the choices are then built from that.
    UserRegTable::Profiles profiles{};
    if (const Section* network = file.section(Network))
        for (const auto& [key, value] : network->keys)
            for (int n = 1; n <= CIbStore::kProfiles; ++n)
                if (key == QStringLiteral("Profile%1").arg(n))
                    profiles[size_t(n)].name = value;
    return UserRegTable::ProfileChoices(profiles);
}

// Being secret depends on the section: "scode" is a user's code in the user section, while "TEL1
// scode" under port control is an ON/OFF setting and stays readable. A new key that holds a secret
// must be added here, or its value appears in the rows in clear.
bool IsSecret(int section, const QString& key)
{
    if (section == UserRegistration)
        return key == u"scode";
    return section == Network && key.startsWith(u"Profile") && key.endsWith(u" Pass");
}

// A key missing on one side is shown as empty; a secret as "****" when it
// is there at all.
QString Shown(const std::optional<QString>& value, bool secret)
{
    if (!value)
        return QString();
    // An empty secret stays empty, so setting a password for the first time reads as a change from
    // nothing to "****".
    return secret && !value->isEmpty() ? kMasked : *value;
}

using Keyed = std::vector<std::pair<QString, QString>>;

// The first line wins when a key is repeated. No value is kept apart from an empty one, which lets
// CompareKeys tell a missing key from "key=".
std::optional<QString> ValueOf(const Keyed& keys, const QString& key)
{
    for (const auto& [k, v] : keys)
        if (k == key)
            return v;
    return std::nullopt;
}

// Keys of both sides, those of the older first in its order, then the
// newer's own.
QStringList UnionOfKeys(const Keyed& a, const Keyed& b)
{
    // The contains test also drops repeats within one side, so a key yields at most one row.
    QStringList keys;
    for (const auto& kv : a)
        if (!keys.contains(kv.first))
            keys << kv.first;
    for (const auto& kv : b)
        if (!keys.contains(kv.first))
            keys << kv.first;
    return keys;
}

// Each side words its profile numbers with its own file's names. Renaming a profile therefore adds
// no row for the users that refer to it, since their numbers are still equal.
struct Sides {
    QStringList olderProfiles; // the profile drop-down's entries of each file
    QStringList newerProfiles;
};

// Adds a row for each key whose values differ. The section picks labels and secrets, and user is
// the slot to name in the field, or 0 for a section without slots.
void CompareKeys(int section, int user, const QString& page, const Keyed& older, const Keyed& newer, const Sides& sides,
                 std::vector<Row>& rows)
{
    for (const QString& key : UnionOfKeys(older, newer)) {
        const std::optional<QString> a = ValueOf(older, key);
        const std::optional<QString> b = ValueOf(newer, key);
        // The raw texts are compared, not what they mean: "1" and "01" differ, and so do a missing
        // key and one with an empty value.
        if (a == b)
            continue;
        const bool secret = IsSecret(section, key);
        QString field = section == UserRegistration ? Find(kUserLabels, key) : Label(section, key);
        // Find gives an empty string for a user key outside its table; Label has already fallen
        // back to the key by itself.
        if (field.isEmpty())
            field = key;
        // The slot goes into the field because one page covers all users: the code of slot 3 reads
        // "NO.3 CODE".
        if (user > 0)
            field = QStringLiteral("NO.%1 %2").arg(user).arg(field);
        const QString oldRaw = Shown(a, secret);
        QString newRaw = Shown(b, secret);
        // Two different secrets must not look alike: say that it changed.
        if (secret && oldRaw == newRaw)
            newRaw = kMasked + QStringLiteral(" (changed)");
        // ValueShown is given the unmasked value, so a secret must not reach it; its masked text
        // is used instead. A missing value stays empty rather than being looked up in a list.
        const auto worded = [&](const std::optional<QString>& value, const QString& raw, const QStringList& profiles) {
            return secret || !value ? raw : ValueShown(section, key, *value, profiles);
        };
        rows.push_back({section, user, page, field, worded(a, oldRaw, sides.olderProfiles),
                        worded(b, newRaw, sides.newerProfiles), oldRaw, newRaw});
    }
}

// The users of a [USER REGISTRATION] section by slot, each with its keys.
std::map<int, Keyed> UsersOf(const Section& s)
{
    std::map<int, Keyed> users;
    // Keys that stand before the first "User" line are gathered under slot 0, and so are those
    // after a "User" line whose value is not a number.
    int current = 0;
    for (const auto& [key, value] : s.keys) {
        if (key == u"User") {
            current = value.toInt();
            // Indexing creates the slot even when no keys follow, so a bare "User=3" still counts
            // as a present user.
            users[current];
            continue;
        }
        users[current].emplace_back(key, value);
    }
    return users;
}

// A slot held by both files is compared key by key; one held by a single file gives one row with
// its name, the other side left empty.
void CompareUsers(const Section& older, const Section& newer, const QString& page, const Sides& sides,
                  std::vector<Row>& rows)
{
    const std::map<int, Keyed> a = UsersOf(older);
    const std::map<int, Keyed> b = UsersOf(newer);
    // The map serves as a sorted set of the slots of both files, which puts the rows in ascending
    // slot order whatever order the files use.
    std::map<int, bool> numbers;
    for (const auto& kv : a)
        numbers[kv.first] = true;
    for (const auto& kv : b)
        numbers[kv.first] = true;
    for (const auto& [slot, unused] : numbers) {
        const auto ia = a.find(slot);
        const auto ib = b.find(slot);
        // The code is not looked up at all: the mask is written in its place, whether or not the
        // user has one.
        const auto nameOf = [](const Keyed& keys) {
            return QStringLiteral("%1 (CODE %2)")
                .arg(ValueOf(keys, QStringLiteral("name")).value_or(QString()), kMasked);
        };
        if (ia == a.end() || ib == b.end()) {
            const QString field = QStringLiteral("NO.%1").arg(slot);
            const QString oldShown = ia == a.end() ? QString() : nameOf(ia->second);
            const QString newShown = ib == b.end() ? QString() : nameOf(ib->second);
            rows.push_back({UserRegistration, slot, page, field, oldShown, newShown, oldShown, newShown});
            continue;
        }
        CompareKeys(UserRegistration, slot, page, ia->second, ib->second, sides, rows);
    }
}

// Copies the keys into the form UsersOf also produces, so that CompareKeys serves both whole
// sections and single users.
Keyed KeysOf(const Section& s)
{
    return Keyed(s.keys.begin(), s.keys.end());
}

} // namespace

// Returns nullptr when the section is absent. The pointer leads into the sections vector, so it is
// valid only while the ParsedFile lives and its vector is not changed.
const Section* ParsedFile::section(int code) const
{
    for (const Section& s : sections)
        if (s.code == code)
            return &s;
    return nullptr;
}

QString ModelName(char modelDigit)
{
    return modelDigit == '1' ? QStringLiteral("MERA-L1") : QStringLiteral("MERA-S1");
}

// The first line must be "[DATA VER]" and the second the version; after them come sections, each
// from its header to "[END]". On success error stays empty, which is what ok() tests.
ParsedFile Parse(QByteArrayView bytes)
{
    ParsedFile file;
    QList<QByteArray> lines = bytes.toByteArray().split('\n');
    // A closing line end leaves one empty piece after the split. Only that one is dropped: a
    // further blank line at the end is refused as a missing section header.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    // Files with CR LF and with plain LF both parse, and the stored lines carry no line end.
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const auto fail = [&file](qsizetype index, const QString& why) {
        file.error = QStringLiteral("line %1: %2").arg(index + 1).arg(why);
        file.sections.clear();
        return file;
    };
    if (lines.isEmpty() || lines[0] != "[DATA VER]")
        return fail(0, QStringLiteral("not a settings file (no [DATA VER])"));
    if (lines.size() < 2)
        return fail(1, QStringLiteral("no data version"));
    file.versionLine = lines[1];
    const qsizetype equals = file.versionLine.indexOf('=');
    const QString name = QString::fromLatin1(file.versionLine.left(equals));
    const QByteArray version = file.versionLine.mid(equals + 1);
    // The position in the list is the selection code itself, and -1 when the name is unknown. A
    // line without "=" is refused in the test below, so what was cut from it does not matter.
    file.selection = static_cast<int>(DataVersionNames().indexOf(name));
    if (equals < 0 || file.selection < 0 || (version != "V11.00" && version != "V01.00"))
        return fail(1, QStringLiteral("unknown data version \"%1\"").arg(QString::fromLatin1(file.versionLine)));
    // The digit after the V tells the model: "V11.00" gives '1' and "V01.00" gives '0'. The check
    // above guarantees that the character exists.
    file.modelDigit = version[1];
    // Null means that a header must come next; otherwise key lines are added to this section until
    // its "[END]".
    Section* current = nullptr;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (!current) {
            const int code = HeaderCode(line);
            if (code < 0)
                return fail(i, QStringLiteral("a section header was expected"));
            if (file.section(code))
                return fail(i, QStringLiteral("the section %1 comes twice").arg(QString::fromLatin1(line)));
            file.sections.push_back(Section{code, {}, {}});
            // Taken anew after each push_back, which may move the vector's elements and leave an
            // older pointer dangling.
            current = &file.sections.back();
            continue;
        }
        if (line == "[END]") {
            current = nullptr;
            continue;
        }
        // Only the first "=" splits the line, so a value may contain more of them. A header met
        // inside an open section has none, and so a forgotten "[END]" is usually reported here.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            return fail(i, QStringLiteral("a key line without \"=\""));
        current->lines << line;
        current->keys.append({QString::fromLatin1(line.left(eq)), QString::fromLatin1(line.mid(eq + 1))});
    }
    // The index is one past the last line, so the message names the line where "[END]" should have
    // stood.
    if (current)
        return fail(lines.size(), QStringLiteral("the last section has no [END]"));
    return file;
}

Result Compare(const ParsedFile& older, const ParsedFile& newer)
{
    Result result;
    if (!older.ok() || !newer.ok()) {
        // When both files are unreadable, the older one's error is reported.
        result.refusal = older.ok() ? newer.error : older.error;
        result.notice = Notice::SettingsFileUnreadable;
        return result;
    }
    if (older.modelDigit != newer.modelDigit) {
        result.notice = Notice::SettingsOtherModel;
        result.refusal = QStringLiteral("the settings are of a %1 and of a %2: they cannot be compared")
                             .arg(ModelName(older.modelDigit), ModelName(newer.modelDigit));
        return result;
    }
    // Built before the loop because the user section comes ahead of the network section that names
    // its profiles.
    const Sides sides{ProfileChoicesOf(older), ProfileChoicesOf(newer)};
    for (int code = Setup; code <= Option; ++code) {
        const Section* a = older.section(code);
        const Section* b = newer.section(code);
        const QString page = SelectionNames()[code];
        if (!a && !b)
            continue;
        // A section found in one file only gives a single row instead of one for each of its keys;
        // this is what comparing an ALL file with a one-section file mostly yields.
        if (!a || !b) {
            const QString oldShown = a ? QStringLiteral("present") : QStringLiteral("not in the file");
            const QString newShown = b ? QStringLiteral("present") : QStringLiteral("not in the file");
            result.rows.push_back({code, 0, page, QStringLiteral("(section)"), oldShown, newShown, oldShown, newShown});
            continue;
        }
        if (code == UserRegistration) {
            CompareUsers(*a, *b, page, sides, result.rows);
            continue;
        }
        if (code != Network) {
            CompareKeys(code, 0, page, KeysOf(*a), KeysOf(*b), sides, result.rows);
            continue;
        }
        // The network rows carry the sub-page they belong to.
        const Keyed ka = KeysOf(*a);
        const Keyed kb = KeysOf(*b);
        std::vector<Row> rows;
        CompareKeys(code, 0, page, ka, kb, sides, rows);
        for (Row& row : rows) {
            // The field can stand in for the key here because Label returns network keys
            // unchanged. Giving them labels would break this choice of sub-page.
            row.page = NetworkPage(row.field);
            result.rows.push_back(row);
        }
    }
    return result;
}

// Works from the unmasked value and does no masking itself, so callers must keep secrets away from
// it. The number is worked out once, and text values simply have none.
QString ValueShown(int section, const QString& key, const QString& value, const QStringList& profileChoices)
{
    using namespace SettingsTexts;
    const std::optional<int> n = Number(value);
    switch (section) {
    case Setup:
        if (key == u"mon")
            return Entry(Months(), Shifted(n, -1), value);
        if (key == u"day")
            return Entry(Days(), Shifted(n, -1), value);
        if (key == u"df")
            return LocalTimeShown(n, value);
        if (key == u"led")
            return Entry(OnOff(), OnOffIndex(n), value);
        if (key == u"tracking")
            return TrackingShown(n, value);
        return value;
    case PortControl:
        return PortControlShown(key, n, value);
    case Port:
        return PortShown(key, n, value);
    case UserRegistration:
        // The number indexes the choices directly, without a shift, and the caller must pass the
        // choices of the file the value came from.
        if (key == u"stdprf" || key == u"strprf")
            return Entry(profileChoices, n, value);
        // Only 0 and 1 have a wording; any other value stays as the file has it.
        if (key == u"multi")
            return n == 1 || n == 0 ? UserRegTable::MultiText(n == 1) : value;
        return value;
    case AutoDisconnect:
        return key == u"StandardType" ? Entry(StandardModes(), n, value) : value;
    case Network:
        return key.startsWith(u"Profile") && key.endsWith(u" APN sel") ? Entry(ApnModes(), n, value) : value;
    case Option:
        return OptionShown(key, n, value);
    default:
        return value;
    }
}

QString RowText(const Row& row)
{
    // The four texts go into one arg call, which fills all places in a single pass, so a "%1"
    // inside a user's name is not taken for a place to fill.
    return QStringLiteral("%1 | %2: %3 -> %4")
        .arg(row.page, row.field, row.oldValue.isEmpty() ? QStringLiteral("-") : row.oldValue,
             row.newValue.isEmpty() ? QStringLiteral("-") : row.newValue);
}

} // namespace SettingsDiff
