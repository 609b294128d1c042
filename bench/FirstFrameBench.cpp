// Start to the first painted frame, each in a process of its own as a user
// starts it: SatLauncher's main window with its login page against SatSim,
// next to an empty Qt Widgets window of the same size. Both are timed the
// same way: from just before the process is started to the first paint
// event of the top-level window (offscreen), on the monotonic clock the
// child reads when the paint event comes.
//
//   bench_first_frame                           the comparison (starts SatSim)
//   bench_first_frame --empty-window --size WxH one empty window
//   bench_first_frame --launcher --cm-port N --ib-port N
//                                               the launcher's main window
#include "BenchReport.h"
#include "BenchSupport.h"
#include "QuietMessageBoxes.h"
#include "SatSimProcess.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Prints the time of the window's first paint event for the driver, and
// ends the program once that frame is done.
class CFirstPaint final : public QObject {
  public:
    explicit CFirstPaint(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("painted_ns=%lld\nwindow=%dx%d\n", static_cast<long long>(nowNs()), m_window->width(),
                        m_window->height());
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QWidget* m_window;
    bool m_done = false;
};

int emptyWindow(const QSize& size)
{
    QWidget window;
    window.resize(size);
    const CFirstPaint paint(&window);
    window.show();
    return QApplication::exec();
}

int launcherWindow(quint16 cmPort, quint16 ibPort)
{
    const CBenchDir dir;
    QTemporaryDir keys;
    LauncherOptions options;
    options.programDir = dir.path();
    options.workingDir = dir.path();
    options.keyDir = keys.path();
    options.secretService = false;
    options.cmPort = cmPort;
    options.ibPort = ibPort;
    CQuietMessageBoxes boxes;
    CLauncherApp app(options, nullptr, &boxes);
    CLauncherDlg* window = app.CreateMainWindow();
    const CFirstPaint paint(window);
    window->show();
    return QApplication::exec();
}

struct Frame {
    double ms = NAN;
    QSize window;
};

// Starts this program in a child mode and reads when its first frame was painted.
std::optional<Frame> timeChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 startNs = nowNs();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(30000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_first_frame: %s failed\n", qPrintable(arguments.join(u' ')));
        return std::nullopt;
    }
    Frame frame;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("painted_ns="))
            frame.ms = double(line.mid(11).toLongLong() - startNs) / 1e6;
        else if (line.startsWith("window=")) {
            const QList<QByteArray> wh = line.mid(7).split('x');
            frame.window = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        }
    }
    if (std::isnan(frame.ms))
        return std::nullopt;
    return frame;
}

double quantile(std::vector<double> samples, double q)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, size_t(q * double(samples.size())))];
}

std::string spread(const std::vector<double>& samples)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f ms [%.1f .. %.1f]", quantile(samples, 0.5), quantile(samples, 0.25),
                  quantile(samples, 0.75));
    return text;
}

int driver(int rounds)
{
    CSatSimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "bench_first_frame: %s\n", qPrintable(sim.error()));
        return 1;
    }
    const QStringList launcherArgs{QStringLiteral("--launcher"), QStringLiteral("--cm-port"),
                                   QString::number(sim.cmPort()), QStringLiteral("--ib-port"),
                                   QString::number(sim.ibPort())};
    // One start first, unmeasured: the window's size, and the files in the cache.
    const std::optional<Frame> first = timeChild(launcherArgs);
    if (!first)
        return 1;
    const QString size = QStringLiteral("%1x%2").arg(first->window.width()).arg(first->window.height());
    const QStringList emptyArgs{QStringLiteral("--empty-window"), QStringLiteral("--size"), size};
    if (!timeChild(emptyArgs))
        return 1;
    std::vector<double> launcher, empty, ratios;
    for (int round = 0; round < rounds; ++round) {
        // Taken in turn, so a busy spell of the machine weighs on both.
        const std::optional<Frame> a = round % 2 ? timeChild(launcherArgs) : timeChild(emptyArgs);
        const std::optional<Frame> b = round % 2 ? timeChild(emptyArgs) : timeChild(launcherArgs);
        if (!a || !b)
            return 1;
        const double l = round % 2 ? a->ms : b->ms;
        const double e = round % 2 ? b->ms : a->ms;
        launcher.push_back(l);
        empty.push_back(e);
        ratios.push_back(l / e);
    }
    char ratio[96];
    std::snprintf(ratio, sizeof ratio, "%.2f (per-round ratios %.2f .. %.2f quartiles)",
                  quantile(launcher, 0.5) / quantile(empty, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75));
    summary("process start to the first painted frame (offscreen), median [quartiles] of " + std::to_string(rounds) +
            " rounds taking both in turn, " + size.toStdString() + " window:");
    summary("  SatLauncher, login page, against SatSim: " + spread(launcher));
    summary("  baseline, empty Qt Widgets window:       " + spread(empty));
    const bool met = quantile(launcher, 0.5) <= 1.5 * quantile(empty, 0.5);
    summary(std::string("  ratio launcher / empty window:          ") + ratio +
            " (goal at most 1.5: " + (met ? "met" : "NOT met") + ")");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption emptyMode(QStringLiteral("empty-window"), QStringLiteral("Time an empty window."));
    const QCommandLineOption launcherMode(QStringLiteral("launcher"), QStringLiteral("Time the launcher's window."));
    const QCommandLineOption cmPort(QStringLiteral("cm-port"), QStringLiteral("SatSim's CM port."),
                                    QStringLiteral("port"));
    const QCommandLineOption ibPort(QStringLiteral("ib-port"), QStringLiteral("SatSim's IB port."),
                                    QStringLiteral("port"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Empty window size WxH."),
                                  QStringLiteral("size"));
    const QCommandLineOption rounds(QStringLiteral("rounds"), QStringLiteral("Rounds of the comparison."),
                                    QStringLiteral("n"), QStringLiteral("30"));
    parser.addHelpOption();
    parser.addOptions({emptyMode, launcherMode, cmPort, ibPort, size, rounds});
    parser.process(app);
    if (parser.isSet(emptyMode)) {
        const QStringList wh = parser.value(size).split(QLatin1Char('x'));
        return emptyWindow(QSize(wh.value(0).toInt(), wh.value(1).toInt()));
    }
    if (parser.isSet(launcherMode))
        return launcherWindow(static_cast<quint16>(parser.value(cmPort).toUInt()),
                              static_cast<quint16>(parser.value(ibPort).toUInt()));
    return driver(qMax(2, parser.value(rounds).toInt()));
}
