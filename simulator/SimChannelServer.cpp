#include "SimChannelServer.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr qsizetype kMaxLine = 64 * 1024;
}

CSimChannelServer::CSimChannelServer(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &CSimChannelServer::onNewConnection);
}

CSimChannelServer::~CSimChannelServer() = default;

bool CSimChannelServer::listen(const QHostAddress& address, quint16 port)
{
    if (m_server->listen(address, port))
        return true;
    m_error = m_server->errorString();
    return false;
}

void CSimChannelServer::stopListening()
{
    m_server->close();
}

bool CSimChannelServer::isListening() const
{
    return m_server->isListening();
}

quint16 CSimChannelServer::port() const
{
    return m_server->serverPort();
}

int CSimChannelServer::clientCount() const
{
    int n = 0;
    for (const auto& c : m_clients)
        if (c && c->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void CSimChannelServer::closeClients()
{
    const auto clients = m_clients;
    for (const auto& c : clients)
        if (c)
            c->disconnectFromHost();
    m_partial.clear();
}

void CSimChannelServer::sendToClients(const QByteArray& bytes)
{
    for (const auto& c : m_clients)
        if (c && c->state() == QAbstractSocket::ConnectedState)
            c->write(bytes);
}

void CSimChannelServer::onNewConnection()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        m_clients.append(client);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.removeAll(client);
            client->deleteLater();
            emit clientDisconnected();
        });
        emit clientConnected();
    }
}

void CSimChannelServer::onReadyRead(QTcpSocket* client)
{
    m_partial += client->readAll();
    qsizetype end;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        QByteArray line = m_partial.left(end);
        m_partial.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        emit lineReceived(line);
    }
    if (m_partial.size() > kMaxLine) {
        emit lineReceived(m_partial);
        m_partial.clear();
    }
}
