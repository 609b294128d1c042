/*
 * Plays the interface board's end of the IB channel. A line from a client enters at onLine, which
 * parses and records it, picks the tunnel result and, when that is OK, hands the command to
 * answerCommand; there the silence and refusal settings are looked at before the model is asked or
 * changed. The status timer drives a second path, in which tick moves the same model on and
 * broadcasts what came of it. The console words taken by control and controlModel act on the same
 * settings and model, so scripted faults and live traffic share one state.
 */
#include "SimInterfaceBoard.h"

#include "SimBoardCommands.h"
#include "SimBoardRecords.h"
#include "SimChannelServer.h"
#include "SimModem.h"

#include <QFile>
#include <QTcpSocket>

namespace {
// The match is case-sensitive and includes the "=", so a line that only names the command does not
// count as a tunnel command and gets ERROR.
const QByteArray kCommandName = "AT_IHIBINFO=";
}

CSimInterfaceBoard::CSimInterfaceBoard(CSimChannelServer& channel, QObject* parent)
    : QObject(parent), m_channel(channel)
{
    // The channel is kept by reference, so it must be constructed before the board and outlive it.
    connect(&m_channel, &CSimChannelServer::lineReceived, this, &CSimInterfaceBoard::onLine);
    // The model moves in whole seconds and the division drops the rest: 5000 ms gives 5, 1500 ms
    // gives 1, and 200 ms is raised to 1, so with very short intervals the model runs ahead of the
    // clock.
    connect(&m_statusTimer, &QTimer::timeout, this, [this] { tick(qMax(1, m_statusIntervalMs / 1000)); });
    setStatusInterval(kDefaultStatusIntervalMs);
}

bool CSimInterfaceBoard::loadScenarioFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return m_model.loadScenario(file.readAll(), error);
}

void CSimInterfaceBoard::setStatusInterval(int intervalMs)
{
    m_statusIntervalMs = qMax(0, intervalMs);
    // A QTimer with interval 0 fires whenever the event loop is idle, so 0 has to stop the timer;
    // negative values have become 0 above. Starting a running timer restarts it, so a change
    // begins a full new interval.
    if (m_statusIntervalMs == 0)
        m_statusTimer.stop();
    else
        m_statusTimer.start(m_statusIntervalMs);
}

void CSimInterfaceBoard::tick(int seconds)
{
    if (const auto ended = m_model.advanceStatus(seconds))
        broadcastReport(SimBoardRecords::newCallLogEntry(*ended));
    broadcastStatus();
    // Emitted last, so that whatever a listener sends in response follows the status lines of this
    // step.
    emit statusMoved();
}

void CSimInterfaceBoard::broadcastStatus()
{
    for (const QByteArray& line : SimBoardRecords::mesData(m_model))
        broadcastReport(line);
}

void CSimInterfaceBoard::announceReboot()
{
    broadcastReport(SimBoardRecords::rebootEvent());
}

void CSimInterfaceBoard::rebootDuringTransfer(int recordType, int afterRecords, bool restFollows)
{
    // Only one interruption can be armed; a second call replaces the first. answerCommand consumes
    // it.
    m_rebootDuring = RebootDuring{recordType, qMax(0, afterRecords), restFollows};
}

// Splits a line at the first comma of its body only, because the command text has commas of its
// own: AT_IHIBINFO="7F000001,1,9" gives the key 7F000001 and the text 1,9.
std::optional<CSimInterfaceBoard::Command> CSimInterfaceBoard::ParseCommand(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith(kCommandName))
        return std::nullopt;
    QByteArray body = trimmed.mid(kCommandName.size());
    // The quotes are optional and are removed only as a pair. The size check keeps a lone quote,
    // which both starts and ends the body, from passing as a pair.
    if (body.startsWith('"') && body.endsWith('"') && body.size() >= 2)
        body = body.mid(1, body.size() - 2);
    const qsizetype comma = body.indexOf(',');
    // Without a comma the whole body is the key and the text is empty; such a command is still
    // recorded, but answerCommand finds no number in it.
    return Command{comma < 0 ? body : body.left(comma), comma < 0 ? QByteArray() : body.mid(comma + 1)};
}

bool CSimInterfaceBoard::Names(const QByteArray& pattern, const QByteArray& text)
{
    // The index is valid because equality is tested first: a text that starts with the pattern and
    // differs from it must be longer.
    return text == pattern || (text.startsWith(pattern) && text.at(pattern.size()) == ',');
}

