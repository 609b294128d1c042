#include "transfer/SettingsFileReader.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "transfer/SettingsFile.h"
#include "util/ParseUtils.h"

#include <limits>
#include <span>

// ---- Pending values: filled by the key lines, sent at the section's "[END]" ----

namespace {

using Ipv4Octets = CIbStore::Ipv4Octets;

// Bits of the keys a section has read since its header.
using KeyMask = quint32;

template <std::size_t N> struct NumberSection {
    std::array<int, N> values{};
    KeyMask seen = 0;
};

struct PendingUser {
    bool present = false;
    QString name;
    QString code;
    int standardProfile = 0;
    int streamingProfile = 0;
    int multi = 0;
};

struct PendingUsers {
    std::array<PendingUser, CIbStore::kUserSlots + 1> entries{}; // by number 1..50
    int current = 0;
};

struct PendingPort {
    std::array<QString, 4> msns; // VOICE, AUDIO, UDI, RDI
    std::array<int, 14> values{};
    KeyMask seen = 0;
};

struct PendingOption {
    std::array<int, 24> values{};
    std::array<QString, 2> dialNumbers;
};

struct PendingAca {
    bool enabled = false;
    Ipv4Octets address{};
    int count = 1;
    int service = 1;
    int profile = 1;
};

struct PendingAla {
    int profile = 0; // 0 disabled
    Ipv4Octets address{};
    bool serviceFlag = false;
    int desiredCode = 0;
    int minimumCode = 0;
};

struct PendingNetwork {
    std::array<CIbStore::Profile, CIbStore::kProfiles + 1> profiles{};
    std::array<PendingAca, CIbStore::kAcaEntries + 1> aca{};
    std::array<PendingAla, CIbStore::kAlaEntries + 1> ala{};
    std::array<PacketFilter, CCmStore::kPacketFilters + 1> filters{};
};

} // namespace

struct PendingSettings {
    NumberSection<6> setup;
    NumberSection<14> portControl;
    PendingPort port;
    PendingUsers users;
    NumberSection<7> autoDisconnect;
    PendingOption option;
    PendingNetwork network;
};

namespace {

// ---- Line helpers ----

enum SectionCode : int {
    CodeEnd = 0,
    CodeDataVersion = 8,
    CodeOther = -1,
};

constexpr qsizetype kPieceLength = 127;

// The section code of a whole line: 0 "[END]", 1..7 a section header, 8
// "[DATA VER]", -1 anything else ("[OPTION]" too on a terminal that is not
// a MERA-L1).
int ClassifyLine(QStringView line, int model)
{
    if (line == u"[END]")
        return CodeEnd;
    if (line == u"[DATA VER]")
        return CodeDataVersion;
    const QStringList& names = SettingsFile::SelectionNames();
    for (int code = SettingsFile::Setup; code <= SettingsFile::Option; ++code) {
        if (line.size() == names[code].size() + 2 && line.startsWith(u'[') && line.endsWith(u']') &&
            line.mid(1, line.size() - 2) == names[code]) {
            if (code == SettingsFile::Option && model != ModelMeraL1)
                return CodeOther;
            return code;
        }
    }
    return CodeOther;
}

// Splits at the first '=': values may hold '=', keys may not.
bool SplitKeyValue(QStringView line, QStringView& key, QStringView& value)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    key = line.left(equals);
    value = line.mid(equals + 1);
    return true;
}

bool IsCSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// A decimal number read the way the C library does: leading white space and
// a sign accepted, reading stops at the first non-digit, no digits give 0.
// Out-of-range numbers saturate at the 32-bit limits instead of overflowing.
int CNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr qint64 kLimit = qint64(std::numeric_limits<int>::max()) + 1;
    const qint64 magnitude = ParseUtils::LeadingDecimal(QStringView(text).sliced(i), kLimit);
    if (negative)
        return static_cast<int>(-magnitude);
    return static_cast<int>(std::min(magnitude, kLimit - 1));
}

// The width a pending value is stored in; the low bits are kept.
enum class Width { U8, S8, U16, S16, I32 };

int Stored(int value, Width width)
{
    const auto bits = static_cast<quint32>(value);
    switch (width) {
    case Width::U8:
        return static_cast<quint8>(bits);
    case Width::S8:
        return static_cast<qint8>(static_cast<quint8>(bits));
    case Width::U16:
        return static_cast<quint16>(bits);
    case Width::S16:
        return static_cast<qint16>(static_cast<quint16>(bits));
    case Width::I32:
        break;
    }
    return value;
}

