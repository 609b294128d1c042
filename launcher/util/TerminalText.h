#pragma once

#include <QString>
#include <QStringView>

// Text that comes from the terminal (SMS texts and numbers, phonebook names,
// user names, call log numbers) as a cell, a label or an export shows it: a
// control character becomes U+FFFD (an 8-bit export writes it as "?"), and so
// does a bidirectional embedding, override or isolate, which could reorder
// what the operator reads around it. The left-to-right and right-to-left
// marks stay; so does every other character.
namespace TerminalText {
enum class LineBreaks {
    Replace, // one-line texts: list cells, labels, exports
    Keep,    // a multi-line SMS text: CR and LF stay
};

QString Shown(QStringView text, LineBreaks lineBreaks = LineBreaks::Replace);
} // namespace TerminalText