void CSimInterfaceBoard::hangUpAt(const QByteArray& commandPattern, int nth, int replyBytes)
{
    m_channel.hangUpAt(
        [commandPattern](const QByteArray& line) {
            // The pattern is captured by value since the channel calls this test for lines that
            // arrive after hangUpAt has returned. The key plays no part in the match.
            const auto command = ParseCommand(line);
            return command && Names(commandPattern, command->text);
        },
        nth, replyBytes);
}

void CSimInterfaceBoard::setTunnelResult(const QByteArray& commandPrefix, const QByteArray& result)
{
    // Removing the old entry and appending the new one matters, as onLine lets the last matching
    // script win. With "1" set first and "1,9" second, "1,9" gets its own result; setting "1"
    // again moves it to the end and it then covers both.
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
    // Hex conversion drops leading zeros, so the key is padded back to eight digits. The loopback
    // address gives 7F000001; a null client or an address with no IPv4 form gives 00000000.
    return QByteArray::number(ok ? address : 0, 16).toUpper().rightJustified(8, '0');
}

void CSimInterfaceBoard::sendReport(QTcpSocket* client, const QByteArray& key, const QByteArray& params, bool quoted)
{
    // One pair of quotes encloses key and parameters together, as in _IHIBINFO: "7F000001,0,1,NG".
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
    // Blank lines are dropped before parsing, otherwise they would be answered with ERROR.
    if (line.trimmed().isEmpty())
        return;
    const std::optional<Command> parsed = ParseCommand(line);
    if (!parsed) {
        m_channel.send(client, CSimModem::Frame({"ERROR"}));
        return;
    }
    const Command command = *parsed;
    // Recorded before any result is chosen, so received() also holds the commands that are refused
    // or left unanswered.
    m_received.append(command);

    QByteArray result = "OK";
    // There is no break: the loop runs to the end so that the script set last decides.
    for (const Script& script : m_scripts)
        if (command.text.startsWith(script.prefix))
            result = script.result;
    if (!result.isEmpty())
        m_channel.send(client, CSimModem::Frame({result}));
    // With a scripted result other than OK the command never reaches the model, so a set command
    // changes nothing. The signal below is emitted either way.
    if (result == "OK")
        answerCommand(client, command);
    emit commandReceived(client, command);
}

void CSimInterfaceBoard::refuseCommand(int number, const QByteArray& result, const QByteArray& extra)
{
    // Clears an earlier refusal and a silence for this number first. That keeps at most one
    // refusal per number and lets the refusal take effect, because answerCommand checks silence
    // before refusals.
    acceptCommand(number);
    m_refusals.append(Refusal{number, result, extra});
}

void CSimInterfaceBoard::acceptCommand(int number)
{
    // The echo counter is separate and stays as it is, even for number 0.
    m_unanswered.remove(number);
    m_refusals.removeIf([&](const Refusal& r) { return r.number == number; });
}