int Octet(QStringView value)
{
    return Stored(CNumber(value), Width::U8);
}

// ((value - 1) mod 5) + 1 with the C remainder, so 0 stays 0; 8 bits.
int ProfileNumber(QStringView value)
{
    const qint64 number = CNumber(value);
    return Stored(static_cast<int>((number - 1) % 5 + 1), Width::U8);
}

// A text value goes into a comma-separated board command inside a quoted
// parameter: a comma would shift the fields after it, a quote or a control
// character would end the parameter. Such a value is refused.
bool TextFitsCommand(QStringView value)
{
    for (QChar c : value) {
        if (c == u',' || c == u'"' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

struct NumberKey {
    QStringView name;
    Width width;
};

int FindKey(std::span<const NumberKey> keys, QStringView key)
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].name == key)
            return static_cast<int>(i);
    }
    return -1;
}

KeyMask AllKeys(std::size_t count)
{
    return (KeyMask(1) << count) - 1;
}

// The key is one of the table's: stores its number and marks it read.
template <std::size_t N>
bool TakeNumberKey(std::span<const NumberKey> keys, std::array<int, N>& values, KeyMask& seen, QStringView key,
                   QStringView value)
{
    const int index = FindKey(keys, key);
    if (index < 0)
        return false;
    values[index] = Stored(CNumber(value), keys[index].width);
    seen |= KeyMask(1) << index;
    return true;
}

// ---- Section parsers ----

struct SectionContext {
    ISettingsImportTarget& target;
    CCmStore& cmStore;
    CIbStore& ibStore;
    PendingSettings& pending;
    bool& committed;
    bool& systemRebootNeeded;
};

enum LineResult : int { LineError = -1, SectionEnded = 0, LineTaken = 1 };

using KeyHandler = LineResult (*)(SectionContext&, QStringView key, QStringView value);
using EndHandler = bool (*)(SectionContext&);

// Common to every section: "[END]" sends the section (an end handler that
// finds the section incomplete makes it an error), any other header is an
// error, so is a line without '='; the key handler takes the rest.
int ParseSectionLine(SectionContext& ctx, QStringView line, KeyHandler onKey, EndHandler onEnd)
{
    const int code = ClassifyLine(line, ctx.cmStore.model);
    if (code == CodeEnd)
        return onEnd(ctx) ? SectionEnded : LineError;
    if (code != CodeOther)
        return LineError;
    QStringView key;
    QStringView value;
    if (!SplitKeyValue(line, key, value))
        return LineError;
    return onKey(ctx, key, value);
}

// [SETUP]

constexpr NumberKey kSetupKeys[] = {
    {u"year", Width::I32}, {u"mon", Width::U8},  {u"day", Width::U8},
    {u"df", Width::S8},    {u"led", Width::I32}, {u"tracking", Width::I32},
};
enum SetupKey { Year, Month, Day, Offset, Led, Tracking };

LineResult SetupKeyLine(SectionContext& ctx, QStringView key, QStringView value)
{
    auto& s = ctx.pending.setup;
    return TakeNumberKey(kSetupKeys, s.values, s.seen, key, value) ? LineTaken : LineError;
}

// The SETUP, PORT CONTROL and PORT headers reset nothing and the file written
// by the export holds every key: a section lacking one is refused rather
// than sending a value the file never gave.
bool SetupEnd(SectionContext& ctx)
{
    auto& s = ctx.pending.setup;
    if (s.seen != AllKeys(std::size(kSetupKeys)))
        return false;
    const auto& v = s.values;
    ctx.target.SetSetup(v[Year], v[Month], v[Day], v[Offset], v[Led] != 0);
    ctx.target.SetTracking(v[Tracking]);
    ctx.committed = true;
    ctx.systemRebootNeeded = true;
    return true;
}

int ParseSetupLine(SectionContext& ctx, QStringView line)
{
    return ParseSectionLine(ctx, line, SetupKeyLine, SetupEnd);
}

// [PORT CONTROL]

