#pragma once

#include "link/Sequence.h"

#include <QString>

// The SIM phonebook sequence, with the entry a write stores.
struct CmPhonebookSequence {
    enum class Kind { Idle = 0, Read = 1, Write = 2, Delete = 3 };
    enum class ReadStep { SelectStorage = 0, ReadEntries = 1 };
    enum class WriteStep { Erase = 0, Write = 1 };
    // A delete has one step: the erase.

    CSequence<Kind> sequence;
    int index = 0; // the entry written or deleted
    QString name;
    QString number;
};
