#pragma once

#include <QTest>

// Runs the event loop until the condition holds (socket traffic needs the
// loop); fails the wait after timeoutMs without it.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

// Lets queued events and socket notifications already due be handled.
inline void settleEvents(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
