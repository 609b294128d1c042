#pragma once

#include "transfer/SettingsDiff.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>

class CCmStore;
class CIbStore;
struct SatctlRequest;

// `settings diff FILE [FILE2]` and `settings import FILE --only ...`.
namespace SatctlSettingsDiff {

// Exit codes of a diff, as diff(1) has them.
constexpr int kEqual = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2; // a usage error, an unreadable file, settings that cannot be compared

// "--only SECTION[,SECTION...]" of an import.
bool ParseOnly(const QString& value, SatctlRequest& request, QString& error);

// {"equal", "rows": [{"page", "field", "old", "new", "oldRaw", "newRaw"}]}
// or {"refusal"}: "old" and "new" as the pages show them, the raw values as
// the file holds them.
QJsonObject Report(const SettingsDiff::Result& result);
int ExitCode(const QJsonObject& report);
// One "PAGE | FIELD: OLD -> NEW" line a row, or "no differences".
QString Text(const QJsonObject& report);

// Two files, no terminal: the report, or the file that could not be read.
std::optional<QJsonObject> CompareFiles(const QString& older, const QString& newer, QString& error);

// The part of the file an import --only sends, and the single users it
// keeps; false with the reason when the file cannot restore it on its own.
bool SelectForRestore(const SatctlRequest& request, const QByteArray& fileBytes, const CCmStore& cmStore,
                      const CIbStore& ibStore, QByteArray& selected, std::optional<std::set<int>>& users,
                      QString& error);

} // namespace SatctlSettingsDiff
