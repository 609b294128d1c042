#pragma once

#include "history/SignalSample.h"

#include <QString>
#include <vector>

// The signal history on disk: an SQLite file of samples, one row each,
// keyed by time (a row whose millisecond is taken goes to the next free one). Every call reports failure (a locked
// file, a full disk, a file that is not a database) and never throws; the caller decides what to log. One object, one
// connection of its own.
class CHistoryStore final {
  public:
    static constexpr const char* kFileName = "history.sqlite";
    // How long a write waits for another program holding the file.
    static constexpr int kBusyTimeoutMs = 200;

    explicit CHistoryStore(QString path);
    ~CHistoryStore();
    CHistoryStore(const CHistoryStore&) = delete;
    CHistoryStore& operator=(const CHistoryStore&) = delete;

    const QString& path() const { return m_path; }
    // Opens (creating file and table when missing); false with the reason.
    bool Open(QString* error = nullptr);
    bool isOpen() const;
    // All samples in one transaction: all written, or none.
    bool Append(const std::vector<SignalSample>& samples, QString* error = nullptr);
    // Removes the samples older than timeMs.
    bool PruneBefore(qint64 timeMs, QString* error = nullptr);
    // The samples from fromMs up to toMs (both included), oldest first.
    std::vector<SignalSample> Query(qint64 fromMs, qint64 toMs, QString* error = nullptr) const;

  private:
    QString m_path;
    QString m_connection;
    bool m_legacy = false; // the file has rows of an earlier version
};
