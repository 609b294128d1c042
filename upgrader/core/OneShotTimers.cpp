#include "core/OneShotTimers.h"

#include <QTimer>

COneShotTimers::COneShotTimers(QObject* parent) : QObject(parent) {}

COneShotTimers::~COneShotTimers() = default;

void COneShotTimers::Start(int id, int ms)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, id] {
            if (m_sink)
                m_sink(id);
        });
    }
    timer->start(ms);
}

void COneShotTimers::Stop(int id)
{
    const auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->stop();
}

bool COneShotTimers::IsActive(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second->isActive();
}
