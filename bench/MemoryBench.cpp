// Resident memory of SatLauncher logged in and idle, next to an empty Qt
// Widgets window of the same size as the baseline, and that window with one
// label as the floor of any window that draws text. Each is measured in a
// process of its own from /proc/self/status, offscreen, in rounds taking the
// three in turn.
//
//   bench_memory                      starts SatSim and the measurements, prints the comparison
//   bench_memory --empty-window [--one-label]
//                                     one empty window (with one label), idle
//   bench_memory --launcher --cm-port N --ib-port N
//                                     the launcher against SatSim, logged in as CAPTAIN, idle
#include "BenchLauncherOptions.h"
#include "BenchReport.h"
#include "BenchSupport.h"
#include "FloorWindow.h"
#include "QuietMessageBoxes.h"
#include "SatSimProcess.h"
#include "data/IbStore.h"
#include "support/Wait.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Used when --idle-seconds is not given. The driver hands its own value on to each measuring
// process, so all three kinds idle equally long.
constexpr int kDefaultIdleSeconds = 5;

// Runs the event loop (timers, sockets, painting) for the idle time.
void idle(int seconds)
{
    // The timer has to be set before exec(), which blocks until quit() is called from inside the
    // loop it runs.
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QApplication::exec();
}

// What a measuring process prints for the driver.
void printMemory(const QSize& windowSize)
{
    // measure() looks for these exact keys at the start of a line and skips lines it does not
    // know, so a key changed here must be changed there as well.
    std::printf("VmRSS_kB=%ld\nVmHWM_kB=%ld\nwindow=%dx%d\n", procStatusKb("VmRSS"), procStatusKb("VmHWM"),
                windowSize.width(), windowSize.height());
    std::fflush(stdout);
}

// The window, and the label if asked for, stay in scope until the figures are printed, so their
// memory is still held when it is read. The size reported is the one the window has after showing
// and idling, not the one asked for.
int emptyWindow(const QSize& size, bool oneLabel, int idleSeconds)
{
    QWidget window;
    if (size.isValid())
        window.resize(size);
    if (oneLabel)
        addOneLabel(window);
    window.show();
    idle(idleSeconds);
    printMemory(window.size());
    return 0;
}

// Prints its figures only when the launcher became ready, logged in and stayed logged in without a
// message box. Each other outcome returns 1 with the reason on standard error, and measure() in
// the driver then rejects the run by its exit code.
int loggedInLauncher(quint16 cmPort, quint16 ibPort, int idleSeconds)
{
    // The directories and the message boxes are declared before the application, so they are
    // destroyed after it. The application is given a pointer to boxes, which must stay valid until
    // it is gone.
    const CBenchDir dir;
    QTemporaryDir keys;
    const LauncherOptions options = BenchLauncherOptions(dir, keys, cmPort, ibPort);
    CQuietMessageBoxes boxes;
    // The program's own timer service on the Qt event loop.
    CLauncherApp app(options, nullptr, &boxes);
    CLauncherDlg* window = app.CreateMainWindow();
    window->show();

    // The board's user table and its status (ready) must be in before a
    // terminal user can log in; the status comes with the board's next
    // unasked MES DATA.
    const CIbStore& ibStore = app.ibStore();
    // With a status every 5 s, the 20 s limit leaves room for about four of them, so one that
    // comes late does not fail the run. Both links must be up at the same moment as the table and
    // the status are in.
    if (!waitUntil([&] { return app.cmLinkUp && app.ibLinkUp && ibStore.userTableReceived && ibStore.status.ready; },
                   20000)) {
        std::fprintf(stderr, "bench_memory: the launcher did not get ready against SatSim\n");
        return 1;
    }
    window->loginPage()->userNameEdit()->setText(QStringLiteral("CAPTAIN"));
    window->loginPage()->passwordEdit()->setText(QStringLiteral("1234"));
    window->Login();
    // Asked directly after the call with no wait between, so Login() must have settled the outcome
    // by the time it returns. The texts kept by boxes are the only trace of why it was refused, as
    // no box is drawn.
    if (!window->IsLoggedIn()) {
        std::fprintf(stderr, "bench_memory: CAPTAIN could not log in (%s)\n", qPrintable(boxes.shown.join(u"; ")));
        return 1;
    }
    idle(idleSeconds);
    // The list of shown boxes is not emptied after the login, so a box raised at any point since
    // the start fails the run, not just one raised while idling.
    if (!window->IsLoggedIn() || !boxes.shown.isEmpty()) {
        std::fprintf(stderr, "bench_memory: the launcher did not stay logged in quietly (%s)\n",
                     qPrintable(boxes.shown.join(u"; ")));
        return 1;
    }
    printMemory(window->size());
    return 0;
}

