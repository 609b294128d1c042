#pragma once

// One sequence of the CM controller: its type (0 idle, otherwise the kind of
// operation) and its step (the results received since the start).
class CSequence final {
public:
    void Start(int type)
    {
        m_type = type;
        m_step = 0;
    }
    void Next() { ++m_step; }
    void Reset()
    {
        m_type = 0;
        m_step = 0;
    }
    bool IsIdle() const { return m_type == 0; }
    int GetType() const { return m_type; }
    int GetStep() const { return m_step; }

private:
    int m_type = 0;
    int m_step = 0;
};
