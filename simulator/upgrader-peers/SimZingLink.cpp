/*
 * Plays the terminal's side of a TCP command link. Each accepted socket gets an entry in
 * m_clients, where its bytes gather until four of them form a command number, which is recorded
 * and passed to answer(). Replies go out through send(), which can keep back a tail until
 * sendRest(). A restart command reads the version from the flash folder again and closes the
 * connection. Entries leave the list when their socket disconnects, so a pointer to one must not
 * be kept across a call that may close it.
 */
#include "SimZingLink.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

CSimZingLink::CSimZingLink(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &CSimZingLink::onNewConnection);
}

CSimZingLink::~CSimZingLink()
{
    // The signals are cut first: abort() emits disconnected at once, and the handler would remove
    // entries from m_clients while this loop walks it.
    for (Client& client : m_clients) {
        if (client.socket) {
            client.socket->disconnect(this);
            client.socket->abort();
        }
    }
}

bool CSimZingLink::listen(const QHostAddress& address, quint16 port)
{
    m_address = address;
    if (!m_server->listen(address, port)) {
        m_error = m_server->errorString();
        return false;
    }
    m_port = m_server->serverPort();
    return true;
}

void CSimZingLink::stopListening()
{
    m_server->close();
}

bool CSimZingLink::isListening() const
{
    return m_server->isListening();
}

int CSimZingLink::clientCount() const
{
    int count = 0;
    for (const Client& client : m_clients)
        count += client.socket && client.socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return count;
}

QByteArray CSimZingLink::versionText() const
{
    return m_bootrom ? QByteArray("BOOTROM Ver1.02 2023/11/02") : m_versionText;
}

QByteArray CSimZingLink::Reply(quint32 code, const QByteArray& payload)
{
    QByteArray bytes(8, '\0');
    // The code goes most significant byte first: 4100 is 0x1004, so the first four bytes are 00 00
    // 10 04 and the next four stay 0.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(code >> (8 * (3 - i)));
    return bytes + payload;
}

void CSimZingLink::onNewConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_clients.append(Client{socket, {}, {}});
        emit traffic(QStringLiteral("ZING connected"));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_clients.removeIf([socket](const Client& c) { return c.socket == socket || !c.socket; });
            socket->deleteLater();
            emit traffic(QStringLiteral("ZING disconnected"));
        });
    }
}

CSimZingLink::Client* CSimZingLink::find(QTcpSocket* socket)
{
    for (Client& client : m_clients) {
        if (client.socket == socket)
            return &client;
    }
    return nullptr;
}

void CSimZingLink::onReadyRead(QTcpSocket* socket)
{
    Client* client = find(socket);
    if (!client)
        return;
    // TCP keeps no frame borders: of six bytes read, four make a command and two wait here for the
    // next read.
    client->partial += socket->readAll();
    while (client->partial.size() >= 4) {
        quint32 command = 0;
        for (int i = 0; i < 4; ++i)
            command = (command << 8) | static_cast<quint8>(client->partial[i]);
        client->partial.remove(0, 4);
        m_received.append(command);
        emit traffic(QStringLiteral("ZING < %1").arg(command));
        answer(*client, command);
        // The close can remove the entry before answer() returns, so the old pointer is looked up
        // again and not reused.
        client = find(socket); // a restart closed the connection
        if (!client || !client->socket)
            return;
    }
}

void CSimZingLink::answer(Client& client, quint32 command)
{
    // Tested before m_silent, so a silent terminal still restarts. The flash is read before the
    // close, so a client that reconnects meets the new version.
    if (command == 13) {
        emit traffic(QStringLiteral("ZING restarts"));
        bootFromFlash();
        client.socket->disconnectFromHost();
        return;
    }
    if (m_silent)
        return;
    if (command == 4) {
        emit traffic(QStringLiteral("ZING > %1 %2").arg(kReplyVersion).arg(QString::fromLatin1(versionText())));
        send(client, Reply(kReplyVersion, versionText() + '\0'));
    } else if (command == 50) {
        emit traffic(QStringLiteral("ZING > %1").arg(kReplyCheckDisk));
        send(client, Reply(kReplyCheckDisk));
    }
}

std::optional<QByteArray> CSimZingLink::CmVersionOfImageFile(const QByteArray& contents)
{
    static const QByteArray kPrefix = "skylan_";
    static const QByteArray kSuffix = ".bin";
    const QByteArray path = contents.trimmed();
    // Without a slash lastIndexOf() gives -1 and the whole text is the name. "skylan_.bin" has
    // just the 11 characters of prefix and suffix, leaves no tag and is refused.
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    if (!name.startsWith(kPrefix) || !name.endsWith(kSuffix) || name.size() <= kPrefix.size() + kSuffix.size())
        return std::nullopt;
    QByteArray tag = name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    for (const char c : tag) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'))
            return std::nullopt;
    }
    return "V" + tag.replace('_', '.');
}

void CSimZingLink::setFlashDir(const QString& dir)
{
    m_flashDir = dir;
    bootFromFlash();
}

// An unset folder, a file that does not open or a name that gives no version leaves the present
// text in place.
void CSimZingLink::bootFromFlash()
{
    if (m_flashDir.isEmpty())
        return;
    QFile file(QDir(m_flashDir).filePath(QStringLiteral("tffs0/image.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<QByteArray> version = CmVersionOfImageFile(file.read(4096));
    if (!version)
        return;
    // The date and whatever follows the version stay.
    const qsizetype space = m_versionText.indexOf(' ');
    m_versionText = *version + (space < 0 ? QByteArray() : m_versionText.mid(space));
    emit traffic(QStringLiteral("ZING boots ") + QString::fromLatin1(m_versionText));
}

void CSimZingLink::send(Client& client, const QByteArray& bytes)
{
    if (m_splitAt < 0 || bytes.size() <= m_splitAt) {
        client.socket->write(bytes);
        return;
    }
    // With a split at 3, an 8-byte reply sends 3 bytes and holds 5.
    client.socket->write(bytes.first(m_splitAt));
    client.held += bytes.sliced(m_splitAt);
}

void CSimZingLink::sendRest()
{
    for (Client& client : m_clients) {
        if (client.socket && !client.held.isEmpty())
            client.socket->write(client.held);
        client.held.clear();
    }
}

void CSimZingLink::closeClients()
{
    // Works on a copy, since a close may remove entries from m_clients during the loop.
    const QList<Client> clients = m_clients;
    for (const Client& client : clients) {
        if (client.socket)
            client.socket->disconnectFromHost();
    }
}
