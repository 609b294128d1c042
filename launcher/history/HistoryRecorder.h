#pragma once

#include "history/HistoryStore.h"
#include "history/SignalSample.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CEventLog;
class ITimerService;

struct HistorySettings {
    static constexpr int kDefaultRetentionDays = 30;
    static constexpr int kFlushMs = 5000;
    static constexpr size_t kMaxPending = 20000; // about a day of reports; the oldest go first
    // Reports closer together than this make one sample at the time of the
    // first, holding the state after the last of them: the module's GPS
    // report and the board's status record of one tick are one instant, and
    // a flood (a fault, a replay) must not fill the disk.
    static constexpr qint64 kSampleSpacingMs = 1000;
    // Within an instant the data is sampled again at most this often; what
    // a report in its last moments brought is sampled when the instant is
    // written (the write, a link's change), or shows in the next instant's.
    static constexpr qint64 kResampleMs = 100;

    QString path; // the SQLite file; empty: nothing is recorded
    int retentionDays = kDefaultRetentionDays;
    SampleSource source = SampleSource::Launcher; // who writes the rows
    // "[History] RetentionDays" of SatLauncher.ini in the program directory.
    static HistorySettings Load(const QString& programDir, const QString& storePath);
};

// Keeps one sample per instant of reports: in memory at once, on disk in one
// transaction every few seconds on the timer TimerIds::HistoryFlush. Each
// report samples the terminal data into the open instant; the instant closes
// with the first report kSampleSpacingMs after its start, a link's change,
// or the write. Samples without any known value (both channels down) are not
// kept. A link that goes down gets an event row, and its return another. A
// store that cannot be opened or written is logged once and tried again at
// the next write; the protocol never waits for it.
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
    // Closes the open instant now, while the data is still the data it left
    // (before the terminal data is cleared).
    void TakeWaitingSample();
    // A channel went up or down (repeats of the same state are ignored).
    void OnCmLinkState(bool up);
    void OnIbLinkState(bool up);
    void Record(const SignalSample& sample);
    void OnTimer(int id);
    // Writes what is pending now (the history window first asks for this).
    bool Flush();

    size_t pendingCount() const { return m_pending.size(); }
    size_t droppedCount() const { return m_dropped; }
    const HistorySettings& settings() const { return m_settings; }
    qint64 now() const { return m_clock(); }

  private:
    struct ChannelState {
        std::optional<bool> up;
        bool downRecorded = false;
    };
    bool ensureOpen();
    void reportFailure(const QString& what);
    void onLinkState(ChannelState& channel, bool up, LinkEvent down, LinkEvent cameUp);
    void scheduleFlush();

    CEventLog& m_log;
    ITimerService& m_timers;
    HistorySettings m_settings;
    Clock m_clock;
    Sampler m_sampler;
    std::optional<SignalSample> m_open; // the instant still taking reports
    qint64 m_sampledAtMs = 0;           // when it was last sampled
    bool m_resampleDue = false;         // a report since
    ChannelState m_cm;
    ChannelState m_ib;
    bool m_flushScheduled = false;
    std::unique_ptr<CHistoryStore> m_store;
    std::deque<SignalSample> m_pending;
    size_t m_dropped = 0;
    bool m_failing = false;
    qint64 m_lastPruneMs = 0;
};
