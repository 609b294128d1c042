#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "link/AtResponses.h"

CCMCtrl::CCMCtrl(CoreContext& context)
    : pep(context.log, context.settings.pepDevice, context.settings.pepDevicePaths), m_context(context),
      m_channel(std::make_unique<CCmChannel>(context, *this)),
      m_connections(context, *m_channel, m_cmConnected, m_edits),
      m_messaging(context, *m_channel, m_cmConnected, m_edits), m_sim(context, *m_channel, m_cmConnected, m_edits),
      m_filters(context, *m_channel, m_cmConnected, m_edits), m_reports(context, m_connections)
{
    installResponseHandlers();
    m_connections.InstallHandlers();
    m_messaging.InstallHandlers();
    m_sim.InstallHandlers();
    m_filters.InstallHandlers();
    m_reports.InstallHandlers(*m_channel);
}

CCMCtrl::~CCMCtrl() = default;

// ---- Connection supervision ----

void CCMCtrl::Start()
{
    pep.Open();
    m_channel->ConnectCm();
    m_context.shell.SetTitle(m_channel->terminalAddress(), false);
}

void CCMCtrl::OnCmConnected()
{
    m_cmConnected = true;
    m_initial.sequence.Start(CmInitialSequence::Kind::Running);
    send(AT_CGMI, TAG_INITIAL);
    send(AT_IHIPADDR_QUERY, TAG_INITIAL);
    rereadInterruptedEdits();
    m_context.shell.SetTitle(m_channel->terminalAddress(), true);
    m_context.ReportLinkState(true, true);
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
    // The rest of an import's series went with the connection.
    m_filters.EndSeries(FilterSeriesResult::State::Cut);
    m_context.ReportLinkState(true, false);
    m_context.shell.OnCmLinkState(false);
    m_context.timers.SetTimer(TimerIds::CmReconnect, reconnectAfterMs);
}

void CCMCtrl::resetSequences()
{
    reportInterruptedEdits();
    // The packet-filter sequence goes with the others: left busy it would
    // refuse every later filter operation, its result being lost with the link.
    m_initial.sequence.Reset();
    m_connections.Reset();
    m_messaging.Reset();
    m_sim.Reset();
    m_filters.Reset();
}

void CCMCtrl::GetTerminalAddress(QString& out)
{
    m_channel->GetTerminalAddress(out);
}

void CCMCtrl::OnTimer(int id)
{
    switch (id) {
    case TimerIds::CmReplyLimit:
        m_channel->OnReplyLimit();
        break;
    case TimerIds::CmReconnect:
        m_context.timers.KillTimer(TimerIds::CmReconnect);
        m_channel->ConnectCm();
        m_context.shell.SetTitle(m_channel->terminalAddress(), false);
        break;
    case TimerIds::DisconnectOwn:
        m_connections.OnDisconnectWaitOver(CmConnectionSequence::Kind::DisconnectOwn);
        break;
    case TimerIds::DisconnectSelected:
        m_connections.OnDisconnectWaitOver(CmConnectionSequence::Kind::DisconnectSelected);
        break;
    case TimerIds::LinkPoll:
        if (!m_cmConnected)
            break;
        m_connections.Poll();
        break;
    case TimerIds::PinPause:
        m_sim.OnPinPause();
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
        m_connections.OnResult(ok);
        break;
    case TAG_PHONEBOOK:
        m_messaging.OnPhonebookResult(ok);
        break;
    case TAG_SMS:
        m_messaging.OnSmsResult(ok);
        break;
    case TAG_SIM:
        m_sim.OnResult(ok);
        break;
    case TAG_CONTEXT_POLL:
        m_connections.OnPollResult();
        break;
    case TAG_PACKET_FILTER:
        m_filters.OnResult(ok);
        break;
    default:
        break;
    }
}

// ---- The initial sequence: identify the terminal, switch its reports on ----

void CCMCtrl::OnInitialResult()
{
    // Both opening commands carry this tag, so the list runs twice after a
    // connect: the second pass starts on the result that follows the reset.
    CSequence<CmInitialSequence::Kind>& sequence = m_initial.sequence;
    const int step = sequence.GetStep<int>();
    if (step >= int(CmInitialSequence::kCommands.size())) {
        sequence.Reset();
        return;
    }
    sequence.MoveTo(step + 1);
    const CmInitialSequence::Command& command = CmInitialSequence::kCommands[step];
    if (command.report)
        send(command.id, TAG_INITIAL, AtCommands::Ibnotify(command.report));
    else
        send(command.id, TAG_INITIAL);
}

