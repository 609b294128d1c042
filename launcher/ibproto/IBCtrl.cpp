#include "IBCtrl.h"

#include "app/EventLog.h"
#include "app/LauncherShell.h"
#include "app/TimerService.h"

CIBCtrl::CIBCtrl(CoreContext& context) : m_context(context), m_channel(context, *this)
{
    m_channel.ConnectIb();
}

void CIBCtrl::OnLinkUp()
{
    m_connected = true;
    m_context.shell.OnIbLinkState(true);
}

void CIBCtrl::OnLinkDown()
{
    m_connected = false;
    m_context.timers.KillTimer(DTMID_IBCTRL_ECHO);
    m_context.shell.OnIbLinkState(false);
    m_context.timers.SetTimer(DTMID_IBCTRL_RETRY, kRetryMs);
}

void CIBCtrl::OnTimer(int id)
{
    if (id != DTMID_IBCTRL_RETRY)
        return;
    m_context.log.Write(LOG_INFO, QStringLiteral("Timeout DTMID_IBCTRL_RETRY"));
    m_context.timers.KillTimer(DTMID_IBCTRL_RETRY);
    m_channel.ReadTerminalAddress();
    m_channel.ConnectIb();
}
