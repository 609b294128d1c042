// Response lines of the commands that have them, stored in the terminal data.
#include "CMCtrl.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/TerminalData.h"
#include "pages/messaging/codec/SmsCodec.h"
#include "util/ParseUtils.h"

namespace {
constexpr int kMaxApn = 49;
constexpr int kMaxAddress = 15;
constexpr int kMaxPhonebookName = 10;
constexpr int kMaxPhonebookNumber = 20;
constexpr int kMaxServiceCentre = 20;
constexpr int kMaxSimApn = 255;
constexpr int kMaxSmsPduBytes = 512;

// From the second character up to the next double quote or the end.
QString afterOpeningQuote(QStringView token, int maxChars)
{
    if (token.isEmpty())
        return {};
    QStringView rest = token.sliced(1);
    const qsizetype quote = rest.indexOf(u'"');
    if (quote >= 0)
        rest = rest.first(quote);
    return rest.first(qMin<qsizetype>(rest.size(), maxChars)).toString();
}

// The token without its double quotes, cut to maxChars.
QString withoutQuotes(QStringView token, int maxChars)
{
    QString out;
    for (QChar c : token) {
        if (c == u'"')
            continue;
        if (out.size() == maxChars)
            break;
        out += c;
    }
    return out;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}
} // namespace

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
    ch.SetHandler(AT_IHPIN_QUERY, bind(&CCMCtrl::OnPinLine));
    ch.SetHandler(AT_CLCK_QUERY, bind(&CCMCtrl::OnClckLine));
    ch.SetHandler(AT_IHFILTER_QUERY, bind(&CCMCtrl::OnIhfilterLine));
    ch.SetHandler(AT_IHIPADDR_QUERY, bind(&CCMCtrl::OnIhipaddrLine));
}

void CCMCtrl::OnCgactLine(const CTokens& t)
{
    if (t[0] != u"+CGACT" || t.count < 3)
        return;
    const int cid = TokenToInt(t[1]);
    const int state = TokenToInt(t[2]);
    if (cid < 1 || cid > CTerminalData::kContextSlots)
        return;
    m_contextListed[cid] = 1;
    m_contextState[cid] = state;
    m_context.data.contexts[cid].active = state != 0;
}

void CCMCtrl::OnCgdcontLine(const CTokens& t)
{
    if (t[0] != u"+CGDCONT" || t.count < 10)
        return;
    const int cid = TokenToInt(t[1]);
    if (cid < 1 || cid > CTerminalData::kContextSlots)
        return;
    ContextEntry& entry = m_context.data.contexts[cid];
    entry.apn = afterOpeningQuote(t[3], kMaxApn);
    const QString global = t[4].startsWith(u'"') ? afterOpeningQuote(t[4], kMaxAddress) : QString();
    entry.globalAddress = global.isEmpty() || global == u"0.0.0.0" ? QStringLiteral("----") : global;
    entry.lanAddress = afterOpeningQuote(t[9], kMaxAddress);
}

void CCMCtrl::OnCgeqminLine(const CTokens& t)
{
    if (t[0] != u"+CGEQMIN" || t.count < 3)
        return;
    const int cid = TokenToInt(t[1]);
    if (cid < 1 || cid > CTerminalData::kContextSlots)
        return;
    ContextEntry& entry = m_context.data.contexts[cid];
    entry.cid = cid;
    entry.trafficClass = TokenToInt(t[2]);
    entry.guaranteedRate = TokenToInt(t[5]);
}

void CCMCtrl::OnModelLine(const CTokens& t)
{
    // A model name has no colon: the whole line is token 0.
    const QStringView line = t[0];
    if (line == u"MERA-S1") {
        m_context.data.model = ModelMeraS1;
        m_context.shell.OnSmallTerminalModel();
    } else if (line == u"MERA-L1") {
        m_context.data.model = ModelMeraL1;
    } else {
        m_context.data.model = ModelOther;
    }
}

void CCMCtrl::OnCgregLine(const CTokens& t)
{
    if (t[0] != u"+CGREG" || t.count < 3)
        return;
    const int state = TokenToInt(t[2]);
    m_context.data.psRegistered = state == 1 || state == 5;
    m_context.shell.UpdatePsIcon();
}

