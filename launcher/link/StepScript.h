#pragma once

#include "link/Sequence.h"

#include <array>
#include <cstddef>

// A chain of commands that follow one another whatever their results: step n
// of the sequence sends the script's entry n, the result of step n moves it to
// step n + 1 and sends that one, and the result of the last command runs the
// script's last entry, which ends the chain. The entries follow the order of
// the kind's step enum.
template <typename Owner, std::size_t N> class CStepScript final {
    static_assert(N >= 2, "a command and the end");

  public:
    using Action = void (Owner::*)();

    constexpr explicit CStepScript(const std::array<Action, N>& actions) : m_actions(actions) {}

    // Starts the sequence at that step and sends its command.
    template <typename Kind, typename Step>
    void Start(CSequence<Kind>& sequence, Kind kind, Step first, Owner& owner) const
    {
        sequence.Start(kind, first);
        (owner.*m_actions[std::size_t(first)])();
    }
    // The result of the current step has come.
    template <typename Kind> void Advance(CSequence<Kind>& sequence, Owner& owner) const
    {
        const std::size_t next = std::size_t(sequence.StepNumber()) + 1;
        if (next >= N)
            return;
        if (next + 1 < N)
            sequence.MoveTo(next);
        (owner.*m_actions[next])();
    }

  private:
    std::array<Action, N> m_actions;
};
