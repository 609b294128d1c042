#pragma once

#include <QStringView>

// Turns the bytes of a channel into lines. Received bytes are read straight
// into a fixed buffer; each complete line is widened byte by byte (no code
// page) into a fixed line buffer and handed out as a view. Bytes after the
// last line end stay for the next read.
class CLineAssembler final {
  public:
    static constexpr int kBufferSize = 2048;

    enum class Outcome {
        Ok,
        // No line end within kBufferSize - 1 bytes: the line is dropped, up to
        // and including its line end still to come, so the channel can go on.
        OverlongDiscarded,
    };

    // Where the next read goes, and how much it may take (the free space less
    // the byte that ends the data).
    char* readTarget() { return m_buffer + m_length; }
    int readSpace() const { return kBufferSize - 1 - m_length; }

    // Takes `count` bytes just read into readTarget() and calls onLine for
    // each complete line. A zero byte ends the read's data: what follows it
    // is dropped.
    template <typename OnLine> Outcome commit(int count, OnLine&& onLine);

    void clear()
    {
        m_length = 0;
        m_discarding = false;
    }
    int keptBytes() const { return m_length; }

  private:
    char m_buffer[kBufferSize] = {};
    int m_length = 0;
    bool m_discarding = false;
    char16_t m_line[kBufferSize] = {};
};

template <typename OnLine> CLineAssembler::Outcome CLineAssembler::commit(int count, OnLine&& onLine)
{
    m_length += count;
    m_buffer[m_length] = '\0';
    int at = 0;
    if (m_discarding) {
        while (m_buffer[at] != '\r' && m_buffer[at] != '\n' && m_buffer[at] != '\0')
            ++at;
        if (m_buffer[at] == '\0') {
            m_length = 0;
            return Outcome::Ok;
        }
        m_discarding = false;
    }
    for (;;) {
        while (m_buffer[at] == '\r' || m_buffer[at] == '\n')
            ++at;
        int n = 0;
        const int start = at;
        while (m_buffer[at] != '\r' && m_buffer[at] != '\n' && m_buffer[at] != '\0') {
            m_line[n++] = static_cast<unsigned char>(m_buffer[at]);
            ++at;
        }
        if (m_buffer[at] == '\0') {
            // An incomplete line (possibly empty): keep it for the next read.
            const int kept = at - start;
            if (kept >= kBufferSize - 1) {
                m_discarding = true;
                m_length = 0;
                m_buffer[0] = '\0';
                return Outcome::OverlongDiscarded;
            }
            for (int i = 0; i < kept; ++i)
                m_buffer[i] = m_buffer[start + i];
            m_length = kept;
            m_buffer[m_length] = '\0';
            return Outcome::Ok;
        }
        onLine(QStringView(m_line, n));
    }
}