// The -1 marks a figure that has not been read.
struct Measurement {
    long rssKb = -1;
    long peakKb = -1;
    QSize window;
};

// Runs this program in a measuring mode and reads what it printed.
bool measure(const QStringList& arguments, Measurement& out)
{
    QProcess child;
    // The child's error messages go straight to this program's standard error, while its standard
    // output is kept for the parsing below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    // The limit covers the child's whole life. A launcher run may spend up to 20 s getting ready
    // before it idles, so an idle time of about 100 s or more no longer fits.
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_memory: %s failed\n", qPrintable(arguments.join(u' ')));
        return false;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        // The offsets below are the key lengths: "VmRSS_kB=51200" without its first 9 characters
        // gives 51200.
        if (line.startsWith("VmRSS_kB="))
            out.rssKb = line.mid(9).toLong();
        else if (line.startsWith("VmHWM_kB="))
            out.peakKb = line.mid(9).toLong();
        else if (line.startsWith("window=")) {
            // "window=800x600" gives 800 and 600. value() yields an empty text for a missing part,
            // which reads as 0 instead of failing.
            const QList<QByteArray> wh = line.mid(7).split('x');
            out.window = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        }
    }
    // Without a positive resident figure the run counts as failed, even if the child exited with
    // 0.
    return out.rssKb > 0;
}

std::string megabytes(long kb)
{
    // The kernel's kB are units of 1024 bytes, so 51200 becomes 50.0 MiB.
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", double(kb) / 1024.0);
    return text;
}

// Median and range of the rounds' figures.
struct Spread {
    long medianKb;
    long lowKb;
    long highKb;
};

// Takes a copy, so sorting leaves the caller's order of rounds alone. Figures 30, 10, 20 give
// median 20 and range 10 to 30; an even count takes the upper of the two middle values. The list
// must not be empty, which main() ensures by asking for at least one round.
Spread spreadOf(std::vector<long> kb)
{
    std::sort(kb.begin(), kb.end());
    return {kb[kb.size() / 2], kb.front(), kb.back()};
}

std::string spreadText(const Spread& s)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MiB [%.1f .. %.1f]", double(s.medianKb) / 1024.0, double(s.lowKb) / 1024.0,
                  double(s.highKb) / 1024.0);
    return text;
}

