// How responsive SatLauncher stays while the terminal floods it with unasked
// reports: the launcher (application and main window, offscreen, logged in)
// against the SatSim executable, which sends signal, beam and position
// reports at a steady rate. Inside the launcher's process a timer that asks
// to fire every few milliseconds measures how late each shot comes; the
// lateness of the event loop, quiet and under the flood, is the figure.
// Every report SatSim sent must have been dispatched by the launcher.
#include "BenchLauncherOptions.h"
#include "BenchReport.h"
#include "BenchSupport.h"
#include "QuietMessageBoxes.h"
#include "SatSimProcess.h"
#include "data/IbStore.h"
#include "support/Wait.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "link/CMCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFloodRate = 10000; // report lines a second
constexpr int kFloodSeconds = 10;
constexpr int kQuietSeconds = 3;
constexpr int kProbeMs = 2;
constexpr double kGoalP99Ms = 20.0;

// A single-shot precise timer set again each time it fires: how late each
// shot comes after the time it was set for, in milliseconds.
class CLatenessProbe final {
  public:
    CLatenessProbe()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_lateMs.push_back(double(now - m_dueNs) / 1e6);
            arm();
        });
    }
    void start()
    {
        m_lateMs.clear();
        m_clock.start();
        arm();
    }
    std::vector<double> stop()
    {
        m_timer.stop();
        return std::move(m_lateMs);
    }

  private:
    void arm()
    {
        m_dueNs = m_clock.nsecsElapsed() + qint64(kProbeMs) * 1000000;
        m_timer.start(kProbeMs);
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_dueNs = 0;
    std::vector<double> m_lateMs;
};

double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return -1;
    std::sort(samples.begin(), samples.end());
    const size_t at = std::min(samples.size() - 1, size_t(p / 100.0 * double(samples.size())));
    return samples[at];
}

std::string latencyLine(const std::vector<double>& late)
{
    char text[160];
    std::snprintf(text, sizeof text, "%zu shots, lateness p50 %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms",
                  late.size(), percentile(late, 50), percentile(late, 90), percentile(late, 99), percentile(late, 100));
    return text;
}

// Runs the event loop for the time given, the probe measuring.
std::vector<double> probeFor(int ms)
{
    CLatenessProbe probe;
    probe.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return probe.stop();
}

// "flood: N of M report(s) issued, L line(s) sent, running|done"
bool readFloodStatus(const QString& answer, qint64& lines, bool& done)
{
    static const QRegularExpression pattern(QStringLiteral("^flood: \\d+ of \\d+ report\\(s\\) issued, (\\d+) "
                                                           "line\\(s\\) sent, (running|done)$"));
    const QRegularExpressionMatch match = pattern.match(answer);
    if (!match.hasMatch())
        return false;
    lines = match.captured(1).toLongLong();
    done = match.captured(2) == QLatin1String("done");
    return true;
}

int run()
{
    CSatSimProcess sim; // the board's status every 5 s, as by default
    if (!sim.start()) {
        std::fprintf(stderr, "bench_flood: %s\n", qPrintable(sim.error()));
        return 1;
    }
    const CBenchDir dir;
    const QTemporaryDir keys;
    const LauncherOptions options = BenchLauncherOptions(dir, keys, sim.cmPort(), sim.ibPort());
    CQuietMessageBoxes boxes;
    CLauncherApp app(options, nullptr, &boxes); // the program's own timers
    CLauncherDlg* window = app.CreateMainWindow();
    window->show();
    const CIbStore& ibStore = app.ibStore();
    CCMCtrl& cm = window->cmCtrl();
    if (!waitUntil(
            [&] {
                return app.cmLinkUp && app.ibLinkUp && ibStore.userTableReceived && ibStore.status.ready &&
                       cm.channel().currentId() == 0 && cm.channel().queuedCount() == 0;
            },
            20000)) {
        std::fprintf(stderr, "bench_flood: the launcher did not get ready against SatSim\n");
        return 1;
    }
    window->loginPage()->userNameEdit()->setText(QStringLiteral("CAPTAIN"));
    window->loginPage()->passwordEdit()->setText(QStringLiteral("1234"));
    window->Login();
    if (!window->IsLoggedIn()) {
        std::fprintf(stderr, "bench_flood: CAPTAIN could not log in (%s)\n", qPrintable(boxes.shown.join(u"; ")));
        return 1;
    }
    // The module's own periodic reports stop, so the flood's are all that
    // come: what SatSim counts as sent is then all the launcher receives.
    if (sim.command(QStringLiteral("modem interval 0")) != QLatin1String("periodic reports off")) {
        std::fprintf(stderr, "bench_flood: SatSim's periodic reports could not be stopped\n");
        return 1;
    }
    settleEvents(20);

    const std::vector<double> quiet = probeFor(kQuietSeconds * 1000);

    const quint64 handledBefore = cm.reportsHandled();
    const QString started = sim.command(QStringLiteral("flood cm %1 %2").arg(kFloodRate).arg(kFloodSeconds));
    if (!started.startsWith(QLatin1String("cm flooded"))) {
        std::fprintf(stderr, "bench_flood: SatSim did not start the flood (%s)\n", qPrintable(started));
        return 1;
    }
    const std::vector<double> flooded = probeFor(kFloodSeconds * 1000);

    // The flood's last reports may still be on their way: what SatSim sent
    // must all have been dispatched within a few seconds more.
    qint64 sent = -1;
    bool done = false;
    QElapsedTimer drain;
    drain.start();
    while (drain.elapsed() < 5000) {
        if (!readFloodStatus(sim.command(QStringLiteral("flood status")), sent, done)) {
            std::fprintf(stderr, "bench_flood: SatSim's flood status could not be read\n");
            return 1;
        }
        if (done && cm.reportsHandled() - handledBefore >= quint64(sent))
            break;
        waitUntil([] { return false; }, 100);
    }
    const qint64 handled = qint64(cm.reportsHandled() - handledBefore);
    const bool stayedIn = window->IsLoggedIn() && boxes.shown.isEmpty();

    const double p99 = percentile(flooded, 99);
    char goal[200];
    std::snprintf(goal, sizeof goal, "  p99 %.2f ms (goal at most %.0f ms): %s; reports sent %lld, dispatched %lld: %s",
                  p99, kGoalP99Ms, p99 <= kGoalP99Ms ? "met" : "NOT met", static_cast<long long>(sent),
                  static_cast<long long>(handled), handled == sent ? "none lost (goal met)" : "LOST OR EXTRA");
    summary("event-loop lateness of a " + std::to_string(kProbeMs) +
            " ms precise timer inside SatLauncher (logged in, offscreen):");
    summary("  quiet, " + std::to_string(kQuietSeconds) + " s:  " + latencyLine(quiet));
    summary("  SatSim flooding " + std::to_string(kFloodRate) + " report lines/s for " + std::to_string(kFloodSeconds) +
            " s: " + latencyLine(flooded));
    summary(goal);
    if (!stayedIn) {
        std::fprintf(stderr, "bench_flood: the launcher did not stay logged in quietly (%s)\n",
                     qPrintable(boxes.shown.join(u"; ")));
        return 1;
    }
    if (!done || handled != sent) {
        std::fprintf(stderr, "bench_flood: SatSim sent %lld report lines, the launcher dispatched %lld\n",
                     static_cast<long long>(sent), static_cast<long long>(handled));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    return run();
}
