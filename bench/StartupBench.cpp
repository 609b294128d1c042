// Start-to-ready against the SatSim executable on loopback: from the moment
// the launcher starts to connect until the user table has been received and
// the initial AT sequence has ended (every command of it answered).
//
//  BM_StartToReady_LauncherCore  the CM and IB controllers, as the program runs
//                                them, on real Qt timers
//  BM_StartToReady_LauncherApp   the same through the application object and
//                                its main window (offscreen), window built
//                                inside the measured time
//  BM_StartToReady_RawSockets    the baseline: the same commands on two plain
//                                POSIX sockets, waiting for the same replies,
//                                no launcher code
//
// The summary compares medians of rounds that take the three starts in turn,
// so that the machine's load at the time weighs on all of them alike.
#include "BenchLauncherOptions.h"
#include "BenchReport.h"
#include "BenchSupport.h"
#include "QuietMessageBoxes.h"
#include "SatSimProcess.h"
#include "data/CmStore.h"
#include "support/InitialSequence.h"
#include "support/Wait.h"

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "core/EventLog.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr int kReadyTimeoutMs = 10000;

std::unique_ptr<CSatSimProcess> g_sim;
// Timer ids that expired inside a measured interval, by benchmark.
std::map<std::string, std::multiset<int>> g_timersInside;

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool cmIdle(CCMCtrl& cm)
{
    return cm.IsConnected() && cm.channel().currentId() == 0 && cm.channel().queuedCount() == 0;
}

// After a session's sockets are closed, lets their deferred deletion run so
// the next start begins from a quiet loop.
void settleAfterSession()
{
    settleEvents(3);
}

// One start: its time from the first connect to ready, or nothing when it
// did not get ready (why in `failure`). Timer ids that expired inside the
// measured time go to `timersInside`.
struct Start {
    std::optional<double> seconds;
    const char* failure = nullptr;
};

// ---- The launcher's core --------------------------------------------------------------

Start coreStartToReady(const CBenchDir& dir, std::multiset<int>& timersInside)
{
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CCountingTimerService timers;
    CQuietShell shell;
    CoreContext context{log,    cmStore, ibStore,
                        timers, shell,   LinkSettings{dir.path(), g_sim->cmPort(), g_sim->ibPort()}};
    std::unique_ptr<CCMCtrl> cm;
    std::unique_ptr<CIBCtrl> ib;
    timers.setSink([&](int id) {
        if (id >= 10 && id <= 19)
            cm->OnTimer(id);
        else if (id >= 20 && id <= 29)
            ib->OnTimer(id);
    });

    // As the main window does: both controllers, the IB one connecting at
    // once, then the CM channel started.
    const Clock::time_point start = Clock::now();
    cm = std::make_unique<CCMCtrl>(context);
    ib = std::make_unique<CIBCtrl>(context);
    cm->Start();
    const bool ready = waitUntil([&] { return ibStore.userTableReceived && cmIdle(*cm); }, kReadyTimeoutMs);
    const double seconds = secondsSince(start);
    timersInside.insert(timers.expired.begin(), timers.expired.end());

    ib.reset();
    cm.reset();
    settleAfterSession();
    if (!ready)
        return {{}, "the launcher did not get ready"};
    if (!shell.notices.empty())
        return {{}, "the launcher raised a notice"};
    return {seconds};
}

// ---- The application with its main window ----------------------------------------------

LauncherOptions appOptions(const CBenchDir& dir, const QTemporaryDir& keys)
{
    return BenchLauncherOptions(dir, keys, g_sim->cmPort(), g_sim->ibPort());
}

Start appStartToReady(const LauncherOptions& options, std::multiset<int>& timersInside)
{
    CCountingTimerService timers;
    CQuietMessageBoxes boxes;

    const Clock::time_point start = Clock::now();
    auto app = std::make_unique<CLauncherApp>(options, &timers, &boxes);
    CLauncherDlg* dlg = app->CreateMainWindow();
    dlg->show();
    const bool ready =
        waitUntil([&] { return app->ibStore().userTableReceived && cmIdle(dlg->cmCtrl()); }, kReadyTimeoutMs);
    const double seconds = secondsSince(start);
    timersInside.insert(timers.expired.begin(), timers.expired.end());

    app.reset();
    settleAfterSession();
    if (!ready)
        return {{}, "the launcher did not get ready"};
    if (!boxes.shown.isEmpty())
        return {{}, "the launcher showed a message box"};
    return {seconds};
}

