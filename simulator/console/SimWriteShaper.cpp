/*
 * Passes written bytes to the socket at once, in small timed chunks, or gathered into batches.
 * Split and Merge share one pending buffer and one single-shot timer, whose meaning depends on the
 * mode, so each mode change drains both first. Bytes keep their order in every mode.
 */
#include "SimWriteShaper.h"

#include <QTcpSocket>

namespace {
// Long enough apart for the chunks to leave as separate segments.
constexpr int kChunkGapMs = 1;
// A merged batch that does not fill up is sent after this quiet time.
constexpr int kMergeQuietMs = 20;
} // namespace

CSimWriteShaper::CSimWriteShaper(QTcpSocket* socket, QObject* parent) : QObject(parent), m_socket(socket)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_mode == Mode::Split)
            writeNextChunk();
        else
            flushMerged();
    });
}

void CSimWriteShaper::drain()
{
    // Stopped first, so that no timeout left from the old mode fires in the new one.
    m_timer.stop();
    m_merged = 0;
    if (m_socket && !m_pending.isEmpty())
        m_socket->write(m_pending);
    // Cleared even when the socket is gone, as the bytes then have nowhere to go.
    m_pending.clear();
}

void CSimWriteShaper::setWhole()
{
    drain();
    m_mode = Mode::Whole;
}

void CSimWriteShaper::setSplit(int maxChunk, quint32 seed)
{
    drain();
    m_mode = Mode::Split;
    m_maxChunk = qMax(1, maxChunk);
    m_random.seed(seed);
}

void CSimWriteShaper::setMerge(int count)
{
    drain();
    m_mode = Mode::Merge;
    m_mergeCount = qMax(1, count);
}

void CSimWriteShaper::write(const QByteArray& bytes)
{
    if (!m_socket)
        return;
    switch (m_mode) {
    case Mode::Whole:
        m_socket->write(bytes);
        break;
    case Mode::Split:
        m_pending += bytes;
        // While the timer runs, the new bytes just queue behind the old ones and the gap is kept.
        if (!m_timer.isActive())
            writeNextChunk();
        break;
    case Mode::Merge:
        m_pending += bytes;
        // With a count of 2 the first write waits and the second sends both; each waiting write
        // restarts the quiet time.
        if (++m_merged >= m_mergeCount)
            flushMerged();
        else
            m_timer.start(kMergeQuietMs);
        break;
    }
}

void CSimWriteShaper::writeNextChunk()
{
    if (!m_socket || m_pending.isEmpty())
        return;
    std::uniform_int_distribution<int> size(1, m_maxChunk);
    const qsizetype n = qMin<qsizetype>(size(m_random), m_pending.size());
    m_socket->write(m_pending.left(n));
    // Pushes the chunk out of Qt's buffer now, so it is not joined with the next one.
    m_socket->flush();
    m_pending.remove(0, n);
    if (!m_pending.isEmpty())
        m_timer.start(kChunkGapMs);
}

void CSimWriteShaper::flushMerged()
{
    drain();
}
