#pragma once

#include "SimChannelServer.h"
#include "SimInterfaceBoard.h"
#include "SimModem.h"
#include "SimOiuTelnet.h"
#include "SimZingLink.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

// The terminal simulator: the terminal's side of the CM channel (AT commands),
// the IB channel (the interface-board tunnel), the upgrader's command link and
// the remote login of the operator interface unit (OIU).
class CSatSim final : public QObject {
    Q_OBJECT
  public:
    struct Options {
        QHostAddress address = QHostAddress::LocalHost;
        quint16 cmPort = 1829;
        quint16 ibPort = 1840;
        // The command link (1827 on a terminal; 0 picks a free port). None: not
        // listened on, as the launcher's tests want it.
        std::optional<quint16> zingPort;
        // The OIU's remote login (23; 0 picks a free port). None: not listened on.
        std::optional<quint16> oiuPort;
        // The folder standing for the terminal's flash (see CSimZingLink).
        QString flashDir;
    };
    using TrafficLog = std::function<void(const QString& line)>;

    explicit CSatSim(QObject* parent = nullptr);

    bool start(const Options& options, QString* error = nullptr);
    CSimChannelServer& cm() { return m_cm; }
    CSimChannelServer& ib() { return m_ib; }
    CSimModem& modem() { return m_modem; }
    CSimCommModule& commModule() { return m_modem.module(); }
    CSimInterfaceBoard& board() { return m_board; }
    CSimZingLink& zing() { return m_zing; }
    CSimOiuTelnet& oiu() { return m_oiu; }
    void setTrafficLog(TrafficLog log) { m_log = std::move(log); }

    // ---- fault injection (hang-ups and stalls: see the channels) ------------------
    // count unasked reports at once: on the CM channel the module's signal,
    // beam and position reports in turn (to the PCs that switched them on), on
    // the IB channel the parts of the board's status record to every PC.
    void flood(CSimChannelServer& channel, int count);
    // The same CM reports at a steady rate, perSecond of them a second for
    // seconds, sent in even shares every few milliseconds; a new flood
    // replaces one still running.
    void floodSteadily(int perSecond, int seconds);
    // "flood: N of M report(s) issued, L line(s) sent, running|done".
    QString floodStatus() const;
    // count random bytes from seed, line ends and zero bytes among them.
    static QByteArray RandomBytes(int count, quint32 seed);
    // Console text with C escapes (\r \n \t \0 \\ \xHH) as bytes.
    static QByteArray Unescape(const QString& text);

    // Console commands ("close cm", "reply AT+CGMI ERROR", "split cm 3", ...).
    // Returns the answer to print.
    QString control(const QString& command);

  private:
    void floodTick();
    // On a voyage the module's signal follows the satellite in and out of the
    // ship's shadow: set and reported to the PCs that asked for "_ISIG".
    void followVoyage();
    void attachLog(CSimChannelServer& channel);
    CSimChannelServer* channelNamed(const QString& name);
    QString controlReply(const QStringList& words, const QString& command);
    QString controlShaping(const QStringList& words);
    QString controlBoard(const QStringList& words, const QString& command);
    QString controlFault(const QStringList& words, const QString& command);
    QString controlReachable(bool up, const QString& target);
    QString controlZing(const QStringList& words, const QString& command);
    QString controlOiu(const QStringList& words);

    CSimChannelServer m_cm;
    CSimChannelServer m_ib;
    CSimModem m_modem;
    CSimInterfaceBoard m_board;
    CSimZingLink m_zing;
    CSimOiuTelnet m_oiu;
    QHostAddress m_address = QHostAddress::LocalHost;
    TrafficLog m_log;
    // The steady flood.
    QTimer m_floodTimer;
    QElapsedTimer m_floodClock;
    int m_floodRate = 0;
    qint64 m_floodTotal = 0;
    qint64 m_floodIssued = 0;
    qint64 m_floodLines = 0;
};
