#include "Tokenizer.h"

#include "util/ParseUtils.h"

#include <algorithm>
#include <climits>

namespace {
bool isTrimmed(QChar c, QuoteMode quotes)
{
    return c == u' ' || c == u'\r' || c == u'\n' || (quotes == QuoteMode::Strip && c == u'"');
}

QStringView trimmed(QStringView text, QuoteMode quotes)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text[begin], quotes))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1], quotes))
        --end;
    return text.sliced(begin, end - begin);
}

// The next comma that ends a parameter. On the CM channel a quoted text (a
// phonebook name, an APN) may hold commas of its own: where the quotes of the
// parameters pair up, a comma between a quote and the next one belongs to the
// text. Parameters whose quotes do not pair up (a quote missing somewhere) are
// cut at every comma. On the IB channel a quoted text is the whole parameter
// list, whose commas do separate the parameters.
qsizetype nextComma(QStringView text, bool quotesPair)
{
    if (!quotesPair)
        return text.indexOf(u',');
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == u',' && !quoted)
            return i;
    }
    return -1;
}
} // namespace

void Tokenize(QStringView line, QuoteMode quotes, CTokens& out)
{
    out.count = 0;
    out.overflow = false;
    for (QStringView& t : out.token)
        t = QStringView();

    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        out.token[out.count++] = trimmed(line, quotes);
        return;
    }
    out.token[out.count++] = trimmed(line.first(colon), quotes);
    QStringView rest = line.sliced(colon + 1);
    const bool quotesPair = quotes == QuoteMode::Keep && rest.count(u'"') % 2 == 0;
    for (;;) {
        const qsizetype comma = nextComma(rest, quotesPair);
        const QStringView part = comma < 0 ? rest : rest.first(comma);
        if (out.count == CTokens::kMax) {
            out.overflow = true;
            return;
        }
        out.token[out.count++] = trimmed(part, quotes);
        if (comma < 0)
            return;
        rest = rest.sliced(comma + 1);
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
