// Data connections: open and close contexts, refresh the list, poll the link.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/TimerService.h"
#include "data/TerminalData.h"

bool CCMCtrl::ConnectStandard(const QString& apn, const QString& user, const QString& password, quint32 staticAddress)
{
    return startConnect(ConnectOwn, ConnectParams{apn, user, password, staticAddress, kStandardRate, kStandardRate});
}

bool CCMCtrl::ConnectStreaming(const ConnectParams& params)
{
    return startConnect(ConnectOwn, params);
}

bool CCMCtrl::ConnectForAddress(quint32 lanAddress, const ConnectParams& params)
{
    if (!mayStart(m_connection, WhenDown::Refuse))
        return false;
    m_lanAddress = lanAddress;
    return startConnect(ConnectAddress, params);
}

bool CCMCtrl::startConnect(int type, const ConnectParams& params)
{
    if (!mayStart(m_connection, WhenDown::Refuse))
        return false;
    m_connect = params;
    if (m_connect.apn.isEmpty())
        m_connect.apn = m_simDefaultApn;
    m_contextListed = {};
    m_contextState = {};
    m_connection.Start(type);
    send(AT_CGACT_QUERY, TAG_CONNECTION);
    m_context.shell.UpdateConnections();
    return true;
}

bool CCMCtrl::DisconnectOwn()
{
    if (!mayStart(m_connection, WhenDown::Refuse))
        return false;
    send(AT_CGACT_SET, TAG_CONNECTION, AtCommands::Cgact(0, m_ownCid));
    m_connection.Start(DisconnectOwnType);
    m_context.shell.UpdateConnections();
    return true;
}

bool CCMCtrl::DisconnectContext(int cid)
{
    if (!mayStart(m_connection, WhenDown::Refuse))
        return false;
    m_selectedCid = cid;
    send(AT_CGACT_SET, TAG_CONNECTION, AtCommands::Cgact(0, cid));
    m_connection.Start(DisconnectSelected);
    m_context.shell.UpdateConnections();
    return true;
}

bool CCMCtrl::RefreshContexts()
{
    if (!mayStart(m_connection, WhenDown::Refuse))
        return false;
    for (int cid = 1; cid <= CTerminalData::kContextSlots; ++cid) {
        ContextEntry& entry = m_context.data.contexts[cid];
        entry.cid = 0;
        entry.trafficClass = 0;
        entry.guaranteedRate = 0;
        entry.apn.clear();
        entry.lanAddress.clear();
        entry.globalAddress.clear();
    }
    m_connection.Start(Refresh);
    send(AT_CGDCONT_QUERY, TAG_CONNECTION);
    return true;
}

void CCMCtrl::OnConnectionResult(bool ok)
{
    const int step = m_connection.GetStep();
    switch (m_connection.GetType()) {
    case ConnectOwn:
    case ConnectAddress:
        OnConnectResult(ok);
        break;
    case DisconnectOwnType:
        m_connection.Next();
        if (step == 0)
            m_context.timers.SetTimer(kTimerDisconnectOwn, kDisconnectWaitMs);
        else if (step == 1)
            send(AT_CGDCONT_REMOVE, TAG_CONNECTION, AtCommands::CgdcontRemove(m_ownCid));
        else
            finishDisconnectOwn();
        break;
    case DisconnectSelected:
        if (!ok) {
            m_connection.Reset();
            break;
        }
        m_connection.Next();
        if (step == 0) {
            m_context.timers.SetTimer(kTimerDisconnectSelected, kDisconnectWaitMs);
        } else if (step == 1) {
            send(AT_CGDCONT_REMOVE, TAG_CONNECTION, AtCommands::CgdcontRemove(m_selectedCid));
        } else {
            m_connection.Reset();
            RefreshContexts();
            m_context.shell.UpdateConnections();
        }
        break;
    case Refresh:
        m_connection.Next();
        if (step == 0) {
            send(AT_CGEQMIN_QUERY, TAG_CONNECTION);
        } else {
            m_connection.Reset();
            m_context.data.standardListChanged = true;
            int own = 0;
            if (HasOwnContext(&own))
                m_ownCid = own;
            m_context.shell.UpdateConnections();
        }
        break;
    default:
        break;
    }
}

