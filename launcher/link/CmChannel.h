#pragma once

#include "link/AtCommands.h"
#include "link/CmLogText.h"
#include "link/CommandQueue.h"
#include "link/LinkChannel.h"
#include "link/LinkContext.h"
#include "link/Tokenizer.h"

#include <functional>

// What the CM channel reports to its controller.
class ICmChannelClient {
  public:
    virtual ~ICmChannelClient() = default;
    virtual void OnCmConnected() = 0;
    virtual void OnCmConnectFailed() = 0;
    virtual void OnCmClosed() = 0;
    // Final result of the outstanding command, to the sequence named by its tag.
    virtual void OnResultOk(int tag) = 0;
    // code: -1 for "ERROR", else the number of "+CME ERROR" / "+CMS ERROR".
    virtual void OnResultError(int tag, int code) = 0;
    // Every complete line, after the outstanding command's handler saw it.
    virtual void HandleUnsolicited(const CTokens& tokens) = 0;
};

// The CM channel: AT commands to the communication module on TCP 1829. One
// command is outstanding at a time; the others wait in the ring queue.
class CCmChannel final : public CLinkChannel {
  public:
    static constexpr int kMaxCommandId = AT_ID_END - 1;

    using ResponseHandler = std::function<void(const CTokens& tokens, int tag)>;

    CCmChannel(CoreContext& context, ICmChannelClient& client);

    void ConnectCm();
    // Sends the command now, or queues it behind the outstanding one. The text
    // already ends in CR LF. logText, when given, is what the event log shows
    // instead of the text (commands that carry a secret).
    void SendAt(int id, int tag, QStringView text, QStringView logText = {});
    // Installs the handler for the response lines of a command id.
    void SetHandler(int id, ResponseHandler handler);

    int currentId() const { return m_currentId; }
    int currentTag() const { return m_currentTag; }
    int queuedCount() const { return m_queue.size(); }

    void OnClosed(int error) override;
    void OnConnected(int error) override;
    // The outstanding command's time is up (timer CmReplyLimit): the answer
    // is lost, and only a new connection gets the dialogue going again.
    void OnReplyLimit();

  private:
    void OnLine(QStringView line) override;
    QString ReceivedLogText(QStringView line) const override { return CmLogText::Received(line); }
    void sendNow(int id, int tag, QStringView text, QStringView logText);
    void SendNext();
    void clearCommandState();

    ICmChannelClient& m_client;
    int m_currentId = 0;
    int m_currentTag = 0;
    int m_previousId = 0;
    CCommandQueue m_queue;
    CTokens m_tokens;
    ResponseHandler m_handlers[kMaxCommandId + 1];
    char m_sendBuffer[CCommandQueue::kMaxText] = {};
};