// ---- The baseline: plain sockets, no launcher code ------------------------------------

// Splits what a socket receives into lines.
class CRawLines {
  public:
    explicit CRawLines(int fd) : m_fd(fd) {}
    // Reads what is there and calls onLine for each complete, non-empty
    // line; false when the peer closed or the read failed.
    template <typename OnLine> bool read(OnLine&& onLine)
    {
        char chunk[4096];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_pending.append(chunk, size_t(n));
        size_t begin = 0;
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i] != '\r' && m_pending[i] != '\n')
                continue;
            if (i > begin)
                onLine(std::string_view(m_pending).substr(begin, i - begin));
            begin = i + 1;
        }
        m_pending.erase(0, begin);
        return true;
    }

  private:
    int m_fd;
    std::string m_pending;
};

int connectLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendText(int fd, const std::string& text)
{
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
}

// The CM side: the initial sequence's commands one at a time, each after the
// final result of the one before.
class CRawCmSequence {
  public:
    explicit CRawCmSequence(int fd) : m_fd(fd)
    {
        m_commands = {"AT+CGMI", "AT_IHIPADDR?"};
        for (int pass = 0; pass < 2; ++pass)
            for (const QByteArray& command : kInitialPass)
                m_commands.push_back(command.toStdString());
    }
    bool start() { return sendNext(); }
    bool done() const { return m_next == m_commands.size() && !m_outstanding; }
    bool onLine(std::string_view line)
    {
        const bool final =
            line == "OK" || line == "ERROR" || line.substr(0, 10) == "+CME ERROR" || line.substr(0, 10) == "+CMS ERROR";
        if (!final || !m_outstanding)
            return true;
        m_outstanding = false;
        return m_next == m_commands.size() || sendNext();
    }

  private:
    bool sendNext()
    {
        m_outstanding = true;
        return sendText(m_fd, m_commands[m_next++] + "\r\n");
    }

    int m_fd;
    std::vector<std::string> m_commands;
    size_t m_next = 0;
    bool m_outstanding = false;
};

// The IB side: the echo, and once the board has answered it the user table
// and the five profiles, one tunnel command at a time; done when the user
// table's last part has arrived.
class CRawIbSequence {
  public:
    explicit CRawIbSequence(int fd) : m_fd(fd)
    {
        sockaddr_in local{};
        socklen_t length = sizeof local;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
        char key[9];
        std::snprintf(key, sizeof key, "%08X", ntohl(local.sin_addr.s_addr));
        m_key = key;
    }
    bool start() { return send("0"); }
    bool done() const { return m_userTableDone; }
    bool onLine(std::string_view line)
    {
        if (line == "OK" || line == "ERROR" || line.substr(0, 10) == "+CME ERROR") {
            m_busy = false;
            return sendQueued();
        }
        constexpr std::string_view kReport = "_IHIBINFO:";
        if (line.substr(0, kReport.size()) != kReport)
            return true;
        std::string_view params = line.substr(kReport.size());
        while (!params.empty() && params.front() == ' ')
            params.remove_prefix(1);
        if (!params.empty() && params.front() == '"')
            params.remove_prefix(1);
        if (!params.empty() && params.back() == '"')
            params.remove_suffix(1);
        std::vector<std::string_view> f;
        for (size_t comma; (comma = params.find(',')) != std::string_view::npos; params.remove_prefix(comma + 1))
            f.push_back(params.substr(0, comma));
        f.push_back(params);
        if (f.size() < 4 || (f[0] != m_key && f[0] != "FFFFFFFF"))
            return true;
        if (f[1] == "0" && f[2] == "0" && f[3] == "OK" && !m_echoAnswered) {
            m_echoAnswered = true;
            m_queue = {"1,9", "1,14,1", "1,14,2", "1,14,3", "1,14,4", "1,14,5"};
            return sendQueued();
        }
        // Key, class 1, record type 9, data opened by part and total.
        if (f[1] == "1" && f[2] == "9" && f[3].size() >= 8) {
            const std::string data(f[3]);
            const unsigned long part = std::stoul(data.substr(0, 4), nullptr, 16);
            const unsigned long total = std::stoul(data.substr(4, 4), nullptr, 16);
            if (part == total)
                m_userTableDone = true;
        }
        return true;
    }