constexpr NumberKey kPortControlKeys[] = {
    {u"handset scode", Width::U8},
    {u"handset volume", Width::U8},
    {u"handset call request", Width::U8},
    {u"handset call reception", Width::U8},
    {u"TEL1 type", Width::U8},
    {u"TEL1 scode", Width::U8},
    {u"TEL1 volume", Width::U8},
    {u"TEL1 call request", Width::U8},
    {u"TEL1 call reception", Width::U8},
    {u"TEL2 type", Width::U8},
    {u"TEL2 scode", Width::U8},
    {u"TEL2 volume", Width::U8},
    {u"TEL2 call request", Width::U8},
    {u"TEL2 call reception", Width::U8},
};

LineResult PortControlKeyLine(SectionContext& ctx, QStringView key, QStringView value)
{
    auto& s = ctx.pending.portControl;
    return TakeNumberKey(kPortControlKeys, s.values, s.seen, key, value) ? LineTaken : LineError;
}

// From the pending values at first: type (TEL only), secret code, volume,
// call request, call reception.
CPortOptionGroup PortGroup(const int* v, bool withType)
{
    CPortOptionGroup group;
    if (withType) {
        group.type = *v == CPortOptionGroup::Both ? CPortOptionGroup::Both : (*v & 1);
        ++v;
    }
    group.secretCode = v[0] != 0 ? 1 : 0;
    group.volume = v[1] != 0 ? 1 : 0;
    group.callRequest = v[2] != 0 ? 1 : 0;
    group.callReception = v[3] & 0x07;
    return group;
}

bool PortControlEnd(SectionContext& ctx)
{
    auto& s = ctx.pending.portControl;
    if (s.seen != AllKeys(std::size(kPortControlKeys)))
        return false;
    ctx.target.SetPortControl(PortGroup(&s.values[0], false), PortGroup(&s.values[4], true),
                              PortGroup(&s.values[9], true));
    ctx.committed = true;
    return true;
}

int ParsePortControlLine(SectionContext& ctx, QStringView line)
{
    return ParseSectionLine(ctx, line, PortControlKeyLine, PortControlEnd);
}

// [PORT]

constexpr QStringView kMsnKeys[] = {u"vmsn", u"amsn", u"umsn", u"rmsn"};
constexpr qsizetype kMsnLength = 16;
constexpr NumberKey kPortKeys[] = {
    {u"backlight", Width::U8}, {u"dimmer", Width::U8},  {u"ringvol", Width::U8}, {u"voicevol", Width::U8},
    {u"ringtype", Width::U8},  {u"click", Width::U8},   {u"cmip1", Width::U8},   {u"cmip2", Width::U8},
    {u"cmip3", Width::U8},     {u"cmip4", Width::U8},   {u"maskpfx", Width::U8}, {u"dhcp", Width::U8},
    {u"dhcpbase", Width::U8},  {u"dhcpcnt", Width::U8},
};
enum PortKey {
    Backlight,
    Dimmer,
    RingVol,
    VoiceVol,
    RingType,
    Click,
    Cmip1,
    Cmip2,
    Cmip3,
    Cmip4,
    MaskPfx,
    Dhcp,
    DhcpBase,
    DhcpCount
};
constexpr int kMsnSeenShift = static_cast<int>(std::size(kPortKeys));

LineResult PortKeyLine(SectionContext& ctx, QStringView key, QStringView value)
{
    auto& p = ctx.pending.port;
    for (std::size_t i = 0; i < std::size(kMsnKeys); ++i) {
        if (key != kMsnKeys[i])
            continue;
        if (value.size() > kMsnLength || !TextFitsCommand(value))
            return LineError;
        p.msns[i] = value.toString();
        p.seen |= KeyMask(1) << (kMsnSeenShift + i);
        return LineTaken;
    }
    return TakeNumberKey(kPortKeys, p.values, p.seen, key, value) ? LineTaken : LineError;
}

bool PortEnd(SectionContext& ctx)
{
    auto& p = ctx.pending.port;
    if (p.seen != AllKeys(std::size(kPortKeys) + std::size(kMsnKeys)))
        return false;
    const auto& v = p.values;
    ctx.target.SetHandset(v[Backlight], v[Dimmer], v[VoiceVol], v[RingVol], v[RingType], v[Click] != 0);
    ctx.target.SetEthernet(v[Cmip1], v[Cmip2], v[Cmip3], v[Cmip4], v[MaskPfx], v[Dhcp] != 0, v[DhcpBase], v[DhcpCount]);
    ctx.target.SetIsdnMsn(p.msns[0], p.msns[1], p.msns[2], p.msns[3]);
    ctx.committed = true;
    ctx.systemRebootNeeded = true;
    return true;
}

