#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class CSimChannelServer;
class QTcpSocket;

// The interface board's side of the IB channel. Maintenance commands arrive
// inside "AT_IHIBINFO=\"<key>,<command>\"" and are acknowledged like any AT
// command; the board's own reports go out as "_IHIBINFO" lines addressed to one
// PC's key or to every PC ("FFFFFFFF").
//
// Every numbered command the tunnel acknowledges with "OK" is then answered
// with a command reply, "_IHIBINFO: <key>,0,<number>,OK", or with the refusal
// the scenario sets for that number. Numbers outside 0..48 are refused.
class CSimInterfaceBoard final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBroadcastKey = "FFFFFFFF";

    struct Command {
        QByteArray key;
        QByteArray text;
    };

    explicit CSimInterfaceBoard(CSimChannelServer& channel, QObject* parent = nullptr);

    // The tunnel answers commands starting with prefix with this final result
    // ("ERROR", "+CME ERROR: 3") instead of "OK"; an empty result leaves them
    // unanswered.
    void setTunnelResult(const QByteArray& commandPrefix, const QByteArray& result);
    void clearTunnelResults();

    // "_IHIBINFO: <key>,<params>", or with the whole parameter list in quotes.
    void sendReport(QTcpSocket* client, const QByteArray& key, const QByteArray& params, bool quoted = true);
    void broadcastReport(const QByteArray& params, bool quoted = true);
    // The key the PC on this connection uses: its address as eight hex digits.
    static QByteArray KeyOf(QTcpSocket* client);

    const QList<Command>& received() const { return m_received; }

    static constexpr int kLastCommand = 48;
    static constexpr int kFirstSetCommand = 11;
    static constexpr const char* kRefusal = "NG";

    // Command replies: the board refuses the command number with result (and
    // an extra text when one is given) until told otherwise.
    void refuseCommand(int number, const QByteArray& result = kRefusal, const QByteArray& extra = {});
    void acceptCommand(int number);
    void clearRefusals() { m_refusals.clear(); }
    // The next count echoes ("0") get no command reply; -1 leaves every echo
    // unanswered until answerEchoes().
    void leaveEchoesUnanswered(int count = -1) { m_echoesUnanswered = count; }
    void answerEchoes() { m_echoesUnanswered = 0; }
    // The set commands (11..48) the board accepted, in order of arrival.
    const QList<QByteArray>& setCommands() const { return m_setCommands; }
    void clearSetCommands() { m_setCommands.clear(); }

    // Console commands after the word "board"; returns the answer to print.
    QString control(const QStringList& words);

signals:
    void commandReceived(QTcpSocket* client, const Command& command);

private:
    void onLine(QTcpSocket* client, const QByteArray& line);
    void answerCommand(QTcpSocket* client, const Command& command);

    struct Script {
        QByteArray prefix;
        QByteArray result;
    };
    CSimChannelServer& m_channel;
    QList<Script> m_scripts;
    QList<Command> m_received;

    struct Refusal {
        int number;
        QByteArray result;
        QByteArray extra;
    };
    QList<Refusal> m_refusals;
    int m_echoesUnanswered = 0;
    QList<QByteArray> m_setCommands;
};
