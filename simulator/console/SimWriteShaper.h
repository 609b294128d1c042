#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <random>

class QTcpSocket;

// Decides how the terminal's output meets TCP: each reply in one write, split
// into random small writes, or several replies merged into one write. Real
// networks do all three; the PC side must assemble lines whatever arrives.
class CSimWriteShaper final : public QObject {
    Q_OBJECT
  public:
    enum class Mode { Whole, Split, Merge };

    explicit CSimWriteShaper(QTcpSocket* socket, QObject* parent = nullptr);

    // Split: chunks of 1..maxChunk bytes, sizes from the seed. Merge: replies
    // are held until `count` of them are waiting (or the output goes quiet).
    void setWhole();
    void setSplit(int maxChunk, quint32 seed);
    void setMerge(int count);

    void write(const QByteArray& bytes);
    int pendingBytes() const { return static_cast<int>(m_pending.size()); }
    // Writes whatever the shaping still holds back, at once (before a hang-up).
    void flush() { drain(); }

  private:
    void writeNextChunk();
    void flushMerged();
    // Writes whatever waits, at once.
    void drain();

    QPointer<QTcpSocket> m_socket;
    Mode m_mode = Mode::Whole;
    int m_maxChunk = 1;
    int m_mergeCount = 2;
    int m_merged = 0;
    std::mt19937 m_random;
    QByteArray m_pending;
    QTimer m_timer;
};
