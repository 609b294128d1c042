/*
 * Runs the launcher against SatSim and follows a board report from the simulator to the history
 * window. The tests set the history path through start(), wait for the flush timer to be armed,
 * then move the virtual clock on by the flush period. They end in the samples of the window, in
 * the event log or in a message box, depending on whether the path is usable, unwritable or null.
 */
#include "app/HistoryDlg.h"
#include "app/LauncherDlg.h"
#include "core/TimerIds.h"
#include "history/HistoryRecorder.h"
#include "support/LauncherUnderTest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// The launcher keeps the signal history of what SatSim reports, and goes on
// as before when the history's file cannot be written.
namespace {

class HistoryRecordingTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void start(const QString& history)
    {
        // The path has to be set before the launcher starts, because the launcher is created with
        // it.
        historyPath = history;
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
    }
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
    // The report arrives over a socket in real time while the timers are virtual, so the clock
    // must not be advanced before the flush timer is running.
    ASSERT_TRUE(waitUntil([&] { return timers.isRunning(TimerIds::HistoryFlush); }));
    timers.advance(HistorySettings::kFlushMs);
    ASSERT_TRUE(QFile::exists(historyPath));

    CHistoryDlg* window = dlg->ShowHistory();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->samples().empty());
    const SignalSample& last = window->samples().back();
    EXPECT_EQ(last.spotBeam, 12);
    EXPECT_TRUE(last.csRegistered);
    EXPECT_GE(last.heading, 0.0);
    window->close();
}

TEST_F(HistoryRecordingTest, AFileThatCannotBeWrittenIsLoggedAndTheLauncherGoesOn)
{
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    start(dir.filePath(QStringLiteral("no/such/folder/history.sqlite")));
    sim.control(QStringLiteral("board status"));
    ASSERT_TRUE(waitUntil([&] { return timers.isRunning(TimerIds::HistoryFlush); }));
    // Two flush periods pass, yet the message may appear in the log just once.
    timers.advance(HistorySettings::kFlushMs);
    timers.advance(HistorySettings::kFlushMs);
    EXPECT_EQ(eventLogText().count(QStringLiteral("History not recorded: cannot open")), 1);
    // The operator logs in and works as before.
    ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
    EXPECT_TRUE(app->cmLinkUp && app->ibLinkUp);
}

TEST_F(HistoryRecordingTest, WithoutAHistoryTheMenuItemSaysSo)
{
    start(QString());
    EXPECT_EQ(dlg->ShowHistory(), nullptr);
    EXPECT_TRUE(boxes.shown.contains(QStringLiteral("No signal history is kept by this program.")));
}

} // namespace
