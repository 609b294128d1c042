// What the module reports unasked: registration, connection events, signal,
// spot beam, position, packet counters and new messages.
#include "CmReports.h"
#include "AtResponses.h"
#include "CmConnections.h"
#include "SignalMeter.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/TerminalData.h"

void CCmReports::InstallHandlers(CCmChannel& channel)
{
    channel.SetHandler(AT_CREG_QUERY, [this](const CTokens& t, int) { onCregLine(t); });
    channel.SetHandler(AT_CGREG_QUERY, [this](const CTokens& t, int) { onCgregLine(t); });
}

void CCmReports::Handle(const CTokens& t)
{
    CTerminalData& data = m_context.data;
    ILauncherShell& shell = m_context.shell;
    if (const auto beam = AtResponses::ParseIhbeam(t)) {
        data.spotBeam = beam->beam;
        shell.UpdateMesCont(false);
        m_context.ReportLive();
    } else if (const auto position = AtResponses::ParseIgps(t)) {
        data.gpsFix = position->fix;
        data.status.positionFix = position->fix != 0;
        data.status.latitude = position->latitude;
        data.status.longitude = position->longitude;
        shell.UpdateMesCont(false);
        m_context.ReportLive();
    } else if (const auto signal = AtResponses::ParseIsig(t)) {
        OnSignalReport(signal->level, signal->satelliteType);
    } else if (const auto cs = AtResponses::ParseCregReport(t)) {
        data.csRegistered = cs->registered;
        data.csReceived = true;
        shell.UpdateCsIcon();
    } else if (const auto ps = AtResponses::ParseCgregReport(t)) {
        data.psRegistered = ps->registered;
        data.psReceived = true;
        shell.UpdatePsIcon();
    } else if (const auto event = AtResponses::ParseCgev(t)) {
        m_connections.OnContextEvent(event->activated);
    } else if (t[0] == u"+CMTI") {
        shell.ShowSmsIcon(true);
    } else if (const auto packet = AtResponses::ParseIhpacket(t)) {
        using Use = AtResponses::PacketCounters::Use;
        if (packet->use == Use::Short) {
            m_context.log.Write(LOG_HIGH, QStringLiteral("short _IHPACKET"));
        } else if (packet->use == Use::IllegalContext) {
            m_context.log.Write(LOG_HIGH, QStringLiteral("illegal cid"));
        } else if (packet->use == Use::Counters) {
            data.contexts[packet->cid].uplinkBytes = packet->uplinkBytes;
            data.contexts[packet->cid].downlinkBytes = packet->downlinkBytes;
        }
    }
}

void CCmReports::OnSignalReport(int level, int satelliteType)
{
    m_context.data.signalLevel = level;
    m_context.data.signalReceived = true;
    const SignalMeter::Reading reading = SignalMeter::Read(level, satelliteType);
    m_signalPercent = reading.percent;
    const int cls = reading.meterClass;
    if (cls != m_signalClass) {
        m_signalClass = cls;
        m_context.shell.SetSignalIcon(cls);
    }
    m_context.shell.UpdateMesCont(false);
    m_context.ReportLive();
}

void CCmReports::ForgetSignal()
{
    m_signalPercent = 0;
    m_signalClass = 0;
    m_context.shell.SetSignalIcon(0);
}

// ---- The registration as the module gives it when asked ----

void CCmReports::onCregLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCreg(t);
    if (!line)
        return;
    m_context.data.csRegistered = line->registered;
    m_context.data.csReceived = true;
    m_context.shell.UpdateCsIcon();
}

void CCmReports::onCgregLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgreg(t);
    if (!line)
        return;
    m_context.data.psRegistered = line->registered;
    m_context.data.psReceived = true;
    m_context.shell.UpdatePsIcon();
}
