/*
 * Turns the state of a live terminal session into a stream of JSON events. Each look handles the
 * link first, then waits for the session to be ready, then takes a snapshot of the stores and
 * sends the entries that differ from the previous snapshot. Looks are triggered by the shell's
 * change signal and by a timer, so they depend on the event loop that RunMonitor runs. A stop
 * flag, set by a signal or by a failed write, ends that loop.
 */
#include "SatctlMonitor.h"

#include "SatctlReports.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

#include <QDateTime>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <csignal>
#include <cstdio>

namespace {
// The signal handler touches nothing but this flag, since quitting an event loop from a handler is
// not async-signal-safe. RunMonitor polls it from a timer instead.
volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int)
{
    g_stop = 1;
}

// The value argument is evaluated even when known is false, so callers pass an expression that is
// valid either way, such as value_or(0).
QJsonValue OrNull(bool known, const QJsonValue& value)
{
    return known ? value : QJsonValue(QJsonValue::Null);
}
} // namespace

// MonitorChanges pairs entries by position, so each call must return the same entries in the same
// order. An unknown value becomes null and its entry stays in the list.
MonitorValues ReadMonitorValues(const CCmStore& cmStore, const CIbStore& ibStore, std::optional<int> signalPercent)
{
    const MesStatus& s = ibStore.status;
    QJsonArray contexts;
    // The slot number is the cid, starting at 1. Inactive slots are left out, so closing a context
    // shortens the array and is reported as a change.
    for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid) {
        const ContextEntry& c = cmStore.contexts[cid];
        if (!c.active)
            continue;
        contexts.append(QJsonObject{
            {QStringLiteral("cid"), cid},
            {QStringLiteral("service"), c.trafficClass == 3 ? QStringLiteral("standard") : QStringLiteral("streaming")},
            {QStringLiteral("apn"), c.apn},
            {QStringLiteral("lanAddress"), c.lanAddress},
            {QStringLiteral("globalAddress"), c.globalAddress},
        });
    }
    const bool positionKnown = s.positionFix && s.latitude >= -90 && s.latitude <= 90;
    return {
        {QStringLiteral("registration"),
         QJsonObject{{QStringLiteral("cs"), cmStore.csRegistered}, {QStringLiteral("ps"), cmStore.psRegistered}}},
        {QStringLiteral("signal"),
         QJsonObject{{QStringLiteral("rec"), OrNull(signalPercent && cmStore.signalLevel >= 0, cmStore.signalLevel)},
                     {QStringLiteral("percent"), OrNull(signalPercent.has_value(), signalPercent.value_or(0))}}},
        {QStringLiteral("beam"),
         QJsonObject{{QStringLiteral("spotBeam"), OrNull(cmStore.spotBeam >= 0, cmStore.spotBeam)}}},
        {QStringLiteral("position"), QJsonObject{{QStringLiteral("fix"), s.positionFix},
                                                 {QStringLiteral("latitude"), OrNull(positionKnown, s.latitude)},
                                                 {QStringLiteral("longitude"), OrNull(positionKnown, s.longitude)}}},
        {QStringLiteral("heading"), QJsonObject{{QStringLiteral("heading"), OrNull(s.heading >= 0, s.heading)}}},
        {QStringLiteral("txAlarm"), QJsonObject{{QStringLiteral("txAlarm"), s.txAlarm != 0}}},
        {QStringLiteral("contexts"), QJsonObject{{QStringLiteral("contexts"), contexts}}},
    };
}

// An empty before makes each entry count as changed, which is how the first look and a reconnect
// get the full set. An event carries all fields of its entry: a new longitude sends fix and
// latitude again as well.
QList<QJsonObject> MonitorChanges(const MonitorValues& before, const MonitorValues& after)
{
    QList<QJsonObject> events;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (i < before.size() && before[i] == after[i])
            continue;
        // Copied, so the added "event" key stays out of the snapshot that the next look compares
        // against.
        QJsonObject event = after[i].second;
        event.insert(QStringLiteral("event"), after[i].first);
        events << event;
    }
    return events;
}

QString MonitorLine(const QJsonObject& event, bool json, bool terse)
{
    if (json)
        return QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
    if (terse)
        return SatctlReports::TerseLine(event);
    // Time and event lead the line without their keys, so they are taken out of the copy to keep
    // them from appearing twice.
    QJsonObject rest = event;
    rest.remove(QStringLiteral("time"));
    rest.remove(QStringLiteral("event"));
    QString line = event.value(QStringLiteral("time")).toString() + QLatin1Char(' ') +
                   event.value(QStringLiteral("event")).toString();
    const QString fields = SatctlReports::TerseLine(rest);
    // TerseLine has already escaped tabs inside values, so the tabs replaced here are the field
    // separators.
    if (!fields.isEmpty())
        line += QLatin1Char(' ') + QString(fields).replace(QLatin1Char('\t'), QLatin1Char(' '));
    return line;
}