// One SatSim serves all launcher runs and is stopped when this function returns. A single failed
// measurement ends the whole comparison with 1 and no summary, so medians are never taken over
// incomplete rounds.
int driver(int idleSeconds, int rounds)
{
    CSatSimProcess sim; // the board sends its status every 5 s, as by default
    if (!sim.start()) {
        std::fprintf(stderr, "bench_memory: %s\n", qPrintable(sim.error()));
        return 1;
    }
    const QString idleArg = QString::number(idleSeconds);
    const QStringList launcherArgs{QStringLiteral("--launcher"),
                                   QStringLiteral("--cm-port"),
                                   QString::number(sim.cmPort()),
                                   QStringLiteral("--ib-port"),
                                   QString::number(sim.ibPort()),
                                   QStringLiteral("--idle-seconds"),
                                   idleArg};
    Measurement first;
    // This extra launcher run supplies the window size only; its memory figures do not enter the
    // medians.
    if (!measure(launcherArgs, first)) // the window's size for the others
        return 1;
    const QString size = QStringLiteral("%1x%2").arg(first.window.width()).arg(first.window.height());
    const QStringList emptyArgs{QStringLiteral("--empty-window"), QStringLiteral("--size"), size,
                                QStringLiteral("--idle-seconds"), idleArg};
    const QStringList labelArgs = emptyArgs + QStringList{QStringLiteral("--one-label")};
    // The position in this array is also the index into rss and peak: 0 launcher, 1 empty window,
    // 2 window with label. The summary below relies on that order.
    const QStringList* const kinds[3] = {&launcherArgs, &emptyArgs, &labelArgs};
    std::vector<long> rss[3], peak[3];
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 3; ++turn) {
            // Each round starts one kind later: 0 1 2, then 1 2 0, then 2 0 1. With a multiple of
            // three rounds, each kind runs equally often in each position.
            const int kind = (round + turn) % 3;
            Measurement m;
            if (!measure(*kinds[kind], m))
                return 1;
            rss[kind].push_back(m.rssKb);
            peak[kind].push_back(m.peakKb);
        }
    }
    const Spread launcher = spreadOf(rss[0]), empty = spreadOf(rss[1]), label = spreadOf(rss[2]);
    const auto ratio = [](const Spread& a, const Spread& b) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", double(a.medianKb) / double(b.medianKb));
        return std::string(text);
    };
    summary("resident memory (VmRSS) after " + std::to_string(idleSeconds) + " s idle, offscreen, " +
            size.toStdString() + " window, median [range] of " + std::to_string(rounds) +
            " rounds taking all three in turn:");
    summary("  SatLauncher logged in (CAPTAIN) against SatSim: " + spreadText(launcher) + " (peak " +
            megabytes(spreadOf(peak[0]).medianKb) + ")");
    summary("  baseline, empty Qt Widgets window:              " + spreadText(empty) + " (peak " +
            megabytes(spreadOf(peak[1]).medianKb) + ")");
    summary("  floor, the same with one label (text):          " + spreadText(label) + " (peak " +
            megabytes(spreadOf(peak[2]).medianKb) + ")");
    // The goal is tested on the unrounded medians, so 12540 kB against 10000 kB prints a ratio of
    // 1.25 and still counts as not met.
    summary("  ratio launcher / empty window:                 " + ratio(launcher, empty) + " (goal at most 1.25: " +
            (double(launcher.medianKb) <= 1.25 * double(empty.medianKb) ? "met" : "NOT met") + ")");
    summary("  ratio launcher / window with one label:        " + ratio(launcher, label) +
            "; one label / empty window " + ratio(label, empty));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, whose constructor loads the platform plugin.
    useOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption emptyMode(QStringLiteral("empty-window"), QStringLiteral("Measure an empty window."));
    const QCommandLineOption oneLabel(QStringLiteral("one-label"), QStringLiteral("The empty window with one label."));
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Rounds of the comparison."),
                                    QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption launcherMode(QStringLiteral("launcher"),
                                          QStringLiteral("Measure the logged-in launcher."));
    const QCommandLineOption cmPort(QStringLiteral("cm-port"), QStringLiteral("SatSim's CM port."),
                                    QStringLiteral("port"));
    const QCommandLineOption ibPort(QStringLiteral("ib-port"), QStringLiteral("SatSim's IB port."),
                                    QStringLiteral("port"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Empty window size WxH."),
                                  QStringLiteral("size"));
    const QCommandLineOption idleSeconds(QStringLiteral("idle-seconds"), QStringLiteral("Idle time before measuring."),
                                         QStringLiteral("s"), QString::number(kDefaultIdleSeconds));
    parser.addHelpOption();
    parser.addOptions({emptyMode, oneLabel, rounds, launcherMode, cmPort, ibPort, size, idleSeconds});
    parser.process(app);
    // Text that is not a number converts to 0, which is raised to 1 here; the rounds below are
    // treated the same way.
    const int seconds = qMax(1, parser.value(idleSeconds).toInt());

    if (parser.isSet(emptyMode)) {
        const QStringList wh = parser.value(size).split(QLatin1Char('x'));
        return emptyWindow(QSize(wh.value(0).toInt(), wh.value(1).toInt()), parser.isSet(oneLabel), seconds);
    }
    if (parser.isSet(launcherMode))
        return loggedInLauncher(static_cast<quint16>(parser.value(cmPort).toUInt()),
                                static_cast<quint16>(parser.value(ibPort).toUInt()), seconds);
    // With neither mode given, this process is the driver and starts itself again for each
    // measurement.
    return driver(seconds, qMax(1, parser.value(rounds).toInt()));
}
