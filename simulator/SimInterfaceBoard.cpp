#include "SimInterfaceBoard.h"

#include "SimChannelServer.h"
#include "SimModem.h"

#include <QTcpSocket>

namespace {
const QByteArray kCommandName = "AT_IHIBINFO=";
}

CSimInterfaceBoard::CSimInterfaceBoard(CSimChannelServer& channel, QObject* parent)
    : QObject(parent), m_channel(channel)
{
    connect(&m_channel, &CSimChannelServer::lineReceived, this, &CSimInterfaceBoard::onLine);
}

void CSimInterfaceBoard::setTunnelResult(const QByteArray& commandPrefix, const QByteArray& result)
{
    m_scripts.removeIf([&](const Script& s) { return s.prefix == commandPrefix; });
    m_scripts.append(Script{commandPrefix, result});
}

void CSimInterfaceBoard::clearTunnelResults()
{
    m_scripts.clear();
}

QByteArray CSimInterfaceBoard::KeyOf(QTcpSocket* client)
{
    bool ok = false;
    const quint32 address = client ? client->peerAddress().toIPv4Address(&ok) : 0;
    return QByteArray::number(ok ? address : 0, 16).toUpper().rightJustified(8, '0');
}

void CSimInterfaceBoard::sendReport(QTcpSocket* client, const QByteArray& key, const QByteArray& params, bool quoted)
{
    const QByteArray list = key + ',' + params;
    m_channel.send(client, CSimModem::Frame({"_IHIBINFO: " + (quoted ? '"' + list + '"' : list)}));
}

void CSimInterfaceBoard::broadcastReport(const QByteArray& params, bool quoted)
{
    const QByteArray list = QByteArray(kBroadcastKey) + ',' + params;
    m_channel.sendToClients(CSimModem::Frame({"_IHIBINFO: " + (quoted ? '"' + list + '"' : list)}));
}

void CSimInterfaceBoard::onLine(QTcpSocket* client, const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    if (!trimmed.startsWith(kCommandName)) {
        m_channel.send(client, CSimModem::Frame({"ERROR"}));
        return;
    }
    QByteArray body = trimmed.mid(kCommandName.size());
    if (body.startsWith('"') && body.endsWith('"') && body.size() >= 2)
        body = body.mid(1, body.size() - 2);
    const qsizetype comma = body.indexOf(',');
    Command command{comma < 0 ? body : body.left(comma), comma < 0 ? QByteArray() : body.mid(comma + 1)};
    m_received.append(command);

    QByteArray result = "OK";
    for (const Script& script : m_scripts)
        if (command.text.startsWith(script.prefix))
            result = script.result;
    if (!result.isEmpty())
        m_channel.send(client, CSimModem::Frame({result}));
    emit commandReceived(client, command);
}
