#pragma once

#include "SimAtCommand.h"
#include "SimPacketFilters.h"
#include "SimPdpContexts.h"
#include "SimSimCard.h"
#include "SimSmsService.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

class QTcpSocket;

// The terminal's communication module: answers each AT command as the
// module does, keeps the module's state (identity, registration, radio,
// packet data contexts, SIM and phonebook, SMS storage, packet filters) and
// sends the reports it sends unasked. Each PC connection is a session with
// its own report settings.
//
// Reports, each to the sessions that asked for it:
//   "+CREG: <stat>", "+CGREG: <stat>"    on a change, after +CREG=1 / +CGREG=1
//   "_ISIG: <level>,\"<type>\""          periodic, after AT_ISIG=1
//   "_IHBEAM: <beam>" ("NONE" unknown)   periodic and on a change, after AT_IHBEAM=1
//   "_IGPS: <lat>,<lon>,<3D|2D|NO FIX>"  periodic, after AT_IBNOTIFY="_IGPS",1
//   "_IHPACKET: <cid>,<active>,<closing>,<downlink bytes>,<uplink bytes>"
//                                        periodic per active context (closing 0), and once
//                                        with closing 1 when it ends; after AT_IBNOTIFY="_IHPACKET",1
//   "+CGEV: ME ACTIV \"IP\",\"<address>\",<cid>", "... ME DEACT ...", "... NW DEACT ...",
//   "+CGEV: REJECT \"IP\",\"<address>\""  after AT_IBNOTIFY="+CGEV",1
//   "+CMTI: \"SM\",<index>"               after AT_IBNOTIFY="+CMTI",1 (and +CNMI mode 1 or 2, <mt> 1)
//
// The periodic reports and the completion of context activations run on
// timers by default; tests switch the timers off and call sendReports() and
// completeActivations() themselves.
class CSimCommModule final : public QObject {
    Q_OBJECT
  public:
    enum ReportKind { SignalReport = 1, BeamReport = 2, GpsReport = 4, PacketReport = 8, AllReports = 15 };
    enum class GpsFix { None, Fix2D, Fix3D };
    static constexpr int kDefaultReportInterval = 5000; // ms
    static constexpr int kDefaultActivationDelay = 500; // ms

    explicit CSimCommModule(QObject* parent = nullptr);

    // ---- sessions and commands (the AT front end) -------------------------
    void attach(QTcpSocket* client);
    void detach(QTcpSocket* client);
    // Whether the command takes a message text after the command line.
    static bool takesText(const SimAt::Command& command);
    // For a command that takes a text: whether the prompt may be given.
    SimAt::Reply checkText(QTcpSocket* client, const SimAt::Command& command);
    // Runs one command; `text` is the message text of a command that takes one.
    SimAt::Reply execute(QTcpSocket* client, const SimAt::Command& command, const QByteArray& text = {});

    // ---- identity -----------------------------------------------------------
    const QByteArray& model() const { return m_model; }
    void setModel(const QByteArray& model) { m_model = model; } // "MERA-S1", "MERA-L1"
    void setManufacturer(const QByteArray& name) { m_manufacturer = name; }
    void setSerialNumber(const QByteArray& serial) { m_serial = serial; }
    const QByteArray& systemVersion() const { return m_systemVersion; }
    void setSystemVersion(const QByteArray& version) { m_systemVersion = version; }
    // What AT_IHIPADDR? reports; empty (the default): the PC's own address
    // as the connection shows it.
    void setPcAddressView(const QByteArray& address) { m_pcAddressView = address; }

    // ---- registration and radio ------------------------------------------
    int csRegistration() const { return m_csRegistration; }
    int psRegistration() const { return m_psRegistration; }
    // <stat> of 27.007: 0 not registered, 1 home, 2 searching, 3 denied,
    // 4 unknown, 5 roaming. A change is reported.
    void setCsRegistration(int stat);
    void setPsRegistration(int stat);
    int signalLevel() const { return m_signalLevel; }
    const QByteArray& satelliteType() const { return m_satelliteType; }
    void setSignal(int level, const QByteArray& satelliteType); // "T025Q", "T1Q", "T1X", "T45X"
    void setBeam(int beam);                                     // < 0: none found; a change is reported
    void setGps(GpsFix fix, double latitude, double longitude);
    // A terminal has one GPS. Where the interface board's model is attached,
    // "_IGPS" reports the board's position and setGps moves the board; the
    // module keeps only whether a fix is 2D or 3D.
    struct Position {
        bool fix = false;
        double latitude = 0;  // degrees, north positive
        double longitude = 0; // degrees, east positive
    };
    void attachPosition(std::function<Position()> read, std::function<void(const Position&)> write);

