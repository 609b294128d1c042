#include "CmChannel.h"

#include "core/EventLog.h"
#include "core/LauncherShell.h"
#include "core/Notices.h"
#include "core/TimerIds.h"
#include "core/TimerService.h"
#include "link/AtResponses.h"
#include "link/ReplyLimits.h"

CCmChannel::CCmChannel(CoreContext& context, ICmChannelClient& client)
    : CLinkChannel(context, Traits{context.settings.cmPort, Notice::CmSocketError, LOG_AT_R,
                                   "CM line without line end discarded"}),
      m_client(client)
{
}

void CCmChannel::ConnectCm()
{
    ReadTerminalAddress();
    connectSocket();
}

void CCmChannel::SetHandler(int id, ResponseHandler handler)
{
    if (id >= 0 && id <= kMaxCommandId)
        m_handlers[id] = std::move(handler);
}

void CCmChannel::OnConnected(int error)
{
    // Every connection, and every failed attempt, starts with no command
    // outstanding: nothing sent before it can be answered on it.
    clearCommandState();
    if (error == 0)
        m_client.OnCmConnected();
    else
        m_client.OnCmConnectFailed();
}

void CCmChannel::OnClosed(int /*error*/)
{
    clearCommandState();
    recreateSocket();
    m_client.OnCmClosed();
}

void CCmChannel::OnReplyLimit()
{
    m_context.timers.KillTimer(TimerIds::CmReplyLimit);
    if (m_currentId == 0)
        return;
    m_context.log.Write(LOG_HIGH, QStringLiteral("CM command not answered in time, connection closed"), m_currentId);
    // As if the terminal had hung up: the command state goes, the socket is
    // made anew and the controller reconnects through its usual path.
    OnClosed(0);
}

void CCmChannel::clearCommandState()
{
    m_context.timers.KillTimer(TimerIds::CmReplyLimit);
    m_currentId = 0;
    m_currentTag = 0;
    m_previousId = 0;
    m_queue.clear();
    clearReceived();
}

void CCmChannel::SendAt(int id, int tag, QStringView text, QStringView logText)
{
    // A command goes out only on the connection it was issued for: none is
    // held for the next one.
    if (!socket().isConnected()) {
        m_context.log.Write(LOG_HIGH, QStringLiteral("CM is not connected, command not sent"), id);
        return;
    }
    if (m_currentId != 0) {
        if (!m_queue.push(id, tag, text, logText))
            m_context.log.Write(LOG_HIGH, QStringLiteral("CM command queue full, command dropped"), id);
        return;
    }
    sendNow(id, tag, text, logText);
}

void CCmChannel::sendNow(int id, int tag, QStringView text, QStringView logText)
{
    m_context.timers.SetTimer(TimerIds::CmReplyLimit, ReplyLimits::CmLimitMs(id, m_previousId));
    m_previousId = id;
    m_currentId = id;
    m_currentTag = tag;
    if (id == AT_BLANK_SHOT) {
        m_context.log.Write(LOG_INFO, QStringLiteral("Blank Shot"));
        return;
    }
    const int length = static_cast<int>(qMin<qsizetype>(text.size(), CCommandQueue::kMaxText));
    for (int i = 0; i < length; ++i)
        m_sendBuffer[i] = static_cast<char>(text[i].unicode() & 0xFF);
    socket().Send(m_sendBuffer, length);
    if (m_context.log.isOn())
        m_context.log.Write(LOG_AT_S, (logText.isNull() ? text : logText).toString());
}

void CCmChannel::SendNext()
{
    m_currentId = 0;
    m_context.timers.KillTimer(TimerIds::CmReplyLimit);
    if (const CCommandQueue::Entry* next = m_queue.front()) {
        // The slot stays intact until a later push reuses it, and sending
        // runs no handler that could push.
        const int id = next->id;
        const int tag = next->tag;
        const QStringView text = next->view();
        const QStringView logText = next->logView();
        m_queue.pop();
        sendNow(id, tag, text, logText);
    }
}

void CCmChannel::OnLine(QStringView line)
{
    Tokenize(line, QuoteMode::Keep, m_tokens);
    if (m_tokens.overflow)
        m_context.log.Write(LOG_HIGH, QStringLiteral("CM response has too many parameters, the rest dropped"),
                            CTokens::kMax);

    if (m_currentId != 0) {
        if (const auto final = AtResponses::ParseFinalResult(m_tokens)) {
            if (final->ok)
                m_client.OnResultOk(m_currentTag);
            else
                m_client.OnResultError(m_currentTag, final->code);
            SendNext();
        } else if (m_handlers[m_currentId]) {
            m_handlers[m_currentId](m_tokens, m_currentTag);
        }
    }
    m_client.HandleUnsolicited(m_tokens);
}