int ParsePortLine(SectionContext& ctx, QStringView line)
{
    return ParseSectionLine(ctx, line, PortKeyLine, PortEnd);
}

// [USER REGISTRATION]

constexpr qsizetype kUserNameLength = 10;
constexpr qsizetype kUserCodeLength = 4;

void UserRegHeader(SectionContext& ctx)
{
    ctx.pending.users = PendingUsers{};
    ctx.target.ClearUsers();
    ctx.committed = true;
}

LineResult UserRegKeyLine(SectionContext& ctx, QStringView key, QStringView value)
{
    PendingUsers& users = ctx.pending.users;
    if (key == u"User") {
        users.current = CNumber(value);
        return users.current >= 1 && users.current <= CIbStore::kUserSlots ? LineTaken : LineError;
    }
    if (users.current < 1 || users.current > CIbStore::kUserSlots)
        return LineError;
    PendingUser& user = users.entries[users.current];
    if (key == u"name") {
        if (value.size() > kUserNameLength || !TextFitsCommand(value))
            return LineError;
        user.name = value.toString();
    } else if (key == u"scode") {
        if (value.size() != kUserCodeLength || !TextFitsCommand(value))
            return LineError;
        user.code = value.toString();
        user.present = true;
    } else if (key == u"stdprf" || key == u"strprf" || key == u"multi") {
        if (value.size() != 1)
            return LineError;
        if (key == u"multi")
            user.multi = CNumber(value);
        else
            (key == u"stdprf" ? user.standardProfile : user.streamingProfile) = Stored(CNumber(value), Width::U8);
    } else {
        return LineError;
    }
    return LineTaken;
}

bool UserRegEnd(SectionContext& ctx)
{
    for (int n = 1; n <= CIbStore::kUserSlots; ++n) {
        const PendingUser& user = ctx.pending.users.entries[n];
        if (user.present)
            ctx.target.SetUser(n, user.name, user.code, user.standardProfile, user.streamingProfile, user.multi != 0);
    }
    ctx.committed = true;
    return true;
}

int ParseUserRegLine(SectionContext& ctx, QStringView line)
{
    return ParseSectionLine(ctx, line, UserRegKeyLine, UserRegEnd);
}

// [AUTO DISCONNECT]

constexpr NumberKey kAutoDisconnectKeys[] = {
    {u"Handset", Width::U8},   {u"TEL1", Width::U8},         {u"TEL2", Width::U8},     {u"ISDN", Width::U8},
    {u"Streaming", Width::U8}, {u"StandardType", Width::U8}, {u"Standard", Width::U8},
};

void AutoDisconnectHeader(SectionContext& ctx)
{
    ctx.pending.autoDisconnect = {};
}

LineResult AutoDisconnectKeyLine(SectionContext& ctx, QStringView key, QStringView value)
{
    auto& s = ctx.pending.autoDisconnect;
    return TakeNumberKey(kAutoDisconnectKeys, s.values, s.seen, key, value) ? LineTaken : LineError;
}

bool AutoDisconnectEnd(SectionContext& ctx)
{
    const auto& v = ctx.pending.autoDisconnect.values;
    ctx.target.SetAutoDisconnect({v[0], v[1], v[2], v[3], v[4]}, v[5], v[6]);
    ctx.committed = true;
    return true;
}

int ParseAutoDisconnectLine(SectionContext& ctx, QStringView line)
{
    return ParseSectionLine(ctx, line, AutoDisconnectKeyLine, AutoDisconnectEnd);
}

// [OPTION]

constexpr NumberKey kOptionKeys[] = {
    {u"TEL3", Width::U8},    {u"TEL4", Width::U8},    {u"TEL5", Width::U8},    {u"TEL6", Width::U8},
    {u"AD3", Width::U8},     {u"AD4", Width::U8},     {u"AD5", Width::U8},     {u"AD6", Width::U8},
    {u"BUZZER1", Width::U8}, {u"BUZZER2", Width::U8}, {u"BUZZER3", Width::U8}, {u"BUZZER4", Width::U8},
    {u"GPS", Width::U8},     {u"VDR", Width::U8},     {u"IP1", Width::U8},     {u"IP2", Width::U8},
    {u"IP3", Width::U8},     {u"IP4", Width::U8},     {u"MASK1", Width::U8},   {u"MASK2", Width::U8},
    {u"MASK3", Width::U8},   {u"MASK4", Width::U8},   {u"BUTTON1", Width::U8}, {u"BUTTON2", Width::U8},
};
enum OptionKey { Tel3 = 0, Ad3 = 4, Buzzer1 = 8, Gps = 12, Vdr = 13, Ip1 = 14, Mask1 = 18, Button1 = 22, Button2 };
constexpr QStringView kDialNumberKeys[] = {u"NO1", u"NO2"};
constexpr qsizetype kDialNumberLength = 23;