  private:
    bool send(const std::string& command)
    {
        m_busy = true;
        return sendText(m_fd, "AT_IHIBINFO=\"" + m_key + "," + command + "\"\r\n");
    }
    bool sendQueued()
    {
        if (m_busy || m_queue.empty())
            return true;
        const std::string next = m_queue.front();
        m_queue.erase(m_queue.begin());
        return send(next);
    }

    int m_fd;
    std::string m_key;
    bool m_busy = false;
    bool m_echoAnswered = false;
    bool m_userTableDone = false;
    std::vector<std::string> m_queue;
};

Start rawStartToReady()
{
    const Clock::time_point begin = Clock::now();
    const int cmFd = connectLoopback(g_sim->cmPort());
    const int ibFd = connectLoopback(g_sim->ibPort());
    bool ok = cmFd >= 0 && ibFd >= 0;
    if (ok) {
        CRawCmSequence cm(cmFd);
        CRawIbSequence ib(ibFd);
        CRawLines cmLines(cmFd), ibLines(ibFd);
        ok = cm.start() && ib.start();
        const Clock::time_point start = Clock::now();
        while (ok && !(cm.done() && ib.done())) {
            pollfd fds[2] = {{cmFd, POLLIN, 0}, {ibFd, POLLIN, 0}};
            if (::poll(fds, 2, 100) < 0 || secondsSince(start) * 1000 > kReadyTimeoutMs) {
                ok = false;
                break;
            }
            if (fds[0].revents)
                ok = cmLines.read([&](std::string_view line) { ok = ok && cm.onLine(line); }) && ok;
            if (fds[1].revents)
                ok = ibLines.read([&](std::string_view line) { ok = ok && ib.onLine(line); }) && ok;
        }
    }
    const double seconds = secondsSince(begin);
    if (cmFd >= 0)
        ::close(cmFd);
    if (ibFd >= 0)
        ::close(ibFd);
    if (!ok)
        return {{}, "the raw client did not get through the exchange"};
    return {seconds};
}

// ---- The benchmarks ----------------------------------------------------------------------

bool record(benchmark::State& state, const Start& start)
{
    if (!start.seconds) {
        state.SkipWithError(start.failure);
        return false;
    }
    state.SetIterationTime(*start.seconds);
    return true;
}

void BM_StartToReady_LauncherCore(benchmark::State& state)
{
    const CBenchDir dir;
    for (auto _ : state)
        if (!record(state, coreStartToReady(dir, g_timersInside["core"])))
            break;
}

void BM_StartToReady_LauncherApp(benchmark::State& state)
{
    const CBenchDir dir;
    const QTemporaryDir keys;
    const LauncherOptions options = appOptions(dir, keys);
    for (auto _ : state)
        if (!record(state, appStartToReady(options, g_timersInside["application"])))
            break;
}

void BM_StartToReady_RawSockets(benchmark::State& state)
{
    for (auto _ : state)
        if (!record(state, rawStartToReady()))
            break;
}

BENCHMARK(BM_StartToReady_LauncherCore)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartToReady_LauncherApp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StartToReady_RawSockets)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The comparison itself: the three starts taken in turn, round after round,
// so that a busy spell of the machine hits all of them alike; medians.
struct Comparison {
    double core = NAN;
    double application = NAN;
    double raw = NAN;
    // Quartiles of the rounds' own ratios to the baseline: the spread.
    double coreRatioLow = NAN, coreRatioHigh = NAN;
    double appRatioLow = NAN, appRatioHigh = NAN;
    int rounds = 0;
    const char* failure = nullptr;
};

double median(std::vector<double> samples)
{
    if (samples.empty())
        return NAN;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// The spread of samples as their quartiles.
double quartile(std::vector<double> samples, int q)
{
    if (samples.empty())
        return NAN;
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, samples.size() * size_t(q) / 4)];
}

