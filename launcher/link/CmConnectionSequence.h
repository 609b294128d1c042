#pragma once

#include "link/Sequence.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

// What a connect asks for.
struct CmConnectParams {
    static constexpr int kStandardRate = 512;

    // Absent: the SIM's default APN; empty: the network assigns one.
    std::optional<QString> apn;
    QString user;
    QString password;
    quint32 staticAddress = 0; // 0: none
    int desiredRate = kStandardRate;
    int minimumRate = kStandardRate;
};

// The connection sequence: opens and closes the data contexts and reads their
// list, with the contexts it works on.
struct CmConnectionSequence {
    static constexpr int kContextSlots = 11;

    enum class Kind {
        Idle = 0,
        ConnectOwn = 1,
        DisconnectOwn = 2,
        DisconnectSelected = 3,
        Refresh = 4,
        ConnectAddress = 5
    };
    // Connect (this PC or another LAN address): the step is the command whose
    // result arrives.
    enum class ConnectStep {
        ListActivations = 0, // "AT+CGACT?"
        ListDefinitions = 1, // "AT+CGDCONT?"
        Define = 2,          // "AT+CGDCONT=..."
        RequestQos = 3,      // "AT+CGEQREQ"; from here on a context is defined
        MinimumQos = 4,      // "AT+CGEQMIN"
        Activate = 5,        // "AT+CGACT=1,..."
        Activated = 6,       // the "+CGEV" report
    };
    // Disconnect (this PC or a selected context).
    enum class DisconnectStep {
        Deactivate = 0,       // "AT+CGACT=0,..."
        WaitDeactivation = 1, // the wait for the context to go; its timer ends it
        RemoveDefinition = 2, // "AT+CGDCONT=n"
    };
    enum class RefreshStep { ListDefinitions = 0, ListQos = 1 };

    // The lowest context id that "+CGACT?" did not list, 0 when none is free.
    static int FirstFreeContext(const std::array<int, kContextSlots + 1>& listed)
    {
        for (int cid = 1; cid <= kContextSlots; ++cid)
            if (listed[cid] == 0)
                return cid;
        return 0;
    }
    static int TrafficClass(int desiredRate) { return desiredRate == CmConnectParams::kStandardRate ? 3 : 1; }

    CSequence<Kind> sequence;
    CmConnectParams params;
    quint32 lanAddress = 0; // the address a connect for another LAN address is for
    int ownCid = 0;
    int selectedCid = 0;
    int addressCid = 0;
    bool ownContextActive = false;
    // By context id 1..11, as the last "+CGACT" lines reported them (a connect
    // clears them first; the link poll reads the states).
    std::array<int, kContextSlots + 1> contextListed{};
    std::array<int, kContextSlots + 1> contextState{};
};