void OptionHeader(SectionContext& ctx)
{
    ctx.pending.option = {};
}

LineResult OptionKeyLine(SectionContext& ctx, QStringView key, QStringView value)
{
    PendingOption& o = ctx.pending.option;
    for (std::size_t i = 0; i < std::size(kDialNumberKeys); ++i) {
        if (key != kDialNumberKeys[i])
            continue;
        if (value.size() > kDialNumberLength || !TextFitsCommand(value))
            return LineError;
        o.dialNumbers[i] = value.toString();
        return LineTaken;
    }
    KeyMask unused = 0;
    return TakeNumberKey(kOptionKeys, o.values, unused, key, value) ? LineTaken : LineError;
}

// The prefix length of a netmask given as four octets, the first most
// significant. The first octet is never examined; a mask that is not a
// contiguous prefix of 8..30 bits gives 24.
int PrefixLength(int mask1, int mask2, int mask3, int mask4)
{
    constexpr int kDefault = 24;
    const quint32 mask = (quint32(quint8(mask1)) << 24) | (quint32(quint8(mask2)) << 16) |
                         (quint32(quint8(mask3)) << 8) | quint32(quint8(mask4));
    int prefix = -1;
    for (int position = 8; position < 32; ++position) {
        const bool set = (mask >> (31 - position)) & 1U;
        if (!set && prefix < 0)
            prefix = position;
        else if (set && prefix >= 0)
            return kDefault;
    }
    if (prefix < 8 || prefix > 30)
        return kDefault;
    return prefix;
}

bool OptionEnd(SectionContext& ctx)
{
    const PendingOption& o = ctx.pending.option;
    const auto& v = o.values;
    std::array<CPortOptionGroup, 4> ports;
    std::array<int, 4> minutes{};
    std::array<quint8, 4> buzzers{};
    for (int i = 0; i < 4; ++i) {
        ports[i] = CPortOptionGroup::FromPortByte(static_cast<quint8>(v[Tel3 + i]));
        minutes[i] = v[Ad3 + i];
        buzzers[i] = static_cast<quint8>(v[Buzzer1 + i]);
    }
    ctx.target.SetOptionTel(ports, minutes);
    ctx.target.SetOptionBuzzer(buzzers);
    ctx.target.SetOptionButton(v[Button1], o.dialNumbers[0], v[Button2], o.dialNumbers[1]);
    ctx.target.SetOptionGps(v[Gps]);
    ctx.target.SetOptionDiagnostic(v[Vdr]);
    ctx.target.SetOptionIp(v[Ip1], v[Ip1 + 1], v[Ip1 + 2], v[Ip1 + 3],
                           PrefixLength(v[Mask1], v[Mask1 + 1], v[Mask1 + 2], v[Mask1 + 3]));
    ctx.committed = true;
    ctx.systemRebootNeeded = true;
    return true;
}

int ParseOptionLine(SectionContext& ctx, QStringView line)
{
    return ParseSectionLine(ctx, line, OptionKeyLine, OptionEnd);
}

// [NETWORK]

void NetworkHeader(SectionContext& ctx)
{
    PendingNetwork& n = ctx.pending.network;
    n = PendingNetwork{};
    for (int i = 1; i <= CCmStore::kPacketFilters; ++i) {
        n.filters[i].priority = i;
        n.filters[i].protocol = 0;
    }
}

// The entry number right after the key's prefix (one or two characters);
// the sub-key is the rest of the key.
int EntryNumber(QStringView key, qsizetype prefixLength, qsizetype digits, QStringView& subKey)
{
    subKey = key.size() > prefixLength + digits ? key.mid(prefixLength + digits) : QStringView();
    return CNumber(key.mid(prefixLength, std::min(digits, key.size() - prefixLength)));
}

