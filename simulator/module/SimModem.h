#pragma once

#include "SimCommModule.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

class CSimChannelServer;
class QTcpSocket;

// The communication module's side of the CM channel: takes the PC's command
// lines and answers them. A line is answered by the module model
// (CSimCommModule) unless a script matches it: a script gives any command
// (matched by the start of the line) other lines and another final result:
// "ERROR", "+CME ERROR: n", "+CMS ERROR: n", or nothing at all.
//
// Command lines end at CR (or at the line end). Commands joined with ';'
// answer each in turn and then one final result; the first that fails ends
// the line with its error. +CMGS and +CMGW, last on their line, give the
// prompt "> " and take the PDU that follows up to Ctrl-Z (or ESC, which
// cancels), on the same line after the CR or on the next lines. What follows
// the Ctrl-Z up to the line end is a command line of its own; the line end
// that usually follows at once makes it an empty one, which is answered
// ERROR like every line that does not begin with AT.
class CSimModem final : public QObject {
    Q_OBJECT
  public:
    explicit CSimModem(CSimChannelServer& channel, QObject* parent = nullptr);

    CSimCommModule& module() { return m_module; }

    // reply: the lines to answer with, each without its line end, the final
    // result last; none leaves the line unanswered. A later script for the
    // same prefix replaces the earlier. times: how many lines it answers
    // before it is dropped; < 0 every line.
    void setReply(const QByteArray& commandPrefix, const QList<QByteArray>& reply, int times = -1);
    void clearReplies();
    // The module hangs up when the nth command line starting with the prefix
    // arrives: before answering it, or after replyBytes bytes of its answer
    // (CSimChannelServer::hangUpAt).
    void hangUpAt(const QByteArray& commandPrefix, int nth = 1, int replyBytes = -1);
    // ... or once its answer has gone out up to its first final result: what
    // the module did for it is done, and the PC has its result, but nothing
    // that would follow (a further result on the line, the next command).
    void hangUpAfterFinalResult(const QByteArray& commandPrefix, int nth = 1);

    // Lines sent by the PC, in order.
    const QList<QByteArray>& received() const { return m_received; }

    // A module frames every response line as CR LF, text, CR LF.
    static QByteArray Frame(const QList<QByteArray>& lines);

  private:
    // A PC's command that waits for its message text.
    struct TextInput {
        bool active = false;
        SimAt::Command command;
        QByteArray text;
    };

    void onConnected(QTcpSocket* client);
    void onLine(QTcpSocket* client, const QByteArray& line);
    bool answerByScript(QTcpSocket* client, const QByteArray& command);
    QByteArray commandLine(QTcpSocket* client, QByteArrayView text, bool afterText);
    QByteArray endText(QTcpSocket* client, TextInput& input, bool send);

    struct Script {
        QByteArray prefix;
        QList<QByteArray> reply;
        int times = -1;
    };
    CSimChannelServer& m_channel;
    CSimCommModule m_module;
    QList<Script> m_scripts;
    QList<QByteArray> m_received;
    QHash<QTcpSocket*, TextInput> m_text;
};