void CSimInterfaceBoard::answerCommand(QTcpSocket* client, const Command& command)
{
    const qsizetype comma = command.text.indexOf(',');
    bool ok = false;
    const int number = (comma < 0 ? command.text : command.text.left(comma)).toInt(&ok);
    // A text that does not begin with a number keeps the tunnel's OK as its only answer.
    if (!ok)
        return;
    if (m_unanswered.contains(number))
        return;
    // A positive counter runs down to 0, where echoes are answered again: with 2, the third echo
    // gets its reply. A negative one is never decremented and lasts. An echo silenced by number
    // has returned above and does not use up the count.
    if (number == 0 && m_echoesUnanswered != 0) {
        if (m_echoesUnanswered > 0)
            --m_echoesUnanswered;
        return;
    }
    QByteArray result = "OK";
    QByteArray extra;
    // A separate flag is needed because a scripted result may itself be "OK"; the command then
    // looks accepted although the model was not touched.
    bool scripted = false;
    for (const Refusal& r : m_refusals) {
        if (r.number == number) {
            result = r.result;
            extra = r.extra;
            scripted = true;
        }
    }
    // These two only note what happened, so that the asking PC gets its command reply before the
    // event goes out to every PC.
    bool callLogCleared = false;
    bool storageWiped = false;
    if (scripted) {
        // The scripted answer stands in for whatever the board would do.
    } else if (number < 0 || number > kLastCommand) {
        result = kRefusal;
    } else if (number == 1) {
        const QList<QByteArray> records = SimBoardRecords::answerRequest(m_model, command.text);
        if (!records.isEmpty()) {
            // The type is the second field: 14 in "1,14,3".
            const int type = command.text.split(',').value(1).toInt();
            for (qsizetype i = 0; i < records.size(); ++i) {
                // Tested before record i is sent, so the event follows exactly afterRecords
                // records. With 2 and an answer of five, records 0 and 1 go out, then the event,
                // then records 2 to 4 only if restFollows is set.
                if (m_rebootDuring && m_rebootDuring->recordType == type && m_rebootDuring->afterRecords == i) {
                    // Copied out because the reset destroys it; the reset is what makes the
                    // interruption happen once.
                    const bool restFollows = m_rebootDuring->restFollows;
                    m_rebootDuring.reset();
                    announceReboot();
                    if (!restFollows)
                        return;
                }
                sendReport(client, command.key, records[i]);
            }
            // The records are the whole answer to a request; no command reply follows them.
            return;
        }
        result = kRefusal;
    } else if (number >= kFirstSetCommand) {
        if (SimBoardCommands::applySetCommand(m_model, command.text) == SimBoardCommands::Outcome::Applied) {
            m_setCommands.append(command.text);
            callLogCleared = number == 14;
            storageWiped = number == 40;
        } else {
            result = kRefusal;
        }
    }
    // The leading 0 marks a command reply: an applied command 14 is answered with "0,14,OK", and
    // an extra text becomes a fourth field.
    QByteArray params = "0," + QByteArray::number(number) + ',' + result;
    if (!extra.isEmpty())
        params += ',' + extra;
    sendReport(client, command.key, params);
    if (callLogCleared)
        broadcastReport(SimBoardRecords::callLogClearedEvent());
    // A wiped terminal starts again with its factory settings.
    if (storageWiped)
        announceReboot();
}