void CCMCtrl::OnCregLine(const CTokens& t)
{
    if (t[0] != u"+CREG" || t.count < 3)
        return;
    const int state = TokenToInt(t[2]);
    m_context.data.csRegistered = state == 1 || state == 5;
    m_context.shell.UpdateCsIcon();
}

void CCMCtrl::OnCpbrLine(const CTokens& t)
{
    if (t[0] != u"+CPBR" || t.count < 5)
        return;
    const int index = TokenToInt(t[1]);
    if (index < 1 || index > CTerminalData::kPhonebookSlots)
        return;
    PhonebookEntry& entry = m_context.data.phonebook[index];
    entry.name = withoutQuotes(t[4], kMaxPhonebookName);
    entry.number = withoutQuotes(t[2], kMaxPhonebookNumber);
}

void CCMCtrl::OnCpbsLine(const CTokens& t)
{
    if (t[0] != u"+CPBS" || t.count < 4)
        return;
    m_context.data.phonebookCapacity = qBound(0, TokenToInt(t[3]), CTerminalData::kPhonebookSlots);
}

void CCMCtrl::OnCscaLine(const CTokens& t)
{
    if (t[0] != u"+CSCA")
        return;
    m_context.data.serviceCentre = withoutQuotes(t[1], kMaxServiceCentre);
    m_context.shell.UpdateSms(false);
}

