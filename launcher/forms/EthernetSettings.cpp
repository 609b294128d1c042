#include "EthernetSettings.h"

#include "util/ParseUtils.h"

#include <optional>

namespace {
constexpr int kMaxOctet = 255;
constexpr int kMinPrefix = 8;
constexpr int kMaxPrefix = 30;
constexpr int kMaxCount = 254;

// A non-empty run of digits worth at most 255.
std::optional<int> octetOf(const QString& text)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    const std::optional<qint64> value = ParseUtils::WholeDecimal(text, kMaxOctet + 1);
    if (!value || *value > kMaxOctet)
        return std::nullopt;
    return static_cast<int>(*value);
}

quint32 toAddress(const std::array<int, 4>& octets)
{
    return quint32(octets[0]) << 24 | quint32(octets[1]) << 16 | quint32(octets[2]) << 8 | quint32(octets[3]);
}

bool isPrivate(const std::array<int, 4>& ip)
{
    return ip[0] == 10 || (ip[0] == 172 && ip[1] >= 16 && ip[1] <= 31) || (ip[0] == 192 && ip[1] == 168);
}

// The prefix length of a run of ones followed only by zeros, with the first
// zero at bit 8..30 from the top; nothing for any other mask.
std::optional<int> prefixOf(quint32 mask)
{
    int prefix = 0;
    while (prefix < 32 && (mask & (0x80000000u >> prefix)))
        ++prefix;
    if (prefix < kMinPrefix || prefix > kMaxPrefix)
        return std::nullopt;
    const quint32 ones = ~quint32(0) << (32 - prefix);
    if (mask != ones)
        return std::nullopt;
    return prefix;
}

// The host part is neither the network (all zeros) nor the broadcast (all
// ones) address.
bool usableHost(quint32 address, quint32 mask)
{
    const quint32 host = address & ~mask;
    return host != 0 && host != ~mask;
}

bool sameNetwork(quint32 a, quint32 b, quint32 mask)
{
    return (a & mask) == (b & mask);
}
} // namespace

EthernetCheck CheckEthernetSettings(const EthernetInput& input)
{
    EthernetCheck refused;
    EthernetValues values;

    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int> octet = octetOf(input.ip[i]);
        if (!octet)
            return refused;
        values.address[i] = *octet;
    }
    std::array<int, 4> maskOctets{kMaxOctet, 0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<int> octet = octetOf(input.mask[i]);
        if (!octet)
            return refused;
        maskOctets[i + 1] = *octet;
    }
    values.dhcp = input.dhcpOn;
    if (values.dhcp) {
        const std::optional<int> base = octetOf(input.baseLast);
        const std::optional<int> count = octetOf(input.count);
        if (!base || !count)
            return refused;
        values.dhcpBase = *base;
        values.dhcpCount = *count;
    }

    if (!isPrivate(values.address))
        return refused;
    const quint32 mask = toAddress(maskOctets);
    const std::optional<int> prefix = prefixOf(mask);
    if (!prefix)
        return refused;
    values.prefixLength = *prefix;
    const quint32 ip = toAddress(values.address);
    if (!usableHost(ip, mask))
        return refused;

    if (values.dhcp) {
        if (values.dhcpCount < 1 || values.dhcpCount > kMaxCount || values.dhcpBase == 0 ||
            values.dhcpBase + values.dhcpCount > kMaxOctet)
            return refused;
        const quint32 firstThree = ip & 0xFFFFFF00u;
        const quint32 base = firstThree | quint32(values.dhcpBase);
        const quint32 last = firstThree | quint32(values.dhcpBase + values.dhcpCount - 1);
        if ((base & ~mask) == 0 || (last & ~mask) == ~mask)
            return refused;
        if (!sameNetwork(base, ip, mask) || !sameNetwork(last, ip, mask))
            return refused;
    }

    const EthernetValues& recorded = input.recorded;
    const bool unchanged =
        values.address == recorded.address && values.prefixLength == recorded.prefixLength &&
        values.dhcp == recorded.dhcp &&
        (!values.dhcp || (values.dhcpBase == recorded.dhcpBase && values.dhcpCount == recorded.dhcpCount));
    return {unchanged ? EthernetCheck::Unchanged : EthernetCheck::Send, values};
}

QString MaskOctetText(int prefixLength, int octet)
{
    if (octet <= 1)
        return QString::number(kMaxOctet);
    int value = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (8 * (octet - 1) + bit < prefixLength)
            value |= 0x80 >> bit;
    return QString::number(value);
}
