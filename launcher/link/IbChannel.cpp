#include "IbChannel.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "core/TimerIds.h"
#include "core/TimerService.h"
#include "data/CmStore.h"
#include "link/ReplyLimits.h"

CIbChannel::CIbChannel(CoreContext& context, IIbReportSink& sink)
    : CLinkChannel(context, Traits{context.settings.ibPort, Notice::IbSocketError, LOG_IB_R,
                                   "IB line without line end discarded"}),
      m_sink(sink)
{
    ReadTerminalAddress();
}

void CIbChannel::ConnectIb()
{
    connectSocket();
}

void CIbChannel::OnConnected(int error)
{
    if (error != 0) {
        m_sink.OnLinkDown();
        return;
    }
    const QString& local = socket().localAddress();
    m_key = IbTunnel::KeyFor(local);
    m_keyBytes = m_key.toLatin1();
    m_context.cmStore.pcAddress = local;
    // Every connection starts clean, with the echo: nothing issued on an
    // earlier one is carried over to it.
    clearCommandState();
    m_sink.OnLinkUp();
}

void CIbChannel::OnClosed(int /*error*/)
{
    // What was outstanding or waiting belonged to the connection that is gone;
    // the operations that sent it end through the controller's link-down path.
    clearCommandState();
    recreateSocket();
    m_sink.OnLinkDown();
}

void CIbChannel::OnReplyLimit()
{
    m_context.timers.KillTimer(TimerIds::IbReplyLimit);
    if (!m_busy)
        return;
    m_context.log.Write(LOG_HIGH, QStringLiteral("IB command not answered in time, connection closed"));
    OnClosed(0);
}

void CIbChannel::clearCommandState()
{
    m_context.timers.KillTimer(TimerIds::IbReplyLimit);
    m_busy = false;
    m_currentNumber = 0;
    m_queue.clear();
    clearReceived();
}

bool CIbChannel::SendIb(int number, QStringView text, QStringView logText)
{
    if (!socket().isConnected()) {
        // The command's number only: its fields may carry a secret.
        const qsizetype comma = text.indexOf(u',');
        m_context.log.Write(LOG_HIGH, QStringLiteral("IB is not connected, command not sent: ") +
                                          (comma < 0 ? text : text.first(comma)).toString());
        return false;
    }
    if (m_busy) {
        if (!m_queue.push(number, 0, text, logText))
            m_context.log.Write(LOG_HIGH, QStringLiteral("IB command queue full, command dropped"));
        return true;
    }
    sendNow(number, text, logText);
    return true;
}

void CIbChannel::sendNow(int number, QStringView text, QStringView logText)
{
    m_busy = true;
    m_currentNumber = number;
    m_context.timers.SetTimer(TimerIds::IbReplyLimit, ReplyLimits::kIbCommandMs);
    const int length = IbTunnel::FrameCommand(m_keyBytes, text, m_sendBuffer);
    socket().Send(m_sendBuffer, length);
    if (m_context.log.isOn())
        m_context.log.Write(LOG_IB_S, (logText.isNull() ? text : logText).toString());
}

void CIbChannel::SendNextIb()
{
    m_busy = false;
    m_context.timers.KillTimer(TimerIds::IbReplyLimit);
    if (const CTunnelQueue::Entry* next = m_queue.front()) {
        const int number = next->id;
        const QStringView text = next->view();
        const QStringView logText = next->logView();
        m_queue.pop();
        sendNow(number, text, logText);
    }
}

void CIbChannel::OnLine(QStringView line)
{
    Tokenize(line, QuoteMode::Strip, m_tokens);
    if (m_tokens.overflow)
        m_context.log.Write(LOG_HIGH, QStringLiteral("IB report has too many parameters, the rest dropped"),
                            CTokens::kMax);
    const QStringView name = m_tokens[0];
    if (m_busy) {
        if (name == u"OK") {
            SendNextIb();
        } else if (name == u"ERROR" || name == u"+CME ERROR") {
            m_context.log.Write(LOG_HIGH, QStringLiteral("ATIB CM error response."));
            m_context.shell.PostNotice(Notice::IbCmResponse);
            SendNextIb();
        }
    }
    if (name == u"_IHIBINFO")
        dispatchReport();
}

void CIbChannel::fewParameters(bool notice)
{
    m_context.log.Write(LOG_HIGH, QStringLiteral("The parameter is few."));
    if (notice)
        m_context.shell.PostNotice(Notice::IbFewParameters);
}

void CIbChannel::dispatchReport()
{
    const CTokens& t = m_tokens;
    if (t.count < 3) {
        fewParameters(false);
        return;
    }
    if (t[1] != m_key && t[1] != QLatin1String(IbTunnel::kBroadcastKey)) {
        m_context.log.Write(LOG_NORMAL, QStringLiteral("This command is disregarded."));
        return;
    }
    switch (TokenToInt(t[2])) {
    case 0:
        if (t.count < 5)
            fewParameters(true);
        else
            m_sink.OnCommandReply(TokenToInt(t[3]), t[4], t.count >= 6 ? t[5] : QStringView());
        return;
    case 1: {
        if (t.count <= 4) {
            fewParameters(true);
            return;
        }
        const int type = TokenToInt(t[3]);
        if (type == 2) {
            if (t.count < 6)
                m_context.shell.PostNotice(Notice::IbFewParameters);
            else
                m_sink.OnCallLogRecord(TokenToInt(t[4]), TokenToInt(t[5]), t.count >= 7 ? t[6] : QStringView());
        } else if (type >= 1 && type <= 16) {
            m_sink.OnRecord(type, t[4]);
        } else {
            m_context.log.Write(LOG_HIGH, QStringLiteral("This dno is not available."));
        }
        return;
    }
    case 12:
        m_context.log.Write(LOG_HIGH, QStringLiteral("Alarmpack is not available."));
        return;
    case 13:
        m_sink.OnRebootEvent();
        return;
    case 14:
        m_sink.OnCallLogCleared();
        return;
    default:
        m_context.log.Write(LOG_HIGH, QStringLiteral("Unknown command."));
        return;
    }
}
