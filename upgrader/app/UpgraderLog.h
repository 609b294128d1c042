#pragma once

#include <QString>

// "SatUpgrader_Log.txt" in the working directory: appended to, one line per
// entry, the file opened and closed for every line.
class CUpgraderLog final {
  public:
    static constexpr auto kFileName = "SatUpgrader_Log.txt";
    static constexpr int kThreshold = 3;

    explicit CUpgraderLog(const QString& workingDirectory);

    QString filePath() const { return m_path; }
    // The start of a run: the first line of a new file, or the line framed by
    // stars in an existing one.
    void InitLog();
    // Written when level is at least the threshold: date and time, ": ", text.
    void LogMsg(int level, const QString& text);

  private:
    void Append(const QString& lines);

    QString m_path;
};
