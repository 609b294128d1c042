#include "NetworkSettings.h"

#include "data/IbStore.h"
#include "forms/ConnectionSettings.h"
#include "util/ParseUtils.h"

namespace NetworkSettings {

namespace {
constexpr int kMaxOctet = 255;

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// A PDA octet: its leading number 0..255, where 0 counts only when written
// as "0" alone.
std::optional<quint8> pdaOctet(const QString& text)
{
    const int value = LeadingNumber(text);
    if (value < 0 || value > kMaxOctet || (value == 0 && text != u"0"))
        return std::nullopt;
    return quint8(value);
}

Octets octetsOf(quint32 address)
{
    return {quint8(address >> 24), quint8(address >> 16), quint8(address >> 8), quint8(address)};
}

bool hostPartUsable(quint32 address, quint32 hostMask)
{
    const quint32 host = address & hostMask;
    return host != 0 && host != hostMask;
}

// A whole text of decimal digits within [min, max].
std::optional<int> wholeDecimal(const QString& text, int min, int max)
{
    constexpr int kMaxDigits = 9;
    if (text.isEmpty() || text.size() > kMaxDigits)
        return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = text.toInt();
    if (value < min || value > max)
        return std::nullopt;
    return value;
}
} // namespace

QString ProfileListName(const CIbStore& ibStore, int number)
{
    const QString& name = ibStore.profiles[size_t(number)].name;
    return name.isEmpty() ? QStringLiteral("Profile %1").arg(number) : name;
}

bool AllProfilesValid(const CIbStore& ibStore)
{
    for (int n = 1; n <= kProfiles; ++n)
        if (!ibStore.profiles[size_t(n)].valid)
            return false;
    return true;
}

int LeadingNumber(const QString& text)
{
    // Anything past this is far out of every range the pages accept.
    constexpr qint64 kCeiling = 1'000'000'000;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qint64 value = ParseUtils::LeadingDecimal(QStringView(text).sliced(i), kCeiling);
    return int(negative ? -value : value);
}

// ---- Connection profiles ----

bool ProfileNameAllowed(const QString& name)
{
    if (name.startsWith(u' '))
        return false;
    for (QChar c : name)
        if (!isAsciiLetterOrDigit(c) && c != u' ' && c != u',' && c != u'-' && c != u'.')
            return false;
    return true;
}

std::optional<CIbStore::Profile> ProfileFromForm(const ProfileForm& form)
{
    CIbStore::Profile profile;
    profile.name = form.name.left(kNameChars);
    if (!ProfileNameAllowed(profile.name) || form.apnMode < ApnSimDefault || form.apnMode > ApnUser)
        return std::nullopt;
    profile.apnType = form.apnMode;
    if (form.apnMode == ApnUser)
        profile.apn = form.apn.left(kApnChars);
    profile.userName = form.user.left(kCredentialChars);
    profile.password = form.password.left(kCredentialChars);
    // The command's fields are separated by commas and the whole command
    // travels inside a quoted AT parameter: neither may come from a field.
    const auto fieldAllowed = [](const QString& text, int maxChars) {
        return ConnectionSettings::TextAllowed(text, maxChars) && !text.contains(u',');
    };
    if (!ConnectionSettings::TextAllowed(profile.apn, kApnChars) || !fieldAllowed(profile.userName, kCredentialChars) ||
        !fieldAllowed(profile.password, kCredentialChars))
        return std::nullopt;
    profile.staticAddress = form.ipMode == IpStatic;
    if (profile.staticAddress) {
        for (size_t i = 0; i < 4; ++i) {
            const int value = LeadingNumber(form.octets[i]);
            if (value < 0 || value > kMaxOctet)
                return std::nullopt;
            profile.address[i] = quint8(value);
        }
    }
    return profile;
}

// ---- Always activate ----

std::optional<Octets> AlaAddress(const OctetTexts& octets)
{
    const std::optional<quint32> address = ConnectionSettings::AddressOf(octets);
    if (!address || *address == 0 || *address == 0xFFFFFFFF)
        return std::nullopt;
    return octetsOf(*address);
}

// ---- Packet detection activate ----

quint32 AddressValue(const Octets& octets)
{
    return quint32(octets[0]) << 24 | quint32(octets[1]) << 16 | quint32(octets[2]) << 8 | octets[3];
}

bool IsPrivateAddress(quint32 address)
{
    const quint32 first = address >> 24;
    const quint32 second = (address >> 16) & 0xFF;
    if (first == 10)
        return hostPartUsable(address, 0x00FFFFFF);
    if ((first == 172 && second >= 16 && second <= 31) || (first == 192 && second == 168))
        return hostPartUsable(address, 0x0000FFFF);
    return false;
}

std::optional<AcaSettings> AcaSettingsFrom(const std::array<PdaRow, kPdaRows>& rows)
{
    AcaSettings settings;
    for (size_t r = 0; r < rows.size(); ++r) {
        const PdaRow& row = rows[r];
        AcaSetting& setting = settings[r];
        setting.entry = int(r) + 1;
        setting.serviceIndex = row.serviceIndex;
        if (!row.ticked)
            continue;
        for (size_t i = 0; i < 4; ++i) {
            const std::optional<quint8> octet = pdaOctet(row.octets[i]);
            if (!octet)
                return std::nullopt;
            setting.base[i] = *octet;
        }
        const int count = LeadingNumber(row.count);
        if (count < 1 || count > kMaxCount || setting.base[3] + count - 1 > kLastHostOctet)
            return std::nullopt;
        const quint32 base = AddressValue(setting.base);
        if (!IsPrivateAddress(base) || !IsPrivateAddress(base + quint32(count) - 1))
            return std::nullopt;
        if (row.profileIndex < 0 || row.profileIndex >= kProfiles)
            return std::nullopt;
        setting.enabled = true;
        setting.count = count;
        setting.profile = row.profileIndex + 1;
    }
    for (size_t a = 0; a < settings.size(); ++a) {
        for (size_t b = a + 1; b < settings.size(); ++b) {
            if (!settings[a].enabled || !settings[b].enabled)
                continue;
            const quint32 firstA = AddressValue(settings[a].base);
            const quint32 firstB = AddressValue(settings[b].base);
            const quint32 lastA = firstA + quint32(settings[a].count) - 1;
            const quint32 lastB = firstB + quint32(settings[b].count) - 1;
            if (firstA <= lastB && firstB <= lastA)
                return std::nullopt;
        }
    }
    return settings;
}

// ---- Packet filter ----

namespace {
constexpr int kMaxPriority = 255;
constexpr int kMaxProtocol = 255;
constexpr int kMaxPort = 65535;

struct PortSide {
    bool any = false;
    int low = 0;
    int high = 0;
};

// An empty side matches every port; one given value is the whole range.
std::optional<PortSide> portSide(const FilterEndpointForm& form)
{
    PortSide side;
    const bool hasLow = !form.portLow.isEmpty();
    const bool hasHigh = !form.portHigh.isEmpty();
    const std::optional<int> low = hasLow ? wholeDecimal(form.portLow, 0, kMaxPort) : std::nullopt;
    const std::optional<int> high = hasHigh ? wholeDecimal(form.portHigh, 0, kMaxPort) : std::nullopt;
    if ((hasLow && !low) || (hasHigh && !high))
        return std::nullopt;
    if (low && high) {
        side.low = qMin(*low, *high);
        side.high = qMax(*low, *high);
    } else if (low || high) {
        side.low = side.high = low ? *low : *high;
    } else {
        side.any = true;
    }
    return side;
}

std::optional<int> protocolOf(const FilterForm& form)
{
    switch (form.protocolChoice) {
    case ProtocolAll:
        return -1;
    case ProtocolTcp:
        return kTcp;
    case ProtocolUdp:
        return kUdp;
    case ProtocolIcmp:
        return kIcmp;
    case ProtocolSpecific:
        return wholeDecimal(form.protocolNumber, 1, kMaxProtocol);
    default:
        return std::nullopt;
    }
}

// The address of one side, 0 when it matches everything.
std::optional<quint32> addressOf(const FilterEndpointForm& form)
{
    if (form.anyAddress)
        return 0;
    return ConnectionSettings::AddressOf(form.octets);
}

QString portCell(bool any, int low, int high)
{
    if (any)
        return QStringLiteral("*");
    if (low == high)
        return QString::number(low);
    return QStringLiteral("%1-%2").arg(low).arg(high);
}

QString addressCell(bool any, quint32 address)
{
    if (any)
        return QStringLiteral("*");
    const Octets o = octetsOf(address);
    return QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]);
}

