#pragma once

#include "SimWriteShaper.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QTcpSocket>

#include <functional>
#include <optional>

class QTcpServer;

// One of the terminal's TCP services: listens, accepts the PC's connections,
// splits what arrives into lines, writes through a shaper, and can drop the
// connections on request.
class CSimChannelServer final : public QObject {
    Q_OBJECT
  public:
    struct Shaping {
        CSimWriteShaper::Mode mode = CSimWriteShaper::Mode::Whole;
        int maxChunk = 1;
        quint32 seed = 1;
        int mergeCount = 2;
    };

    CSimChannelServer(QString name, QObject* parent = nullptr);
    ~CSimChannelServer() override;

    // port 0 picks a free port.
    bool listen(const QHostAddress& address, quint16 port);
    void stopListening();
    bool isListening() const;
    quint16 port() const;
    QString errorString() const { return m_error; }
    const QString& name() const { return m_name; }

    int clientCount() const;
    // Closes every accepted connection (the PC sees the terminal hang up).
    void closeClients();
    void send(QTcpSocket* client, const QByteArray& bytes);
    void sendToClients(const QByteArray& bytes);

    // How replies meet TCP, for every connection, present and future.
    void setShaping(const Shaping& shaping);

    // ---- fault injection ----------------------------------------------------
    using LineMatch = std::function<bool(const QByteArray& line)>;
    // The terminal hangs up when the nth line that matches arrives (counted
    // from now, over all connections): with replyBytes < 0 before answering
    // it, otherwise after at most replyBytes bytes of its answer. Once.
    void hangUpAt(LineMatch match, int nth = 1, int replyBytes = -1);
    // Where an answer ends in what goes out: the bytes before the offset
    // belong to it; -1 when it goes on.
    using ReplyEnd = std::function<qsizetype(QByteArrayView bytes)>;
    // As hangUpAt, hanging up once the answer has gone out up to where
    // replyEnd says it ends.
    void hangUpAfterReply(LineMatch match, ReplyEnd replyEnd, int nth = 1);
    bool hangUpArmed() const { return m_hangUp.has_value(); }
    // A stalled terminal takes what arrives and answers nothing: lines are
    // dropped unanswered and nothing is sent, asked or unasked, until resumed.
    void setStalled(bool stalled) { m_stalled = stalled; }
    bool isStalled() const { return m_stalled; }
    // Raw bytes to every connection, exactly as given, stalled or not.
    void inject(const QByteArray& bytes);

  signals:
    void clientConnected(QTcpSocket* client);
    void clientDisconnected();
    void lineReceived(QTcpSocket* client, const QByteArray& line);
    // A line that got no answer: the terminal was stalled or hung up on it.
    void lineIgnored(const QByteArray& line);
    // The terminal hung up on a connection (hangUpAt).
    void hungUp();

  private:
    struct Client {
        QPointer<QTcpSocket> socket;
        CSimWriteShaper* shaper = nullptr;
        QByteArray partial;
        // Bytes that may still go out before a hang-up; < 0 no limit.
        qsizetype outputBudget = -1;
        ReplyEnd replyEnd; // set: the answer goes out up to its end, then nothing
        bool closing = false;
    };
    struct HangUp {
        LineMatch match;
        int remaining;
        int replyBytes;
        ReplyEnd replyEnd;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    // Hands one received line on; false when the connection is being hung up.
    bool takeLine(QTcpSocket* socket, const QByteArray& line);
    void hangUp(QTcpSocket* socket);
    void deliver(Client& client, const QByteArray& bytes);
    Client* find(QTcpSocket* socket);
    void applyShaping(CSimWriteShaper& shaper) const;

    QString m_name;
    QString m_error;
    QTcpServer* m_server;
    quint16 m_port = 0; // the port last listened on, kept while not listening
    QList<Client> m_clients;
    Shaping m_shaping;
    std::optional<HangUp> m_hangUp;
    bool m_stalled = false;
};
