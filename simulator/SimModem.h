#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class CSimChannelServer;
class QTcpSocket;

// The communication module's side of the CM channel: answers every AT
// command line. Without a scripted reply a command is answered "OK"; a script
// can give any command (matched by the start of its text) other lines and
// another final result: "ERROR", "+CME ERROR: n", "+CMS ERROR: n".
class CSimModem final : public QObject {
    Q_OBJECT
public:
    explicit CSimModem(CSimChannelServer& channel, QObject* parent = nullptr);

    // reply: the lines to answer with, each without its line end, the final
    // result last. A later script for the same prefix replaces the earlier.
    void setReply(const QByteArray& commandPrefix, const QList<QByteArray>& reply);
    void clearReplies();

    // Lines sent by the PC, in order.
    const QList<QByteArray>& received() const { return m_received; }

    // A module frames every response line as CR LF, text, CR LF.
    static QByteArray Frame(const QList<QByteArray>& lines);

private:
    void onLine(QTcpSocket* client, const QByteArray& line);

    struct Script {
        QByteArray prefix;
        QList<QByteArray> reply;
    };
    CSimChannelServer& m_channel;
    QList<Script> m_scripts;
    QList<QByteArray> m_received;
};
