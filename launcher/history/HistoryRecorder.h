#pragma once

#include "history/HistoryStore.h"
#include "history/SignalSample.h"

#include <QString>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class CEventLog;
class ITimerService;

struct HistorySettings {
    static constexpr int kDefaultRetentionDays = 30;
    static constexpr int kFlushMs = 5000;
    static constexpr size_t kMaxPending = 20000; // about a day of reports; the oldest go first
    // Reports closer together than this make one sample, the state after the
    // last of them: a terminal reports a few times a second at most, a flood
    // (a fault, a replay) must not fill the disk.
    static constexpr qint64 kSampleSpacingMs = 100;

    QString path; // the SQLite file; empty: nothing is recorded
    int retentionDays = kDefaultRetentionDays;
    // "[History] RetentionDays" of SatLauncher.ini in the program directory.
    static HistorySettings Load(const QString& programDir, const QString& storePath);
};

// Keeps a sample of every report: in memory at once, on disk in one
// transaction every few seconds on the timer TimerIds::HistoryFlush. The
// report path pays a clock reading; reports within kSampleSpacingMs of the
// last sample are taken when the next sample is due, or at the write. A store
// that cannot be opened or written is logged once and tried again at the
// next write; the protocol never waits for it.
class CHistoryRecorder final {
  public:
    using Clock = std::function<qint64()>; // UTC milliseconds
    using Sampler = std::function<SignalSample(qint64 timeMs)>;

    // clock: empty for the system's coarse clock (a few milliseconds'
    // resolution, and cheap to read on every report).
    CHistoryRecorder(CEventLog& log, ITimerService& timers, HistorySettings settings, Clock clock = {});
    ~CHistoryRecorder();

    // What a report's sample is made of: the terminal data as it stands.
    void setSampler(Sampler sampler) { m_sampler = std::move(sampler); }
    // A report has been stored.
    void OnReport();
    // Samples a report still waiting for its sample now, while the data is
    // still the data it left (before the terminal data is cleared).
    void TakeWaitingSample();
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
    Sampler m_sampler;
    qint64 m_lastSampleMs = std::numeric_limits<qint64>::min() / 2;
    bool m_reportWaiting = false; // a report since the last sample
    qint64 m_waitingSinceMs = 0;
    std::unique_ptr<CHistoryStore> m_store;
    std::deque<SignalSample> m_pending;
    size_t m_dropped = 0;
    bool m_failing = false;
    qint64 m_lastPruneMs = 0;
};
