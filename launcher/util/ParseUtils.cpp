#include "ParseUtils.h"

#include <QList>
#include <algorithm>
#include <charconv>

namespace ParseUtils {

bool ParseInt(int& out, QStringView text, int min, int max)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // toLongLong accepts surrounding spaces; a complete number has none.
    if (!ok || text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return false;
    // Compared while still 64 bits wide, so 4294967297 is refused instead of narrowing to 1; out
    // keeps its old value on failure.
    if (value < min || value > max)
        return false;
    out = static_cast<int>(value);
    return true;
}

std::optional<qint64> WholeDecimal(QStringView text, qint64 ceiling)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return LeadingDecimal(text, ceiling);
}

qint64 LeadingDecimal(QStringView text, qint64 ceiling)
{
    qint64 value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            break;
        value = qMin(value * 10 + (c.unicode() - u'0'), ceiling);
    }
    return value;
}

double ToDouble(QStringView text)
{
    // Up to 32 characters: an optional minus, digits, and optionally a point
    // with more digits. Such a text is a finite number that std::from_chars
    // rounds exactly as QString::toDouble does (both round correctly).
    constexpr qsizetype kMaxPlain = 32;
    char plain[kMaxPlain];
    const qsizetype size = text.size();
    bool isPlain = size > 0 && size <= kMaxPlain;
    qsizetype i = 0;
    if (isPlain && text[0] == u'-')
        plain[i++] = '-';
    const qsizetype firstDigit = i;
    qsizetype point = -1;
    for (; isPlain && i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.' && point < 0 && i > firstDigit)
            point = i;
        else if (c < u'0' || c > u'9')
            isPlain = false;
        plain[i] = char(c);
    }
    isPlain = isPlain && i > firstDigit && point != size - 1;
    double value = 0;
    if (isPlain && std::from_chars(plain, plain + size, value).ec == std::errc())
        return value;
    return text.toDouble();
}

quint32 ParseIpv4(QStringView text)
{
    const QStringView head = text.first(qMin<qsizetype>(text.size(), 16));
    if (text.size() > 15)
        return kInvalidAddress;
    int dots = 0;
    for (QChar c : head) {
        if (c == u'.') {
            if (++dots > 3)
                return kInvalidAddress;
        } else if (!c.isDigit() || c.unicode() > 127) {
            return kInvalidAddress;
        }
    }
    if (!IsDottedIpv4(text))
        return kInvalidAddress;
    quint32 value = 0;
    for (QStringView part : text.split(u'.'))
        value = (value << 8) | part.toUInt();
    return value;
}

bool IsDottedIpv4(QStringView text)
{
    int dots = 0;
    for (QChar c : text) {
        if (c == u'.')
            ++dots;
        else if (c < u'0' || c > u'9')
            return false;
    }
    if (dots != 3)
        return false;
    for (QStringView part : text.split(u'.')) {
        // An empty part would convert to 0 and pass the range test, so it is refused by its own
        // check.
        if (part.isEmpty() || part.size() > 3 || part.toUInt() > 255)
            return false;
    }
    return true;
}

bool ParsePortRange(QStringView text, int& low, int& high)
{
    if (text.size() >= 12)
        return false;
    const qsizetype dash = text.indexOf(u'-');
    int a = 0;
    int b = 0;
    if (dash < 0) {
        if (!ParseInt(a, text, 0, 65535))
            return false;
        b = a;
    } else if (!ParseInt(a, text.first(dash), 0, 65535) || !ParseInt(b, text.sliced(dash + 1), 0, 65535)) {
        return false;
    }
    // Set only once both ends have parsed; "80" gives 80 and 80.
    low = a;
    high = b;
    return true;
}

} // namespace ParseUtils

int ParseUtils::HexDigit(QChar c, HexCase letters)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (letters == HexCase::Either && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}
