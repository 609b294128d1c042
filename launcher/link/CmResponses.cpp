// Response lines of the commands that have them, stored in the terminal data.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/TerminalData.h"
#include "link/AtResponses.h"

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
    m_context.data.model = AtResponses::ParseModel(t);
    if (m_context.data.model == ModelMeraS1)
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
    m_context.data.pcAddressSeenByTerminal = line->address;
}
