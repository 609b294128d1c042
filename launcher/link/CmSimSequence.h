#pragma once

#include "link/Sequence.h"

#include <QString>

// The SIM sequence: read the PIN state, change the PIN, switch the PIN lock;
// with the codes it uses.
struct CmSimSequence {
    enum class Kind { Idle = 0, Read = 1, ChangePin = 2, SetLock = 3 };
    enum class ReadStep { ReadState = 0, ReadLock = 1 };
    // With the lock off the change switches it on with the old PIN, changes the
    // PIN and after a pause switches it off with the new one; a SIM asking for
    // its PUK goes from the state straight to the change ("AT+CPIN").
    enum class ChangeStep { ReadState = 0, ReadLock = 1, LockOn = 2, Change = 3, LockOff = 4 };
    enum class LockStep { ReadLock = 0, SetLock = 1 };

    CSequence<Kind> sequence;
    QString oldPin; // or the PUK
    QString newPin;
    QString lockPin;
    int lockWanted = 0;
    bool pinChanged = false; // a change: the module has taken the new PIN
};