void SetOctet(Ipv4Octets& octets, QStringView subKey, QStringView name, QStringView value, bool& taken)
{
    // name is " IP" and the like; the sub-key names octet 1..4 after it.
    if (taken || subKey.size() != name.size() + 1 || !subKey.startsWith(name))
        return;
    const QChar digit = subKey.back();
    if (digit < u'1' || digit > u'4')
        return;
    octets[digit.unicode() - u'1'] = static_cast<quint8>(Octet(value));
    taken = true;
}

LineResult ProfileKey(SectionContext& ctx, QStringView key, QStringView value)
{
    QStringView sub;
    const int n = EntryNumber(key, 7, 1, sub);
    if (n < 1 || n > CIbStore::kProfiles)
        return LineError;
    CIbStore::Profile& p = ctx.pending.network.profiles[n];
    const auto text = [&](QString& field, qsizetype length) {
        if (!TextFitsCommand(value))
            return LineError;
        field = value.left(length).toString();
        return LineTaken;
    };
    if (sub.isEmpty())
        return text(p.name, 10);
    if (sub == u" APN sel") {
        // The whole number modulo 3, before any cut to 8 bits (256 selects
        // type 1); a negative number's remainder is taken upwards (-1 gives 2)
        // so that the type is always 0..2.
        p.apnType = (CNumber(value) % 3 + 3) % 3;
        return LineTaken;
    }
    if (sub == u" APN")
        return text(p.apn, CIbStore::kApnLength);
    if (sub == u" User")
        return text(p.userName, 20);
    if (sub == u" Pass")
        return text(p.password, 20);
    bool taken = false;
    SetOctet(p.address, sub, u" Global IP", value, taken);
    if (!taken)
        return LineError;
    p.staticAddress = true;
    return LineTaken;
}

LineResult PdaKey(SectionContext& ctx, QStringView key, QStringView value)
{
    QStringView sub;
    const int n = EntryNumber(key, 3, 1, sub);
    if (n < 1 || n > CIbStore::kAcaEntries)
        return LineError;
    PendingAca& a = ctx.pending.network.aca[n];
    bool taken = false;
    SetOctet(a.address, sub, u" IP", value, taken);
    if (sub.isEmpty())
        a.enabled = value == u"enable";
    else if (sub == u" Count")
        a.count = Octet(value);
    else if (sub == u" Service")
        a.service = 1; // only the standard service can be activated by packet detection
    else if (sub == u" Profile")
        a.profile = ProfileNumber(value);
    return LineTaken; // other sub-keys are ignored
}

LineResult AlaKey(SectionContext& ctx, QStringView key, QStringView value)
{
    QStringView sub;
    const int n = EntryNumber(key, 3, 1, sub);
    if (n < 1 || n > CIbStore::kAlaEntries)
        return LineTaken; // ignored
    PendingAla& a = ctx.pending.network.ala[n];
    bool taken = false;
    SetOctet(a.address, sub, u" IP", value, taken);
    if (taken)
        return LineTaken;
    if (sub.isEmpty()) {
        a.profile = value == u"enable" ? 1 : 0;
    } else if (sub == u" Profile") {
        a.profile = ProfileNumber(value);
    } else if (sub == u" Service" || sub == u" Desired rate" || sub == u" Minimum rate") {
        // An imported entry is always a standard one.
        a.serviceFlag = false;
        a.desiredCode = 0;
        a.minimumCode = 0;
    } else {
        return LineError;
    }
    return LineTaken;
}

struct FilterField {
    QStringView name;
    Width width;
    void (*store)(PacketFilter&, int);
};

void SetAddressOctet(quint32& address, int octet, int value)
{
    const int shift = 24 - 8 * octet;
    address = (address & ~(0xFFU << shift)) | (quint32(quint8(value)) << shift);
}

// The held rule keeps its action as "stored" and its direction as "action"
// (the module's parameters 9, negated, and 3).
constexpr FilterField kFilterFields[] = {
    {u" Act", Width::U8, [](PacketFilter& f, int v) { f.stored = v != 0; }},
    {u" Pri", Width::U8, [](PacketFilter& f, int v) { f.priority = v; }},
    {u" Dir", Width::U8, [](PacketFilter& f, int v) { f.action = v; }},
    {u" PNo", Width::S16, [](PacketFilter& f, int v) { f.protocol = v; }},
    {u" Lo", Width::U16, [](PacketFilter& f, int v) { f.port1Low = v; }},
    {u" Hi", Width::U16, [](PacketFilter& f, int v) { f.port1High = v; }},
    {u" Los", Width::U16, [](PacketFilter& f, int v) { f.port2Low = v; }},
    {u" His", Width::U16, [](PacketFilter& f, int v) { f.port2High = v; }},
    {u" Dip1", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address1, 0, v); }},
    {u" Dip2", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address1, 1, v); }},
    {u" Dip3", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address1, 2, v); }},
    {u" Dip4", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address1, 3, v); }},
    {u" Sip1", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address2, 0, v); }},
    {u" Sip2", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address2, 1, v); }},
    {u" Sip3", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address2, 2, v); }},
    {u" Sip4", Width::U8, [](PacketFilter& f, int v) { SetAddressOctet(f.address2, 3, v); }},
};