Comparison compareInTurn(int rounds)
{
    const CBenchDir dir;
    const QTemporaryDir keys;
    const LauncherOptions options = appOptions(dir, keys);
    std::vector<double> core, application, raw;
    Comparison result;
    // The order changes each round through all six: every start follows
    // each of the others equally often, so none always pays for what the one
    // before left behind (the application's teardown, above all).
    enum Kind { CoreStart, RawStart, AppStart };
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int round = 0; round < rounds; ++round) {
        Start starts[3];
        for (int turn = 0; turn < 3; ++turn) {
            const int kind = kOrders[round % 6][turn];
            starts[kind] = kind == CoreStart  ? coreStartToReady(dir, g_timersInside["core"])
                           : kind == RawStart ? rawStartToReady()
                                              : appStartToReady(options, g_timersInside["application"]);
        }
        for (const Start& start : starts)
            if (!start.seconds) {
                result.failure = start.failure;
                return result;
            }
        core.push_back(*starts[CoreStart].seconds);
        raw.push_back(*starts[RawStart].seconds);
        application.push_back(*starts[AppStart].seconds);
    }
    std::vector<double> coreRatios, appRatios;
    for (size_t i = 0; i < raw.size(); ++i) {
        coreRatios.push_back(core[i] / raw[i]);
        appRatios.push_back(application[i] / raw[i]);
    }
    result.coreRatioLow = quartile(coreRatios, 1);
    result.coreRatioHigh = quartile(coreRatios, 3);
    result.appRatioLow = quartile(appRatios, 1);
    result.appRatioHigh = quartile(appRatios, 3);
    result.core = median(core);
    result.raw = median(raw);
    result.application = median(application);
    result.rounds = rounds;
    return result;
}

// ---- Start to the first painted frame -------------------------------------------------

// Notes when its top-level widget is first painted: the paint event of the
// window itself, which Qt sends once the window's first frame is drawn.
class CFirstPaint final : public QObject {
  public:
    explicit CFirstPaint(QWidget* window) : m_window(window) { window->installEventFilter(this); }
    bool painted() const { return m_painted; }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

  private:
    QWidget* m_window;
    bool m_painted = false;
};

struct FrameTimes {
    double built = NAN;   // the application object and its window made
    double painted = NAN; // shown and its first frame painted
};

// The application and its main window (login page) to its first frame.
std::optional<FrameTimes> appFirstFrame(const LauncherOptions& options, QSize* size)
{
    CCountingTimerService timers;
    CQuietMessageBoxes boxes;
    FrameTimes times;
    const Clock::time_point start = Clock::now();
    auto app = std::make_unique<CLauncherApp>(options, &timers, &boxes);
    CLauncherDlg* dlg = app->CreateMainWindow();
    times.built = secondsSince(start);
    const CFirstPaint paint(dlg);
    dlg->show();
    const bool painted = waitUntil([&] { return paint.painted(); }, kReadyTimeoutMs);
    times.painted = secondsSince(start);
    *size = dlg->size();
    app.reset();
    settleAfterSession();
    return painted ? std::optional(times) : std::nullopt;
}

// The baseline: an empty Qt Widgets window of the same size to its first frame.
std::optional<double> emptyFirstFrame(const QSize& size)
{
    const Clock::time_point start = Clock::now();
    std::optional<double> seconds;
    {
        QWidget window;
        window.resize(size);
        const CFirstPaint paint(&window);
        window.show();
        if (waitUntil([&] { return paint.painted(); }, kReadyTimeoutMs))
            seconds = secondsSince(start);
    }
    settleAfterSession();
    return seconds;
}

struct FrameComparison {
    std::vector<double> app, built, empty;
    QSize size;
    const char* failure = nullptr;
};

FrameComparison compareFirstFrames(int rounds)
{
    const CBenchDir dir;
    const QTemporaryDir keys;
    const LauncherOptions options = appOptions(dir, keys);
    FrameComparison result;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<FrameTimes> app = appFirstFrame(options, &result.size);
        const std::optional<double> empty = emptyFirstFrame(result.size);
        if (!app || !empty) {
            result.failure = "a window was not painted";
            return result;
        }
        result.app.push_back(app->painted);
        result.built.push_back(app->built);
        result.empty.push_back(*empty);
    }
    return result;
}

const char* timerName(int id)
{
    switch (id) {
    case TimerIds::CmReconnect:
        return "CM reconnect";
    case TimerIds::LinkPoll:
        return "link poll";
    case DTMID_IBCTRL_RETRY:
        return "IB retry";
    case DTMID_IBCTRL_ECHO:
        return "IB echo repeat";
    default:
        return "other";
    }
}

