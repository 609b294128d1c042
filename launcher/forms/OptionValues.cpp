#include "OptionValues.h"

#include "util/ParseUtils.h"

namespace {
constexpr int kMaxOctet = 255;
constexpr int kMinPrefix = 8;
constexpr int kMaxPrefix = 30;
// Beyond every range checked here; a longer run of digits stops growing.
constexpr qint64 kBeyondRange = 1'000'000'000'000;

// The value an entry counts as: a complete decimal integer (optional sign)
// is its value, any other text 0.
qint64 countedValue(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    const qint64 value = ParseUtils::WholeDecimal(QStringView(text).sliced(i), kBeyondRange).value_or(0);
    return negative ? -value : value;
}

bool inRange(qint64 value, int least, int most)
{
    return value >= least && value <= most;
}

// A character that would change the command the dial number is a field of,
// or that the channel could not carry as typed.
bool breaksCommand(QChar c)
{
    return c == u',' || c == u'"' || c.unicode() < 0x20 || c.unicode() >= 0x7F;
}
} // namespace

std::optional<OptionTelValues> OptionTelValuesFrom(const OptionTelEntries& entries)
{
    OptionTelValues values;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const OptionTelEntry& e = entries[i];
        if (!inRange(e.typeIndex, 0, OptionTelEntry::kTypes - 1) || !inRange(e.secretCodeIndex, 0, 1) ||
            !inRange(e.volumeIndex, 0, 1) || !inRange(e.callRequestIndex, 0, 1) ||
            !inRange(e.callReceptionIndex, 0, OptionTelEntry::kReceptions - 1))
            return std::nullopt;
        if (e.minutesText.isEmpty())
            return std::nullopt;
        const qint64 minutes = countedValue(e.minutesText);
        if (!inRange(minutes, 0, OptionTelEntry::kMaxMinutes))
            return std::nullopt;
        CPortOptionGroup& port = values.ports[i];
        port.type = e.typeIndex;
        port.secretCode = e.secretCodeIndex == OptionTelEntry::kOn ? 1 : 0;
        port.volume = e.volumeIndex == OptionTelEntry::kHigh ? 1 : 0;
        port.callRequest = e.callRequestIndex == OptionTelEntry::kOn ? 1 : 0;
        port.callReception = e.callReceptionIndex;
        values.minutes[i] = int(minutes);
    }
    return values;
}

std::optional<QString> DialNumberToSend(const QString& typed)
{
    if (typed.isEmpty())
        return std::nullopt;
    const QChar first = typed.front();
    if (first != u'+' && (first < u'0' || first > u'9'))
        return std::nullopt;
    for (const QChar c : typed)
        if (breaksCommand(c))
            return std::nullopt;
    const QString number = first == u'+' ? QStringLiteral("00") + typed.mid(1) : typed;
    if (number.size() > OptionButtonEntry::kDialChars)
        return std::nullopt;
    return number;
}

std::optional<OptionButtonValues> OptionButtonValuesFrom(const OptionButtonEntries& entries)
{
    OptionButtonValues values;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const OptionButtonEntry& e = entries[i];
        if (!inRange(e.terminalIndex, 0, OptionButtonEntry::kTerminals - 1))
            return std::nullopt;
        values.terminals[i] = e.terminalIndex;
        if (e.terminalIndex == OptionButtonEntry::kTerminalOff)
            continue;
        const std::optional<QString> number = DialNumberToSend(e.dialText);
        if (!number)
            return std::nullopt;
        values.numbers[i] = *number;
    }
    return values;
}

QString DialNumberShown(const QString& stored)
{
    return stored.startsWith(QStringLiteral("00")) ? QLatin1Char('+') + stored.mid(2) : stored;
}

int DialNumberLimit(const QString& text)
{
    return text.startsWith(QLatin1Char('+')) ? OptionButtonEntry::kDialChars - 1 : OptionButtonEntry::kDialChars;
}

std::optional<int> MaskPrefixLength(const std::array<int, 4>& mask)
{
    quint32 bits = 0;
    for (const int octet : mask) {
        if (!inRange(octet, 0, kMaxOctet))
            return std::nullopt;
        bits = bits << 8 | quint32(octet);
    }
    int prefix = 0;
    while (prefix < 32 && (bits & (0x80000000u >> prefix)))
        ++prefix;
    if (prefix < kMinPrefix || prefix > kMaxPrefix)
        return std::nullopt;
    if (bits != ~quint32(0) << (32 - prefix))
        return std::nullopt;
    return prefix;
}

OptionIpCheck CheckOptionIp(const OptionIpEntries& entries)
{
    OptionIpCheck refused;
    OptionIpCheck check;
    for (std::size_t i = 0; i < entries.ip.size(); ++i) {
        const qint64 octet = countedValue(entries.ip[i]);
        if (!inRange(octet, 0, kMaxOctet))
            return refused;
        check.address[i] = int(octet);
    }
    std::array<int, 4> mask{kMaxOctet, 0, 0, 0};
    for (std::size_t i = 0; i < entries.mask.size(); ++i) {
        const qint64 octet = countedValue(entries.mask[i]);
        if (!inRange(octet, 0, kMaxOctet))
            return refused;
        mask[i + 1] = int(octet);
    }
    const std::optional<int> prefix = MaskPrefixLength(mask);
    if (!prefix)
        return refused;
    check.prefixLength = *prefix;
    const bool unchanged = check.address == entries.recordedIp && mask[1] == entries.recordedMask[1] &&
                           mask[2] == entries.recordedMask[2] && mask[3] == entries.recordedMask[3];
    check.outcome = unchanged ? OptionIpCheck::Unchanged : OptionIpCheck::Send;
    return check;
}
