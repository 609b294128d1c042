#pragma once

#include <QStringView>
#include <array>

// Commands waiting behind the outstanding one: a ring of fixed slots, each
// with a number (command id), a tag and a text of bounded length.
template <int Slots, int MaxText> class CCommandRing final {
  public:
    static constexpr int kSlots = Slots;
    static constexpr int kMaxText = MaxText;

    // Every field is left uninitialised: push() writes all of them before a
    // slot can be read, and a slot is a page or two, so writing even its
    // first fields at construction would make the whole ring resident
    // (about 0.75 MiB for the two channels) although a session seldom queues
    // more than a few commands.
    struct Entry {
        int id;
        int tag;
        int length;
        char16_t text[MaxText];
        // What the event log shows when it differs from the text (a command
        // carrying a secret); logLength -1 when it does not.
        int logLength;
        char16_t logText[MaxText];

        QStringView view() const { return QStringView(text, length); }
        QStringView logView() const { return logLength < 0 ? QStringView() : QStringView(logText, logLength); }
    };

    // False when all slots are taken: the command is not queued. Texts longer
    // than MaxText characters are cut.
    bool push(int id, int tag, QStringView text, QStringView logText = {})
    {
        if (m_count == Slots)
            return false;
        Entry& e = m_slots[m_write];
        e.id = id;
        e.tag = tag;
        e.length = copy(text, e.text);
        e.logLength = logText.isNull() ? -1 : copy(logText, e.logText);
        m_write = (m_write + 1) % Slots;
        ++m_count;
        return true;
    }
    // The oldest waiting command, or null when none waits. The slot stays
    // intact until a later push reuses it.
    const Entry* front() const { return m_count ? &m_slots[m_read] : nullptr; }
    void pop()
    {
        if (m_count == 0)
            return;
        m_read = (m_read + 1) % Slots;
        --m_count;
    }
    void clear() { m_read = m_write = m_count = 0; }

    bool empty() const { return m_count == 0; }
    int size() const { return m_count; }

  private:
    static int copy(QStringView from, char16_t* to)
    {
        const int length = static_cast<int>(qMin<qsizetype>(from.size(), MaxText));
        for (int i = 0; i < length; ++i)
            to[i] = from[i].unicode();
        return length;
    }

    std::array<Entry, Slots> m_slots; // default-initialised: see Entry::text
    int m_read = 0;
    int m_write = 0;
    int m_count = 0;
};

// The CM channel's queue: 64 commands of up to 1024 characters.
using CCommandQueue = CCommandRing<64, 1024>;
// The IB tunnel's queue: 256 commands of up to 511 characters.
using CTunnelQueue = CCommandRing<256, 511>;
