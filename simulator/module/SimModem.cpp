/*
 * Turns raw lines from the channel into answers. onLine first offers a line to the scripts, then
 * cuts it at CR and hands each piece to commandLine, which runs the parsed commands on the module.
 * A command that takes a text leaves the client's TextInput active, and from then on onLine
 * gathers bytes for endText instead of parsing commands. That state is kept per socket, so text
 * for one PC can arrive over several lines while others are served.
 */
#include "SimModem.h"

#include "SimChannelServer.h"

namespace {
constexpr char kCtrlZ = 26;
constexpr char kEscape = 27;
} // namespace

CSimModem::CSimModem(CSimChannelServer& channel, QObject* parent) : QObject(parent), m_channel(channel), m_module(this)
{
    connect(&m_channel, &CSimChannelServer::clientConnected, this, &CSimModem::onConnected);
    connect(&m_channel, &CSimChannelServer::lineReceived, this, &CSimModem::onLine);
    connect(&m_module, &CSimCommModule::unsolicited, this,
            [this](QTcpSocket* client, const QByteArray& line) { m_channel.send(client, Frame({line})); });
}

void CSimModem::setReply(const QByteArray& commandPrefix, const QList<QByteArray>& reply, int times)
{
    // Dropped before the times test, so times 0 just removes the prefix's script.
    m_scripts.removeIf([&](const Script& s) { return s.prefix == commandPrefix; });
    if (times == 0)
        return;
    // Longer prefixes first, so the most specific script wins.
    qsizetype at = 0;
    // Passes over prefixes at least as long as the new one. With lengths 10, 8 and 5 stored, a new
    // prefix of 8 goes in at index 2.
    while (at < m_scripts.size() && m_scripts[at].prefix.size() >= commandPrefix.size())
        ++at;
    m_scripts.insert(at, Script{commandPrefix, reply, times});
}

void CSimModem::clearReplies()
{
    m_scripts.clear();
}

void CSimModem::hangUpAt(const QByteArray& commandPrefix, int nth, int replyBytes)
{
    m_channel.hangUpAt([commandPrefix](const QByteArray& line) { return line.trimmed().startsWith(commandPrefix); },
                       nth, replyBytes);
}

void CSimModem::hangUpAfterFinalResult(const QByteArray& commandPrefix, int nth)
{
    m_channel.hangUpAfterReply(
        [commandPrefix](const QByteArray& line) { return line.trimmed().startsWith(commandPrefix); },
        SimAt::finalResultEnd, nth);
}

QByteArray CSimModem::Frame(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += "\r\n" + line + "\r\n";
    return out;
}

void CSimModem::onConnected(QTcpSocket* client)
{
    m_module.attach(client);
    // The pointer is only a key in m_text here. Without the removal, a later socket at the same
    // address would inherit a half-entered text.
    connect(client, &QObject::destroyed, this, [this, client] {
        m_text.remove(client);
        m_module.detach(client);
    });
}

bool CSimModem::answerByScript(QTcpSocket* client, const QByteArray& command)
{
    for (qsizetype i = 0; i < m_scripts.size(); ++i) {
        if (!command.startsWith(m_scripts[i].prefix))
            continue;
        // Copied, because the removal below may destroy the script it belongs to.
        const QList<QByteArray> reply = m_scripts[i].reply;
        // With times 2, the first match leaves 1 and the second reaches 0 and drops the script. A
        // negative count is never decremented.
        if (m_scripts[i].times > 0 && --m_scripts[i].times == 0)
            m_scripts.removeAt(i);
        if (!reply.isEmpty())
            m_channel.send(client, Frame(reply));
        // True even when nothing was sent, so the module does not see the line.
        return true;
    }
    return false;
}

void CSimModem::onLine(QTcpSocket* client, const QByteArray& line)
{
    const QByteArray command = line.trimmed();
    if (!command.isEmpty())
        m_received.append(command);
    TextInput& input = m_text[client];
    // Scripts are skipped while a text is open, as the line is then message data, not a command.
    if (!input.active && answerByScript(client, command))
        return;

    QByteArray out;
    // Works on the untrimmed line, since the CRs decide where the pieces end.
    QByteArrayView rest(line);
    while (true) {
        if (input.active) {
            qsizetype end = 0;
            while (end < rest.size() && rest[end] != kCtrlZ && rest[end] != kEscape)
                ++end;
            if (end == rest.size()) {
                input.text += rest.toByteArray(); // the text goes on in the next line
                break;
            }
            input.text += rest.first(end).toByteArray();
            out += endText(client, input, rest[end] == kCtrlZ);
            // For "AB", Ctrl-Z, CR, "AT": the text is AB, the empty piece before the CR is
            // answered next, and the following round runs AT as an ordinary command.
            rest = rest.sliced(end + 1);
            const qsizetype cr = rest.indexOf('\r');
            out += commandLine(client, cr < 0 ? rest : rest.first(cr), true);
            if (cr < 0)
                break;
            rest = rest.sliced(cr + 1);
            continue;
        }
        const qsizetype cr = rest.indexOf('\r');
        out += commandLine(client, cr < 0 ? rest : rest.first(cr), false);
        if (cr < 0)
            break;
        rest = rest.sliced(cr + 1);
    }
    if (!out.isEmpty())
        m_channel.send(client, out);
}

QByteArray CSimModem::commandLine(QTcpSocket* client, QByteArrayView text, bool afterText)
{
    const QByteArray trimmed = text.toByteArray().trimmed();
    if (trimmed.isEmpty() && !afterText)
        return {};
    const auto commands = SimAt::parseCommandLine(trimmed);
    if (!commands)
        return Frame({SimAt::kError});
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < commands->size(); ++i) {
        const SimAt::Command& command = commands->at(i);
        if (CSimCommModule::takesText(command)) {
            SimAt::Reply check = m_module.checkText(client, command);
            if (i + 1 != commands->size())
                check.fail(SimAt::kError); // the text has to follow the command line
            // Commands earlier on the line have already run, so their lines go out ahead of the
            // error.
            if (!check.ok())
                return Frame(lines << check.result);
            // The same entry onLine holds by reference, so its loop sees the change and treats the
            // next piece as text.
            TextInput& input = m_text[client];
            input.active = true;
            input.command = command;
            input.text.clear();
            return Frame(lines) + "\r\n> ";
        }
        const SimAt::Reply reply = m_module.execute(client, command);
        // Added before the result is tested, so a failing command's own lines are kept.
        lines << reply.lines;
        if (!reply.ok())
            return Frame(lines << reply.result);
    }
    return Frame(lines << SimAt::kOk);
}

QByteArray CSimModem::endText(QTcpSocket* client, TextInput& input, bool send)
{
    input.active = false;
    if (!send)
        return Frame({SimAt::kOk}); // cancelled with ESC
    const SimAt::Reply reply = m_module.execute(client, input.command, input.text);
    return Frame(reply.lines + QList<QByteArray>{reply.result});
}