CSatctlMonitor::CSatctlMonitor(CTerminalSession& session, Sink sink) : m_session(session), m_sink(std::move(sink))
{
    connect(&m_session.shell(), &CHeadlessShell::changed, this, &CSatctlMonitor::look);
    // Not every step of the core tells the shell: look now and then as well.
    connect(&m_poll, &QTimer::timeout, this, &CSatctlMonitor::look);
}

// The link flags are recorded before the first look; otherwise that look could see a change and
// send the link event twice.
void CSatctlMonitor::Start()
{
    m_cmUp = m_session.shell().cmUp();
    m_ibUp = m_session.shell().ibUp();
    send(QJsonObject{{QStringLiteral("event"), QStringLiteral("link")},
                     {QStringLiteral("cm"), m_cmUp},
                     {QStringLiteral("ib"), m_ibUp}});
    m_poll.start(200);
    look();
}

void CSatctlMonitor::send(QJsonObject event)
{
    event.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    m_sink(event);
}

void CSatctlMonitor::look()
{
    CHeadlessShell& shell = m_session.shell();
    if (shell.cmUp() != m_cmUp || shell.ibUp() != m_ibUp) {
        // Worked out before the members are overwritten. Only a drop counts: a channel that comes
        // up sends a link event but does not by itself cause the values to be repeated.
        const bool went = (m_cmUp && !shell.cmUp()) || (m_ibUp && !shell.ibUp());
        m_cmUp = shell.cmUp();
        m_ibUp = shell.ibUp();
        QJsonObject event{{QStringLiteral("event"), QStringLiteral("link")},
                          {QStringLiteral("cm"), m_cmUp},
                          {QStringLiteral("ib"), m_ibUp}};
        if (!m_cmUp || !m_ibUp)
            event.insert(QStringLiteral("reconnecting"), true);
        send(event);
        if (went)
            m_lost = true;
    }
    // Clearing the flag while IB is down makes the first look after its return ask for the status
    // once, not on each 200 ms tick.
    if (!m_ibUp) {
        m_statusAsked = false;
        return;
    }
    // As the launcher asks when the board is back: its status record.
    if (!m_statusAsked) {
        m_statusAsked = true;
        m_session.RequestStatus();
    }
    // What the store holds while a channel is away or the sequences run
    // again is not the terminal's state: nothing is reported from it.
    if (!m_session.ready())
        return;
    // Reached only when the session is ready, so a loss stays remembered over however many looks
    // the reconnect takes. "reconnected" goes out ahead of the repeated values.
    if (m_lost) {
        m_lost = false;
        m_last.clear(); // every value again
        send(QJsonObject{{QStringLiteral("event"), QStringLiteral("reconnected")}});
    }
    const CCmStore& cmStore = m_session.cmStore();
    const MonitorValues now =
        ReadMonitorValues(cmStore, m_session.ibStore(),
                          cmStore.signalReceived ? std::optional<int>(m_session.cm().signalPercent()) : std::nullopt);
    for (const QJsonObject& event : MonitorChanges(m_last, now))
        send(event);
    m_last = now;
}

int RunMonitor(const SatctlRequest& request, CTerminalSession& session)
{
    g_stop = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    CSatctlMonitor monitor(session, [&request](const QJsonObject& event) {
        // Each event is flushed at once, because stdout into a pipe is block-buffered and a reader
        // would otherwise get events late and in batches.
        const QByteArray line = (MonitorLine(event, request.json, request.terse) + QLatin1Char('\n')).toUtf8();
        // A reader that has gone (`satctl monitor | head -5`) ends the
        // monitor; SIGPIPE is ignored in this process and does not.
        if (std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout) != size_t(line.size()) ||
            std::fflush(stdout) != 0)
            g_stop = 1;
    });
    monitor.Start();
    QEventLoop loop;
    QTimer stop;
    // Tested inside the running loop, since a quit() before exec() has no effect. A write that
    // fails during Start() is therefore noticed on the first 100 ms tick.
    QObject::connect(&stop, &QTimer::timeout, &loop, [&loop] {
        if (g_stop)
            loop.quit();
    });
    stop.start(100);
    loop.exec();
    return 0;
}
