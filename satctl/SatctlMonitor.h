#pragma once

#include "SatctlCommandLine.h"
#include "TerminalSession.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <functional>
#include <optional>

// What `satctl monitor` follows, each as the fields of its event, in the
// order they are reported: registration, signal, beam, position, heading,
// txAlarm, contexts. Pure: read from the stores.
using MonitorValues = QList<QPair<QString, QJsonObject>>;
MonitorValues ReadMonitorValues(const CCmStore& cmStore, const CIbStore& ibStore, std::optional<int> signalPercent);

// The events from one reading to the next: those whose fields changed, or
// all of them after none.
QList<QJsonObject> MonitorChanges(const MonitorValues& before, const MonitorValues& after);

// An event as the monitor prints it: one JSON object (json), tab-separated
// key=value fields (terse), or "TIME EVENT key=value ..." for a reader.
QString MonitorLine(const QJsonObject& event, bool json, bool terse);

// Follows a connected session until it is deleted: one event per change,
// the link's state when a channel goes or comes back, and the values again
// once the terminal is back, while the core reconnects by itself as the
// launcher's does. Each event carries "time" (this PC's clock, UTC) and
// "event".
class CSatctlMonitor final : public QObject {
    Q_OBJECT
  public:
    using Sink = std::function<void(const QJsonObject& event)>;
    CSatctlMonitor(CTerminalSession& session, Sink sink);

    // The link and every value as they are now; then changes as they come.
    void Start();

  private:
    void look();
    void send(QJsonObject event);

    CTerminalSession& m_session;
    Sink m_sink;
    QTimer m_poll;
    bool m_cmUp = false;
    bool m_ibUp = false;
    bool m_statusAsked = true; // Connect asked for it
    bool m_lost = false;       // a channel went since the values were last sent
    MonitorValues m_last;
};

// satctl monitor: prints events on standard output until SIGINT or SIGTERM
// (exit code 0).
int RunMonitor(const SatctlRequest& request, CTerminalSession& session);
