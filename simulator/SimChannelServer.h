#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;

// One of the terminal's TCP services: listens, accepts the PC's connections,
// splits what arrives into lines and can drop the connections on request.
class CSimChannelServer final : public QObject {
    Q_OBJECT
public:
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
    void sendToClients(const QByteArray& bytes);

signals:
    void clientConnected();
    void clientDisconnected();
    void lineReceived(const QByteArray& line);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* client);

    QString m_name;
    QString m_error;
    QTcpServer* m_server;
    QList<QPointer<QTcpSocket>> m_clients;
    QByteArray m_partial;
};
