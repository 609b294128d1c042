#pragma once

#include "link/ZingFrames.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;
class IOneShotTimers;
class IUpgraderShell;
struct UpgraderState;

// What the upgrade flow does once the command link has done its part.
class IZingFlow {
  public:
    virtual ~IZingFlow() = default;
    // The version reply is handled (versions shown, address taken): the
    // version retrieval goes on (FTP time-out report or the version file).
    virtual void OnVersionReplyHandled() = 0;
    // The check disk has ended, by its reply or a time-out; the pointer is
    // normal again and the status lamp tells how it went.
    virtual void OnCheckDiskEnded() = 0;
    // Command 13 is out: the reset step goes on (status texts, wait, end).
    virtual void OnResetCommandSent() = 0;
    // The address that answered a version request, for the settings key "IP".
    virtual void WriteAddressSetting(const QString& address) = 0;
};

struct ZingLinkSettings {
    quint16 port = ZingFrames::kDefaultPort;
    // Where a version request that cannot connect tries once more.
    QString fallbackAddress = QStringLiteral("192.168.128.100");
};

// The command socket sckZING: one short connection per command. The flow sets
// zingCommand and calls Connect; the link sends the command once connected,
// handles the reply and the time-outs of tmrConnect and tmrResponse.
class CZingLink final : public QObject {
    Q_OBJECT
  public:
    CZingLink(IOneShotTimers& timers, IUpgraderShell& shell, UpgraderState& state, IZingFlow& flow,
              ZingLinkSettings settings = {}, QObject* parent = nullptr);
    ~CZingLink() override;

    // Closes a connected socket, aims it at host, starts tmrConnect, connects.
    void Connect(const QString& host);
    // Closes the socket when it is connected or connecting.
    void Close();
    bool IsConnected() const;
    QString RemoteHost() const { return m_remoteHost; }

    void SendZINGCommand(int command);
    // The check-network advice that ends the link's failure boxes.
    static QString CheckNetworkText();
    // Timer expiries of tmrConnect and tmrResponse; false for any other id.
    bool OnTimer(int id);

    // The receive path of sckZING_DataArrival: the bytes of one read.
    void FeedReceived(QByteArrayView bytes);

  private:
    void sckZING_Connect();
    void sckZING_DataArrival();
    void sckZING_Close();
    void sckZING_Error(QAbstractSocket::SocketError error);
    void tmrConnect_Timer();
    void tmrResponse_Timer();

    void HandleReply(const ZingFrames::ZingReply& reply);
    void HandleVersionReply(const QByteArray& payloadText);
    void ConnectionFailed();
    void Trace(const QString& text);
    void CloseSocket();

    IOneShotTimers& m_timers;
    IUpgraderShell& m_shell;
    UpgraderState& m_state;
    IZingFlow& m_flow;
    ZingLinkSettings m_settings;
    QTcpSocket* m_socket;
    QString m_remoteHost;
    // A reply shorter than its code waits here for the rest.
    QByteArray m_pending;
    bool m_closingOurselves = false;
    bool m_resetSent = false;
};
