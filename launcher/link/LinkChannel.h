#pragma once

#include "link/LineAssembler.h"
#include "link/LinkContext.h"
#include "link/LinkSocket.h"

#include <QString>

// What the CM and the IB channel share: the socket, the terminal address read
// from "cmip.conf", and the assembly of received bytes into lines.
class CLinkChannel : public CLinkSocketOwner {
  public:
    struct Traits {
        quint16 port;
        int noticeSocketError; // posted on a receive error
        int logReceived;       // entry type of each received line
        const char* overlongText;
    };

    CLinkChannel(CoreContext& context, const Traits& traits);
    ~CLinkChannel() override = default;
    CLinkChannel(const CLinkChannel&) = delete;
    CLinkChannel& operator=(const CLinkChannel&) = delete;

    void ReadTerminalAddress();
    bool SaveTerminalAddress(int a, int b, int c, int d);
    void GetTerminalAddress(QString& out);

    const QString& terminalAddress() const { return m_terminalAddress; }
    CLinkSocket& socket() { return m_socket; }

    void OnReceived(int error) final;
    // Takes bytes as if the socket had just delivered them, through the same
    // line assembly; lets a feeder without a connection drive the channel.
    void FeedReceived(const char* bytes, qint64 count);

  protected:
    // One complete received line, already written to the event log.
    virtual void OnLine(QStringView line) = 0;
    // What the event log shows of a received line; the line itself unless it
    // carries a secret.
    virtual QString ReceivedLogText(QStringView line) const { return line.toString(); }

    void connectSocket() { m_socket.Connect(m_terminalAddress, m_traits.port); }
    // After a close the socket is made anew before the next attempt.
    void recreateSocket();
    void clearReceived() { m_assembler.clear(); }

    CoreContext& m_context;

  private:
    void commitReceived(int count);

    Traits m_traits;
    QString m_terminalAddress;
    CLinkSocket m_socket;
    CLineAssembler m_assembler;
};
