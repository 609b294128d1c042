#pragma once

#include "link/CommandQueue.h"
#include "link/IbTunnel.h"
#include "link/LinkChannel.h"
#include "link/Tokenizer.h"

// Where the tunnel delivers what the interface board reports.
class IIbReportSink {
  public:
    virtual ~IIbReportSink() = default;
    virtual void OnLinkUp() = 0;
    virtual void OnLinkDown() = 0;
    // Class 0: the board's answer to a numbered command. extra is null when
    // the report has none.
    virtual void OnCommandReply(int number, QStringView result, QStringView extra) = 0;
    // Class 1: a data record of the given type (1 and 3 to 16).
    virtual void OnRecord(int type, QStringView data) = 0;
    // Class 1 type 2: one call-log list; data is null when the report has none.
    virtual void OnCallLogRecord(int service, int direction, QStringView data) = 0;
    // Class 13: the terminal is about to reboot.
    virtual void OnRebootEvent() = 0;
    // Class 14: the call log was cleared.
    virtual void OnCallLogCleared() = 0;
};

// The IB channel: the interface-board tunnel on TCP 1840. One tunnel command
// is outstanding at a time; the others wait in a 256-slot ring.
class CIbChannel final : public CLinkChannel {
  public:
    CIbChannel(CoreContext& context, IIbReportSink& sink);

    void ConnectIb();
    // Sends the maintenance command now, or queues it behind the outstanding
    // one. logText, when given, is what the event log shows instead of the
    // text (commands with secrets). False when the channel is down: a command
    // goes out only on the connection it was issued for, never on the next.
    bool SendIb(int number, QStringView text, QStringView logText = {});

    const QString& key() const { return m_key; }
    bool busy() const { return m_busy; }
    int queuedCount() const { return m_queue.size(); }

    void OnClosed(int error) override;
    void OnConnected(int error) override;
    // The outstanding command's time is up (timer IbReplyLimit): the answer is
    // lost, the connection is given up and made anew.
    void OnReplyLimit();

  private:
    void OnLine(QStringView line) override;
    QString ReceivedLogText(QStringView line) const override { return IbTunnel::ReceivedLogText(line); }
    void sendNow(int number, QStringView text, QStringView logText);
    void SendNextIb();
    void clearCommandState();
    void dispatchReport();
    void fewParameters(bool notice);

    IIbReportSink& m_sink;
    QString m_key;
    QByteArray m_keyBytes;
    bool m_busy = false;
    int m_currentNumber = 0;
    CTunnelQueue m_queue;
    CTokens m_tokens;
    char m_sendBuffer[IbTunnel::kMaxLine] = {};
};
