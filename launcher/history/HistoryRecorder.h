#pragma once

#include "history/HistoryStore.h"
#include "history/SignalSample.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CEventLog;
class ITimerService;

struct HistorySettings {
    static constexpr int kDefaultRetentionDays = 30;
    static constexpr int kFlushMs = 5000;
    static constexpr size_t kMaxPending = 20000; // about a day of reports; the oldest go first

    QString path; // the SQLite file; empty: nothing is recorded
    int retentionDays = kDefaultRetentionDays;
    // "[History] RetentionDays" of SatLauncher.ini in the program directory.
    static HistorySettings Load(const QString& programDir, const QString& storePath);
};

// Keeps every report's sample: in memory at once (the report path pays a
// copy), on disk in one transaction every few seconds on the timer
// TimerIds::HistoryFlush. A store that cannot be opened or written is logged
// once and tried again at the next flush; the protocol never waits for it.
class CHistoryRecorder final {
  public:
    using Clock = std::function<qint64()>; // UTC milliseconds

    CHistoryRecorder(CEventLog& log, ITimerService& timers, HistorySettings settings, Clock clock = {});
    ~CHistoryRecorder();

    void Record(const SignalSample& sample);
    void OnTimer(int id);
    // Writes what is pending now (the history window first asks for this).
    bool Flush();

    size_t pendingCount() const { return m_pending.size(); }
    size_t droppedCount() const { return m_dropped; }
    const HistorySettings& settings() const { return m_settings; }
    qint64 now() const { return m_clock(); }

  private:
    bool ensureOpen();
    void reportFailure(const QString& what);

    CEventLog& m_log;
    ITimerService& m_timers;
    HistorySettings m_settings;
    Clock m_clock;
    std::unique_ptr<CHistoryStore> m_store;
    std::vector<SignalSample> m_pending;
    size_t m_dropped = 0;
    bool m_failing = false;
    qint64 m_lastPruneMs = 0;
};
