// What the module reports unasked: registration, connection events, signal,
// spot beam, position, packet counters and new messages.
#include "CMCtrl.h"
#include "SignalMeter.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "data/TerminalData.h"

namespace {
// A token that is "0" or starts with a non-zero number.
bool isBeamNumber(QStringView token)
{
    return token == u"0" || TokenToInt(token) != 0;
}

quint32 unsignedDecimal(QStringView token)
{
    quint64 value = 0;
    for (QChar c : token) {
        if (c < u'0' || c > u'9')
            break;
        value = qMin<quint64>(value * 10 + (c.unicode() - u'0'), 0xFFFFFFFFull);
    }
    return static_cast<quint32>(value);
}
} // namespace

void CCMCtrl::HandleUnsolicited(const CTokens& t)
{
    CTerminalData& data = m_context.data;
    ILauncherShell& shell = m_context.shell;
    const QStringView name = t[0];
    if (name == u"_IHBEAM") {
        data.spotBeam = t.count >= 2 && isBeamNumber(t[1]) ? TokenToInt(t[1]) : -1;
        shell.UpdateMesCont(false);
        m_context.ReportLive();
    } else if (name == u"_IGPS") {
        if (t.count < 4)
            return;
        const QStringView fix = t[3];
        if (fix == u"3D" || fix == u"2D") {
            data.gpsFix = fix == u"3D" ? 2 : 1;
            data.status.positionFix = true;
            data.status.latitude = t[1].toString().toDouble();
            data.status.longitude = t[2].toString().toDouble();
        } else {
            data.gpsFix = 0;
            data.status.positionFix = false;
            data.status.latitude = 0;
            data.status.longitude = 0;
        }
        shell.UpdateMesCont(false);
        m_context.ReportLive();
    } else if (name == u"_ISIG") {
        if (t.count < 3)
            return;
        const QStringView type = t[2];
        const int satelliteType = type == u"\"T025Q\""  ? 1
                                  : type == u"\"T1Q\""  ? 2
                                  : type == u"\"T1X\""  ? 3
                                  : type == u"\"T45X\"" ? 4
                                                        : 0;
        OnSignalReport(TokenToInt(t[1]), satelliteType);
    } else if (name == u"+CREG") {
        if (t.count != 2)
            return;
        const int state = TokenToInt(t[1]);
        data.csRegistered = state == 1 || state == 5;
        shell.UpdateCsIcon();
    } else if (name == u"+CGREG") {
        if (t.count != 2)
            return;
        const int state = TokenToInt(t[1]);
        data.psRegistered = state == 1 || state == 5;
        shell.UpdatePsIcon();
    } else if (name == u"+CGEV") {
        if (t.count < 2)
            return;
        const QStringView event = t[1];
        const bool activated = event == u"ME ACTIV \"IP\"";
        if (!activated && event != u"ME DEACT \"IP\"" && event != u"REJECT \"IP\"")
            return;
        const CmConnectionSequence::Kind kind = m_connection.sequence.GetType();
        if (kind == CmConnectionSequence::Kind::ConnectOwn || kind == CmConnectionSequence::Kind::ConnectAddress)
            OnConnectResult(activated);
    } else if (name == u"+CMTI") {
        shell.ShowSmsIcon(true);
    } else if (name == u"_IHPACKET") {
        if (t.count < 6) {
            m_context.log.Write(LOG_HIGH, QStringLiteral("short _IHPACKET"));
            return;
        }
        if (TokenToInt(t[3]) != 0)
            return;
        const int cid = TokenToInt(t[1]);
        if (cid < 1 || cid > CTerminalData::kContextSlots) {
            m_context.log.Write(LOG_HIGH, QStringLiteral("illegal cid"));
            return;
        }
        data.contexts[cid].uplinkBytes = unsignedDecimal(t[5]);
        data.contexts[cid].downlinkBytes = unsignedDecimal(t[4]);
    }
}

void CCMCtrl::OnSignalReport(int level, int satelliteType)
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

void CCMCtrl::ForgetSignal()
{
    m_signalPercent = 0;
    m_signalClass = 0;
    m_context.shell.SetSignalIcon(0);
}
