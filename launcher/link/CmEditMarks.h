#pragma once

#include <array>
#include <cstddef>

// The edits of each kind the link cut in the middle, from the loss of the
// link until the page has shown the terminal's state read again.
enum class CmEdit { Phonebook, Sms, Sim, Filter };

class CCmEditMarks final {
  public:
    // The link went in the middle of an edit of that kind: the terminal is to be read again.
    void MarkCut(CmEdit edit) { at(edit) = State::AwaitingReread; }
    bool AwaitingReread(CmEdit edit) const { return m_state[size_t(edit)] == State::AwaitingReread; }
    // The operator starts a new edit of that kind.
    void Started(CmEdit edit) { at(edit) = State::None; }
    // The terminal's state of that kind has been read again.
    void Reread(CmEdit edit)
    {
        if (at(edit) == State::AwaitingReread)
            at(edit) = State::Reread;
    }
    bool Interrupted(CmEdit edit) const { return m_state[size_t(edit)] != State::None; }
    // True while the edit counts as cut; taking it once the terminal has been read again ends it.
    bool Take(CmEdit edit)
    {
        State& state = at(edit);
        if (state == State::None)
            return false;
        if (state == State::Reread)
            state = State::None;
        return true;
    }

  private:
    enum class State { None, AwaitingReread, Reread };
    State& at(CmEdit edit) { return m_state[size_t(edit)]; }
    std::array<State, 4> m_state{};
};
