#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

// Runs the event loop until the condition holds (socket traffic needs the
// loop); gives up after timeoutMs. It wakes on every event, so a ping-pong
// over loopback runs at the loop's pace rather than a polling interval.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // bounds each blocking wait below
    wake.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Lets queued events and socket notifications already due be handled.
inline void settleEvents(int rounds = 5)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Looks before a check that nothing more happened: sends a probe down the path
// the unwanted thing would take and waits until the probe's answer (or its
// effect) is in. The probe goes out from the event loop, behind every event
// already posted, and every path delivers in order, so whatever was on its way
// ahead of the probe has arrived by then. False when the answer never comes.
template <typename SendProbe, typename ProbeAnswered>
bool probeThrough(SendProbe sendProbe, ProbeAnswered probeAnswered, int timeoutMs = 5000)
{
    bool sent = false;
    QObject queue; // takes the posted probe along if the wait ends first
    QMetaObject::invokeMethod(
        &queue,
        [&] {
            sendProbe();
            sent = true;
        },
        Qt::QueuedConnection);
    return waitUntil([&] { return sent && probeAnswered(); }, timeoutMs);
}
