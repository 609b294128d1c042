#pragma once

#include "link/LinkContext.h"

#include <memory>

class CCMCtrl;
class CIBCtrl;
class CHistoryRecorder;

// The headless core as SatLauncher's window and satctl both run it: the
// context the link and the board's controller share, both controllers, the
// routing of their timers and the signal history's sampling. Building it
// starts the board's connection attempt; the module's begins with
// cm().Start().
class CLauncherCore final {
  public:
    // history: where every stored report is sampled; null when none is kept.
    // It must outlive this core.
    CLauncherCore(CEventLog& log, CCmStore& cmStore, CIbStore& ibStore, ITimerService& timers, ILauncherShell& shell,
                  const LinkSettings& settings, CHistoryRecorder* history);
    ~CLauncherCore();
    CLauncherCore(const CLauncherCore&) = delete;
    CLauncherCore& operator=(const CLauncherCore&) = delete;

    // Handles a timer of the controllers (11..19 CM, 20..29 IB) or of the
    // history (41); false for any other id. ibLinkUp: the board's channel is
    // up, so a CM reconnect attempt also asks it for its status.
    bool OnTimer(int id, bool ibLinkUp);

    CCMCtrl& cm() { return *m_cm; }
    CIBCtrl& ib() { return *m_ib; }
    CoreContext& context() { return m_context; }

  private:
    CoreContext m_context;
    CHistoryRecorder* m_history;
    std::unique_ptr<CCMCtrl> m_cm;
    std::unique_ptr<CIBCtrl> m_ib;
};