QString CSimInterfaceBoard::control(const QStringList& words)
{
    static const QString usage =
        QStringLiteral("board refuse N [RESULT [EXTRA]]  command N is answered RESULT (default NG) instead of OK\n"
                       "board silent N                  command N is taken and never answered\n"
                       "board accept N|all              command N (or every command) is answered OK again\n"
                       "board echo silent [COUNT]       the next COUNT echoes (default: all) get no reply\n"
                       "board echo answer               echoes are answered again\n"
                       "board sets                      the set commands applied so far\n"
                       "board status                    send MES DATA to every PC now\n"
                       "board tick [SECONDS]            move the status on (default: one interval) and send it\n"
                       "board interval MS               send the status every MS milliseconds (0: never)\n"
                       "board reboot                    send the reboot event to every PC\n"
                       "board reboot during TYPE N [rest]  the next answer to \"1,TYPE\" is cut by the reboot\n"
                       "                                event after N records (with rest: the others follow it)\n"
                       "board heading DEGREES           steer the ship to 0..359\n"
                       "board txalarm N                 raise the TX alarm N (0 clears it)\n"
                       "board selftest ade|handset ok|fail  the self test finds that link working or failed\n"
                       "board scenario FILE             load a scenario (JSON) over the model");
    // words[0] is "board" itself, so the subcommand is at index 1. value() gives an empty string
    // for a missing word, which makes short input fall through to the usage text.
    const QString what = words.value(1).toLower();
    bool ok = true;
    if (what == QLatin1String("refuse") && words.size() >= 3) {
        const int number = words[2].toInt(&ok);
        if (!ok)
            return usage;
        refuseCommand(number, words.value(3, QString::fromLatin1(kRefusal)).toLatin1(), words.value(4).toLatin1());
        return QStringLiteral("command %1 refused").arg(number);
    }
    if (what == QLatin1String("silent") && words.size() == 3) {
        const int number = words[2].toInt(&ok);
        if (!ok)
            return usage;
        leaveCommandUnanswered(number);
        return QStringLiteral("command %1 unanswered").arg(number);
    }
    if (what == QLatin1String("accept") && words.size() == 3) {
        if (words[2].toLower() == QLatin1String("all")) {
            // Lifts refusals and silenced numbers together, but not the echo silence, which needs
            // "board echo answer".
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
        // Without a count ok keeps its initial true and -1 means no limit; typing -1 does the
        // same.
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
    if (what == QLatin1String("status") || what == QLatin1String("tick") || what == QLatin1String("interval") ||
        what == QLatin1String("reboot") || what == QLatin1String("heading") || what == QLatin1String("txalarm") ||
        what == QLatin1String("scenario") || what == QLatin1String("selftest")) {
        const QString answer = controlModel(words);
        return answer.isEmpty() ? usage : answer;
    }
    if (what == QLatin1String("sets")) {
        QStringList lines;
        for (const QByteArray& text : m_setCommands)
            lines << QString::fromLatin1(text);
        return lines.isEmpty() ? QStringLiteral("no set commands") : lines.join(QLatin1Char('\n'));
    }
    return usage;
}

// The console's view of the model and the unasked reports; an empty answer
// means the words did not make a command.
QString CSimInterfaceBoard::controlModel(const QStringList& words)
{
    const QString what = words.value(1).toLower();
    bool ok = true;
    // Only three-word commands carry their number here. "selftest" and "reboot during" have more
    // words and parse their own, and a three-word "scenario" holds a file name, so its failed
    // conversion is let through below.
    const int value = words.size() == 3 ? words[2].toInt(&ok) : 0;
    if (!ok && what != QLatin1String("scenario"))
        return {};
    if (what == QLatin1String("status") && words.size() == 2) {
        broadcastStatus();
        return QStringLiteral("status sent");
    }
    if (what == QLatin1String("tick") && words.size() <= 3) {
        const int seconds = words.size() == 3 ? value : qMax(1, m_statusIntervalMs / 1000);
        if (seconds < 1)
            return {};
        tick(seconds);
        return QStringLiteral("status moved on %1 s and sent").arg(seconds);
    }
    if (what == QLatin1String("interval") && words.size() == 3 && value >= 0) {
        setStatusInterval(value);
        return value == 0 ? QStringLiteral("status not sent unasked")
                          : QStringLiteral("status sent every %1 ms").arg(value);
    }
    if (what == QLatin1String("reboot") && words.size() == 2) {
        announceReboot();
        return QStringLiteral("reboot event sent");
    }
    if (what == QLatin1String("reboot") && words.value(2).toLower() == QLatin1String("during") &&
        (words.size() == 5 || (words.size() == 6 && words[5].toLower() == QLatin1String("rest")))) {
        bool typeOk = false;
        bool afterOk = false;
        const int type = words[3].toInt(&typeOk);
        const int after = words[4].toInt(&afterOk);
        if (!typeOk || !afterOk || after < 0)
            return {};
        const bool rest = words.size() == 6;
        rebootDuringTransfer(type, after, rest);
        return QStringLiteral("reboot event after %1 record(s) of the next \"1,%2\" answer%3")
            .arg(after)
            .arg(type)
            .arg(rest ? QStringLiteral(", the rest following") : QString());
    }
    if (what == QLatin1String("heading") && words.size() == 3) {
        // An out-of-range heading gets its own message, not the empty answer that control would
        // turn into the full usage text.
        if (!m_model.setHeading(value))
            return QStringLiteral("heading is 0..359");
        return QStringLiteral("heading %1").arg(value);
    }
    if (what == QLatin1String("txalarm") && words.size() == 3 && value >= 0 && value <= 255) {
        // Only the model changes here; nothing is sent by this branch.
        m_model.status.txAlarm = value;
        return QStringLiteral("TX alarm %1").arg(value);
    }
    if (what == QLatin1String("selftest") && words.size() == 4) {
        const QString link = words[2].toLower();
        const QString result = words[3].toLower();
        // The result word is checked before the link is touched, so a mistyped command leaves the
        // self test as it was.
        if (result != QLatin1String("ok") && result != QLatin1String("fail"))
            return {};
        const bool working = result == QLatin1String("ok");
        if (link == QLatin1String("ade"))
            m_model.selfTest.adeCommOk = working;
        else if (link == QLatin1String("handset"))
            m_model.selfTest.handsetCommOk = working;
        else
            return {};
        const auto text = [](bool ok) { return ok ? QStringLiteral("ok") : QStringLiteral("fail"); };
        return QStringLiteral("self test: ADE %1, handset %2 (sent at the next \"1,3\")")
            .arg(text(m_model.selfTest.adeCommOk), text(m_model.selfTest.handsetCommOk));
    }
    if (what == QLatin1String("scenario") && words.size() >= 3) {
        // The console line was split at spaces, so a path containing single spaces is put together
        // again here.
        const QString path = words.mid(2).join(QLatin1Char(' '));
        QString error;
        if (!loadScenarioFile(path, &error))
            return QStringLiteral("scenario %1 not loaded: %2").arg(path, error);
        return QStringLiteral("scenario %1 loaded").arg(path);
    }
    return {};
}
