#pragma once

#include <QSet>

#include "SimBoardModel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

class CSimChannelServer;
class QTcpSocket;

// The interface board's side of the IB channel. Maintenance commands arrive
// inside "AT_IHIBINFO=\"<key>,<command>\"" and are acknowledged like any AT
// command; the board's own reports go out as "_IHIBINFO" lines addressed to one
// PC's key or to every PC ("FFFFFFFF").
//
// Behind the tunnel's "OK" the board answers from its model:
//  - a request ("1,<type>[,args]") with the records asked for, addressed to
//    the asking PC's key; a request the board cannot answer gets the command
//    reply "_IHIBINFO: <key>,0,1,NG";
//  - a set command (11..48) is applied to the model and answered with the
//    command reply "<key>,0,<number>,OK", or "NG" when its text does not read
//    or the model refuses a value; a cleared call log (14) is then announced
//    to every PC with the class-14 event;
//  - every other number (the echo "0" and the reserved 2..10) gets "OK";
//    numbers outside 0..48 are refused.
// A refusal set by refuseCommand() wins over all of this: the command is not
// applied and gets the scripted reply.
//
// Unasked, the board moves its status on every status interval and sends
// MES DATA to every PC ("FFFFFFFF"), preceded by the new call-log entry of a
// call that has just ended.
class CSimInterfaceBoard final : public QObject {
    Q_OBJECT
  public:
    static constexpr const char* kBroadcastKey = "FFFFFFFF";

    struct Command {
        QByteArray key;
        QByteArray text;
    };

    explicit CSimInterfaceBoard(CSimChannelServer& channel, QObject* parent = nullptr);

    // What the board reports and what its set commands change; the default
    // scenario until replaced.
    CSimBoardModel& model() { return m_model; }
    const CSimBoardModel& model() const { return m_model; }
    void setModel(const CSimBoardModel& model) { m_model = model; }
    // Applies a scenario file (JSON) over the model; false, with the reason
    // in error, when it cannot be read or does not load.
    bool loadScenarioFile(const QString& path, QString* error = nullptr);

    // The unasked status: every intervalMs the timer calls tick() with the
    // interval in whole seconds (at least 1); 0 stops it.
    static constexpr int kDefaultStatusIntervalMs = 5000;
    void setStatusInterval(int intervalMs);
    int statusInterval() const { return m_statusIntervalMs; }
    // Moves the model on by seconds and sends what that brings: the new
    // call-log entry of a call that ended, then MES DATA, both to every PC;
    // then statusMoved().
    void tick(int seconds);
    // MES DATA to every PC now.
    void broadcastStatus();
    // The class-13 event to every PC: the terminal is about to reboot.
    void announceReboot();
    // The reboot event interrupts the next answer to a request for
    // recordType ("1,<type>..."): it goes out after afterRecords of its
    // records, and the rest of the answer follows it only when restFollows.
    // Once.
    void rebootDuringTransfer(int recordType, int afterRecords, bool restFollows);

    // The tunnel command a line of the PC carries: the key and the text
    // ("1,9" from AT_IHIBINFO="<key>,1,9"); nothing for any other line.
    static std::optional<Command> ParseCommand(const QByteArray& line);
    // Whether pattern names the command text: the same text, or the text
    // with more fields ("1,14" names "1,14,3", not "1,1").
    static bool Names(const QByteArray& pattern, const QByteArray& text);
    // The board hangs up when the nth tunnel command named by pattern
    // arrives: before answering it, or after replyBytes bytes of its answer
    // (CSimChannelServer::hangUpAt).
    void hangUpAt(const QByteArray& commandPattern, int nth = 1, int replyBytes = -1);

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
    void clearRefusals()
    {
        m_refusals.clear();
        m_unanswered.clear();
    }
    // The next count echoes ("0") get no command reply; -1 leaves every echo
    // unanswered until answerEchoes().
    void leaveEchoesUnanswered(int count = -1) { m_echoesUnanswered = count; }
    // Command N is taken (the tunnel says OK) and never answered by the board.
    void leaveCommandUnanswered(int number) { m_unanswered.insert(number); }
    void answerEchoes() { m_echoesUnanswered = 0; }
    // The set commands (11..48) the board applied, in order of arrival.
    const QList<QByteArray>& setCommands() const { return m_setCommands; }
    void clearSetCommands() { m_setCommands.clear(); }

    // Console commands after the word "board"; returns the answer to print.
    QString control(const QStringList& words);

  signals:
    void commandReceived(QTcpSocket* client, const Command& command);
    // tick() has moved the status on and sent it.
    void statusMoved();

  private:
    void onLine(QTcpSocket* client, const QByteArray& line);
    void answerCommand(QTcpSocket* client, const Command& command);
    QString controlModel(const QStringList& words);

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
    QSet<int> m_unanswered;
    QList<QByteArray> m_setCommands;

    struct RebootDuring {
        int recordType;
        int afterRecords;
        bool restFollows;
    };
    std::optional<RebootDuring> m_rebootDuring;

    CSimBoardModel m_model = CSimBoardModel::defaultScenario();
    QTimer m_statusTimer;
    int m_statusIntervalMs = 0;
};
