#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <optional>

class QTcpServer;
class QTcpSocket;

// The terminal's command link (TCP 1827): each 4-byte frame carries a command
// number. 4 is answered with the version reply (code 4100, four unused bytes,
// the version text, a 0 byte), 50 with the check-disk reply (4146); on 13 the
// terminal restarts, so it closes the connection without a reply.
class CSimZingLink final : public QObject {
    Q_OBJECT
  public:
    static constexpr quint32 kReplyVersion = 4100;
    static constexpr quint32 kReplyCheckDisk = 4146;

    explicit CSimZingLink(QObject* parent = nullptr);
    ~CSimZingLink() override;

    // port 0 picks a free port.
    bool listen(const QHostAddress& address, quint16 port);
    // Connections are refused until listen() again; the port is kept.
    void stopListening();
    bool isListening() const;
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    int clientCount() const;

    // The text after the reply code, "V2.10.4 2024/05/17" at start.
    void setVersionText(const QByteArray& text) { m_versionText = text; }
    // A terminal in its boot loader reports "BOOTROM ..." instead.
    void setBootrom(bool on) { m_bootrom = on; }
    QByteArray versionText() const;
    // A silent terminal accepts commands and answers none.
    void setSilent(bool silent) { m_silent = silent; }
    // Every reply stops after headBytes bytes; sendRest() sends what is held.
    // < 0: replies go out whole.
    void setSplit(int headBytes) { m_splitAt = headBytes; }
    // The folder that stands for the terminal's flash: the terminal runs the
    // image that DIR/tffs0/image.txt names (read now and after every reset)
    // and reports its version. Empty: the version text stays as it is.
    void setFlashDir(const QString& dir);
    QString flashDir() const { return m_flashDir; }
    void sendRest();
    void closeClients();

    // The command numbers received so far, over all connections.
    const QList<quint32>& received() const { return m_received; }

    static QByteArray Reply(quint32 code, const QByteArray& payload = {});
    // The version an image file's contents names: "/bin/skylan_2_10_5.bin"
    // gives "V2.10.5". None for anything else.
    static std::optional<QByteArray> CmVersionOfImageFile(const QByteArray& contents);

  signals:
    void traffic(const QString& line);

  private:
    struct Client {
        QPointer<QTcpSocket> socket;
        QByteArray partial;
        QByteArray held;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(Client& client, quint32 command);
    void send(Client& client, const QByteArray& bytes);
    Client* find(QTcpSocket* socket);
    void bootFromFlash();

    QTcpServer* m_server;
    QHostAddress m_address = QHostAddress::LocalHost;
    quint16 m_port = 0;
    QString m_error;
    QList<Client> m_clients;
    QList<quint32> m_received;
    QByteArray m_versionText = "V2.10.4 2024/05/17";
    bool m_bootrom = false;
    bool m_silent = false;
    int m_splitAt = -1;
    QString m_flashDir;
};
