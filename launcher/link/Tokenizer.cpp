#include "Tokenizer.h"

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
    for (;;) {
        const qsizetype comma = rest.indexOf(u',');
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
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = qMin<qint64>(value * 10 + (text[i].unicode() - u'0'), qint64(INT_MAX) + 1);
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}
