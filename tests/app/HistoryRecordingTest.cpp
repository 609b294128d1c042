/*
 * Runs the launcher against SatSim and checks which history rows its reports leave, how an outage
 * of the module's channel appears among them, and by which routes the history window opens. Each
 * test begins with start(), which sets the database path and then brings up the simulator and the
 * launcher. Time is virtual: a test has SatSim report the board's status, waits until the flush
 * timer is running, and then advances the clock to have the rows written.
 */
#include "app/HistoryDlg.h"
#include "app/LauncherDlg.h"
#include "core/TimerIds.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "link/CMCtrl.h"
#include "support/LauncherUnderTest.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

// The launcher keeps the signal history of what SatSim reports, and goes on
// as before when the history's file cannot be written.
namespace {

class HistoryRecordingTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void start(const QString& history)
    {
        // The path is set before the launcher starts. An empty one means that no history is kept,
        // which the last test relies on.
        historyPath = history;
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
    }
    // Ends the launcher while the simulator, the timers and the temporary folder of the fixture
    // still exist.
    void TearDown() override { app.reset(); }
    QString eventLogText() const
    {
        QString text;
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.log")})) {
            QFile file(QDir(dir.path()).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLatin1(file.readAll());
        }
        return text;
    }
};

TEST_F(HistoryRecordingTest, ReportsBecomeSamplesTheWindowShows)
{
    start(dir.filePath(QStringLiteral("history.sqlite")));
    ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
    sim.control(QStringLiteral("board status"));
    // A running flush timer shows that the report has reached the recorder. Advancing the virtual
    // clock earlier would find no timer to fire.
    ASSERT_TRUE(waitUntil([&] { return timers.isRunning(TimerIds::HistoryFlush); }));
    timers.advance(HistorySettings::kFlushMs);
    ASSERT_TRUE(QFile::exists(historyPath));

    CHistoryDlg* window = dlg->ShowHistory();
    ASSERT_NE(window, nullptr);
    // This has to be an ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(window->samples().empty());
    const SignalSample& last = window->samples().back();
    EXPECT_EQ(last.spotBeam, 12);
    EXPECT_TRUE(last.csRegistered);
    EXPECT_GE(last.heading, 0.0);
    window->close();
}

// The module's channel goes away for a while: its outage is a down and an up
// row, nothing the module feeds is sampled meanwhile (the board's status
// still is), and the registration learnt again after it is no loss.
TEST_F(HistoryRecordingTest, AnOutageIsMarkedAndLeavesAGapInWhatTheModuleFeeds)
{
    start(dir.filePath(QStringLiteral("history.sqlite")));
    ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
    sim.control(QStringLiteral("board status"));
    ASSERT_TRUE(
        waitUntil([&] { return app->history()->pendingCount() > 0 || timers.isRunning(TimerIds::HistoryFlush); }));

    sim.control(QStringLiteral("down cm"));
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp; }));
    // Taken after the launcher has noticed the loss, so the down row's own time should not be
    // later than this, give or take the few milliseconds allowed below.
    const qint64 downSeen = app->history()->now();
    for (int tick = 0; tick < 3; ++tick) {
        sim.control(QStringLiteral("board tick"));
        settleEvents(20);
    }
    sim.control(QStringLiteral("up cm"));
    ASSERT_TRUE(waitUntil([&] {
        // The reconnect timer runs on virtual time, so the condition itself moves the clock at
        // every poll. Waiting alone would not bring the channel back.
        timers.advance(CCMCtrl::kReconnectAfterCloseMs);
        return bothLinksWorking() && cmIdle();
    }));
    sim.control(QStringLiteral("board status"));
    // Writes the pending rows at once, so that the second store opened on the same file below can
    // read them.
    ASSERT_TRUE(app->history()->Flush());

    const std::vector<SignalSample> rows = CHistoryStore(historyPath).Query(0, std::numeric_limits<qint64>::max());
    std::vector<LinkEvent> events;
    for (const SignalSample& row : rows)
        if (row.isEvent())
            events.push_back(row.event);
    EXPECT_EQ(events, (std::vector<LinkEvent>{LinkEvent::CmDown, LinkEvent::CmUp}));
    // Follows the event rows: true from a CmDown row up to the next CmUp row. The event rows
    // themselves skip the sample checks through the continue.
    bool down = false;
    int sampledWhileDown = 0;
    for (const SignalSample& row : rows) {
        SCOPED_TRACE(row.timeMs);
        EXPECT_EQ(row.source, SampleSource::Launcher);
        if (row.event == LinkEvent::CmDown || row.event == LinkEvent::CmUp) {
            down = row.event == LinkEvent::CmDown;
            if (down) {
                EXPECT_GE(downSeen + 5, row.timeMs);
            }
            continue;
        }
        if (down) {
            ++sampledWhileDown;
            // These fields are optional, so this asks whether a value is present at all. A stored
            // false would fail here just as a stored true would.
            EXPECT_FALSE(row.spotBeam);
            EXPECT_FALSE(row.csRegistered);
            EXPECT_FALSE(row.psRegistered);
            EXPECT_TRUE(row.heading); // the board's channel was up
        }
        // Never a registration known to be gone: the terminal stayed registered.
        EXPECT_NE(row.csRegistered, false);
        // An empty optional also differs from false, so rows from the outage pass and a stored
        // false fails.
        EXPECT_NE(row.psRegistered, false);
    }
    // Without at least one sample taken during the outage, the checks inside the loop would pass
    // without having run.
    EXPECT_GE(sampledWhileDown, 1);
}

