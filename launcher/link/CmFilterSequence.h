#pragma once

#include "data/CmData.h"
#include "link/Sequence.h"

#include <array>

// How the import's series of 20 filters went: the import waits for it and
// reports it with its other results.
struct FilterSeriesResult {
    enum class State {
        None,    // no series since the start
        Running, // entries are being written
        Stored,  // the last entry is done and the table was stored
        Cut,     // the link went down before the table was stored
    };
    State state = State::None;
    int refused = 0; // commands of the series the module answered with an error
    int entry = 0;   // the entry being written last
};

// The packet-filter sequence: read the table, write or delete one filter, or
// the import's series of 20; with the filter it writes and the series.
struct CmFilterSequence {
    static constexpr int kSeriesLength = 20;

    enum class Kind { Idle = 0, Write = 1, Delete = 2, WriteInSeries = 3, DeleteInSeries = 4, Read = 5 };
    // A write or delete makes the table permanent and reads it back.
    enum class WriteStep { RemoveOld = 0, Write = 1, Store = 2, ReadBack = 3 };
    enum class DeleteStep { Remove = 0, Store = 1, ReadBack = 2 };
    // Within the series each entry's old version goes first, and the table is
    // made permanent once, after the last entry.
    enum class SeriesWriteStep { RemoveOld = 0, Write = 1, Store = 2 };
    enum class SeriesDeleteStep { Remove = 0, Store = 1 };
    // A read has one step.

    CSequence<Kind> sequence;
    int number = 0;
    PacketFilter fields;
    std::array<PacketFilter, kSeriesLength + 1> series{}; // entries 1..20
    int seriesCounter = 0;
    FilterSeriesResult seriesResult;
};