QString protocolCell(int protocol)
{
    switch (protocol) {
    case kIcmp:
        return QStringLiteral("ICMP");
    case kTcp:
        return QStringLiteral("TCP");
    case kUdp:
        return QStringLiteral("UDP");
    default:
        return protocol < 0 ? QStringLiteral("*") : QString::number(protocol);
    }
}
} // namespace

FilterCheck FilterFromForm(const FilterForm& form, const FilterTable& table)
{
    FilterCheck check;
    bool illegal = false;
    bool samePriority = false;
    FilterRule& rule = check.rule;
    PacketFilter& f = rule.filter;
    f.present = true;
    f.action = form.direction;
    f.stored = form.action != 0;

    // "0" is a priority only when written so: "00" or "" read as 0 too.
    const int priority = LeadingNumber(form.priority);
    if ((priority >= 1 && priority <= kMaxPriority) || form.priority == u"0") {
        f.priority = priority;
        for (int n = 1; n <= kFilters; ++n)
            if (n != form.number && table[size_t(n)].present && table[size_t(n)].priority == priority)
                samePriority = true;
    } else {
        illegal = true;
    }

    rule.destinationAny = form.destination.anyAddress;
    rule.sourceAny = form.source.anyAddress;
    const std::optional<quint32> destination = addressOf(form.destination);
    const std::optional<quint32> source = addressOf(form.source);
    illegal = illegal || !destination || !source;
    f.address1 = destination.value_or(0);
    f.address2 = source.value_or(0);

    const std::optional<int> protocol = protocolOf(form);
    illegal = illegal || !protocol;
    f.protocol = protocol.value_or(-1);

    if (!illegal && (f.protocol == kTcp || f.protocol == kUdp)) {
        const std::optional<PortSide> destinationPorts = portSide(form.destination);
        const std::optional<PortSide> sourcePorts = portSide(form.source);
        if (destinationPorts && sourcePorts) {
            rule.destinationPortsAny = destinationPorts->any;
            f.port1Low = destinationPorts->low;
            f.port1High = destinationPorts->high;
            rule.sourcePortsAny = sourcePorts->any;
            f.port2Low = sourcePorts->low;
            f.port2High = sourcePorts->high;
        } else {
            illegal = true;
        }
    }

    if (samePriority)
        check.refusal = FilterRefusal::SamePriority;
    else if (illegal)
        check.refusal = FilterRefusal::IllegalInput;
    return check;
}

