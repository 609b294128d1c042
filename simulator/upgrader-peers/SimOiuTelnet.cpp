#include "SimOiuTelnet.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr unsigned char kIac = 255;
constexpr unsigned char kSe = 240;
constexpr unsigned char kSb = 250;
constexpr unsigned char kWill = 251;
constexpr unsigned char kWont = 252;
constexpr unsigned char kDo = 253;
constexpr unsigned char kDont = 254;

// Terminal speed, terminal type, X display location, new environment.
constexpr int kFirstOptions[] = {32, 24, 35, 39};
// Echo (the OIU echoes), window size, remote flow control.
constexpr int kSecondOptions[] = {1, 31, 33};

QByteArray command(unsigned char verb, int option)
{
    return QByteArray(1, char(kIac)) + char(verb) + char(option);
}
} // namespace

CSimOiuTelnet::CSimOiuTelnet(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &CSimOiuTelnet::onNewConnection);
}

CSimOiuTelnet::~CSimOiuTelnet()
{
    for (Client& client : m_clients) {
        if (client.socket) {
            client.socket->disconnect(this);
            client.socket->abort();
        }
    }
}

bool CSimOiuTelnet::listen(const QHostAddress& address, quint16 port)
{
    if (!m_server->listen(address, port)) {
        m_error = m_server->errorString();
        return false;
    }
    m_port = m_server->serverPort();
    return true;
}

void CSimOiuTelnet::stopListening()
{
    m_server->close();
}

bool CSimOiuTelnet::isListening() const
{
    return m_server->isListening();
}

int CSimOiuTelnet::clientCount() const
{
    int count = 0;
    for (const Client& client : m_clients)
        count += client.socket && client.socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return count;
}

void CSimOiuTelnet::setAccount(const QByteArray& user, const QByteArray& password)
{
    m_user = user;
    m_password = password;
}

QString CSimOiuTelnet::statusText() const
{
    return QStringLiteral("OIU port %1 %2, %3 client(s), %4 restart(s), %5 failed login(s)%6")
        .arg(m_port)
        .arg(isListening() ? QStringLiteral("listening") : QStringLiteral("refusing"))
        .arg(clientCount())
        .arg(m_restarts)
        .arg(m_failedLogins)
        .arg(m_silent ? QStringLiteral(", silent") : QString());
}

CSimOiuTelnet::Client* CSimOiuTelnet::find(QTcpSocket* socket)
{
    for (Client& client : m_clients) {
        if (client.socket == socket)
            return &client;
    }
    return nullptr;
}

void CSimOiuTelnet::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_clients.append(Client{socket});
        m_lastSession.clear();
        emit traffic(QStringLiteral("OIU connected"));
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_clients.removeIf([socket](const Client& c) { return c.socket == socket || !c.socket; });
            socket->deleteLater();
            emit traffic(QStringLiteral("OIU disconnected"));
        });
        Client& client = m_clients.last();
        QByteArray ask;
        for (int option : kFirstOptions) {
            ask += command(kDo, option);
            client.awaitedOptions.insert(option);
        }
        send(client, ask);
    }
}

void CSimOiuTelnet::send(Client& client, const QByteArray& bytes)
{
    if (m_silent || !client.socket)
        return;
    client.socket->write(bytes);
    client.socket->flush();
}

