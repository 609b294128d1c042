#include "CmChannel.h"

#include "app/EventLog.h"
#include "app/LauncherShell.h"

namespace {
// Leading sign and digits, as the module prints an error number; 0 when none.
int leadingInt(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 value = 0;
    for (; i < text.size() && text[i].isDigit() && value <= INT_MAX; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    value = qMin<qint64>(value, INT_MAX);
    return static_cast<int>(negative ? -value : value);
}
} // namespace

CCmChannel::CCmChannel(CoreContext& context, ICmChannelClient& client)
    : CLinkChannel(context.settings.programDir, context.settings.cmPort), m_context(context), m_client(client)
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

void CCmChannel::clearCommandState()
{
    m_currentId = 0;
    m_currentTag = 0;
    m_queue.clear();
    m_assembler.clear();
}

void CCmChannel::SendAt(int id, int tag, QStringView text, QStringView logText)
{
    if (m_currentId != 0) {
        if (!m_queue.push(id, tag, text))
            m_context.log.Write(LOG_HIGH, QStringLiteral("CM command queue full, command dropped"), id);
        return;
    }
    sendNow(id, tag, text, logText);
}

void CCmChannel::sendNow(int id, int tag, QStringView text, QStringView logText)
{
    m_currentId = id;
    m_currentTag = tag;
    if (id == kBlankShotId) {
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
    if (const CCommandQueue::Entry* next = m_queue.front()) {
        // The slot stays intact until a later push reuses it, and sending
        // runs no handler that could push.
        const int id = next->id;
        const int tag = next->tag;
        const QStringView text = next->view();
        m_queue.pop();
        sendNow(id, tag, text, {});
    }
}

void CCmChannel::OnReceived(int error)
{
    if (error != 0) {
        m_context.shell.PostNotice(kNoticeSocketError);
        return;
    }
    // Qt reports new data once; everything it holds is taken now.
    for (;;) {
        const qint64 n = socket().Receive(m_assembler.readTarget(), m_assembler.readSpace());
        if (n < 0) {
            m_context.shell.PostNotice(kNoticeSocketError);
            return;
        }
        if (n == 0)
            return;
        const auto outcome = m_assembler.commit(static_cast<int>(n), [this](QStringView line) { dispatch(line); });
        if (outcome == CLineAssembler::Outcome::OverlongDiscarded)
            m_context.log.Write(LOG_HIGH, QStringLiteral("CM line without line end discarded"),
                                CLineAssembler::kBufferSize - 1);
    }
}

void CCmChannel::dispatch(QStringView line)
{
    if (m_context.log.isOn())
        m_context.log.Write(LOG_AT_R, line.toString());
    Tokenize(line, QuoteMode::Keep, m_tokens);
    if (m_tokens.overflow)
        m_context.log.Write(LOG_HIGH, QStringLiteral("CM response has too many parameters, the rest dropped"),
                            CTokens::kMax);

    if (m_currentId != 0) {
        const QStringView name = m_tokens[0];
        if (name == u"OK") {
            m_client.OnResultOk(m_currentTag);
            SendNext();
        } else if (name == u"ERROR") {
            m_client.OnResultError(m_currentTag, -1);
            SendNext();
        } else if (name.startsWith(u"+CME ERROR") || name.startsWith(u"+CMS ERROR")) {
            m_client.OnResultError(m_currentTag, leadingInt(m_tokens[1]));
            SendNext();
        } else if (m_handlers[m_currentId]) {
            m_handlers[m_currentId](m_tokens, m_currentTag);
        }
    }
    m_client.HandleUnsolicited(m_tokens);
}
