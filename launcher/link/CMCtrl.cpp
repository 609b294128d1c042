#include "CMCtrl.h"

#include "app/LauncherShell.h"
#include "app/TimerService.h"
#include "data/TerminalData.h"

CCMCtrl::CCMCtrl(CoreContext& context) : m_context(context), m_channel(std::make_unique<CCmChannel>(context, *this)) {}

CCMCtrl::~CCMCtrl() = default;

void CCMCtrl::Start()
{
    m_channel->ConnectCm();
    m_context.shell.SetTitle(m_channel->terminalAddress(), false);
}

void CCMCtrl::OnCmConnected()
{
    m_cmConnected = true;
    m_context.shell.SetTitle(m_channel->terminalAddress(), true);
    m_context.shell.OnCmLinkState(true);
}

void CCMCtrl::OnCmConnectFailed()
{
    linkDown(kReconnectAfterFailureMs);
}

void CCMCtrl::OnCmClosed()
{
    linkDown(kReconnectAfterCloseMs);
}

void CCMCtrl::linkDown(int reconnectAfterMs)
{
    m_cmConnected = false;
    m_context.shell.OnCmLinkState(false);
    m_context.timers.SetTimer(kTimerReconnect, reconnectAfterMs);
}

void CCMCtrl::OnResultOk(int /*tag*/) {}

void CCMCtrl::OnResultError(int /*tag*/, int /*code*/) {}

void CCMCtrl::HandleUnsolicited(const CTokens& /*tokens*/) {}

void CCMCtrl::OnTimer(int id)
{
    if (id != kTimerReconnect)
        return;
    m_context.timers.KillTimer(kTimerReconnect);
    m_channel->ConnectCm();
    m_context.shell.SetTitle(m_channel->terminalAddress(), false);
}

void CCMCtrl::GetTerminalAddress(QString& out)
{
    m_channel->GetTerminalAddress(out);
}

bool CCMCtrl::HasOwnContext() const
{
    const CTerminalData& data = m_context.data;
    for (int cid = 1; cid <= CTerminalData::kContextSlots; ++cid) {
        const auto& slot = data.contexts[cid];
        if (slot.occupied && !slot.lanAddress.isEmpty() && slot.lanAddress == data.pcAddress)
            return true;
    }
    return false;
}
