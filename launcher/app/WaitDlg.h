#pragma once

#include "core/TimerIds.h"
#include <QDialog>

class ITimerService;

// "Please wait..." while this PC's data connection is being closed before a
// logout or exit. Closes on UM_CLOSE_WAIT or after 15 seconds (timer 31).
class CWaitDlg final : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLimitMs = 15000;

    CWaitDlg(ITimerService& timers, QWidget* parent);

    // Shows the box modally; returns when it closes.
    void Run();
    void OnTimer(int id);
    bool isRunning() const { return m_running; }
    // Queues a posted message (UM_CLOSE_WAIT) to the box.
    void PostMessageToSelf(int message);

  protected:
    void customEvent(QEvent* event) override;
    void reject() override;

  private:
    ITimerService& m_timers;
    bool m_running = false;
};
