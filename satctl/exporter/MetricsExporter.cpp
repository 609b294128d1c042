#include "MetricsExporter.h"

#include "SatctlLogin.h"
#include "TerminalSession.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

#include <QDateTime>
#include <exception>
#include <prometheus/exposer.h>
#include <utility>

void CSnapshotCollectable::Publish(ExporterSnapshot snapshot)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_snapshot = std::move(snapshot);
}

std::vector<prometheus::MetricFamily> CSnapshotCollectable::Collect() const
{
    ExporterSnapshot snapshot;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        snapshot = m_snapshot;
    }
    return MetricFamiliesOf(snapshot, QDateTime::currentMSecsSinceEpoch(), m_staleAfterMs);
}

CMetricsExporter::CMetricsExporter(CTerminalSession& session, const Options& options)
    : m_session(session), m_options(options),
      m_collectable(std::make_shared<CSnapshotCollectable>(options.staleAfterMs))
{
    connect(&m_session.shell(), &CHeadlessShell::changed, this, &CMetricsExporter::onSessionChanged);
    // Not every step of the core tells the shell (the end of the module's
    // first sequence does not): look again now and then as well.
    m_publish.setInterval(250);
    connect(&m_publish, &QTimer::timeout, this, [this] {
        onSessionChanged();
        readModule();
        publish();
    });
    m_smsRecount.setInterval(kSmsRecountMs);
    connect(&m_smsRecount, &QTimer::timeout, this, [this] { m_smsReadWanted = true; });
}

CMetricsExporter::~CMetricsExporter()
{
    // No scrape may reach the collectable or the session once they go.
    m_exposer.reset();
    if (CLauncherCore* core = m_session.core())
        core->context().liveReport = {};
}

bool CMetricsExporter::Listen(QString* error)
{
    const QString host = m_options.listen.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + m_options.listen.host + QLatin1Char(']')
                             : m_options.listen.host;
    const std::string ports = (host + QLatin1Char(':') + QString::number(m_options.listen.port)).toStdString();
    try {
        m_exposer = std::make_unique<prometheus::Exposer>(
            std::vector<std::string>{"listening_ports", ports, "num_threads", "2"});
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromLocal8Bit(e.what());
        return false;
    }
    m_exposer->RegisterCollectable(m_collectable);
    return true;
}

quint16 CMetricsExporter::port() const
{
    if (!m_exposer)
        return 0;
    const std::vector<int> ports = m_exposer->GetListeningPorts();
    return ports.empty() ? 0 : static_cast<quint16>(ports.front());
}

void CMetricsExporter::Start()
{
    if (!m_session.core())
        m_session.Start();
    m_started = true;
    m_cmUp = m_session.shell().cmUp();
    m_ibUp = m_session.shell().ibUp();
    // Logged in on this connection of the board; a board gone since then
    // asks for the login again when it is back.
    m_loggedIn = m_ibUp;
    if (m_loggedIn)
        readAfterLogin();
    CoreContext& context = m_session.core()->context();
    context.liveReport = [this, chained = context.liveReport] {
        if (chained)
            chained();
        onReport();
    };
    publish();
    m_publish.start();
    m_smsRecount.start();
}

void CMetricsExporter::onReport()
{
    m_lastReportMs = QDateTime::currentMSecsSinceEpoch();
    publish();
}

void CMetricsExporter::onSessionChanged()
{
    CLauncherCore* core = m_session.core();
    // The resets and reads below tell the shell too: those changes are ours.
    // Until Start the caller's connection and login have the session.
    if (!core || !m_started || m_handlingChange)
        return;
    m_handlingChange = true;
    CHeadlessShell& shell = m_session.shell();
    const bool cmWasUp = std::exchange(m_cmUp, shell.cmUp());
    const bool ibWasUp = std::exchange(m_ibUp, shell.ibUp());
    if (cmWasUp && !m_cmUp) {
        // What the module reported belongs to the connection that is gone.
        m_session.cmStore().ResetCmReports();
        core->cm().ForgetSignal();
    }
    if (ibWasUp && !m_ibUp) {
        // As the window does: the board's loss takes all the terminal
        // reported and the login, the module is asked again for its part.
        m_session.cmStore().ResetAll();
        m_session.ibStore().ResetAll();
        core->cm().RequeryAfterReset();
        core->cm().ForgetSignal();
        m_loggedIn = false;
    }
    if (cmWasUp != m_cmUp)
        m_moduleRead = false;
    if (!ibWasUp && m_ibUp) {
        // As a connecting satctl run does: the status says whether the board
        // is ready for the login.
        core->ib().RequestMesData();
    }
    checkLogin();
    m_handlingChange = false;
    publish();
}

void CMetricsExporter::checkLogin()
{
    // The reset at the board's loss empties the user table and the status:
    // the login is checked once the new connection brought both and the
    // board says it is ready (before, the table counts as not there).
    const CIbStore& ibStore = m_session.ibStore();
    if (m_loggedIn || m_refused || !m_ibUp || ibStore.userRegState != CIbStore::kCommitted ||
        ibStore.status.state != Complete || !ibStore.status.ready)
        return;
    const int level = SatctlLoginLevel(m_session, m_options.login);
    if (level == 0) {
        m_refused = true;
        emit loginRefused(Notices::FormatNotice(Notice::AuthenticationError));
        return;
    }
    m_session.log().Write(LOG_NORMAL, QStringLiteral("Login level"), level);
    m_loggedIn = true;
    m_moduleRead = false;
    readAfterLogin();
}

void CMetricsExporter::readAfterLogin()
{
    CLauncherCore* core = m_session.core();
    core->ib().RequestMesData();
    core->ib().RequestVersions();
    core->ib().RequestAlarmPack(0);
}

void CMetricsExporter::readModule()
{
    CLauncherCore* core = m_session.core();
    if (!core || !m_loggedIn || !m_cmUp || core->cm().InitialSequenceRunning() || core->cm().SequenceKind() != 0)
        return;
    if (!m_moduleRead) {
        m_moduleRead = core->cm().RefreshContexts();
        m_smsReadWanted = true;
        return;
    }
    if (m_smsReadWanted && !core->cm().SmsBusy() && core->cm().ReadSms())
        m_smsReadWanted = false;
}

void CMetricsExporter::publish()
{
    CLauncherCore* core = m_session.core();
    const CHeadlessShell& shell = m_session.shell();
    ExporterSnapshot snapshot;
    if (m_loggedIn) {
        snapshot = SnapshotOf(m_session.cmStore(), m_session.ibStore(), shell.cmUp(), shell.ibUp(), shell.linkLosses(),
                              core ? core->cm().signalPercent() : 0, shell.systemVersion(), m_lastReportMs);
    } else {
        snapshot.cmUp = shell.cmUp();
        snapshot.ibUp = shell.ibUp();
        snapshot.linkLosses = shell.linkLosses();
        snapshot.lastReportMs = m_lastReportMs;
    }
    m_collectable->Publish(std::move(snapshot));
}
