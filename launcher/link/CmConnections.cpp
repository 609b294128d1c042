// Data connections: open and close contexts, refresh the list, poll the link.
#include "CmConnections.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/TimerIds.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "link/AtResponses.h"

namespace {
using Kind = CmConnectionSequence::Kind;
static_assert(CmConnectionSequence::kContextSlots == CCmStore::kContextSlots);
} // namespace

void CCmConnections::InstallHandlers()
{
    const auto bind = [this](void (CCmConnections::*handler)(const CTokens&)) {
        return [this, handler](const CTokens& t, int) { (this->*handler)(t); };
    };
    m_channel.SetHandler(AT_CGACT_QUERY, bind(&CCmConnections::onCgactLine));
    m_channel.SetHandler(AT_CGDCONT_QUERY, bind(&CCmConnections::onCgdcontLine));
    m_channel.SetHandler(AT_CGEQMIN_QUERY, bind(&CCmConnections::onCgeqminLine));
    m_channel.SetHandler(AT_CRSM, bind(&CCmConnections::onCrsmLine));
}

bool CCmConnections::ConnectStandard(const std::optional<QString>& apn, const QString& user, const QString& password,
                                     quint32 staticAddress)
{
    return startConnect(Kind::ConnectOwn,
                        CmConnectParams{apn, user, password, staticAddress, kStandardRate, kStandardRate});
}

bool CCmConnections::ConnectStreaming(const CmConnectParams& params)
{
    return startConnect(Kind::ConnectOwn, params);
}

bool CCmConnections::ConnectForAddress(quint32 lanAddress, const CmConnectParams& params)
{
    return startConnect(Kind::ConnectAddress, params, lanAddress);
}

bool CCmConnections::startConnect(Kind kind, const CmConnectParams& params, quint32 lanAddress)
{
    if (!mayStart(m_connection.sequence, WhenDown::Refuse))
        return false;
    m_connection.params = params;
    if (!m_connection.params.apn)
        m_connection.params.apn = m_simDefaultApn;
    m_connection.lanAddress = lanAddress;
    m_connection.contextListed = {};
    m_connection.contextState = {};
    m_connection.sequence.Start(kind);
    send(AT_CGACT_QUERY, TAG_CONNECTION);
    m_context.shell.UpdateConnections();
    return true;
}

bool CCmConnections::DisconnectOwn()
{
    if (!mayStart(m_connection.sequence, WhenDown::Refuse))
        return false;
    send(AT_CGACT_SET, TAG_CONNECTION, AtCommands::Cgact(0, m_connection.ownCid));
    m_connection.sequence.Start(Kind::DisconnectOwn);
    m_context.shell.UpdateConnections();
    return true;
}

bool CCmConnections::DisconnectContext(int cid)
{
    if (!mayStart(m_connection.sequence, WhenDown::Refuse))
        return false;
    m_connection.selectedCid = cid;
    send(AT_CGACT_SET, TAG_CONNECTION, AtCommands::Cgact(0, cid));
    m_connection.sequence.Start(Kind::DisconnectSelected);
    m_context.shell.UpdateConnections();
    return true;
}

bool CCmConnections::RefreshContexts()
{
    if (!mayStart(m_connection.sequence, WhenDown::Refuse))
        return false;
    for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid) {
        ContextEntry& entry = m_context.cmStore.contexts[cid];
        entry.cid = 0;
        entry.trafficClass = 0;
        entry.guaranteedRate = 0;
        entry.apn.clear();
        entry.lanAddress.clear();
        entry.globalAddress.clear();
    }
    m_connection.sequence.Start(Kind::Refresh);
    send(AT_CGDCONT_QUERY, TAG_CONNECTION);
    return true;
}

void CCmConnections::OnResult(bool ok)
{
    switch (m_connection.sequence.GetType()) {
    case Kind::ConnectOwn:
    case Kind::ConnectAddress:
        onConnectResult(ok);
        break;
    case Kind::DisconnectOwn:
    case Kind::DisconnectSelected:
        onDisconnectResult(ok);
        break;
    case Kind::Refresh:
        onRefreshResult();
        break;
    case Kind::Idle:
        break;
    }
}

