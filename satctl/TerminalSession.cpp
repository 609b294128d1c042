#include "TerminalSession.h"

#include "data/CmStore.h"
#include "data/IbStore.h"
#include <QEventLoop>
#include <QTimer>

CTerminalSession::CTerminalSession(const SessionSettings& settings, ITimerService& timers)
    : m_log(settings.logDir), m_timers(timers), m_accounts(MaintenanceAccounts::Load(settings.link.programDir)),
      m_link(settings.link)
{
    m_accounts.ApplyTo(m_ibStore);
    m_log.EnableIfMarked(settings.logMarkerDirs);
    m_timers.setSink([this](int id) {
        if (m_core)
            m_core->OnTimer(id, m_shell.ibUp());
    });
    // What this run receives joins the signal history when asked (--record).
    if (!settings.history.path.isEmpty())
        m_history = std::make_unique<CHistoryRecorder>(m_log, m_timers, settings.history);
}

CTerminalSession::~CTerminalSession()
{
    m_core.reset();    // samples a report still waiting
    m_history.reset(); // writes what is still pending
    m_timers.setSink({});
}

bool CTerminalSession::ready() const
{
    return m_shell.cmUp() && m_shell.ibUp() && !m_core->cm().InitialSequenceRunning() && m_ibStore.userTableReceived &&
           m_ibStore.status.state == Complete;
}

void CTerminalSession::Start()
{
    // As the launcher starts them: the board's channel with its controller,
    // the module's at the end of the start.
    m_core = std::make_unique<CLauncherCore>(m_log, m_cmStore, m_ibStore, m_timers, m_shell, m_link, m_history.get());
    m_core->cm().Start();
}

CTerminalSession::ConnectResult CTerminalSession::Connect(int timeoutMs)
{
    Start();
    const bool done = WaitUntil(
        [this] {
            if (m_shell.ibUp() && !m_statusAsked) {
                m_statusAsked = true;
                m_core->ib().RequestMesData();
            }
            return ready();
        },
        timeoutMs);
    if (done)
        return ConnectResult::Ready;
    return m_shell.cmUp() && m_shell.ibUp() ? ConnectResult::NoAnswer : ConnectResult::Unreachable;
}

bool CTerminalSession::WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection watching = connect(&m_shell, &CHeadlessShell::changed, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Not every step of the core tells the shell (the end of an AT
    // sequence does not): look again now and then as well.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(50);
    limit.start(timeoutMs);
    if (!done())
        loop.exec();
    disconnect(watching);
    return done();
}

QString CTerminalSession::terminalAddress()
{
    QString address;
    if (m_core)
        m_core->cm().GetTerminalAddress(address);
    return address;
}
