#include "SimModem.h"

#include "SimChannelServer.h"

CSimModem::CSimModem(CSimChannelServer& channel, QObject* parent) : QObject(parent), m_channel(channel)
{
    connect(&m_channel, &CSimChannelServer::lineReceived, this, &CSimModem::onLine);
}

void CSimModem::setReply(const QByteArray& commandPrefix, const QList<QByteArray>& reply)
{
    m_scripts.removeIf([&](const Script& s) { return s.prefix == commandPrefix; });
    // Longer prefixes first, so the most specific script wins.
    qsizetype at = 0;
    while (at < m_scripts.size() && m_scripts[at].prefix.size() >= commandPrefix.size())
        ++at;
    m_scripts.insert(at, Script{commandPrefix, reply});
}

void CSimModem::clearReplies()
{
    m_scripts.clear();
}

QByteArray CSimModem::Frame(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += "\r\n" + line + "\r\n";
    return out;
}

void CSimModem::onLine(QTcpSocket* client, const QByteArray& line)
{
    const QByteArray command = line.trimmed();
    if (command.isEmpty())
        return;
    m_received.append(command);
    for (const Script& script : m_scripts) {
        if (command.startsWith(script.prefix)) {
            m_channel.send(client, Frame(script.reply));
            return;
        }
    }
    m_channel.send(client, Frame({"OK"}));
}