void CCMCtrl::OnConnectResult(bool ok)
{
    const int type = m_connection.GetType();
    const int step = m_connection.GetStep();
    if (!ok) {
        m_connection.Reset();
        // From the QoS steps on, a context has been defined: take it away.
        if (step >= 3) {
            if (type == ConnectOwn)
                DisconnectOwn();
            else
                DisconnectContext(m_addressCid);
        }
        return;
    }
    m_connection.Next();
    const int cid = type == ConnectOwn ? m_ownCid : m_addressCid;
    const int trafficClass = m_connect.desiredRate == kStandardRate ? 3 : 1;
    switch (step) {
    case 0:
        send(AT_CGDCONT_QUERY, TAG_CONNECTION);
        break;
    case 1: {
        int free = 0;
        for (int n = 1; n <= CTerminalData::kContextSlots && free == 0; ++n)
            if (m_contextListed[n] == 0)
                free = n;
        if (free == 0) {
            m_connection.Reset();
            return;
        }
        if (type == ConnectOwn) {
            m_ownCid = free;
            send(AT_CGDCONT_SET, TAG_CONNECTION,
                 AtCommands::CgdcontOwn(free, m_connect.apn, m_connect.staticAddress, m_connect.user,
                                        m_connect.password));
        } else {
            m_addressCid = free;
            send(AT_CGDCONT_SET, TAG_CONNECTION,
                 AtCommands::CgdcontForAddress(free, m_connect.apn, m_connect.staticAddress, m_connect.user,
                                               m_connect.password, m_lanAddress));
        }
        break;
    }
    case 2:
        send(AT_CGEQREQ_SET, TAG_CONNECTION, AtCommands::Cgeqreq(cid, trafficClass, m_connect.desiredRate));
        break;
    case 3:
        send(AT_CGEQMIN_SET, TAG_CONNECTION, AtCommands::Cgeqmin(cid, trafficClass, m_connect.minimumRate));
        break;
    case 4:
        send(AT_CGACT_SET, TAG_CONNECTION, AtCommands::Cgact(1, cid));
        break;
    case 5:
        // The activation itself is reported by "+CGEV".
        m_context.shell.UpdateConnections();
        break;
    default:
        if (step == 6 && type == ConnectOwn)
            m_ownContextActive = true;
        m_connection.Reset();
        RefreshContexts();
        m_context.shell.UpdateConnections();
        break;
    }
}

void CCMCtrl::finishDisconnectOwn()
{
    m_ownContextActive = false;
    m_connection.Reset();
    RefreshContexts();
    m_context.shell.UpdateConnections();
    if (m_context.shell.IsDisconnectPending())
        m_context.shell.PostCloseWait();
}

void CCMCtrl::OnContextPollResult()
{
    CTerminalData& data = m_context.data;
    int own = 0;
    if (HasOwnContext(&own) && m_contextState[own] == 0) {
        m_context.log.Write(LOG_NORMAL, QStringLiteral("Detect m_cid is deactive."));
        if (m_connection.IsIdle()) {
            m_context.log.Write(LOG_NORMAL, QStringLiteral("Start ConSeqTypeDsc."));
            m_ownCid = own;
            m_connection.Start(DisconnectOwnType);
            m_connection.Next();
            m_context.timers.SetTimer(kTimerDisconnectOwn, kDisconnectWaitMs);
        } else {
            m_context.log.Write(LOG_NORMAL, QStringLiteral("m_conseq is not idle."));
        }
    }
    for (int cid = 1; cid <= CTerminalData::kContextSlots; ++cid) {
        if (!data.contexts[cid].active) {
            data.contexts[cid].uplinkBytes = 0;
            data.contexts[cid].downlinkBytes = 0;
        }
    }
}
