#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/TimerService.h"
#include "data/TerminalData.h"

CCMCtrl::CCMCtrl(CoreContext& context) : m_context(context), m_channel(std::make_unique<CCmChannel>(context, *this))
{
    installResponseHandlers();
}

CCMCtrl::~CCMCtrl() = default;

void CCMCtrl::notice(int code)
{
    m_context.shell.PostNotice(code);
}

bool CCMCtrl::mayStart(const CSequence& sequence, WhenDown whenDown)
{
    if (!m_cmConnected) {
        if (whenDown == WhenDown::Notice)
            notice(kNoticeNotConnected);
        return false;
    }
    return sequence.IsIdle();
}

// ---- Connection supervision ----

void CCMCtrl::Start()
{
    m_channel->ConnectCm();
    m_context.shell.SetTitle(m_channel->terminalAddress(), false);
}

void CCMCtrl::OnCmConnected()
{
    m_cmConnected = true;
    m_initial.Start(1);
    send(AT_CGMI, TAG_INITIAL);
    send(AT_IHIPADDR_QUERY, TAG_INITIAL);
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
    resetSequences();
    m_context.shell.OnCmLinkState(false);
    m_context.timers.SetTimer(kTimerReconnect, reconnectAfterMs);
}

void CCMCtrl::resetSequences()
{
    // The packet-filter sequence goes with the others: left busy it would
    // refuse every later filter operation, its result being lost with the link.
    m_initial.Reset();
    m_connection.Reset();
    m_phonebookSeq.Reset();
    m_smsSeq.Reset();
    m_simSeq.Reset();
    m_filterSeq.Reset();
    m_context.timers.KillTimer(kTimerPinPause);
}

void CCMCtrl::GetTerminalAddress(QString& out)
{
    m_channel->GetTerminalAddress(out);
}

void CCMCtrl::OnTimer(int id)
{
    switch (id) {
    case kTimerReconnect:
        m_context.timers.KillTimer(kTimerReconnect);
        m_channel->ConnectCm();
        m_context.shell.SetTitle(m_channel->terminalAddress(), false);
        break;
    case kTimerDisconnectOwn:
        m_context.timers.KillTimer(kTimerDisconnectOwn);
        // The deactivation's answer may never come: the definition goes anyway.
        if (m_connection.GetType() == DisconnectOwnType)
            OnConnectionResult(true);
        break;
    case kTimerDisconnectSelected:
        m_context.timers.KillTimer(kTimerDisconnectSelected);
        if (m_connection.GetType() == DisconnectSelected)
            OnConnectionResult(true);
        break;
    case kTimerLinkPoll:
        if (!m_cmConnected)
            break;
        if (m_pollToggle)
            RefreshContexts();
        else
            send(AT_CGACT_QUERY, TAG_CONTEXT_POLL);
        m_pollToggle = !m_pollToggle;
        break;
    case kTimerPinPause:
        m_context.timers.KillTimer(kTimerPinPause);
        if (m_simSeq.GetType() == 2)
            sendPinLockOff();
        break;
    default:
        break;
    }
}

// ---- Results, routed by the tag of the command they answer ----

void CCMCtrl::OnResultOk(int tag)
{
    routeResult(tag, true);
}

void CCMCtrl::OnResultError(int tag, int /*code*/)
{
    routeResult(tag, false);
}

void CCMCtrl::routeResult(int tag, bool ok)
{
    switch (tag) {
    case TAG_INITIAL:
        OnInitialResult();
        break;
    case TAG_CONNECTION:
        OnConnectionResult(ok);
        break;
    case TAG_PHONEBOOK:
        OnPhonebookResult(ok);
        break;
    case TAG_SMS:
        OnSmsResult(ok);
        break;
    case TAG_SIM:
        OnSimResult(ok);
        break;
    case TAG_CONTEXT_POLL:
        OnContextPollResult();
        break;
    case TAG_PACKET_FILTER:
        OnFilterResult(ok);
        break;
    default:
        break;
    }
}

// ---- The initial sequence: identify the terminal, switch its reports on ----

void CCMCtrl::OnInitialResult()
{
    // Both opening commands carry tag 1, so the list runs twice after a
    // connect: the second pass starts on the result that follows the reset.
    const int step = m_initial.GetStep();
    m_initial.Next();
    switch (step) {
    case 0:
        send(AT_CGMM, TAG_INITIAL);
        break;
    case 1:
        send(AT_IHREAD, TAG_INITIAL);
        break;
    case 2:
        send(AT_CGSN, TAG_INITIAL);
        break;
    case 3:
        send(AT_CRSM, TAG_INITIAL);
        break;
    case 4:
        send(AT_IBNOTIFY, TAG_INITIAL, AtCommands::Ibnotify("+CGEV"));
        break;
    case 5:
        send(AT_IBNOTIFY, TAG_INITIAL, AtCommands::Ibnotify("+CMTI"));
        break;
    case 6:
        send(AT_CGREG_ON, TAG_INITIAL);
        break;
    case 7:
        send(AT_CGREG_QUERY, TAG_INITIAL);
        break;
    case 8:
        send(AT_CREG_ON, TAG_INITIAL);
        break;
    case 9:
        send(AT_CREG_QUERY, TAG_INITIAL);
        break;
    case 10:
        send(AT_ISIG_ON, TAG_INITIAL);
        break;
    case 11:
        send(AT_IHBEAM_ON, TAG_INITIAL);
        break;
    case 12:
        send(AT_IHBEAM_QUERY, TAG_INITIAL);
        break;
    case 13:
        send(AT_IBNOTIFY, TAG_INITIAL, AtCommands::Ibnotify("_IGPS"));
        break;
    case 14:
        send(AT_IBNOTIFY, TAG_INITIAL, AtCommands::Ibnotify("_IHPACKET"));
        break;
    case 15:
        send(AT_IGPS_QUERY, TAG_INITIAL);
        break;
    case 16:
        send(AT_IHACA_QUERY, TAG_INITIAL);
        break;
    default:
        m_initial.Reset();
        break;
    }
}

// ---- Queries ----

bool CCMCtrl::HasOwnContext(int* cid) const
{
    const CTerminalData& data = m_context.data;
    for (int n = 1; n <= CTerminalData::kContextSlots; ++n) {
        const QString& lan = data.contexts[n].lanAddress;
        if (lan.isEmpty())
            continue;
        if (lan == data.pcAddress || lan == data.pcAddressSeenByTerminal) {
            if (cid)
                *cid = n;
            return true;
        }
    }
    return false;
}