QStringList FilterRowTexts(int number, const PacketFilter& filter, const FilterWildcards& wildcards)
{
    constexpr int kColumns = 9;
    QStringList cells{QString::number(number)};
    if (!filter.present) {
        while (cells.size() < kColumns)
            cells << QString();
        return cells;
    }
    if (filter.errors != 0) {
        while (cells.size() < kColumns)
            cells << QStringLiteral("-");
        return cells;
    }
    const quint32 bit = number >= 1 && number <= 32 ? 1u << (number - 1) : 0;
    const bool hasPorts = filter.protocol == kTcp || filter.protocol == kUdp;
    cells << QString::number(filter.priority) << (filter.stored ? QStringLiteral("Ignore") : QStringLiteral("Pass"))
          << (filter.action == 0 ? QStringLiteral("OUT") : QStringLiteral("IN")) << protocolCell(filter.protocol)
          << addressCell(wildcards.address1 & bit, filter.address1)
          << (hasPorts ? portCell(wildcards.ports1 & bit, filter.port1Low, filter.port1High) : QString())
          << addressCell(wildcards.address2 & bit, filter.address2)
          << (hasPorts ? portCell(wildcards.ports2 & bit, filter.port2Low, filter.port2High) : QString());
    return cells;
}
} // namespace NetworkSettings
