#pragma once

#include "core/OneShotTimers.h"

#include <map>

// One-shot timers on virtual time: nothing fires until the test moves the
// clock on.
class CVirtualOneShotTimers final : public IOneShotTimers {
  public:
    void setSink(Sink sink) override { m_sink = std::move(sink); }
    void Start(int id, int ms) override { m_due[id] = m_now + ms; }
    void Stop(int id) override { m_due.erase(id); }
    bool IsActive(int id) const override { return m_due.count(id) != 0; }

    qint64 now() const { return m_now; }
    // Moves the clock forward, firing every expiry on the way in time order.
    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            auto next = m_due.end();
            for (auto it = m_due.begin(); it != m_due.end(); ++it)
                if (it->second <= target && (next == m_due.end() || it->second < next->second))
                    next = it;
            if (next == m_due.end())
                break;
            m_now = next->second;
            const int id = next->first;
            m_due.erase(next);
            if (m_sink)
                m_sink(id);
        }
        m_now = target;
    }

  private:
    std::map<int, qint64> m_due;
    qint64 m_now = 0;
    Sink m_sink;
};
