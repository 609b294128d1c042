#pragma once

#include <QString>
#include <array>

// Everything received from the terminal. Each item starts at its initial value
// and ResetAll() returns every item there (used when the operator is logged out
// because the interface board went away).
class CTerminalData final {
public:
    static constexpr int kContextSlots = 11;

    struct ContextSlot {
        bool occupied = false;
        QString lanAddress;
    };

    CTerminalData() { ResetAll(); }
    void ResetAll();

    // This PC's own address on the interface-board connection.
    QString pcAddress;

    // Last "+CREG" / "+CGREG" registration states (0 not registered, 1 home,
    // 5 roaming, others as the module reports them).
    int cregState = 0;
    int cgregState = 0;

    // Data context table, slots 1 to 11 (index 0 unused).
    std::array<ContextSlot, kContextSlots + 1> contexts{};

    // From the status record: the terminal reports itself ready, and whether a
    // circuit-switched call is in progress.
    bool statusReady = false;
    bool csCallActive = false;

    bool IsCsRegistered() const { return IsRegisteredState(cregState); }
    bool IsPsRegistered() const { return IsRegisteredState(cgregState); }
    bool AnyContextOccupied() const;

    static bool IsRegisteredState(int state) { return state == 1 || state == 5; }
};