// The lines of the commands the initial sequence and the requery send.
void CCMCtrl::installResponseHandlers()
{
    CCmChannel& ch = *m_channel;
    auto bind = [this](void (CCMCtrl::*handler)(const CTokens&)) {
        return [this, handler](const CTokens& t, int) { (this->*handler)(t); };
    };
    ch.SetHandler(AT_CGMM, bind(&CCMCtrl::OnModelLine));
    ch.SetHandler(AT_IHREAD, bind(&CCMCtrl::OnIhreadLine));
    ch.SetHandler(AT_IHIPADDR_QUERY, bind(&CCMCtrl::OnIhipaddrLine));
}

void CCMCtrl::OnModelLine(const CTokens& t)
{
    m_context.cmStore.model = AtResponses::ParseModel(t);
    if (m_context.cmStore.model == ModelMeraS1)
        m_context.shell.OnSmallTerminalModel();
}

void CCMCtrl::RequeryAfterReset()
{
    if (!m_cmConnected)
        return;
    for (const AtId id : {AT_CGMM, AT_IHIPADDR_QUERY, AT_CREG_QUERY, AT_CGREG_QUERY, AT_IHBEAM_QUERY, AT_IGPS_QUERY})
        send(id, TAG_NONE);
}

void CCMCtrl::OnIhreadLine(const CTokens& t)
{
    if (const auto line = AtResponses::ParseIhread(t))
        m_context.shell.SetSystemVersion(line->text);
}

void CCMCtrl::OnIhipaddrLine(const CTokens& t)
{
    const auto line = AtResponses::ParseIhipaddr(t);
    if (!line)
        return;
    if (!line->legal) {
        m_context.log.Write(LOG_HIGH, QStringLiteral("Illegal _IHIPADDR"));
        return;
    }
    m_context.cmStore.pcAddressSeenByTerminal = line->address;
}

void CCMCtrl::HandleUnsolicited(const CTokens& tokens)
{
    m_reports.Handle(tokens);
}

// ---- Data connections ----

bool CCMCtrl::ConnectStandard(const std::optional<QString>& apn, const QString& user, const QString& password,
                              quint32 staticAddress)
{
    return m_connections.ConnectStandard(apn, user, password, staticAddress);
}

bool CCMCtrl::ConnectStreaming(const ConnectParams& params)
{
    return m_connections.ConnectStreaming(params);
}

bool CCMCtrl::ConnectForAddress(quint32 lanAddress, const ConnectParams& params)
{
    return m_connections.ConnectForAddress(lanAddress, params);
}

bool CCMCtrl::DisconnectOwn()
{
    return m_connections.DisconnectOwn();
}

bool CCMCtrl::DisconnectContext(int cid)
{
    return m_connections.DisconnectContext(cid);
}

bool CCMCtrl::RefreshContexts()
{
    return m_connections.RefreshContexts();
}

bool CCMCtrl::HasOwnContext(int* cid) const
{
    return m_connections.HasOwnContext(cid);
}

// ---- Phonebook and SMS ----

bool CCMCtrl::ReadPhonebook()
{
    return m_messaging.ReadPhonebook();
}

bool CCMCtrl::WritePhonebookEntry(int index, const QString& name, const QString& number)
{
    return m_messaging.WritePhonebookEntry(index, name, number);
}

bool CCMCtrl::DeletePhonebookEntry(int index)
{
    return m_messaging.DeletePhonebookEntry(index);
}

bool CCMCtrl::ReadSms()
{
    return m_messaging.ReadSms();
}

bool CCMCtrl::SaveSms(int replacesIndex, int status, const SmsMessage& text, const QString& number)
{
    return m_messaging.SaveSms(replacesIndex, status, text, number);
}

bool CCMCtrl::SendSms(int replacesIndex, const SmsMessage& text, const QString& number)
{
    return m_messaging.SendSms(replacesIndex, text, number);
}

bool CCMCtrl::DeleteSms(int index, int deleteAll)
{
    return m_messaging.DeleteSms(index, deleteAll);
}

bool CCMCtrl::SetSca(const QString& number)
{
    return m_messaging.SetSca(number);
}

// ---- SIM ----

bool CCMCtrl::ReadSimState()
{
    return m_sim.Read();
}

bool CCMCtrl::ChangePin(const QString& oldPin, const QString& newPin)
{
    return m_sim.ChangePin(oldPin, newPin);
}

bool CCMCtrl::SetPinLock(bool wanted, const QString& pin)
{
    return m_sim.SetPinLock(wanted, pin);
}

// ---- Packet filters ----

bool CCMCtrl::ReadFilters()
{
    return m_filters.Read();
}

bool CCMCtrl::WriteFilter(int number, const PacketFilter& filter, bool deleteFirst)
{
    return m_filters.Write(number, filter, deleteFirst);
}

bool CCMCtrl::DeleteFilter(int number)
{
    return m_filters.Delete(number);
}

bool CCMCtrl::StartFilterSeries(const std::array<PacketFilter, 21>& filters)
{
    return m_filters.StartSeries(filters);
}
