#include "SatctlMonitor.h"
#include "SatSim.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The monitor's stream: what counts as a change, how a line looks, and the
// stream against SatSim across an outage, the core's timers on virtual time.
namespace {

// What the monitor reads: the CM-fed store and the IB-fed one.
struct MonitorStores {
    CCmStore cm;
    CIbStore ib;
    MonitorValues read(std::optional<int> percent) const { return ReadMonitorValues(cm, ib, percent); }
};

TEST(SatctlMonitorValuesTest, OnlyWhatChangedIsReportedAndAllAfterNothing)
{
    MonitorStores stores;
    stores.cm.csRegistered = true;
    stores.cm.spotBeam = 12;
    stores.ib.status.heading = 0.0;
    const MonitorValues first = stores.read(std::nullopt);
    const QList<QJsonObject> all = MonitorChanges({}, first);
    QStringList kinds;
    for (const QJsonObject& event : all)
        kinds << event[QStringLiteral("event")].toString();
    EXPECT_EQ(kinds, (QStringList{"registration", "signal", "beam", "position", "heading", "txAlarm", "contexts"}));
    EXPECT_TRUE(all[1][QStringLiteral("percent")].isNull()); // no signal report yet
    EXPECT_EQ(all[4][QStringLiteral("heading")].toDouble(-1), 0.0);

    const struct {
        const char* name;
        std::function<void(MonitorStores&)> change;
        std::optional<int> percent;
        QStringList events;
    } cases[] = {
        {"nothing", [](MonitorStores&) {}, std::nullopt, {}},
        {"registration", [](MonitorStores& d) { d.cm.psRegistered = true; }, std::nullopt, {"registration"}},
        {"a signal report", [](MonitorStores& d) { d.cm.signalLevel = 56; }, 55, {"signal"}},
        {"beam and heading",
         [](MonitorStores& d) {
             d.cm.spotBeam = 13;
             d.ib.status.heading = 90.5;
         },
         std::nullopt,
         {"beam", "heading"}},
        {"a context", [](MonitorStores& d) { d.cm.contexts[1].active = true; }, std::nullopt, {"contexts"}},
        {"its byte counts are not a change",
         [](MonitorStores& d) { d.cm.contexts[7].uplinkBytes = 4096; },
         std::nullopt,
         {}},
        {"TX alarm", [](MonitorStores& d) { d.ib.status.txAlarm = 1; }, std::nullopt, {"txAlarm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MonitorStores changed = stores;
        c.change(changed);
        QStringList events;
        for (const QJsonObject& event : MonitorChanges(first, changed.read(c.percent)))
            events << event[QStringLiteral("event")].toString();
        EXPECT_EQ(events, c.events);
    }
}

TEST(SatctlMonitorValuesTest, LinesInEachFormat)
{
    const QJsonObject event{{QStringLiteral("time"), QStringLiteral("2027-01-03T12:00:00Z")},
                            {QStringLiteral("event"), QStringLiteral("signal")},
                            {QStringLiteral("rec"), 56},
                            {QStringLiteral("percent"), 55}};
    const QString json = MonitorLine(event, true, false);
    EXPECT_FALSE(json.contains(QLatin1Char('\n')));
    EXPECT_EQ(QJsonDocument::fromJson(json.toUtf8()).object(), event);
    EXPECT_EQ(MonitorLine(event, false, true),
              QStringLiteral("event=signal\tpercent=55\trec=56\ttime=2027-01-03T12:00:00Z"));
    EXPECT_EQ(MonitorLine(event, false, false), QStringLiteral("2027-01-03T12:00:00Z signal percent=55 rec=56"));
}

class SatctlMonitorAgainstSatSimTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        settings.link.programDir = dir.path() + QLatin1Char('/');
        settings.link.fixedAddress = QStringLiteral("127.0.0.1");
        settings.link.cmPort = sim.cm().port();
        settings.link.ibPort = sim.ib().port();
        settings.logDir = dir.path();
    }
    QStringList kinds(qsizetype from = 0) const
    {
        QStringList names;
        for (qsizetype i = from; i < events.size(); ++i)
            names << events[i][QStringLiteral("event")].toString();
        return names;
    }
    qsizetype indexOf(const QString& kind, qsizetype from = 0) const { return kinds().indexOf(kind, from); }

    QTemporaryDir dir;
    CSatSim sim;
    SessionSettings settings;
    CVirtualTimerService timers;
    QList<QJsonObject> events;
};

TEST_F(SatctlMonitorAgainstSatSimTest, AnOutageShowsAsLinkDownThenReconnectThenValues)
{
    CTerminalSession session(settings, timers);
    ASSERT_EQ(session.Connect(20000), CTerminalSession::ConnectResult::Ready);
    CSatctlMonitor monitor(session, [this](const QJsonObject& event) {
        EXPECT_TRUE(event[QStringLiteral("time")].toString().endsWith(QLatin1Char('Z')));
        events << event;
    });
    monitor.Start();
    ASSERT_TRUE(waitUntil([&] { return indexOf(QStringLiteral("contexts")) >= 0; }));
    EXPECT_EQ(events[0][QStringLiteral("event")].toString(), QStringLiteral("link"));
    EXPECT_TRUE(events[0][QStringLiteral("cm")].toBool() && events[0][QStringLiteral("ib")].toBool());
    const QJsonObject beam = events[indexOf(QStringLiteral("beam"))];
    EXPECT_EQ(beam[QStringLiteral("spotBeam")].toInt(), 12);

    // A change on the terminal: one event.
    const qsizetype beforeChange = events.size();
    sim.control(QStringLiteral("modem beam 14"));
    ASSERT_TRUE(waitUntil([&] { return indexOf(QStringLiteral("beam"), beforeChange) >= 0; }));
    EXPECT_EQ(events[indexOf(QStringLiteral("beam"), beforeChange)][QStringLiteral("spotBeam")].toInt(), 14);
    EXPECT_EQ(kinds(beforeChange), QStringList{QStringLiteral("beam")});

    // The terminal goes away: the link is down and being reconnected.
    const qsizetype beforeOutage = events.size();
    sim.control(QStringLiteral("down all"));
    ASSERT_TRUE(waitUntil([&] { return !session.shell().cmUp() && !session.shell().ibUp(); }));
    settleEvents();
    const qsizetype down = indexOf(QStringLiteral("link"), beforeOutage);
    ASSERT_GE(down, 0) << kinds(beforeOutage).join(' ').toStdString();
    EXPECT_TRUE(events[down][QStringLiteral("reconnecting")].toBool());
    // Nothing from the store while the terminal is away.
    for (const QString& kind : kinds(beforeOutage))
        EXPECT_EQ(kind, QStringLiteral("link"));

    // Back: the core's retries bring both channels up, the stream says so
    // and gives every value again.
    sim.control(QStringLiteral("up all"));
    for (int attempt = 0; attempt < 10 && indexOf(QStringLiteral("reconnected"), beforeOutage) < 0; ++attempt) {
        timers.advance(CIBCtrl::kRetryMs);
        waitUntil([&] { return session.shell().cmUp() && session.shell().ibUp(); }, 3000);
        if (session.shell().ibUp())
            sim.board().broadcastStatus();
        waitUntil([&] { return indexOf(QStringLiteral("reconnected"), beforeOutage) >= 0; }, 2000);
    }
    const qsizetype back = indexOf(QStringLiteral("reconnected"), beforeOutage);
    ASSERT_GE(back, 0) << kinds(beforeOutage).join(' ').toStdString();
    ASSERT_TRUE(waitUntil([&] { return indexOf(QStringLiteral("contexts"), back) >= 0; }));
    const QStringList after = kinds(back + 1);
    EXPECT_EQ(after.mid(0, 7),
              (QStringList{"registration", "signal", "beam", "position", "heading", "txAlarm", "contexts"}));
    EXPECT_EQ(events[indexOf(QStringLiteral("beam"), back)][QStringLiteral("spotBeam")].toInt(), 14);
    // The link came back before the values did.
    const qsizetype up = kinds().lastIndexOf(QStringLiteral("link"), back);
    ASSERT_GT(up, down);
    EXPECT_TRUE(events[up][QStringLiteral("cm")].toBool() && events[up][QStringLiteral("ib")].toBool());
}

} // namespace
