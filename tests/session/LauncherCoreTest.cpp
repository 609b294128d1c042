/*
 * Runs one alarm pack from the simulated board through the launcher core and checks both places
 * its REC value ends up: the signal meter and the history file. The simulator is reached over real
 * sockets, while timers and the history clock are driven by the test. The recorder outlives the
 * core, and the file is read back only after the core is gone.
 */
#include "session/LauncherCore.h"
#include "SatSim.h"
#include "core/EventLog.h"
#include "core/TimerIds.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/RecordingShell.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <limits>

// The launcher core as the window and satctl run it, against SatSim: what the
// board reports reaches the module's signal meter and the signal history,
// whose timer the core routes.
namespace {

TEST(LauncherCoreTest, TheCurrentAlarmEntryFeedsTheSignalMeterAndTheHistory)
{
    CSatSim sim;
    CSatSim::Options options;
    // Port 0 lets the system pick free ports; they are read back below for the link settings.
    options.cmPort = 0;
    options.ibPort = 0;
    ASSERT_TRUE(sim.start(options));
    ASSERT_TRUE(sim.board().model().currentAlarm.has_value());
    sim.board().model().currentAlarm->rec = 56; // the T1X bearer's meter spans REC 51..60

    CTestProgramDir dir;
    CEventLog log(dir.path());
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    HistorySettings settings;
    settings.path = dir.filePath(QStringLiteral("history.sqlite"));
    qint64 nowMs = 1'700'000'000'000;
    // Each reading moves the clock on one second, so no two readings are equal.
    CHistoryRecorder history(log, timers, settings, [&] { return nowMs += 1000; });
    LinkSettings link;
    link.programDir = dir.path();
    link.cmPort = sim.cm().port();
    link.ibPort = sim.ib().port();
    {
        CLauncherCore core(log, cmStore, ibStore, timers, shell, link, &history);
        // Passes fired timers to the core along with the last reported IB state, or false before
        // the first report.
        timers.setSink([&](int id) {
            if (!core.OnTimer(id, !shell.ibStates.empty() && shell.ibStates.back()))
                ADD_FAILURE() << "timer " << id << " reached nobody";
        });
        ASSERT_TRUE(waitUntil([&] { return !shell.ibStates.empty() && shell.ibStates.back(); }));
        core.ib().RequestAlarmPack(0);
        ASSERT_TRUE(waitUntil([&] { return ibStore.alarmPackState == Complete; }));
        EXPECT_EQ(cmStore.signalLevel, 56);
        // 56 lies 5 steps into the 9 from 51 to 60: 55.6 percent, expected as 55.
        EXPECT_EQ(core.cm().signalPercent(), 55);

        ASSERT_TRUE(timers.isRunning(TimerIds::HistoryFlush));
        timers.advance(HistorySettings::kFlushMs);
        EXPECT_EQ(history.pendingCount(), 0U);
        // The sink refers to the core, which is destroyed at the closing brace.
        timers.setSink({});
    }

    CHistoryStore store(settings.path);
    ASSERT_TRUE(store.Open());
    const std::vector<SignalSample> samples = store.Query(0, std::numeric_limits<qint64>::max());
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().rec, 56);
    EXPECT_EQ(samples.back().signal, 55);
}

} // namespace
