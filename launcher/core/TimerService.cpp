#include "TimerService.h"

#include <QTimer>

CQtTimerService::CQtTimerService(QObject* parent) : QObject(parent) {}

CQtTimerService::~CQtTimerService() = default;

void CQtTimerService::SetTimer(int id, int periodMs)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] {
            if (m_sink)
                m_sink(id);
        });
    }
    timer->start(periodMs);
}

void CQtTimerService::KillTimer(int id)
{
    const auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->stop();
}