// Results of a connect; "+CGEV" feeds its reports in here too.
void CCmConnections::onConnectResult(bool ok)
{
    using Step = CmConnectionSequence::ConnectStep;
    CSequence<Kind>& sequence = m_connection.sequence;
    const bool own = sequence.GetType() == Kind::ConnectOwn;
    const Step step = sequence.GetStep<Step>();
    if (!ok) {
        sequence.Reset();
        // From the QoS steps on, a context has been defined: take it away.
        if (step >= Step::RequestQos) {
            if (own)
                DisconnectOwn();
            else
                DisconnectContext(m_connection.addressCid);
        } else {
            // No notice, but the pages must not go on showing "Connecting".
            m_context.shell.UpdateConnections();
        }
        return;
    }
    const CmConnectParams& params = m_connection.params;
    const int cid = own ? m_connection.ownCid : m_connection.addressCid;
    const int trafficClass = CmConnectionSequence::TrafficClass(params.desiredRate);
    switch (step) {
    case Step::ListActivations:
        sequence.MoveTo(Step::ListDefinitions);
        send(AT_CGDCONT_QUERY, TAG_CONNECTION);
        break;
    case Step::ListDefinitions: {
        sequence.MoveTo(Step::Define);
        const int free = CmConnectionSequence::FirstFreeContext(m_connection.contextListed);
        if (free == 0) {
            sequence.Reset();
            m_context.shell.UpdateConnections();
            return;
        }
        if (own) {
            m_connection.ownCid = free;
            send(AT_CGDCONT_SET, TAG_CONNECTION,
                 AtCommands::CgdcontOwn(free, *params.apn, params.staticAddress, params.user, params.password));
        } else {
            m_connection.addressCid = free;
            send(AT_CGDCONT_SET, TAG_CONNECTION,
                 AtCommands::CgdcontForAddress(free, *params.apn, params.staticAddress, params.user, params.password,
                                               m_connection.lanAddress));
        }
        break;
    }
    case Step::Define:
        sequence.MoveTo(Step::RequestQos);
        send(AT_CGEQREQ_SET, TAG_CONNECTION, AtCommands::Cgeqreq(cid, trafficClass, params.desiredRate));
        break;
    case Step::RequestQos:
        sequence.MoveTo(Step::MinimumQos);
        send(AT_CGEQMIN_SET, TAG_CONNECTION, AtCommands::Cgeqmin(cid, trafficClass, params.minimumRate));
        break;
    case Step::MinimumQos:
        sequence.MoveTo(Step::Activate);
        send(AT_CGACT_SET, TAG_CONNECTION, AtCommands::Cgact(1, cid));
        break;
    case Step::Activate:
        // The activation itself is reported by "+CGEV".
        sequence.MoveTo(Step::Activated);
        m_context.shell.UpdateConnections();
        break;
    case Step::Activated:
        if (own)
            m_connection.ownContextActive = true;
        sequence.Reset();
        RefreshContexts();
        m_context.shell.UpdateConnections();
        break;
    }
}

// Disconnects of this PC's context and of a selected one. The definition goes
// after the deactivation's second result or after the wait, whichever comes
// first; this PC's disconnect does not look at the results.
void CCmConnections::onDisconnectResult(bool ok)
{
    using Step = CmConnectionSequence::DisconnectStep;
    CSequence<Kind>& sequence = m_connection.sequence;
    const bool own = sequence.GetType() == Kind::DisconnectOwn;
    if (!own && !ok) {
        sequence.Reset();
        m_context.shell.UpdateConnections();
        return;
    }
    switch (sequence.GetStep<Step>()) {
    case Step::Deactivate:
        sequence.MoveTo(Step::WaitDeactivation);
        m_context.timers.SetTimer(own ? TimerIds::DisconnectOwn : TimerIds::DisconnectSelected, kDisconnectWaitMs);
        break;
    case Step::WaitDeactivation:
        sequence.MoveTo(Step::RemoveDefinition);
        send(AT_CGDCONT_REMOVE, TAG_CONNECTION,
             AtCommands::CgdcontRemove(own ? m_connection.ownCid : m_connection.selectedCid));
        break;
    case Step::RemoveDefinition:
        if (own)
            m_connection.ownContextActive = false;
        sequence.Reset();
        RefreshContexts();
        m_context.shell.UpdateConnections();
        if (own && m_context.shell.IsDisconnectPending())
            m_context.shell.PostCloseWait();
        break;
    }
}