// Whether the launcher waited on one of its own timers inside the measured time.
std::string timerNote(const std::string& benchmark)
{
    const auto it = g_timersInside.find(benchmark);
    if (it == g_timersInside.end() || it->second.empty())
        return "no launcher timer expired inside the measured time (no fixed wait)";
    std::string note = "WARNING: launcher timers expired inside the measured time, the figure includes fixed waits:";
    for (auto id = it->second.begin(); id != it->second.end(); id = it->second.upper_bound(*id)) {
        char entry[64];
        std::snprintf(entry, sizeof entry, " %d (%s) x%zu", *id, timerName(*id), it->second.count(*id));
        note += entry;
    }
    return note;
}

std::string millis(double seconds)
{
    if (std::isnan(seconds))
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

std::string meanMillis(const CBenchReport& report, const char* name)
{
    const CBenchReport::Figures* figures = report.find(name);
    return figures ? millis(figures->realTimeNs / 1e9) : "n/a";
}

std::string ratio(double a, double b)
{
    if (std::isnan(a) || std::isnan(b) || b <= 0)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    useOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // No unasked status from the board: nothing but the start-up exchange
    // lands inside the measured time.
    g_sim = std::make_unique<CSatSimProcess>(QStringList{QStringLiteral("--status-interval"), QStringLiteral("0")});
    if (!g_sim->start()) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(g_sim->error()));
        return 1;
    }
    CBenchReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    constexpr int kRounds = 60;
    const Comparison c = compareInTurn(kRounds);
    constexpr int kFrameRounds = 40;
    const FrameComparison f = compareFirstFrames(kFrameRounds);
    g_sim.reset();

    summary("start-to-ready against SatSim (first connect -> user table received and initial AT sequence ended),");
    summary("median of " + std::to_string(c.rounds) + " rounds taking the three starts in turn, in all six orders:");
    summary("  launcher core (CCMCtrl + CIBCtrl):  " + millis(c.core));
    summary("  baseline, raw POSIX sockets:        " + millis(c.raw));
    summary("  ratio launcher core / baseline:     " + ratio(c.core, c.raw) + " (rounds' own ratios, quartiles " +
            ratio(c.coreRatioLow, 1) + " .. " + ratio(c.coreRatioHigh, 1) + ")");
    summary("  launcher application + main window: " + millis(c.application) +
            " (window built inside the measured time), ratio to baseline " + ratio(c.application, c.raw) +
            " (quartiles " + ratio(c.appRatioLow, 1) + " .. " + ratio(c.appRatioHigh, 1) + ")");
    summary("  (Google Benchmark means, each run on its own: core " +
            meanMillis(report, "BM_StartToReady_LauncherCore") + ", baseline " +
            meanMillis(report, "BM_StartToReady_RawSockets") + ", application " +
            meanMillis(report, "BM_StartToReady_LauncherApp") + ")");
    summary(std::string("  goals: core / baseline at most 1.05 (") + (c.core <= 1.05 * c.raw ? "met" : "NOT met") +
            "), application / baseline at most 2.0 (" + (c.application <= 2.0 * c.raw ? "met" : "NOT met") + ")");
    // Warm, in this process (libraries loaded, caches filled): where the
    // window's start goes. The goal's comparison, each in a process of its
    // own, is bench_first_frame's.
    const auto spread = [](const std::vector<double>& v) {
        return millis(median(v)) + " [" + millis(quartile(v, 1)) + " .. " + millis(quartile(v, 3)) + "]";
    };
    summary("start to the first painted frame in this process (warm, offscreen), median [quartiles] of " +
            std::to_string(f.app.size()) + " rounds, " + std::to_string(f.size.width()) + "x" +
            std::to_string(f.size.height()) + ":");
    summary("  launcher application, login page: " + spread(f.app) + ", of which application object and window built " +
            spread(f.built));
    summary("  an empty Qt Widgets window:        " + spread(f.empty));
    summary("  core: " + timerNote("core"));
    summary("  application: " + timerNote("application"));
    benchmark::Shutdown();
    if (c.failure || f.failure) {
        std::fprintf(stderr, "bench_startup: %s\n", c.failure ? c.failure : f.failure);
        return 1;
    }
    return 0;
}
