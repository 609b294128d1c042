#pragma once

// What every fuzz target shares, launcher or upgrader: the check that stops a
// run, the Qt application object and the marker that cuts an input into parts.

#include <QByteArrayView>
#include <QCoreApplication>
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

namespace Fuzz {

// Sockets, timers and posted events want an application object; the event
// loop itself never runs, so nothing a target does reaches the network.
inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Cuts an input into its parts.
inline constexpr QByteArrayView kMarker("\xFE\xFF", 2);

} // namespace Fuzz