TEST_F(HistoryRecordingTest, AFileThatCannotBeWrittenIsLoggedAndTheLauncherGoesOn)
{
    // The temporary QFile closes at the end of the statement and leaves an empty file in the
    // program folder before the launcher starts.
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    start(dir.filePath(QStringLiteral("no/such/folder/history.sqlite")));
    sim.control(QStringLiteral("board status"));
    ASSERT_TRUE(waitUntil([&] { return timers.isRunning(TimerIds::HistoryFlush); }));
    timers.advance(HistorySettings::kFlushMs);
    // A second flush interval passes with the file still impossible to open, yet the message is
    // expected once, not once per interval.
    timers.advance(HistorySettings::kFlushMs);
    EXPECT_EQ(eventLogText().count(QStringLiteral("History not recorded: cannot open")), 1);
    // The operator logs in and works as before.
    ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
    EXPECT_TRUE(app->cmLinkUp && app->ibLinkUp);
}

// Not only the context menu: Ctrl+H anywhere in the window, and a click on
// the signal meter.
TEST_F(HistoryRecordingTest, TheWindowOpensFromTheKeyboardAndTheSignalMeter)
{
    start(dir.filePath(QStringLiteral("history.sqlite")));
    auto* action = dlg->findChild<QAction*>(QStringLiteral("historyAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    // Qt considers an action's shortcut only when the action has been added to a widget. With the
    // window context it then works from any control of that window.
    EXPECT_TRUE(dlg->actions().contains(action));
    EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);

    auto* meter = dlg->findChild<QLabel*>(QStringLiteral("signalMeter"));
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(dlg->findChildren<CHistoryDlg*>().isEmpty());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), meter->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), meter->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers at once, so the window can be looked for straight after the release.
    QCoreApplication::sendEvent(meter, &press);
    QCoreApplication::sendEvent(meter, &release);
    const QList<CHistoryDlg*> windows = dlg->findChildren<CHistoryDlg*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    windows[0]->close();
    // The closed window has to be gone from the children first, or the search after Ctrl+H would
    // find two.
    ASSERT_TRUE(waitUntil([&] { return dlg->findChildren<CHistoryDlg*>().isEmpty(); }));

    // The key itself, with every menu page's Alt key in place: no page takes it.
    ASSERT_TRUE(logInAndSettle("KROL", "WUDE"));
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : dlg;
    QTest::keyClick(focused, Qt::Key_H, Qt::ControlModifier);
    const QList<CHistoryDlg*> byKey = dlg->findChildren<CHistoryDlg*>();
    ASSERT_EQ(byKey.size(), 1);
    EXPECT_TRUE(byKey[0]->isVisible());
    byKey[0]->close();
}

TEST_F(HistoryRecordingTest, WithoutAHistoryTheMenuItemSaysSo)
{
    start(QString());
    EXPECT_EQ(dlg->ShowHistory(), nullptr);
    EXPECT_TRUE(boxes.shown.contains(QStringLiteral("No signal history is kept by this program.")));
}

} // namespace
