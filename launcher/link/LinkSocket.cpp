#include "LinkSocket.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

CLinkSocket::CLinkSocket(QObject* parent) : QObject(parent) {}

CLinkSocket::~CLinkSocket()
{
    Close();
}

void CLinkSocket::Create(CLinkSocketOwner* owner)
{
    m_owner = owner;
    Close();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &CLinkSocket::onSocketConnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &CLinkSocket::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &CLinkSocket::onSocketDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &CLinkSocket::onReadyRead);
}

void CLinkSocket::Close()
{
    ++m_attempt;
    m_state = State::Idle;
    if (!m_socket)
        return;
    // Close may run inside one of the socket's own signals: detach it and let
    // the event loop delete it.
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void CLinkSocket::Connect(const QString& address, quint16 port)
{
    if (!m_socket)
        Create(m_owner);
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_state = State::Connecting;
    const quint64 attempt = ++m_attempt;
    QHostAddress host;
    if (!host.setAddress(address) || host.protocol() != QAbstractSocket::IPv4Protocol) {
        // Not a dotted address: the attempt fails the way a refused connect
        // would, later and from the event loop.
        QTimer::singleShot(0, this, [this, attempt] {
            if (attempt == m_attempt && m_state == State::Connecting)
                reportConnectFailure(ErrorCode(QAbstractSocket::HostNotFoundError));
        });
        return;
    }
    m_socket->connectToHost(host, port);
}

qint64 CLinkSocket::Receive(char* buffer, qint64 maxBytes)
{
    if (!m_socket || m_state != State::Connected)
        return -1;
    return m_socket->read(buffer, maxBytes);
}

bool CLinkSocket::Send(const char* bytes, qint64 count)
{
    if (!m_socket || m_state != State::Connected)
        return false;
    const bool written = m_socket->write(bytes, count) == count;
    // Out now rather than on the next pass of the event loop: the terminal
    // answers one command at a time, so every pass would add to each round trip.
    m_socket->flush();
    return written;
}

bool CLinkSocket::GetLocalAddress(QString& out) const
{
    out = m_localAddress;
    return m_localAddress != QLatin1String(kNoAddress);
}

void CLinkSocket::onSocketConnected()
{
    m_state = State::Connected;
    // Short commands, each waiting for its answer: no coalescing delay.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    bool ok = false;
    const quint32 ipv4 = m_socket->localAddress().toIPv4Address(&ok);
    m_localAddress = ok ? QHostAddress(ipv4).toString() : QString::fromLatin1(kNoAddress);
    if (m_owner)
        m_owner->OnConnected(0);
}

void CLinkSocket::onSocketError(QAbstractSocket::SocketError error)
{
    // While connected, the close that follows the error is what counts.
    if (m_state == State::Connecting)
        reportConnectFailure(ErrorCode(error));
}

void CLinkSocket::reportConnectFailure(int error)
{
    m_state = State::Idle;
    if (m_owner)
        m_owner->OnConnected(error);
}

void CLinkSocket::onSocketDisconnected()
{
    if (m_state != State::Connected)
        return;
    m_state = State::Idle;
    if (m_owner)
        m_owner->OnClosed(0);
}

void CLinkSocket::onReadyRead()
{
    if (m_state == State::Connected && m_owner)
        m_owner->OnReceived(0);
}
