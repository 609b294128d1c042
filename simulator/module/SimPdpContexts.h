#pragma once

#include "SimAtCommand.h"

#include <QList>
#include <array>
#include <optional>

// The communication module's packet data contexts 1 to 11: their definitions
// (+CGDCONT, with the LAN address of the PC each one is opened for), their
// requested and minimum quality of service (+CGEQREQ, +CGEQMIN), activation
// (+CGACT) and byte counters.
//
// Activation and deactivation are answered OK at once and take effect when
// completePending() runs (the module runs it a moment later), which also gives
// the "+CGEV" reports.
class CSimPdpContexts final {
  public:
    static constexpr int kCount = 11;

    enum class State { Inactive, Activating, Active, Deactivating };

    struct Qos {
        int trafficClass = 4;
        int maxUplink = 0;
        int maxDownlink = 0;
        int guaranteedUplink = 0;
        int guaranteedDownlink = 0;
        int deliveryOrder = 2;
        int maxSduSize = 0;
        QByteArray sduErrorRatio = "0E0";
        QByteArray residualBitErrorRatio = "0E0";
        int erroneousSdus = 3;
        int transferDelay = 500;
        int handlingPriority = 0;
    };

    struct Context {
        int cid = 0;
        QByteArray apn;
        quint32 staticAddress = 0; // 0: the network assigns one
        QByteArray user;
        QByteArray password;
        quint32 lanAddress = 0; // the PC the context is opened for
        int dataCompression = 0;
        int headerCompression = 0;
        std::optional<Qos> requested;
        std::optional<Qos> minimum;
        State state = State::Inactive;
        quint32 address = 0; // while active
        quint64 uplinkBytes = 0;
        quint64 downlinkBytes = 0;
        bool active() const { return state == State::Active || state == State::Deactivating; }
    };

    // What finished activations and deactivations report: "+CGEV" lines, and
    // the closing "_IHPACKET" totals of deactivated contexts.
    struct Reports {
        QList<QByteArray> events;
        QList<QByteArray> packets;
    };

    // ---- state, for tests and the console -------------------------------
    const std::optional<Context>& context(int cid) const;
    QList<Context> defined() const;
    bool hasPending() const;
    Reports completePending();
    // The next activation to complete is rejected by the network.
    void rejectNextActivation() { m_rejectNext = true; }
    // The network ends an active context ("+CGEV: NW DEACT").
    Reports networkDeactivate(int cid);
    bool addTraffic(int cid, quint64 uplink, quint64 downlink);
    // Some traffic on every active context, for the periodic reports.
    void simulateTraffic();
    // "_IHPACKET: <cid>,1,0,<downlink bytes>,<uplink bytes>" for each active context.
    QList<QByteArray> packetReports() const;

    // ---- AT commands ------------------------------------------------------
    // A definition without a LAN address is for the PC that sends it.
    void cgdcont(const SimAt::Command& command, quint32 clientAddress, SimAt::Reply& reply);
    void cgeqreq(const SimAt::Command& command, SimAt::Reply& reply) { qos(command, false, reply); }
    void cgeqmin(const SimAt::Command& command, SimAt::Reply& reply) { qos(command, true, reply); }
    // Activation needs packet-switched registration.
    void cgact(const SimAt::Command& command, bool registered, SimAt::Reply& reply);

  private:
    void qos(const SimAt::Command& command, bool minimum, SimAt::Reply& reply);
    void deactivated(Context& context, const QByteArray& event, Reports& reports);
    std::optional<Context>& slot(int cid) { return m_contexts[size_t(cid - 1)]; }

    std::array<std::optional<Context>, kCount> m_contexts;
    bool m_rejectNext = false;
};
