#pragma once

// What the upgrader's fuzz targets share beside FuzzBase.h: a scratch folder
// and the cutting of an input into parts. Nothing of the launcher.

#include "FuzzBase.h"

#include <QByteArrayView>
#include <QList>
#include <QTemporaryDir>

namespace UpgraderFuzz {

using Fuzz::EnsureApplication;
using Fuzz::kMarker;

// A folder of this process (in TMPDIR, which scripts/fuzz.sh puts in memory).
inline QString ScratchDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The parts of an input, split at each marker: file contents, names, the
// pieces of a stream.
inline QList<QByteArrayView> Parts(QByteArrayView input)
{
    QList<QByteArrayView> parts;
    for (;;) {
        const qsizetype end = input.indexOf(kMarker);
        if (end < 0) {
            parts << input;
            return parts;
        }
        parts << input.first(end);
        input = input.sliced(end + kMarker.size());
    }
}

} // namespace UpgraderFuzz