struct WildcardKey {
    QStringView name;
    quint32 FilterWildcards::*word;
};

constexpr WildcardKey kWildcardKeys[] = {
    {u" PAll", &FilterWildcards::ports1},
    {u" PAlls", &FilterWildcards::ports2},
    {u" SipAll", &FilterWildcards::address2},
    {u" DipAll", &FilterWildcards::address1},
};

LineResult FilterKey(SectionContext& ctx, QStringView key, QStringView value)
{
    QStringView sub;
    const int n = EntryNumber(key, 6, 2, sub);
    if (n < 1 || n > CCmStore::kPacketFilters)
        return LineTaken; // ignored
    PacketFilter& f = ctx.pending.network.filters[n];
    if (sub.isEmpty()) {
        f.present = value == u"enable";
        return LineTaken;
    }
    for (const FilterField& field : kFilterFields) {
        if (sub == field.name) {
            field.store(f, Stored(CNumber(value), field.width));
            return LineTaken;
        }
    }
    for (const WildcardKey& any : kWildcardKeys) {
        if (sub != any.name)
            continue;
        quint32& word = ctx.cmStore.filterWildcards.*any.word;
        const quint32 bit = 1U << (n - 1);
        word = CNumber(value) == 1 ? (word | bit) : (word & ~bit);
        return LineTaken;
    }
    return LineError;
}

LineResult NetworkKeyLine(SectionContext& ctx, QStringView key, QStringView value)
{
    if (key.startsWith(u"Profile"))
        return ProfileKey(ctx, key, value);
    if (key.startsWith(u"PDA"))
        return PdaKey(ctx, key, value);
    if (key.startsWith(u"ALA"))
        return AlaKey(ctx, key, value);
    if (key.startsWith(u"Filter"))
        return FilterKey(ctx, key, value);
    return LineError;
}

bool NetworkEnd(SectionContext& ctx)
{
    PendingNetwork& n = ctx.pending.network;
    for (int i = 1; i <= CIbStore::kProfiles; ++i)
        ctx.target.SetProfile(i, n.profiles[i]);
    for (int i = 1; i <= CIbStore::kAcaEntries; ++i) {
        const PendingAca& a = n.aca[i];
        ctx.target.SetAca(i, a.enabled, a.address, a.count, a.service, a.profile);
    }
    for (int i = 1; i <= CIbStore::kAlaEntries; ++i) {
        const PendingAla& a = n.ala[i];
        if (a.profile >= 1 && a.profile <= CIbStore::kProfiles)
            ctx.target.SetAla(i, a.profile, a.address, std::nullopt, a.serviceFlag, a.desiredCode, a.minimumCode);
        else
            ctx.target.DisableAla(i);
    }
    ctx.target.WriteFilterSeries(n.filters);
    ctx.committed = true;
    ctx.systemRebootNeeded = true;
    return true;
}

int ParseNetworkLine(SectionContext& ctx, QStringView line)
{
    return ParseSectionLine(ctx, line, NetworkKeyLine, NetworkEnd);
}

// ---- Sections by code ----

struct SectionEntry {
    void (*header)(SectionContext&); // nullptr: the header resets nothing
    int (*parse)(SectionContext&, QStringView line);
};

void SetupHeader(SectionContext& ctx)
{
    ctx.pending.setup.seen = 0;
}

void PortControlHeader(SectionContext& ctx)
{
    ctx.pending.portControl.seen = 0;
}

void PortHeader(SectionContext& ctx)
{
    ctx.pending.port.seen = 0;
}

