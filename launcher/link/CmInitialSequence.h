#pragma once

#include "link/AtCommands.h"
#include "link/Sequence.h"

#include <array>

// The initial sequence: after a connect it identifies the terminal and
// switches its reports on, one command of the table per final result.
struct CmInitialSequence {
    enum class Kind { Idle = 0, Running = 1 };

    struct Command {
        AtId id;
        const char* report; // the report "AT_IBNOTIFY" switches on; nullptr for other commands
    };
    // The commands by step: each result sends the command of the step read.
    static constexpr std::array<Command, 17> kCommands{{
        {AT_CGMM, nullptr},
        {AT_IHREAD, nullptr},
        {AT_CGSN, nullptr},
        {AT_CRSM, nullptr},
        {AT_IBNOTIFY, "+CGEV"},
        {AT_IBNOTIFY, "+CMTI"},
        {AT_CGREG_ON, nullptr},
        {AT_CGREG_QUERY, nullptr},
        {AT_CREG_ON, nullptr},
        {AT_CREG_QUERY, nullptr},
        {AT_ISIG_ON, nullptr},
        {AT_IHBEAM_ON, nullptr},
        {AT_IHBEAM_QUERY, nullptr},
        {AT_IBNOTIFY, "_IGPS"},
        {AT_IBNOTIFY, "_IHPACKET"},
        {AT_IGPS_QUERY, nullptr},
        {AT_IHACA_QUERY, nullptr},
    }};

    CSequence<Kind> sequence;
};
