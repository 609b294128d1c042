/*
 * Hosts the simulator on a worker thread whose event loop runs the lambdas sent to m_anchor. The
 * constructor and destructor block until the simulator has been built or torn down there. run()
 * blocks as well, while post() only queues.
 */
#include "SimThread.h"

#include <cstdio>
#include <cstdlib>

CSimThread::CSimThread() : m_anchor(new QObject)
{
    m_anchor->moveToThread(&m_thread);
    m_thread.start();
    bool started = false;
    QMetaObject::invokeMethod(
        m_anchor,
        [&] {
            m_sim = std::make_unique<CSatSim>();
            CSatSim::Options options;
            options.cmPort = 0;
            options.ibPort = 0;
            started = m_sim->start(options);
            // Nothing unasked: a benchmark sends what it measures itself.
            m_sim->commModule().setReportInterval(0);
            m_sim->board().setStatusInterval(0);
            m_cmPort = m_sim->cm().port();
            m_ibPort = m_sim->ib().port();
        },
        Qt::BlockingQueuedConnection);
    if (!started) {
        std::fprintf(stderr, "bench: SatSim did not start on loopback\n");
        std::abort();
    }
}

CSimThread::~CSimThread()
{
    // The simulator is destroyed on the thread that made it, and after functions posted earlier,
    // since those are ahead in the queue.
    QMetaObject::invokeMethod(
        m_anchor,
        [this] {
            m_sim.reset();
            delete m_anchor;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void CSimThread::run(const std::function<void(CSatSim&)>& function)
{
    // Blocking keeps the captured reference valid; called from the simulator's own thread, this
    // would deadlock.
    QMetaObject::invokeMethod(
        m_anchor, [this, &function] { function(*m_sim); }, Qt::BlockingQueuedConnection);
}

void CSimThread::post(std::function<void(CSatSim&)> function)
{
    QMetaObject::invokeMethod(
        m_anchor, [this, function = std::move(function)] { function(*m_sim); }, Qt::QueuedConnection);
}
