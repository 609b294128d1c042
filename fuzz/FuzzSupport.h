#pragma once

// What the launcher's fuzz targets share beside FuzzBase.h: a scratch program
// folder, the split of an input into operations and received bytes, and the
// core a controller runs on.

#include "FuzzBase.h"
#include "core/EventLog.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/LinkChannel.h"
#include "support/RecordingShell.h"
#include "support/VirtualTimerService.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QTemporaryDir>

namespace Fuzz {

// A program folder of this process, ending with a separator.
inline QString ScratchDir()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QLatin1Char('/');
    return path;
}

// "cmip.conf" gets a text that is no dotted address: a channel that reads it
// fails its connect from the (never running) event loop instead of dialling.
// Rewritten before every input, because a PORT record rewrites it.
inline void WriteUndiallableAddressFile()
{
    QFile file(ScratchDir() + QStringLiteral("cmip.conf"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("no-address");
}

// An input is a list of chunks: an operation byte, then the bytes the peer
// sends after it, up to the next marker. The operation's low five bits pick
// what the PC does first; its top three bits how the bytes are cut into reads.
//   input := op bytes (kMarker op bytes)*

struct Chunk {
    int operation = 0;
    int pieceSize = 0; // 0: one read for all the bytes
    QByteArrayView bytes;
};

class CChunkReader final {
  public:
    CChunkReader(const uint8_t* data, size_t size) : m_rest(reinterpret_cast<const char*>(data), qsizetype(size)) {}

    bool next(Chunk& chunk)
    {
        if (m_rest.isEmpty())
            return false;
        const quint8 op = static_cast<quint8>(m_rest.front());
        m_rest = m_rest.sliced(1);
        const qsizetype end = m_rest.indexOf(kMarker);
        chunk.operation = op & 0x1F;
        chunk.pieceSize = kPieceSizes[op >> 5];
        chunk.bytes = end < 0 ? m_rest : m_rest.first(end);
        m_rest = end < 0 ? QByteArrayView() : m_rest.sliced(end + kMarker.size());
        return true;
    }

    // The operation byte for an operation and a read size index (0..7).
    static char OperationByte(int operation, int pieceIndex = 0)
    {
        return static_cast<char>((pieceIndex << 5) | (operation & 0x1F));
    }

  private:
    static constexpr int kPieceSizes[8] = {0, 1, 2, 3, 7, 64, 700, 2047};
    QByteArrayView m_rest;
};

// A controller with the core it runs on: the event log (off until enabled:
// no marker file), the data store, virtual timers and a recording shell.
template <class Controller> struct CoreHarness {
    CEventLog log{ScratchDir()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CoreContext context{log, cmStore, ibStore, timers, shell, LinkSettings{ScratchDir(), 1, 1}};
    Controller ctrl{context};
};

// Runs `check` on every line of an event-log file, then removes the file.
template <class LineCheck> void CheckAndRemoveLog(const QString& logFile, LineCheck check)
{
    if (logFile.isEmpty())
        return;
    QFile file(logFile);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd())
            check(file.readLine());
    }
    file.close();
    QFile::remove(logFile);
}

// The bytes through the channel's receive path, as reads of pieceSize bytes.
inline void FeedInPieces(CLinkChannel& channel, QByteArrayView bytes, int pieceSize)
{
    if (pieceSize <= 0) {
        channel.FeedReceived(bytes.data(), bytes.size());
        return;
    }
    while (!bytes.isEmpty()) {
        const qsizetype n = qMin<qsizetype>(pieceSize, bytes.size());
        channel.FeedReceived(bytes.data(), n);
        bytes = bytes.sliced(n);
    }
}

} // namespace Fuzz
