#include "CommandQueue.h"

bool CCommandQueue::push(int id, int tag, QStringView text)
{
    if (m_count == kSlots)
        return false;
    Entry& e = m_slots[m_write];
    e.id = id;
    e.tag = tag;
    e.length = static_cast<int>(qMin<qsizetype>(text.size(), kMaxText));
    for (int i = 0; i < e.length; ++i)
        e.text[i] = text[i].unicode();
    m_write = (m_write + 1) % kSlots;
    ++m_count;
    return true;
}

void CCommandQueue::pop()
{
    if (m_count == 0)
        return;
    m_read = (m_read + 1) % kSlots;
    --m_count;
}

void CCommandQueue::clear()
{
    m_read = m_write = m_count = 0;
}
