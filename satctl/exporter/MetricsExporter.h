#pragma once

#include "ExporterMetrics.h"
#include "core/SavedLogin.h"

#include <QObject>
#include <QTimer>
#include <memory>
#include <mutex>
#include <prometheus/collectable.h>

namespace prometheus {
class Exposer;
}
class CTerminalSession;

// The last snapshot, handed to the HTTP server's threads at each scrape.
class CSnapshotCollectable final : public prometheus::Collectable {
  public:
    explicit CSnapshotCollectable(qint64 staleAfterMs) : m_staleAfterMs(staleAfterMs) {}
    void Publish(ExporterSnapshot snapshot);
    std::vector<prometheus::MetricFamily> Collect() const override;

  private:
    const qint64 m_staleAfterMs;
    mutable std::mutex m_mutex;
    ExporterSnapshot m_snapshot;
};

// Serves a logged-in session's terminal state at /metrics. The session's
// core keeps both channels connected and reconnects as the launcher does.
// The board's loss ends the login, as in the launcher: on its next
// connection the login is checked against the user table it sends before
// anything is read or shown again. Once logged in this reads what a login
// reads (status, versions, the current alarm entry) and the module's
// contexts and SMS storage; it forgets what a lost channel had reported, as
// the launcher's window does.
class CMetricsExporter final : public QObject {
    Q_OBJECT
  public:
    struct Options {
        ListenAddress listen;
        CSavedLogin::Credentials login;
        qint64 staleAfterMs = kStaleAfterMs;
    };
    // Three of the board's status intervals.
    static constexpr qint64 kStaleAfterMs = 15000;
    // The SMS storage is counted afresh this often (new messages change it).
    static constexpr int kSmsRecountMs = 300000;

    CMetricsExporter(CTerminalSession& session, const Options& options);
    ~CMetricsExporter() override;

    // Starts the HTTP server (before Start it serves the links as down);
    // false with the reason when it cannot listen.
    bool Listen(QString* error);
    // The port listened on (the one picked when 0 was asked for).
    quint16 port() const;
    // Starts serving the session, which the caller connected and logged in.
    void Start();

  signals:
    // The terminal's user table refuses the login on a new connection: the
    // message for the operator. Nothing is read or shown from then on.
    void loginRefused(const QString& message);

  private:
    void checkLogin();
    void readAfterLogin();
    void onSessionChanged();
    void onReport();
    void readModule();
    void publish();

    CTerminalSession& m_session;
    Options m_options;
    std::shared_ptr<CSnapshotCollectable> m_collectable;
    std::unique_ptr<prometheus::Exposer> m_exposer;
    QTimer m_publish;
    QTimer m_smsRecount;
    bool m_started = false;
    bool m_cmUp = false;
    bool m_ibUp = false;
    bool m_loggedIn = false; // on the board's current connection
    bool m_refused = false;
    bool m_moduleRead = false; // since the CM channel came up
    bool m_smsReadWanted = false;
    bool m_handlingChange = false;
    std::optional<qint64> m_lastReportMs;
};
