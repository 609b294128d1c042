#pragma once

#include "HeadlessShell.h"
#include "core/EventLog.h"
#include "core/LoginCheck.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "history/HistoryRecorder.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "link/LinkContext.h"
#include "session/LauncherCore.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

// Where and how a session reaches the terminal, and where its event log goes.
struct SessionSettings {
    LinkSettings link;
    QString logDir;
    QStringList logMarkerDirs;
    HistorySettings history; // path empty: no signal history is kept
};

// Both channels to the terminal, their controllers and the data they store,
// as SatLauncher has them, without a window: the same connection attempts,
// sequences and event log.
class CTerminalSession final : public QObject {
    Q_OBJECT
  public:
    enum class ConnectResult {
        Ready,       // both channels up, the board ready, the user table and the first AT sequence in
        Unreachable, // a channel did not connect in time
        NoAnswer,    // connected, but the terminal did not report in time
    };

    // timers: the program's (a test drives its own); it outlives the session.
    CTerminalSession(const SessionSettings& settings, ITimerService& timers);
    ~CTerminalSession() override;

    ConnectResult Connect(int timeoutMs);
    // Starts the connection attempts without waiting for them (a program
    // that keeps the session, the core reconnecting by itself).
    void Start();
    // Runs the event loop until done() holds (true) or timeoutMs passes
    // (false). done() is asked again whenever the core reports something.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

    CCmStore& cmStore() { return m_cmStore; }
    CIbStore& ibStore() { return m_ibStore; }
    CCMCtrl& cm() { return m_core->cm(); }
    CIBCtrl& ib() { return m_core->ib(); }
    CHeadlessShell& shell() { return m_shell; }
    CLauncherCore* core() { return m_core.get(); } // null until started
    CEventLog& log() { return m_log; }
    const MaintenanceAccounts& accounts() const { return m_accounts; }
    // The folder of cmip.conf and this PC's own files, with a trailing separator.
    const QString& programDir() const { return m_link.programDir; }
    QString terminalAddress();
    bool ready() const;
    // Asks the board for its status record, as the launcher does once the
    // board's channel is up.
    void RequestStatus() { m_core->ib().RequestMesData(); }

  private:
    CEventLog m_log;
    CCmStore m_cmStore;
    CIbStore m_ibStore;
    ITimerService& m_timers;
    CHeadlessShell m_shell;
    MaintenanceAccounts m_accounts;
    LinkSettings m_link;
    std::unique_ptr<CHistoryRecorder> m_history; // outlives the core, which samples into it
    std::unique_ptr<CLauncherCore> m_core;       // from Connect on
    bool m_statusAsked = false;
};
