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

// The record decoders are not written yet: each report is traced so the
// traffic can be followed in the event log.
void CIBCtrl::OnCommandReply(int number, QStringView result, QStringView extra)
{
    m_context.log.Write(LOG_NORMAL, QStringLiteral("IB reply %1 %2 %3").arg(number).arg(result, extra));
}

void CIBCtrl::OnRecord(int type, QStringView data)
{
    m_context.log.Write(LOG_NORMAL, QStringLiteral("IB record %1, %2 characters").arg(type).arg(data.size()));
}

void CIBCtrl::OnCallLogRecord(int service, int direction, QStringView data)
{
    m_context.log.Write(LOG_NORMAL, QStringLiteral("IB call log %1,%2, %3 characters")
                                        .arg(service)
                                        .arg(direction)
                                        .arg(data.size()));
}

void CIBCtrl::OnRebootEvent()
{
    m_context.log.Write(LOG_NORMAL, QStringLiteral("IB reboot event"));
}

void CIBCtrl::OnCallLogCleared()
{
    m_context.log.Write(LOG_NORMAL, QStringLiteral("IB call log cleared event"));
}
