#include "Tokenizer.h"

#include "util/ParseUtils.h"

#include <algorithm>
#include <climits>

namespace {
// Every line of both channels passes here: plain loops over the UTF-16 units,
// no search helpers that would walk the line once more.
bool isTrimmed(char16_t c, QuoteMode quotes)
{
    return c == u' ' || c == u'\r' || c == u'\n' || (quotes == QuoteMode::Strip && c == u'"');
}

QStringView trimmed(const char16_t* begin, const char16_t* end, QuoteMode quotes)
{
    while (begin < end && isTrimmed(*begin, quotes))
        ++begin;
    while (end > begin && isTrimmed(end[-1], quotes))
        --end;
    return QStringView(begin, end);
}

// The next comma that ends a parameter, or end. On the CM channel a quoted
// text (a phonebook name, an APN) may hold commas of its own: where the quotes
// of the parameters pair up, a comma between a quote and the next one belongs
// to the text. Parameters whose quotes do not pair up (a quote missing
// somewhere) are cut at every comma. On the IB channel a quoted text is the
// whole parameter list, whose commas do separate the parameters.
const char16_t* nextComma(const char16_t* at, const char16_t* end, bool quotesPair)
{
    bool quoted = false;
    for (; at < end; ++at) {
        if (quotesPair && *at == u'"')
            quoted = !quoted;
        else if (*at == u',' && !quoted)
            return at;
    }
    return end;
}
} // namespace

void Tokenize(QStringView line, QuoteMode quotes, CTokens& out)
{
    out.count = 0;
    out.overflow = false;
    for (QStringView& t : out.token)
        t = QStringView();

    const char16_t* const begin = line.utf16();
    const char16_t* const end = begin + line.size();
    const char16_t* colon = begin;
    while (colon < end && *colon != u':')
        ++colon;
    if (colon == end) {
        out.token[out.count++] = trimmed(begin, end, quotes);
        return;
    }
    out.token[out.count++] = trimmed(begin, colon, quotes);
    const char16_t* rest = colon + 1;
    bool quotesPair = false;
    if (quotes == QuoteMode::Keep) {
        int quoteCount = 0;
        for (const char16_t* c = rest; c < end; ++c)
            quoteCount += *c == u'"';
        quotesPair = quoteCount % 2 == 0;
    }
    for (;;) {
        const char16_t* const comma = nextComma(rest, end, quotesPair);
        if (out.count == CTokens::kMax) {
            out.overflow = true;
            return;
        }
        out.token[out.count++] = trimmed(rest, comma, quotes);
        if (comma == end)
            return;
        rest = comma + 1;
    }
}

int TokenToInt(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = ParseUtils::LeadingDecimal(text.sliced(i), qint64(INT_MAX) + 1);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}
