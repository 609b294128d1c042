#include "session/LauncherCore.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

#include "core/TimerIds.h"
#include "history/HistoryRecorder.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"

CLauncherCore::CLauncherCore(CEventLog& log, CCmStore& cmStore, CIbStore& ibStore, ITimerService& timers,
                             ILauncherShell& shell, const LinkSettings& settings, CHistoryRecorder* history)
    : m_context{log, cmStore, ibStore, timers, shell, settings}, m_history(history)
{
    if (m_history) {
        m_history->setSampler([this](qint64 timeMs) {
            return SampleOf(m_context.cmStore, m_context.ibStore, m_cm ? m_cm->signalPercent() : 0, timeMs,
                            m_cm && m_cm->IsConnected(), m_ib && m_ib->IsConnected());
        });
        m_context.liveReport = [history] { history->OnReport(); };
        m_context.linkChanged = [history](bool cm, bool up) {
            if (cm)
                history->OnCmLinkState(up);
            else
                history->OnIbLinkState(up);
        };
    }
    m_cm = std::make_unique<CCMCtrl>(m_context);
    m_ib = std::make_unique<CIBCtrl>(m_context);
    // The board's current alarm entry feeds the signal meter until the
    // module reports its own signal.
    m_ib->statusRecords().setSignalComputation([this](int level, int type) { m_cm->OnSignalReport(level, type); });
}

CLauncherCore::~CLauncherCore()
{
    // The history samples through these controllers: a report still waiting
    // is sampled now, later ones have nothing to sample from.
    if (m_history) {
        m_history->TakeWaitingSample();
        m_history->setSampler({});
    }
    m_context.liveReport = {};
    m_context.linkChanged = {};
}

bool CLauncherCore::OnTimer(int id, bool ibLinkUp)
{
    if (id >= 10 && id <= 19) {
        // Each CM reconnect attempt also asks the board for its status.
        if (id == TimerIds::CmReconnect && ibLinkUp)
            m_ib->RequestMesData();
        m_cm->OnTimer(id);
        return true;
    }
    if (id >= 20 && id <= 29) {
        m_ib->OnTimer(id);
        return true;
    }
    if (id == TimerIds::HistoryFlush && m_history) {
        m_history->OnTimer(id);
        return true;
    }
    return false;
}
