// What the module reports unasked: registration, connection events, signal,
// spot beam, position, packet counters and new messages.
#include "CmReports.h"
#include "AtResponses.h"
#include "CmConnections.h"
#include "SignalMeter.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

void CCmReports::InstallHandlers(CCmChannel& channel)
{
    channel.SetHandler(AT_CREG_QUERY, [this](const CTokens& t, int) { onCregLine(t); });
    channel.SetHandler(AT_CGREG_QUERY, [this](const CTokens& t, int) { onCgregLine(t); });
}

namespace {
enum class Report { None, Beam, Position, Signal, CsRegistration, PsRegistration, ContextEvent, NewMessage, Packets };

// Which report a line's name stands for. Every line the module sends passes
// here, so the name is matched by its length and a few characters before it
// is compared in full.
Report reportOf(QStringView name)
{
    if (name.size() < 5 || (name[0] != u'_' && name[0] != u'+'))
        return Report::None;
    struct Name {
        QStringView text;
        Report report;
    };
    static constexpr Name kNames[] = {
        {u"_IHBEAM", Report::Beam},         {u"_IGPS", Report::Position},        {u"_ISIG", Report::Signal},
        {u"+CREG", Report::CsRegistration}, {u"+CGREG", Report::PsRegistration}, {u"+CGEV", Report::ContextEvent},
        {u"+CMTI", Report::NewMessage},     {u"_IHPACKET", Report::Packets},
    };
    for (const Name& n : kNames)
        if (n.text.size() == name.size() && n.text[1] == name[1] && n.text[2] == name[2] && n.text == name)
            return n.report;
    return Report::None;
}
} // namespace

void CCmReports::Handle(const CTokens& t)
{
    CCmStore& cmStore = m_context.cmStore;
    CIbStore& ibStore = m_context.ibStore;
    ILauncherShell& shell = m_context.shell;
    const Report report = reportOf(t[0]);
    if (report == Report::None)
        return;
    ++m_reportsHandled;
    switch (report) {
    case Report::None:
        return;
    case Report::Beam:
        if (const auto beam = AtResponses::ParseIhbeam(t)) {
            cmStore.spotBeam = beam->beam;
            shell.UpdateMesCont(false);
            m_context.ReportLive();
        }
        return;
    case Report::Position:
        if (const auto position = AtResponses::ParseIgps(t)) {
            cmStore.gpsFix = position->fix;
            ibStore.status.positionFix = position->fix != 0;
            ibStore.status.latitude = position->latitude;
            ibStore.status.longitude = position->longitude;
            shell.UpdateMesCont(false);
            m_context.ReportLive();
        }
        return;
    case Report::Signal:
        if (const auto signal = AtResponses::ParseIsig(t))
            OnSignalReport(signal->level, signal->satelliteType);
        return;
    case Report::CsRegistration:
        if (const auto cs = AtResponses::ParseCregReport(t)) {
            cmStore.csRegistered = cs->registered;
            cmStore.csReceived = true;
            shell.UpdateCsIcon();
        }
        return;
    case Report::PsRegistration:
        if (const auto ps = AtResponses::ParseCgregReport(t)) {
            cmStore.psRegistered = ps->registered;
            cmStore.psReceived = true;
            shell.UpdatePsIcon();
        }
        return;
    case Report::ContextEvent:
        if (const auto event = AtResponses::ParseCgev(t))
            m_connections.OnContextEvent(event->activated);
        return;
    case Report::NewMessage:
        shell.ShowSmsIcon(true);
        return;
    case Report::Packets:
        if (const auto packet = AtResponses::ParseIhpacket(t)) {
            using Use = AtResponses::PacketCounters::Use;
            if (packet->use == Use::Short) {
                m_context.log.Write(LOG_HIGH, QStringLiteral("short _IHPACKET"));
            } else if (packet->use == Use::IllegalContext) {
                m_context.log.Write(LOG_HIGH, QStringLiteral("illegal cid"));
            } else if (packet->use == Use::Counters) {
                cmStore.contexts[packet->cid].uplinkBytes = packet->uplinkBytes;
                cmStore.contexts[packet->cid].downlinkBytes = packet->downlinkBytes;
            }
        }
        return;
    }
}

void CCmReports::OnSignalReport(int level, int satelliteType)
{
    m_context.cmStore.signalLevel = level;
    m_context.cmStore.signalReceived = true;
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
    m_context.cmStore.csRegistered = line->registered;
    m_context.cmStore.csReceived = true;
    m_context.shell.UpdateCsIcon();
}

void CCmReports::onCgregLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgreg(t);
    if (!line)
        return;
    m_context.cmStore.psRegistered = line->registered;
    m_context.cmStore.psReceived = true;
    m_context.shell.UpdatePsIcon();
}
