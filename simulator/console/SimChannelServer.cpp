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
    if (m_server->listen(address, port)) {
        m_port = m_server->serverPort();
        return true;
    }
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
    return m_port;
}

int CSimChannelServer::clientCount() const
{
    int n = 0;
    for (const Client& c : m_clients)
        if (c.socket && c.socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

void CSimChannelServer::closeClients()
{
    const auto clients = m_clients;
    for (const Client& c : clients)
        if (c.socket)
            c.socket->disconnectFromHost();
}

CSimChannelServer::Client* CSimChannelServer::find(QTcpSocket* socket)
{
    for (Client& c : m_clients)
        if (c.socket == socket)
            return &c;
    return nullptr;
}

void CSimChannelServer::send(QTcpSocket* client, const QByteArray& bytes)
{
    if (Client* c = find(client))
        deliver(*c, bytes);
}

void CSimChannelServer::sendToClients(const QByteArray& bytes)
{
    for (Client& c : m_clients)
        deliver(c, bytes);
}

void CSimChannelServer::deliver(Client& c, const QByteArray& bytes)
{
    if (m_stalled || c.closing || !c.socket || c.socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (c.replyEnd) {
        const qsizetype end = c.replyEnd(bytes);
        if (end < 0) {
            c.shaper->write(bytes);
            return;
        }
        c.replyEnd = {};
        c.outputBudget = 0;
        c.shaper->write(bytes.left(end));
        return;
    }
    if (c.outputBudget < 0) {
        c.shaper->write(bytes);
        return;
    }
    const QByteArray allowed = bytes.left(c.outputBudget);
    c.outputBudget -= allowed.size();
    if (!allowed.isEmpty())
        c.shaper->write(allowed);
}

void CSimChannelServer::inject(const QByteArray& bytes)
{
    for (Client& c : m_clients)
        if (!c.closing && c.socket && c.socket->state() == QAbstractSocket::ConnectedState)
            c.shaper->write(bytes);
}

void CSimChannelServer::hangUpAt(LineMatch match, int nth, int replyBytes)
{
    m_hangUp = HangUp{std::move(match), qMax(1, nth), replyBytes, {}};
}

void CSimChannelServer::hangUpAfterReply(LineMatch match, ReplyEnd replyEnd, int nth)
{
    m_hangUp = HangUp{std::move(match), qMax(1, nth), -1, std::move(replyEnd)};
}

void CSimChannelServer::hangUp(QTcpSocket* socket)
{
    Client* c = find(socket);
    if (!c || c->closing)
        return;
    c->closing = true;
    c->shaper->flush(); // what was let out goes before the close
    emit hungUp();
    socket->disconnectFromHost(); // may remove the client at once
}

void CSimChannelServer::setShaping(const Shaping& shaping)
{
    m_shaping = shaping;
    for (Client& c : m_clients)
        applyShaping(*c.shaper);
}

void CSimChannelServer::applyShaping(CSimWriteShaper& shaper) const
{
    switch (m_shaping.mode) {
    case CSimWriteShaper::Mode::Whole:
        shaper.setWhole();
        break;
    case CSimWriteShaper::Mode::Split:
        shaper.setSplit(m_shaping.maxChunk, m_shaping.seed);
        break;
    case CSimWriteShaper::Mode::Merge:
        shaper.setMerge(m_shaping.mergeCount);
        break;
    }
}

void CSimChannelServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        Client client;
        client.socket = socket;
        client.shaper = new CSimWriteShaper(socket, socket);
        applyShaping(*client.shaper);
        m_clients.append(client);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_clients.removeIf([socket](const Client& c) { return c.socket == socket || !c.socket; });
            socket->deleteLater();
            emit clientDisconnected();
        });
        emit clientConnected(socket);
    }
}

void CSimChannelServer::onReadyRead(QTcpSocket* socket)
{
    Client* client = find(socket);
    if (!client)
        return;
    client->partial += socket->readAll();
    qsizetype end;
    while ((end = client->partial.indexOf('\n')) >= 0) {
        QByteArray line = client->partial.left(end);
        client->partial.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!takeLine(socket, line))
            return;
        client = find(socket); // a handler may have closed the connection
        if (!client)
            return;
    }
    if (client->partial.size() > kMaxLine) {
        const QByteArray overlong = client->partial;
        client->partial.clear();
        takeLine(socket, overlong);
    }
}

bool CSimChannelServer::takeLine(QTcpSocket* socket, const QByteArray& line)
{
    Client* client = find(socket);
    if (!client || client->closing)
        return false;
    if (m_stalled) {
        emit lineIgnored(line);
        return true;
    }
    if (!m_hangUp || !m_hangUp->match(line) || --m_hangUp->remaining > 0) {
        emit lineReceived(socket, line);
        return true;
    }
    const int replyBytes = m_hangUp->replyBytes;
    ReplyEnd replyEnd = std::move(m_hangUp->replyEnd);
    m_hangUp.reset();
    if (replyEnd) {
        client->replyEnd = std::move(replyEnd);
        emit lineReceived(socket, line);
        client = find(socket);
        if (client)
            client->replyEnd = {};
    } else if (replyBytes < 0) {
        client->outputBudget = 0;
        emit lineIgnored(line);
    } else {
        client->outputBudget = replyBytes;
        emit lineReceived(socket, line);
    }
    hangUp(socket);
    return false;
}
