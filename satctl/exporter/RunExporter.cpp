#include "RunExporter.h"

#include "MetricsExporter.h"
#include "SatctlCommandLine.h"
#include "SatctlLogin.h"
#include "SatctlRunner.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_stopWrite = -1;

extern "C" void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_stopWrite, &byte, 1);
}

// SIGTERM (systemd's stop) and SIGINT end the event loop; the handler only
// writes to a socket, the loop does the rest on its own thread.
class CStopSignals final {
  public:
    CStopSignals()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds) != 0)
            return;
        g_stopWrite = m_fds[0];
        m_notifier = std::make_unique<QSocketNotifier>(m_fds[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_fds[1], &byte, 1);
            m_stopped = true;
            QCoreApplication::exit(SatctlExit::Done);
        });
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, &m_oldTerm);
        ::sigaction(SIGINT, &action, &m_oldInt);
    }
    ~CStopSignals()
    {
        if (!m_notifier)
            return;
        ::sigaction(SIGTERM, &m_oldTerm, nullptr);
        ::sigaction(SIGINT, &m_oldInt, nullptr);
        g_stopWrite = -1;
        m_notifier.reset();
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    // A stop arrived (it also ends the wait of a connection attempt).
    bool stopped() const { return m_stopped; }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

  private:
    int m_fds[2] = {-1, -1};
    bool m_stopped = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldTerm {};
    struct sigaction m_oldInt {};
};
} // namespace

int RunExporter(SessionSettings settings, const ListenAddress& listen, const CSavedLogin::Credentials& login,
                int connectTimeoutMs)
{
    // Caught from the start: a stop while connecting ends the run as cleanly.
    const CStopSignals stopSignals;
    // The signal history is the launcher's and satctl's own runs': a
    // long-running exporter beside them keeps none.
    settings.history = {};
    CQtTimerService timers;
    CTerminalSession session(settings, timers);
    CMetricsExporter::Options options;
    options.listen = listen;
    options.login = login;
    CMetricsExporter exporter(session, options);
    // An address this host cannot serve is refused before anything goes to
    // the terminal, as a usage error.
    QString error;
    if (!exporter.Listen(&error)) {
        std::fprintf(stderr, "satctl: cannot listen on %s:%u: %s\n", qPrintable(listen.host), listen.port,
                     qPrintable(error));
        return SatctlExit::Usage;
    }
    const SatctlLoginResult loggedIn = ConnectAndLogIn(session, settings, login, connectTimeoutMs,
                                                       CSatctlRunner::RequiredLevel(SatctlCommand::Exporter));
    if (stopSignals.stopped())
        return SatctlExit::Done;
    if (loggedIn.exitCode != SatctlExit::Done) {
        std::fprintf(stderr, "satctl: %s\n", qPrintable(loggedIn.error));
        return loggedIn.exitCode;
    }
    QObject::connect(&exporter, &CMetricsExporter::loginRefused, [](const QString& message) {
        std::fprintf(stderr, "satctl: %s\n", qPrintable(message));
        QCoreApplication::exit(SatctlExit::Failed);
    });
    exporter.Start();
    std::printf("satctl: metrics of the terminal at %s on http://%s:%u/metrics\n",
                qPrintable(session.terminalAddress()), qPrintable(listen.host), exporter.port());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