    // ---- reports ------------------------------------------------------------
    // Returns the number of lines sent (one per PC that wants each report).
    int sendReports(int kinds = AllReports);
    // Period of the reports (with some traffic on the active contexts); 0 stops them.
    void setReportInterval(int ms);
    // Time from +CGACT to the context's "+CGEV"; < 0: only completeActivations().
    void setActivationDelay(int ms);
    // Completes pending activations and deactivations now: the number of "+CGEV" reports.
    int completeActivations();
    // The network ends a context.
    void networkDeactivate(int cid);

    // ---- the parts ------------------------------------------------------------
    CSimPdpContexts& contexts() { return m_contexts; }
    CSimSimCard& simCard() { return m_sim; }
    CSimSmsService& sms() { return m_sms; }
    CSimPacketFilters& packetFilters() { return m_filters; }
    // A message arrives: stored unread and announced; its index, 0 when not stored.
    int deliverSms(const SimSmsPdu::Deliver& message, QString* reason = nullptr);

    // ---- fault injection ------------------------------------------------------
    // The next `times` commands called `name` end with `result` ("ERROR",
    // "+CME ERROR: 3", "+CMS ERROR: 500") instead of running; times < 0:
    // every one. "+CGACT" matches every form, "+CGACT?" the read form,
    // "+CGACT=" the set form, "+CGACT=?" the test form. Inside a compound
    // command line only the failing part fails; +CMGS and +CMGW fail after
    // their PDU has arrived.
    void failCommand(const QByteArray& name, const QByteArray& result, int times = 1);
    void clearFailures() { m_failures.clear(); }

    // Console commands (the words after "modem"); returns the answer to print.
    QString control(const QStringList& words);

  signals:
    // A report for one PC connection, without its line end.
    void unsolicited(QTcpSocket* client, const QByteArray& line);

  private:
    struct Session {
        quint32 address = 0;
        int cregMode = 0;
        int cgregMode = 0;
        bool signalReports = false;
        bool beamReports = false;
        QSet<QByteArray> notify; // names enabled with AT_IBNOTIFY
    };
    struct Call {
        CSimCommModule& module;
        QTcpSocket* client;
        Session& session;
        const SimAt::Command& command;
        const QByteArray& text;
        SimAt::Reply& reply;
    };
    enum class Gate { None, SimCme, SimCms };
    struct CommandEntry {
        const char* name;
        Gate gate;
        void (*run)(Call& call);
    };
    struct Failure {
        QByteArray name;
        std::optional<SimAt::Form> form;
        QByteArray result;
        int times;
    };

    static const CommandEntry* find(const QByteArray& name);
    Session& session(QTcpSocket* client);
    bool gateOpen(Gate gate, SimAt::Reply& reply) const;
    std::optional<QByteArray> takeFailure(const SimAt::Command& command);
    template <typename Wants> int report(Wants wants, const QByteArray& line);
    void reportRegistration(bool packet);
    void scheduleCompletion();
    void sendContextReports(const CSimPdpContexts::Reports& reports);
    QByteArray registrationLine(bool packet, int mode, bool query) const;
    QByteArray signalLine() const;
    QByteArray beamLine() const;
    QByteArray gpsLine() const;
    QByteArray pcAddress(const Session& session) const;
    QString showState() const;

    QByteArray m_manufacturer = "KRO";
    QByteArray m_model = "MERA-L1";
    QByteArray m_serial = "353870210045189";
    QByteArray m_systemVersion = "V2.10.045";
    QByteArray m_pcAddressView;
    int m_csRegistration = 1;
    int m_psRegistration = 1;
    int m_signalLevel = 50;
    QByteArray m_satelliteType = "T1Q";
    int m_beam = 12;
    // Whether a fix is 2D or 3D; the position itself lives where
    // attachPosition points, the module's own until then.
    GpsFix m_fixKind = GpsFix::Fix3D;
    Position m_ownPosition{true, 35.4437, 139.638};
    std::function<Position()> m_readPosition = [this] { return m_ownPosition; };
    std::function<void(const Position&)> m_writePosition = [this](const Position& p) { m_ownPosition = p; };

    CSimPdpContexts m_contexts;
    CSimSimCard m_sim;
    CSimSmsService m_sms;
    CSimPacketFilters m_filters;

    QHash<QTcpSocket*, Session> m_sessions;
    QList<Failure> m_failures;
    QTimer m_reportTimer;
    QTimer m_activationTimer;
    int m_activationDelay = kDefaultActivationDelay;
};
