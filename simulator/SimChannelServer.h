#pragma once

#include "SimWriteShaper.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <QTcpSocket>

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

signals:
    void clientConnected(QTcpSocket* client);
    void clientDisconnected();
    void lineReceived(QTcpSocket* client, const QByteArray& line);

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        CSimWriteShaper* shaper = nullptr;
        QByteArray partial;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    Client* find(QTcpSocket* socket);
    void applyShaping(CSimWriteShaper& shaper) const;

    QString m_name;
    QString m_error;
    QTcpServer* m_server;
    QList<Client> m_clients;
    Shaping m_shaping;
};
