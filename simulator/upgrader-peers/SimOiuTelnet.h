#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

class QTcpServer;
class QTcpSocket;

// The remote login (telnet, TCP 23) of the operator interface unit. On
// connect it negotiates options, then asks "login: " and "Password: ",
// checks the OIU account and gives the shell prompt "# ". "reboot" restarts
// the OIU: the restart is counted and the connection closed.
class CSimOiuTelnet final : public QObject {
    Q_OBJECT
  public:
    explicit CSimOiuTelnet(QObject* parent = nullptr);
    ~CSimOiuTelnet() override;

    // port 0 picks a free port.
    bool listen(const QHostAddress& address, quint16 port);
    // Connections are refused until listen() again; the port is kept.
    void stopListening();
    bool isListening() const;
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    int clientCount() const;

    // The OIU's administrator account (factory: mera / mera).
    void setAccount(const QByteArray& user, const QByteArray& password);
    // A silent OIU accepts connections and never sends anything.
    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

    int restarts() const { return m_restarts; }
    int failedLogins() const { return m_failedLogins; }
    // Every byte received on the last connection, telnet commands included.
    QByteArray lastSessionBytes() const { return m_lastSession; }

    QString statusText() const;

  signals:
    void traffic(const QString& line);

  private:
    enum class Phase { FirstOptions, SecondOptions, User, Password, Shell, Closed };
    struct Client {
        QPointer<QTcpSocket> socket;
        Phase phase = Phase::FirstOptions;
        QSet<int> awaitedOptions{}; // options asked for and not yet answered
        QByteArray line{};
        bool afterCr = false;
        QByteArray user{};
        QByteArray pendingCommand{}; // a telnet command cut by the read
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void handleOptionAnswer(Client& client, int option);
    void handleLine(Client& client, const QByteArray& line);
    void send(Client& client, const QByteArray& bytes);
    Client* find(QTcpSocket* socket);

    QTcpServer* m_server;
    quint16 m_port = 0;
    QString m_error;
    QList<Client> m_clients;
    QByteArray m_user = "mera";
    QByteArray m_password = "mera";
    bool m_silent = false;
    int m_restarts = 0;
    int m_failedLogins = 0;
    QByteArray m_lastSession;
};
