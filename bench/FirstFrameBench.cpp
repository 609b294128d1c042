// Start to the first painted frame, each in a process of its own as a user
// starts it: SatLauncher's main window with its login page against SatSim,
// next to an empty Qt Widgets window of the same size. Both are timed the
// same way: from just before the process is started to the end of the
// top-level window's first paint pass, the window and all its children
// (offscreen), on the monotonic clock the child reads then. A third window, the empty one with
// a single label in the launcher's font, shows the floor of any window that
// draws text.
//
//   bench_first_frame                           the comparison (starts SatSim)
//   bench_first_frame --empty-window --size WxH one empty window
//   bench_first_frame --empty-window --size WxH --one-label
//                                               the same with one label
//   bench_first_frame --launcher --cm-port N --ib-port N
//                                               the launcher's main window
#include "BenchLauncherOptions.h"
#include "BenchReport.h"
#include "BenchSupport.h"
#include "FloorWindow.h"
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

// Prints when the window's first paint pass is done for the driver, and
// ends the program once that frame is done.
class CFirstPaint final : public QObject {
  public:
    explicit CFirstPaint(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // The window paints first, its children after it in the same
            // pass: the frame is done once control is back in the event loop.
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    std::printf("painted_ns=%lld\nwindow=%dx%d\n", static_cast<long long>(nowNs()), m_window->width(),
                                m_window->height());
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QWidget* m_window;
    bool m_done = false;
};

int emptyWindow(const QSize& size, bool oneLabel)
{
    QWidget window;
    window.resize(size);
    if (oneLabel)
        addOneLabel(window);
    const CFirstPaint paint(&window);
    window.show();
    return QApplication::exec();
}

int launcherWindow(quint16 cmPort, quint16 ibPort)
{
    const CBenchDir dir;
    QTemporaryDir keys;
    const LauncherOptions options = BenchLauncherOptions(dir, keys, cmPort, ibPort);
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
    QStringList labelArgs = emptyArgs;
    labelArgs << QStringLiteral("--one-label");
    if (!timeChild(labelArgs))
        return 1;
    // Taken in turn, each round in another order, so a busy spell of the
    // machine weighs on all three.
    const QStringList* const kinds[3] = {&launcherArgs, &emptyArgs, &labelArgs};
    std::vector<double> times[3], ratios, labelRatios, floorRatios;
    for (int round = 0; round < rounds; ++round) {
        double ms[3];
        for (int turn = 0; turn < 3; ++turn) {
            const int kind = (round + turn) % 3;
            const std::optional<Frame> frame = timeChild(*kinds[kind]);
            if (!frame)
                return 1;
            ms[kind] = frame->ms;
        }
        for (int kind = 0; kind < 3; ++kind)
            times[kind].push_back(ms[kind]);
        ratios.push_back(ms[0] / ms[1]);
        labelRatios.push_back(ms[0] / ms[2]);
        floorRatios.push_back(ms[2] / ms[1]);
    }
    const std::vector<double>& launcher = times[0];
    const std::vector<double>& empty = times[1];
    const std::vector<double>& label = times[2];
    const auto ratioText = [](double median, const std::vector<double>& perRound) {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f (per-round ratios %.2f .. %.2f quartiles)", median,
                      quantile(perRound, 0.25), quantile(perRound, 0.75));
        return std::string(text);
    };
    summary("process start to the first painted frame (offscreen), median [quartiles] of " + std::to_string(rounds) +
            " rounds taking all three in turn, " + size.toStdString() + " window:");
    summary("  SatLauncher, login page, against SatSim: " + spread(launcher));
    summary("  baseline, empty Qt Widgets window:       " + spread(empty));
    summary("  floor, the same with one label (text):   " + spread(label));
    const bool met = quantile(launcher, 0.5) <= 1.5 * quantile(empty, 0.5);
    summary("  ratio launcher / empty window:          " +
            ratioText(quantile(launcher, 0.5) / quantile(empty, 0.5), ratios) +
            " (goal at most 1.5: " + (met ? "met" : "NOT met") + ")");
    summary("  ratio launcher / window with one label: " +
            ratioText(quantile(launcher, 0.5) / quantile(label, 0.5), labelRatios));
    summary("  ratio one label / empty window:         " +
            ratioText(quantile(label, 0.5) / quantile(empty, 0.5), floorRatios));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption emptyMode(QStringLiteral("empty-window"), QStringLiteral("Time an empty window."));
    const QCommandLineOption oneLabel(QStringLiteral("one-label"), QStringLiteral("The empty window with one label."));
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
    parser.addOptions({emptyMode, oneLabel, launcherMode, cmPort, ibPort, size, rounds});
    parser.process(app);
    if (parser.isSet(emptyMode)) {
        const QStringList wh = parser.value(size).split(QLatin1Char('x'));
        return emptyWindow(QSize(wh.value(0).toInt(), wh.value(1).toInt()), parser.isSet(oneLabel));
    }
    if (parser.isSet(launcherMode))
        return launcherWindow(static_cast<quint16>(parser.value(cmPort).toUInt()),
                              static_cast<quint16>(parser.value(ibPort).toUInt()));
    return driver(qMax(2, parser.value(rounds).toInt()));
}