void CCmConnections::onRefreshResult()
{
    using Step = CmConnectionSequence::RefreshStep;
    CSequence<Kind>& sequence = m_connection.sequence;
    switch (sequence.GetStep<Step>()) {
    case Step::ListDefinitions:
        sequence.MoveTo(Step::ListQos);
        send(AT_CGEQMIN_QUERY, TAG_CONNECTION);
        break;
    case Step::ListQos: {
        sequence.Reset();
        ++m_context.cmStore.contextsGeneration;
        int own = 0;
        if (HasOwnContext(&own))
            m_connection.ownCid = own;
        m_context.shell.UpdateConnections();
        break;
    }
    }
}

void CCmConnections::OnPollResult()
{
    CCmStore& cmStore = m_context.cmStore;
    int own = 0;
    if (HasOwnContext(&own) && m_connection.contextState[own] == 0) {
        m_context.log.Write(LOG_NORMAL, QStringLiteral("Detect m_cid is deactive."));
        if (m_connection.sequence.IsIdle()) {
            m_context.log.Write(LOG_NORMAL, QStringLiteral("Start ConSeqTypeDsc."));
            m_connection.ownCid = own;
            // This PC's disconnect from its wait on: the dead context's
            // definition goes when the wait is over.
            m_connection.sequence.Start(Kind::DisconnectOwn, CmConnectionSequence::DisconnectStep::WaitDeactivation);
            m_context.timers.SetTimer(TimerIds::DisconnectOwn, kDisconnectWaitMs);
        } else {
            m_context.log.Write(LOG_NORMAL, QStringLiteral("m_conseq is not idle."));
        }
    }
    for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid) {
        if (!cmStore.contexts[cid].active) {
            cmStore.contexts[cid].uplinkBytes = 0;
            cmStore.contexts[cid].downlinkBytes = 0;
        }
    }
}

void CCmConnections::Poll()
{
    if (m_pollToggle)
        RefreshContexts();
    else
        send(AT_CGACT_QUERY, TAG_CONTEXT_POLL);
    m_pollToggle = !m_pollToggle;
}

void CCmConnections::OnDisconnectWaitOver(Kind kind)
{
    m_context.timers.KillTimer(kind == Kind::DisconnectOwn ? TimerIds::DisconnectOwn : TimerIds::DisconnectSelected);
    // The deactivation's answer may never come: the definition goes anyway.
    if (m_connection.sequence.GetType() == kind)
        OnResult(true);
}

void CCmConnections::OnContextEvent(bool activated)
{
    const Kind kind = m_connection.sequence.GetType();
    if (kind == Kind::ConnectOwn || kind == Kind::ConnectAddress)
        onConnectResult(activated);
}

bool CCmConnections::HasOwnContext(int* cid) const
{
    const CCmStore& cmStore = m_context.cmStore;
    for (int n = 1; n <= CCmStore::kContextSlots; ++n) {
        if (cmStore.IsThisPc(cmStore.contexts[n].lanAddress)) {
            if (cid)
                *cid = n;
            return true;
        }
    }
    return false;
}

// ---- Response lines ----

void CCmConnections::onCgactLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgact(t);
    if (!line)
        return;
    m_connection.contextListed[line->cid] = 1;
    m_connection.contextState[line->cid] = line->state;
    m_context.cmStore.contexts[line->cid].active = line->state != 0;
}

void CCmConnections::onCgdcontLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgdcont(t);
    if (!line)
        return;
    ContextEntry& entry = m_context.cmStore.contexts[line->cid];
    entry.apn = line->apn;
    entry.globalAddress = line->globalAddress;
    entry.lanAddress = line->lanAddress;
}

void CCmConnections::onCgeqminLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgeqmin(t);
    if (!line)
        return;
    ContextEntry& entry = m_context.cmStore.contexts[line->cid];
    entry.cid = line->cid;
    entry.trafficClass = line->trafficClass;
    entry.guaranteedRate = line->guaranteedRate;
}

void CCmConnections::onCrsmLine(const CTokens& t)
{
    if (const auto line = AtResponses::ParseCrsm(t))
        m_simDefaultApn = line->apn;
}
