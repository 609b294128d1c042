#pragma once

#include <QStringView>
#include <array>

// The commands waiting behind the outstanding one: a ring of 64 fixed slots.
class CCommandQueue final {
public:
    static constexpr int kSlots = 64;
    static constexpr int kMaxText = 1024;

    struct Entry {
        int id = 0;
        int tag = 0;
        int length = 0;
        char16_t text[kMaxText] = {};

        QStringView view() const { return QStringView(text, length); }
    };

    // False when all slots are taken: the command is not queued. Texts longer
    // than kMaxText characters are cut.
    bool push(int id, int tag, QStringView text);
    // The oldest waiting command, or null when none waits. Valid until the
    // next push.
    const Entry* front() const { return m_count ? &m_slots[m_read] : nullptr; }
    void pop();
    void clear();

    bool empty() const { return m_count == 0; }
    int size() const { return m_count; }

private:
    std::array<Entry, kSlots> m_slots{};
    int m_read = 0;
    int m_write = 0;
    int m_count = 0;
};