void CCMCtrl::OnCmglLine(const CTokens& t)
{
    CTerminalData& data = m_context.data;
    if (t[0] == u"+CPMS") {
        data.smsUsed = t.count >= 2 ? TokenToInt(t[1]) : 0;
        data.smsTotal = t.count >= 3 ? TokenToInt(t[2]) : 0;
        m_pendingSmsIndex = 0;
        return;
    }
    if (t[0] == u"+CMGL") {
        int index = t.count >= 2 ? TokenToInt(t[1]) : 0;
        if (index < 1 || index > CTerminalData::kSmsSlots)
            index = 0;
        int status = -1;
        if (t.count >= 3) {
            status = t[2] == u"00" ? SmsMessage::ReceivedUnread : TokenToInt(t[2]);
            // Only "00" stands for a received unread message; a bare "0" or
            // text is not understood.
            if ((status == 0 && t[2] != u"00") || status > 4)
                status = -1;
        }
        m_pendingSmsIndex = status >= 0 ? index : 0;
        m_pendingSmsStatus = status;
        return;
    }
    if (m_pendingSmsIndex == 0)
        return;
    const int index = m_pendingSmsIndex;
    const int status = m_pendingSmsStatus;
    m_pendingSmsIndex = 0;

    QByteArray bytes;
    if (!SmsCodec::HexToBytes(t[0].toString(), kMaxSmsPduBytes * 2 + 1, bytes))
        return;
    SmsMessage message;
    if (status == SmsMessage::ReceivedUnread || status == SmsMessage::ReceivedRead) {
        SmsCodec::InboxMessage inbox;
        if (!SmsCodec::AnalizeInbox(bytes, inbox, &m_context.log))
            return;
        message.address = inbox.number;
        message.time = inbox.time;
        message.ucs2 = inbox.text.ucs2;
        message.codes = inbox.text.codes;
        message.ucs2Text = inbox.text.ucs2Text;
        message.length = inbox.text.length();
    } else {
        SmsCodec::SentMessage sent;
        if (!SmsCodec::AnalizeSent(bytes, sent, &m_context.log))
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
    if (t[0] != u"+CRSM" || t.count < 4)
        return;
    const QStringView hex = t[3];
    QString apn;
    for (qsizetype i = 0; i + 1 < hex.size() && apn.size() < kMaxSimApn; i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            break;
        const int value = high * 16 + low;
        if (value == 0 || value == 0xFF)
            break;
        apn += QChar(value);
    }
    m_simDefaultApn = apn;
}

void CCMCtrl::OnIhreadLine(const CTokens& t)
{
    if (t[0] != u"_IHREAD" || t.count < 3 || t[1] != u"\"SYS\"")
        return;
    m_context.shell.SetSystemVersion(t[2].toString());
}

void CCMCtrl::OnPinLine(const CTokens& t)
{
    SimStatus& sim = m_context.data.sim;
    if (t[0] == u"_IHPIN") {
        const int pin = TokenToInt(t[1]);
        const int puk = TokenToInt(t[2]);
        sim.pinRetries = pin >= 0 && pin <= 3 ? pin : 3;
        sim.pukRetries = puk >= 0 && puk <= 10 ? puk : 10;
    } else if (t[0] == u"+CPIN") {
        const QStringView state = t[1];
        storeSimState(state == u"READY" ? 0 : state == u"SIM PIN" ? 1 : state == u"SIM PUK" ? 2 : 3);
    }
}

void CCMCtrl::storeSimState(int state)
{
    SimStatus& sim = m_context.data.sim;
    sim.simReadable = state <= 2;
    sim.pinUsable = state <= 1;
    if (state == 2) {
        sim.pinRetries = 0;
        sim.pinLockOn = true;
    } else if (state == 3) {
        sim.pinRetries = 0;
        sim.pukRetries = 0;
        sim.pinLockOn = true;
    }
}

void CCMCtrl::OnClckLine(const CTokens& t)
{
    if (t[0] != u"+CLCK")
        return;
    const int status = TokenToInt(t[1]);
    if (status == 0)
        m_context.data.sim.pinLockOn = false;
    else if (status == 1)
        m_context.data.sim.pinLockOn = true;
}

void CCMCtrl::OnIhfilterLine(const CTokens& t)
{
    if (t[0] != u"_IHFILTER" || t.count < 10)
        return;
    enum : quint16 {
        ErrNumber = 2,
        ErrParam2 = 4,
        ErrParam3 = 8,
        ErrAddress1 = 16,
        ErrAddress2 = 32,
        ErrProtocol = 64,
        ErrPorts1 = 128,
        ErrPorts2 = 0x100,
        ErrParam9 = 0x200,
    };
    PacketFilter f;
    f.present = true;
    quint16 errors = 0;
    int n = 0;
    if (!ParseUtils::ParseInt(n, t[1], 1, 20))
        errors |= ErrNumber;
    if (!ParseUtils::ParseInt(f.priority, t[2], 0, 255))
        errors |= ErrParam2;
    if (!ParseUtils::ParseInt(f.action, t[3], 0, 1))
        errors |= ErrParam3;
    int param9 = 0;
    if (!ParseUtils::ParseInt(param9, t[9], 0, 1))
        errors |= ErrParam9;
    f.stored = param9 == 0;
    if (t[6].isEmpty())
        f.protocol = -1;
    else if (!ParseUtils::ParseInt(f.protocol, t[6], 0, 255))
        errors |= ErrProtocol;

    FilterWildcards& w = m_context.data.filterWildcards;
    const quint32 bit = n >= 1 && n <= 20 ? 1u << (n - 1) : 0;
    auto address = [&](QStringView token, quint32& word, quint32& out, quint16 err) {
        if (token.isEmpty()) {
            word |= bit;
            out = 0;
            return;
        }
        const QString text = withoutQuotes(token, 64);
        out = ParseUtils::ParseIpv4(text);
        if (out == ParseUtils::kInvalidAddress && text != u"255.255.255.255")
            errors |= err;
    };
    auto ports = [&](QStringView token, quint32& word, int& low, int& high, quint16 err) {
        if (token.isEmpty()) {
            word |= bit;
            low = high = 0;
            return;
        }
        if (!ParseUtils::ParsePortRange(withoutQuotes(token, 64), low, high) || high < low)
            errors |= err;
    };
    address(t[4], w.address1, f.address1, ErrAddress1);
    address(t[5], w.address2, f.address2, ErrAddress2);
    ports(t[7], w.ports1, f.port1Low, f.port1High, ErrPorts1);
    ports(t[8], w.ports2, f.port2Low, f.port2High, ErrPorts2);
    f.errors = errors;

    if (n < 1 || n > CTerminalData::kPacketFilters) {
        m_context.log.Write(LOG_HIGH, QStringLiteral("Illegal _IHFILTER"));
        return;
    }
    m_context.data.filters[n] = f;
}

void CCMCtrl::OnIhipaddrLine(const CTokens& t)
{
    if (t[0] != u"_IHIPADDR" || t.count != 2)
        return;
    if (!ParseUtils::IsDottedIpv4(t[1])) {
        m_context.log.Write(LOG_HIGH, QStringLiteral("Illegal _IHIPADDR"));
        return;
    }
    m_context.data.pcAddressSeenByTerminal = t[1].toString();
}
