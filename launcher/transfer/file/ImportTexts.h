#pragma once

#include <QString>
#include <QStringView>

// The board's answers during an import: "41" starts it, "42" ends it.
namespace ImportReplies {
constexpr int kBeginImport = 41;
constexpr int kEndImport = 42;
} // namespace ImportReplies

// The result-list line of a command's answer: its 14-character label, the
// result, and the extra text in square brackets when the answer has one.
QString ImportReplyLine(int number, QStringView result, QStringView extra);
// The summary shown when the terminal has acknowledged the end of the import.
QString ImportSummaryText(bool committed, bool refused, bool systemRebootNeeded);
