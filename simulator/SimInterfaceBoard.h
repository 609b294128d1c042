#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class CSimChannelServer;
class QTcpSocket;

// The interface board's side of the IB channel. Maintenance commands arrive
// inside "AT_IHIBINFO=\"<key>,<command>\"" and are acknowledged like any AT
// command; the board's own reports go out as "_IHIBINFO" lines addressed to one
// PC's key or to every PC ("FFFFFFFF").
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

signals:
    void commandReceived(QTcpSocket* client, const Command& command);

private:
    void onLine(QTcpSocket* client, const QByteArray& line);

    struct Script {
        QByteArray prefix;
        QByteArray result;
    };
    CSimChannelServer& m_channel;
    QList<Script> m_scripts;
    QList<Command> m_received;
};
