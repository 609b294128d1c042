#pragma once

// What the upgrader's fuzz targets share: the check that stops a run, the
// application object, a scratch folder and the cutting of an input into
// parts. Nothing of the launcher.

#include <QByteArrayView>
#include <QCoreApplication>
#include <QList>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// An invariant of the code under test: a violation is a finding.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "FUZZ_CHECK failed at %s:%d: %s\n", __FILE__, __LINE__, #condition);                  \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace UpgraderFuzz {

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// A folder of this process (in TMPDIR, which scripts/fuzz.sh puts in memory).
inline QString ScratchDir()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The parts of an input, split at each marker: file contents, names, the
// pieces of a stream.
inline constexpr QByteArrayView kMarker("\xFE\xFF", 2);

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
