#pragma once

#include <type_traits>

// Where one sequence of the CM controller stands: the kind of operation that
// runs (Kind::Idle, numbered 0, when none) and the step whose result it waits
// for. Each kind names its steps in an enum class of its own, numbered from 0;
// the handler reads the step and names the one it moves to.
template <typename Kind> class CSequence final {
    static_assert(std::is_enum_v<Kind> && static_cast<int>(Kind::Idle) == 0);

  public:
    template <typename Step = int> void Start(Kind kind, Step first = Step{})
    {
        m_kind = kind;
        MoveTo(first);
    }
    template <typename Step> void MoveTo(Step step)
    {
        static_assert(std::is_enum_v<Step> || std::is_integral_v<Step>);
        m_step = static_cast<int>(step);
    }
    void Reset()
    {
        m_kind = Kind::Idle;
        m_step = 0;
    }
    bool IsIdle() const { return m_kind == Kind::Idle; }
    Kind GetType() const { return m_kind; }
    template <typename Step> Step GetStep() const { return static_cast<Step>(m_step); }
    // The step as the event log shows it.
    int StepNumber() const { return m_step; }

  private:
    Kind m_kind = Kind::Idle;
    int m_step = 0;
};
