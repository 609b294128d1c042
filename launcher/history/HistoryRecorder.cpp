#include "history/HistoryRecorder.h"

#include "core/EventLog.h"
#include "core/TimerIds.h"
#include "core/TimerService.h"

#include <QDateTime>
#include <QDir>
#include <QSettings>
#include <ctime>

namespace {
qint64 CoarseNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
constexpr qint64 kPruneEveryMs = 60LL * 60 * 1000;
} // namespace

HistorySettings HistorySettings::Load(const QString& programDir, const QString& storePath)
{
    HistorySettings settings;
    settings.path = storePath;
    const QSettings ini(QDir(programDir).filePath(QStringLiteral("SatLauncher.ini")), QSettings::IniFormat);
    bool ok = false;
    const int days = ini.value(QStringLiteral("History/RetentionDays")).toInt(&ok);
    if (ok && days >= 1 && days <= 3650)
        settings.retentionDays = days;
    return settings;
}

CHistoryRecorder::CHistoryRecorder(CEventLog& log, ITimerService& timers, HistorySettings settings, Clock clock)
    : m_log(log), m_timers(timers), m_settings(std::move(settings)),
      m_clock(clock ? std::move(clock) : Clock(CoarseNow))
{
    if (!m_settings.path.isEmpty())
        m_store = std::make_unique<CHistoryStore>(m_settings.path);
}

CHistoryRecorder::~CHistoryRecorder()
{
    if (m_store && (m_open || !m_pending.empty()))
        Flush();
    m_timers.KillTimer(TimerIds::HistoryFlush);
}

void CHistoryRecorder::OnReport()
{
    if (!m_store || !m_sampler)
        return;
    const qint64 now = m_clock();
    if (m_open && now - m_open->timeMs < HistorySettings::kSampleSpacingMs) {
        // A flood of reports samples a few times within the instant, not at
        // each: the report path stays as fast as without the history.
        if (now - m_sampledAtMs >= HistorySettings::kResampleMs) {
            m_open = m_sampler(m_open->timeMs);
            m_sampledAtMs = now;
            m_resampleDue = false;
        } else {
            m_resampleDue = true;
        }
        return;
    }
    // This report is in the data already: the instant ends with what it had
    // sampled, the rest of it shows in this report's sample.
    m_resampleDue = false;
    TakeWaitingSample();
    m_open = m_sampler(now);
    m_sampledAtMs = now;
    scheduleFlush();
}

void CHistoryRecorder::TakeWaitingSample()
{
    if (!m_open)
        return;
    if (m_resampleDue && m_sampler)
        m_open = m_sampler(m_open->timeMs);
    m_resampleDue = false;
    SignalSample sample = *m_open;
    m_open.reset();
    if (sample.hasValues())
        Record(sample);
}

void CHistoryRecorder::OnCmLinkState(bool up)
{
    onLinkState(m_cm, up, LinkEvent::CmDown, LinkEvent::CmUp);
}

void CHistoryRecorder::OnIbLinkState(bool up)
{
    onLinkState(m_ib, up, LinkEvent::IbDown, LinkEvent::IbUp);
}

void CHistoryRecorder::onLinkState(ChannelState& channel, bool up, LinkEvent down, LinkEvent cameUp)
{
    if (channel.up == up)
        return;
    const std::optional<bool> before = channel.up;
    channel.up = up;
    if (!m_store)
        return;
    // The open instant holds what came before the change.
    TakeWaitingSample();
    // A link that never came up in this run has no outage to end; one that
    // was up and went down has, until it returns.
    if (!up && before == true) {
        channel.downRecorded = true;
        Record(LinkEventSample(down, m_clock(), m_settings.source));
    } else if (up && channel.downRecorded) {
        channel.downRecorded = false;
        Record(LinkEventSample(cameUp, m_clock(), m_settings.source));
    }
}

void CHistoryRecorder::scheduleFlush()
{
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    m_timers.SetTimer(TimerIds::HistoryFlush, HistorySettings::kFlushMs);
}

void CHistoryRecorder::Record(const SignalSample& sample)
{
    if (!m_store)
        return;
    if (m_pending.size() >= HistorySettings::kMaxPending) {
        // The disk has been away for long: the oldest samples make room.
        m_pending.pop_front();
        ++m_dropped;
    }
    m_pending.push_back(sample);
    m_pending.back().source = m_settings.source;
    scheduleFlush();
}

void CHistoryRecorder::OnTimer(int id)
{
    if (id != TimerIds::HistoryFlush)
        return;
    m_timers.KillTimer(TimerIds::HistoryFlush);
    m_flushScheduled = false;
    if (!Flush() && !m_pending.empty())
        scheduleFlush();
}

bool CHistoryRecorder::ensureOpen()
{
    QString error;
    if (m_store->Open(&error))
        return true;
    reportFailure(QStringLiteral("cannot open %1: %2").arg(m_settings.path, error));
    return false;
}

void CHistoryRecorder::reportFailure(const QString& what)
{
    // Once per spell of failures: a full disk must not fill the event log too.
    if (m_failing)
        return;
    m_failing = true;
    m_log.Write(LOG_NORMAL, QStringLiteral("History not recorded: ") + what);
}

bool CHistoryRecorder::Flush()
{
    if (!m_store)
        return true;
    // The open instant ends here: no later report has changed it.
    TakeWaitingSample();
    if (m_pending.empty())
        return true;
    if (!ensureOpen())
        return false;
    QString error;
    if (!m_store->Append(std::vector<SignalSample>(m_pending.begin(), m_pending.end()), &error)) {
        reportFailure(error);
        return false;
    }
    if (m_failing) {
        m_failing = false;
        m_log.Write(LOG_NORMAL, QStringLiteral("History recorded again"));
    }
    m_pending.clear();
    const qint64 now = m_clock();
    if (now - m_lastPruneMs >= kPruneEveryMs) {
        m_lastPruneMs = now;
        if (!m_store->PruneBefore(now - m_settings.retentionDays * kDayMs, &error))
            reportFailure(error);
    }
    return true;
}