void CSimOiuTelnet::onReadyRead(QTcpSocket* socket)
{
    const QByteArray bytes = socket->readAll();
    m_lastSession += bytes;
    Client* client = find(socket);
    if (!client || client->phase == Phase::Closed)
        return;
    const QByteArray input = client->pendingCommand + bytes;
    client->pendingCommand.clear();
    for (qsizetype i = 0; i < input.size(); ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (c == kIac) {
            if (i + 1 >= input.size()) {
                client->pendingCommand = input.mid(i);
                break;
            }
            const auto verb = static_cast<unsigned char>(input[i + 1]);
            if (verb >= kWill && verb <= kDont) {
                if (i + 2 >= input.size()) {
                    client->pendingCommand = input.mid(i);
                    break;
                }
                handleOptionAnswer(*client, static_cast<unsigned char>(input[i + 2]));
                i += 2;
            } else if (verb == kSb) {
                const qsizetype end = input.indexOf(QByteArray(1, char(kIac)) + char(kSe), i + 2);
                if (end < 0) {
                    client->pendingCommand = input.mid(i);
                    break;
                }
                i = end + 1;
            } else {
                ++i; // IAC IAC is a data 255, not worth a line; other commands are skipped
            }
            client = find(socket);
            if (!client)
                return;
            continue;
        }
        if (c == '\r' || (c == '\n' && !client->afterCr)) {
            client->afterCr = c == '\r';
            const QByteArray line = client->line;
            client->line.clear();
            handleLine(*client, line);
            client = find(socket); // "reboot" closes the connection
            if (!client || client->phase == Phase::Closed)
                return;
            continue;
        }
        const bool lineEndTail = client->afterCr && (c == '\n' || c == '\0');
        client->afterCr = false;
        if (!lineEndTail)
            client->line += char(c);
    }
}

void CSimOiuTelnet::handleOptionAnswer(Client& client, int option)
{
    if (!client.awaitedOptions.remove(option) || !client.awaitedOptions.isEmpty())
        return;
    if (client.phase == Phase::FirstOptions) {
        client.phase = Phase::SecondOptions;
        QByteArray ask = command(kWill, kSecondOptions[0]);
        for (int option2 : kSecondOptions)
            client.awaitedOptions.insert(option2);
        ask += command(kDo, kSecondOptions[1]) + command(kDo, kSecondOptions[2]);
        send(client, ask);
    } else if (client.phase == Phase::SecondOptions) {
        client.phase = Phase::User;
        send(client, QByteArrayLiteral("\r\nMERA-L1 OIU\r\n"));
        send(client, QByteArrayLiteral("login: "));
    }
}

void CSimOiuTelnet::handleLine(Client& client, const QByteArray& line)
{
    switch (client.phase) {
    case Phase::FirstOptions:
    case Phase::SecondOptions:
        // A client that skips the options is asked for its login at once.
        client.awaitedOptions.clear();
        client.phase = Phase::User;
        send(client, QByteArrayLiteral("login: "));
        break;
    case Phase::User:
        client.user = line;
        emit traffic(QStringLiteral("OIU < login ") + QString::fromLatin1(line));
        send(client, line + "\r\n");
        send(client, QByteArrayLiteral("Password: "));
        client.phase = Phase::Password;
        break;
    case Phase::Password:
        emit traffic(QStringLiteral("OIU < password ********"));
        if (client.user == m_user && line == m_password) {
            client.phase = Phase::Shell;
            send(client, QByteArrayLiteral("\r\n"));
            send(client, QByteArrayLiteral("# "));
        } else {
            ++m_failedLogins;
            emit traffic(QStringLiteral("OIU login incorrect"));
            client.phase = Phase::User;
            send(client, QByteArrayLiteral("\r\nLogin incorrect\r\n"));
            send(client, QByteArrayLiteral("login: "));
        }
        break;
    case Phase::Shell: {
        const QByteArray commandLine = line.trimmed();
        emit traffic(QStringLiteral("OIU < ") + QString::fromLatin1(commandLine));
        if (commandLine == "reboot") {
            ++m_restarts;
            emit traffic(QStringLiteral("OIU restarts"));
            send(client, line + "\r\nThe system is going down NOW!\r\n");
            client.phase = Phase::Closed;
            client.socket->disconnectFromHost();
            return;
        }
        if (commandLine.isEmpty())
            send(client, QByteArrayLiteral("\r\n# "));
        else
            send(client, line + "\r\nsh: " + commandLine + ": not found\r\n# ");
        break;
    }
    case Phase::Closed:
        break;
    }
}
