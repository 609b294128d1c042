// Response lines of the commands that have them, stored in the terminal data.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/TerminalData.h"
#include "link/AtResponses.h"
#include "pages/messaging/codec/SmsCodec.h"

void CCMCtrl::installResponseHandlers()
{
    CCmChannel& ch = *m_channel;
    auto bind = [this](void (CCMCtrl::*handler)(const CTokens&)) {
        return [this, handler](const CTokens& t, int) { (this->*handler)(t); };
    };
    ch.SetHandler(AT_CGACT_QUERY, bind(&CCMCtrl::OnCgactLine));
    ch.SetHandler(AT_CGDCONT_QUERY, bind(&CCMCtrl::OnCgdcontLine));
    ch.SetHandler(AT_CGEQMIN_QUERY, bind(&CCMCtrl::OnCgeqminLine));
    ch.SetHandler(AT_CGMM, bind(&CCMCtrl::OnModelLine));
    ch.SetHandler(AT_CGREG_QUERY, bind(&CCMCtrl::OnCgregLine));
    ch.SetHandler(AT_CREG_QUERY, bind(&CCMCtrl::OnCregLine));
    ch.SetHandler(AT_CPBR, bind(&CCMCtrl::OnCpbrLine));
    ch.SetHandler(AT_CPBS, bind(&CCMCtrl::OnCpbsLine));
    ch.SetHandler(AT_CSCA, bind(&CCMCtrl::OnCscaLine));
    ch.SetHandler(AT_CMGL, bind(&CCMCtrl::OnCmglLine));
    ch.SetHandler(AT_CRSM, bind(&CCMCtrl::OnCrsmLine));
    ch.SetHandler(AT_IHREAD, bind(&CCMCtrl::OnIhreadLine));
    ch.SetHandler(AT_IHIPADDR_QUERY, bind(&CCMCtrl::OnIhipaddrLine));
}

void CCMCtrl::OnCgactLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgact(t);
    if (!line)
        return;
    m_connection.contextListed[line->cid] = 1;
    m_connection.contextState[line->cid] = line->state;
    m_context.data.contexts[line->cid].active = line->state != 0;
}

void CCMCtrl::OnCgdcontLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgdcont(t);
    if (!line)
        return;
    ContextEntry& entry = m_context.data.contexts[line->cid];
    entry.apn = line->apn;
    entry.globalAddress = line->globalAddress;
    entry.lanAddress = line->lanAddress;
}

void CCMCtrl::OnCgeqminLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgeqmin(t);
    if (!line)
        return;
    ContextEntry& entry = m_context.data.contexts[line->cid];
    entry.cid = line->cid;
    entry.trafficClass = line->trafficClass;
    entry.guaranteedRate = line->guaranteedRate;
}

void CCMCtrl::OnModelLine(const CTokens& t)
{
    m_context.data.model = AtResponses::ParseModel(t);
    if (m_context.data.model == ModelMeraS1)
        m_context.shell.OnSmallTerminalModel();
}

void CCMCtrl::OnCgregLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCgreg(t);
    if (!line)
        return;
    m_context.data.psRegistered = line->registered;
    m_context.shell.UpdatePsIcon();
}

void CCMCtrl::RequeryAfterReset()
{
    if (!m_cmConnected)
        return;
    for (const AtId id : {AT_CGMM, AT_IHIPADDR_QUERY, AT_CREG_QUERY, AT_CGREG_QUERY, AT_IHBEAM_QUERY, AT_IGPS_QUERY})
        send(id, TAG_NONE);
}

void CCMCtrl::OnCregLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCreg(t);
    if (!line)
        return;
    m_context.data.csRegistered = line->registered;
    m_context.shell.UpdateCsIcon();
}

void CCMCtrl::OnCpbrLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCpbr(t);
    if (!line)
        return;
    PhonebookEntry& entry = m_context.data.phonebook[line->index];
    entry.name = line->name;
    entry.number = line->number;
}

void CCMCtrl::OnCpbsLine(const CTokens& t)
{
    if (const auto line = AtResponses::ParseCpbs(t))
        m_context.data.phonebookCapacity = line->capacity;
}

void CCMCtrl::OnCscaLine(const CTokens& t)
{
    const auto line = AtResponses::ParseCsca(t);
    if (!line)
        return;
    m_context.data.serviceCentre = line->number;
    m_context.shell.UpdateSms(false);
}

void CCMCtrl::OnCmglLine(const CTokens& t)
{
    CTerminalData& data = m_context.data;
    if (const auto counts = AtResponses::ParseCpms(t)) {
        data.smsUsed = counts->used;
        data.smsTotal = counts->total;
        m_sms.pendingIndex = 0;
        return;
    }
    if (const auto header = AtResponses::ParseCmglHeader(t)) {
        m_sms.pendingIndex = header->index;
        m_sms.pendingStatus = header->status;
        return;
    }
    if (m_sms.pendingIndex == 0)
        return;
    const int index = m_sms.pendingIndex;
    const int status = m_sms.pendingStatus;
    // The header is used up whether or not its PDU decodes.
    m_sms.pendingIndex = 0;

    const std::optional<QByteArray> bytes = AtResponses::ParseSmsPdu(t);
    if (!bytes)
        return;
    // The codec writes its own reasons for a PDU it cannot decode to the log.
    SmsMessage message;
    if (status == SmsMessage::ReceivedUnread || status == SmsMessage::ReceivedRead) {
        SmsCodec::InboxMessage inbox;
        if (!SmsCodec::AnalizeInbox(*bytes, inbox, &m_context.log))
            return;
        message.address = inbox.number;
        message.time = inbox.time;
        message.ucs2 = inbox.text.ucs2;
        message.codes = inbox.text.codes;
        message.ucs2Text = inbox.text.ucs2Text;
        message.length = inbox.text.length();
    } else {
        SmsCodec::SentMessage sent;
        if (!SmsCodec::AnalizeSent(*bytes, sent, &m_context.log))
            return;
        message.address = sent.number;
        message.ucs2 = sent.text.ucs2;
        message.codes = sent.text.codes;
        message.ucs2Text = sent.text.ucs2Text;
        message.length = sent.text.length();
    }
    message.present = true;
    message.status = status;
    data.sms[index] = message;
}

void CCMCtrl::OnCrsmLine(const CTokens& t)
{
    if (const auto line = AtResponses::ParseCrsm(t))
        m_simDefaultApn = line->apn;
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
