#pragma once

#include "link/CmFilterSequence.h"
#include "transfer/ImportCommands.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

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

// What an import's end adds to its result list beyond the board's answers:
// the line of the filter series, and one line per command the board never
// answered (the link went down: cut, or the tunnel failed it). failed:
// something may not have been applied, so the import did not succeed.
struct ImportEnding {
    QStringList lines;
    bool failed = false;
};
ImportEnding ImportEndingLines(CImportCommands::Series series, const FilterSeriesResult& seriesResult, bool cut,
                               const std::vector<int>& unanswered);
