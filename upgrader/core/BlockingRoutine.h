#pragma once

#include <QEventLoop>
#include <functional>

// The upgrader's blocking routines. An FTP transfer of the uploads and the
// deletions, the reading of the upgrade plan and the OIU's download return
// only when their transfer has ended: they run the Qt event loop nested
// inside their caller, so the window and the timers go on meanwhile. Every
// such wait of the upgrader goes through here, and nowhere else does the
// upgrader run the event loop itself.
namespace BlockingRoutine {

// One wait: Run() returns once Finish() was called (at once when it was
// called before).
class CWait {
  public:
    void Run();
    void Finish();
    bool finished() const { return m_finished; }

  private:
    QEventLoop m_loop;
    bool m_finished = false;
};

// Lets what is already queued run (a status text painted, a queued step
// taken) before the caller goes on with a blocking step.
void LetQueuedEventsRun();

// Runs the event loop, waiting for events, until done() is true.
void RunUntil(const std::function<bool()>& done);

} // namespace BlockingRoutine
