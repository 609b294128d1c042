#include "util/TerminalText.h"

namespace TerminalText {
namespace {
constexpr char16_t kReplacement = u'\uFFFD';

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Embeddings and overrides (U+202A..U+202E), isolates (U+2066..U+2069), and
// the line and paragraph separators that break a one-line text.
bool isLayoutControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}
} // namespace

QString Shown(QStringView text, LineBreaks lineBreaks)
{
    QString out = text.toString();
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        const bool lineBreak = c == u'\n' || c == u'\r';
        if (lineBreak && lineBreaks == LineBreaks::Keep)
            continue;
        if (isControl(c) || isLayoutControl(c))
            ch = QChar(kReplacement);
    }
    return out;
}
} // namespace TerminalText