constexpr SectionEntry kSections[SettingsFile::kSelections] = {
    {nullptr, nullptr},
    {SetupHeader, ParseSetupLine},
    {PortControlHeader, ParsePortControlLine},
    {PortHeader, ParsePortLine},
    {UserRegHeader, ParseUserRegLine},
    {AutoDisconnectHeader, ParseAutoDisconnectLine},
    {NetworkHeader, ParseNetworkLine},
    {OptionHeader, ParseOptionLine},
};

// 0 accepted (also a line naming no data version), -1 version mismatch.
int CheckDataVersionLine(QStringView line, int model)
{
    const QStringList& names = SettingsFile::DataVersionNames();
    QString expected = QString::fromLatin1(SettingsFile::kVersionTemplate).left(6);
    const qsizetype v = expected.lastIndexOf(u'V');
    if (v >= 0 && v + 1 < expected.size())
        expected[v + 1] = QLatin1Char(SettingsFile::ModelDigit(model));
    for (const QString& name : names) {
        if (line.size() > name.size() && line.startsWith(name) && line[name.size()] == u'=' &&
            line.mid(name.size() + 1) != expected)
            return -1;
    }
    return 0;
}

// The file read as a text-mode stream (CR LF becomes LF) in pieces of at
// most 127 characters, each ending after its LF; every piece is cut at its
// first CR, LF and NUL.
template <typename Handler> void ForEachPiece(QByteArrayView bytes, Handler&& handle)
{
    QByteArray text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text += bytes[i];
    }
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && end - pos < kPieceLength && text[end] != '\n')
            ++end;
        if (end < text.size() && text[end] == '\n' && end - pos < kPieceLength)
            ++end;
        QByteArrayView piece = QByteArrayView(text).sliced(pos, end - pos);
        pos = end;
        qsizetype length = 0;
        while (length < piece.size() && piece[length] != '\r' && piece[length] != '\n' && piece[length] != '\0')
            ++length;
        if (!handle(QString::fromLatin1(piece.first(length))))
            return;
    }
}

} // namespace

CSettingsFileReader::CSettingsFileReader(ISettingsImportTarget& target, CCmStore& cmStore, CIbStore& ibStore)
    : m_target(target), m_cmStore(cmStore), m_ibStore(ibStore), m_pending(std::make_unique<PendingSettings>())
{
}

CSettingsFileReader::~CSettingsFileReader() = default;

void CSettingsFileReader::Read(QByteArrayView fileBytes)
{
    m_progress.clear();
    m_results.clear();
    m_committed = false;
    m_systemRebootNeeded = false;
    m_state = 0;
    m_expectDataVersion = true;
    ForEachPiece(fileBytes, [this](const QString& line) { return readLine(line); });
    if (m_state != 0)
        m_results << QStringLiteral("Model Error");
}

void CSettingsFileReader::stop(const QString& result, int state)
{
    m_results << result;
    m_state = state;
}

bool CSettingsFileReader::readLine(QStringView line)
{
    if (m_state == 0)
        return readBetweenSections(line);
    if (m_state == CodeDataVersion) {
        if (CheckDataVersionLine(line, m_cmStore.model) != 0) {
            stop(QStringLiteral("Data error"), 0);
            return false;
        }
        m_state = 0;
        return true;
    }
    SectionContext ctx{m_target, m_cmStore, m_ibStore, *m_pending, m_committed, m_systemRebootNeeded};
    const int result = kSections[m_state].parse(ctx, line);
    if (result == LineError) {
        stop(QStringLiteral("Data error"), 0);
        return false;
    }
    if (result == SectionEnded)
        m_state = 0;
    return true;
}

bool CSettingsFileReader::readBetweenSections(QStringView line)
{
    const int code = ClassifyLine(line, m_cmStore.model);
    if (m_expectDataVersion) {
        if (code != CodeDataVersion) {
            stop(QStringLiteral("Deta Version Error"), 0);
            return false;
        }
        m_expectDataVersion = false;
    }
    if (code == CodeEnd)
        return true;
    if (code == CodeOther) {
        stop(QStringLiteral("Format error"), -1);
        return false;
    }
    if (code == CodeDataVersion) {
        m_progress << QStringLiteral("[DATA VER]");
    } else {
        SectionContext ctx{m_target, m_cmStore, m_ibStore, *m_pending, m_committed, m_systemRebootNeeded};
        if (kSections[code].header)
            kSections[code].header(ctx);
        m_progress << QLatin1Char('[') + SettingsFile::SelectionNames()[code] + QLatin1Char(']');
    }
    m_state = code;
    return true;
}
