#include "core/BlockingRoutine.h"

#include <QCoreApplication>

namespace BlockingRoutine {

void CWait::Run()
{
    if (!m_finished)
        m_loop.exec();
}

void CWait::Finish()
{
    m_finished = true;
    m_loop.quit();
}

void LetQueuedEventsRun()
{
    QCoreApplication::processEvents();
}

void RunUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace BlockingRoutine
