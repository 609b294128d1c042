#pragma once

#include "core/TimerService.h"

#include <map>

// Timers on virtual time: nothing fires until the test advances the clock.
class CVirtualTimerService final : public ITimerService {
  public:
    void setSink(Sink sink) override { m_sink = std::move(sink); }
    void SetTimer(int id, int periodMs) override { m_timers[id] = {periodMs, m_now + periodMs}; }
    void KillTimer(int id) override { m_timers.erase(id); }

    bool isRunning(int id) const { return m_timers.count(id) != 0; }
    int period(int id) const { return isRunning(id) ? m_timers.at(id).period : -1; }
    qint64 now() const { return m_now; }

    // Moves the clock forward, firing every expiry on the way in time order.
    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
                if (it->second.due <= target && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            if (next == m_timers.end())
                break;
            m_now = next->second.due;
            next->second.due += next->second.period;
            const int id = next->first;
            if (m_sink)
                m_sink(id);
        }
        m_now = target;
    }

  private:
    struct Timer {
        int period;
        qint64 due;
    };
    std::map<int, Timer> m_timers;
    qint64 m_now = 0;
    Sink m_sink;
};
