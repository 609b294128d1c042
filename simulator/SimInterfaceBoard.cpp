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
    if (result == "OK")
        answerCommand(client, command);
    emit commandReceived(client, command);
}

void CSimInterfaceBoard::refuseCommand(int number, const QByteArray& result, const QByteArray& extra)
{
    acceptCommand(number);
    m_refusals.append(Refusal{number, result, extra});
}

void CSimInterfaceBoard::acceptCommand(int number)
{
    m_refusals.removeIf([&](const Refusal& r) { return r.number == number; });
}

void CSimInterfaceBoard::answerCommand(QTcpSocket* client, const Command& command)
{
    const qsizetype comma = command.text.indexOf(',');
    bool ok = false;
    const int number = (comma < 0 ? command.text : command.text.left(comma)).toInt(&ok);
    if (!ok)
        return;
    if (number == 0 && m_echoesUnanswered != 0) {
        if (m_echoesUnanswered > 0)
            --m_echoesUnanswered;
        return;
    }
    QByteArray result = "OK";
    QByteArray extra;
    if (number < 0 || number > kLastCommand)
        result = kRefusal;
    for (const Refusal& r : m_refusals) {
        if (r.number == number) {
            result = r.result;
            extra = r.extra;
        }
    }
    if (result == "OK" && number >= kFirstSetCommand && number <= kLastCommand)
        m_setCommands.append(command.text);
    QByteArray params = "0," + QByteArray::number(number) + ',' + result;
    if (!extra.isEmpty())
        params += ',' + extra;
    sendReport(client, command.key, params);
}

QString CSimInterfaceBoard::control(const QStringList& words)
{
    static const QString usage =
        QStringLiteral("board refuse N [RESULT [EXTRA]]  command N is answered RESULT (default NG) instead of OK\n"
                       "board accept N|all              command N (or every command) is answered OK again\n"
                       "board echo silent [COUNT]       the next COUNT echoes (default: all) get no reply\n"
                       "board echo answer               echoes are answered again\n"
                       "board sets                      the set commands accepted so far");
    const QString what = words.value(1).toLower();
    bool ok = true;
    if (what == QLatin1String("refuse") && words.size() >= 3) {
        const int number = words[2].toInt(&ok);
        if (!ok)
            return usage;
        refuseCommand(number, words.value(3, QString::fromLatin1(kRefusal)).toLatin1(), words.value(4).toLatin1());
        return QStringLiteral("command %1 refused").arg(number);
    }
    if (what == QLatin1String("accept") && words.size() == 3) {
        if (words[2].toLower() == QLatin1String("all")) {
            clearRefusals();
            return QStringLiteral("every command accepted");
        }
        const int number = words[2].toInt(&ok);
        if (!ok)
            return usage;
        acceptCommand(number);
        return QStringLiteral("command %1 accepted").arg(number);
    }
    if (what == QLatin1String("echo") && words.value(2).toLower() == QLatin1String("silent")) {
        const int count = words.size() > 3 ? words[3].toInt(&ok) : -1;
        if (!ok || count < -1)
            return usage;
        leaveEchoesUnanswered(count);
        return count < 0 ? QStringLiteral("echoes unanswered")
                         : QStringLiteral("next %1 echo(es) unanswered").arg(count);
    }
    if (what == QLatin1String("echo") && words.value(2).toLower() == QLatin1String("answer")) {
        answerEchoes();
        return QStringLiteral("echoes answered");
    }
    if (what == QLatin1String("sets")) {
        QStringList lines;
        for (const QByteArray& text : m_setCommands)
            lines << QString::fromLatin1(text);
        return lines.isEmpty() ? QStringLiteral("no set commands") : lines.join(QLatin1Char('\n'));
    }
    return usage;
}
