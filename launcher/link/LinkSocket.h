#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpSocket;

// Receives the events of a CLinkSocket. Each gets the socket layer's error
// code, 0 for none.
class CLinkSocketOwner {
  public:
    virtual ~CLinkSocketOwner() = default;
    virtual void OnClosed(int error) = 0;
    virtual void OnReceived(int error) = 0;
    virtual void OnConnected(int error) = 0;
};

// Non-blocking TCP stream socket on the GUI thread's event loop. Connect
// reports its outcome later through OnConnected; a connection that ends after
// it was up is reported through OnClosed.
class CLinkSocket final : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kNoAddress = "0.0.0.0";

    explicit CLinkSocket(QObject* parent = nullptr);
    ~CLinkSocket() override;

    void Create(CLinkSocketOwner* owner);
    // Address text is dotted IPv4, never a host name to look up.
    void Connect(const QString& address, quint16 port);
    void Close();

    // Reads up to maxBytes; returns the count, 0 when nothing is waiting, -1 on a failure.
    qint64 Receive(char* buffer, qint64 maxBytes);
    // Queues bytes for sending; false when the socket is not connected.
    bool Send(const QByteArray& bytes) { return Send(bytes.constData(), bytes.size()); }
    bool Send(const char* bytes, qint64 count);

    bool GetLocalAddress(QString& out) const;
    const QString& localAddress() const { return m_localAddress; }
    bool isConnected() const { return m_state == State::Connected; }

    static int ErrorCode(QAbstractSocket::SocketError error) { return 10000 + static_cast<int>(error); }

  private:
    enum class State { Idle, Connecting, Connected };

    void onSocketConnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();
    void onReadyRead();
    void reportConnectFailure(int error);

    QPointer<QTcpSocket> m_socket;
    CLinkSocketOwner* m_owner = nullptr;
    QString m_localAddress = QString::fromLatin1(kNoAddress);
    State m_state = State::Idle;
    quint64 m_attempt = 0;
};
