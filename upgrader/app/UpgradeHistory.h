#pragma once

#include "package/ComponentVersions.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One upgrade, as the history keeps it.
struct UpgradeRecord {
    QDateTime time; // when the upgrade started, UTC
    // The terminal reports no serial number over the links the upgrader
    // speaks: "unknown" until one does.
    QString serial = QStringLiteral("unknown");
    QString address;
    ComponentVersions::Set oldVersions = ComponentVersions::AllUnknown();
    ComponentVersions::Set newVersions = ComponentVersions::AllUnknown();
    QString result; // "verified", "not verified", "failed", "cancelled", "interrupted"
    QString detail; // what the result line of the box or the log said
    qint64 durationSec = 0;
};

// One JSON object on one line (no line end).
QByteArray HistoryLine(const UpgradeRecord& record);
// A line of the history file; none when it is not a record.
std::optional<UpgradeRecord> ParseHistoryLine(const QByteArray& line);
// The records of a history file, oldest first; lines that are not records
// are skipped.
QList<UpgradeRecord> ParseHistory(const QByteArray& contents);
// A record as the history list shows it.
QString HistoryListText(const UpgradeRecord& record);

// "SatUpgrader_History.jsonl" beside the upgrader's log: appended to, one
// record per line.
class CUpgradeHistory final {
  public:
    static constexpr auto kFileName = "SatUpgrader_History.jsonl";

    explicit CUpgradeHistory(const QString& directory);

    QString filePath() const { return m_path; }
    bool Append(const UpgradeRecord& record) const;
    QList<UpgradeRecord> Read() const;

  private:
    QString m_path;
};
