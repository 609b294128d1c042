/*
 * Feeds a table of texts through the function that prepares terminal text for display and compares
 * the results. Ordinary letters, other scripts and the two direction marks must come through
 * unchanged, while control characters, direction overrides and isolates, and line separators must
 * each turn into one U+FFFD. The line break mode of a row decides whether CR and LF count among
 * the replaced characters.
 */
#include "util/TerminalText.h"

#include <gtest/gtest.h>

namespace {

using TerminalText::LineBreaks;

TEST(TerminalText, ControlAndReorderingCharactersAreReplaced)
{
    // Repeated once per replaced character, so the expected texts also fix the count: "\r\n" under
    // Replace becomes two of them.
    const QString r(QChar(0xFFFD));
    const struct {
        const char* name;
        QString text;
        LineBreaks lineBreaks;
        // Only the ESC of an escape sequence is replaced, so "[2J" is expected to remain as plain
        // text.
        QString shown;
    } cases[] = {
        {"plain text unchanged", QStringLiteral("Smith, John +4412"), LineBreaks::Replace,
         QStringLiteral("Smith, John +4412")},
        {"Latin-1 letters unchanged", QStringLiteral("Zo\u00e9 M\u00fcller \u00a3"), LineBreaks::Replace,
         QStringLiteral("Zo\u00e9 M\u00fcller \u00a3")},
        {"other scripts unchanged", QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u4f60\u597d"), LineBreaks::Replace,
         QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u4f60\u597d")},
        {"marks stay", QStringLiteral("a\u200eb\u200fc"), LineBreaks::Replace, QStringLiteral("a\u200eb\u200fc")},
        {"NUL, BEL, ESC, tab", QStringLiteral("a") + QChar(0) + "\a\x1b[2J\tb", LineBreaks::Replace,
         "a" + r + r + r + "[2J" + r + "b"},
        {"DEL and C1", QStringLiteral("a\u007f\u0085\u009bb"), LineBreaks::Replace, "a" + r + r + r + "b"},
        {"line breaks in a cell", QStringLiteral("one\r\ntwo\nthree"), LineBreaks::Replace,
         "one" + r + r + "two" + r + "three"},
        {"line breaks in an SMS text", QStringLiteral("one\r\ntwo\nthree\a"), LineBreaks::Keep,
         "one\r\ntwo\nthree" + r},
        {"override reverses the rest", QStringLiteral("pay \u202e0001\u202c EUR"), LineBreaks::Keep,
         "pay " + r + "0001" + r + " EUR"},
        {"every embedding, override and isolate",
         QStringLiteral("\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069"), LineBreaks::Replace,
         QString(9, QChar(0xFFFD))},
        {"line and paragraph separators", QStringLiteral("a\u2028b\u2029c"), LineBreaks::Replace,
         "a" + r + "b" + r + "c"},
        {"empty", QString(), LineBreaks::Replace, QString()},
    };
    for (const auto& c : cases) {
        // Puts the row's name into a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerminalText::Shown(c.text, c.lineBreaks), c.shown);
    }
}

} // namespace
