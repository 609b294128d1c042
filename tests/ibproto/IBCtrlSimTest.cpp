/*
 * Drives CIBCtrl over a loopback socket against the interface board that CSatSim plays, and checks
 * both ends: the command texts the board received, and the notices, records, posted messages and
 * log on the controller's side. SetUp starts the simulator; a test may then script the board
 * before start() constructs the controller, which connects and sends its echo. Traffic is
 * asynchronous, so tests poll with waitUntil, while timers are virtual and are moved on by hand.
 * Where a test must know that nothing is still in transit, it calls roundTrip() before checking.
 */
#include "PrintQt.h"
#include "SatSim.h"
#include "core/EventLog.h"
#include "core/Messages.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "support/RecordingShell.h"
#include "support/SimRoundTrip.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// What the board receives when the first echo is answered: the echo "0", the user table request
// "1,9", then one "1,14,n" for each of the profiles 1 to 5. Its length of 7 is used as an offset
// by tests that look at what came later.
const QStringList kStartupReading = {"0", "1,9", "1,14,1", "1,14,2", "1,14,3", "1,14,4", "1,14,5"};

// The controller against SatSim's interface board over loopback.
class IBCtrlSimTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        // Port 0 lets the system pick a free port; start() asks sim.ib() which one it became.
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        // The marker file has to exist before EnableIfMarked() looks for it. roundTrip() and the
        // log checks depend on the log being written.
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        log.EnableIfMarked();
    }

    // Kept apart from SetUp so that a test can script the board's answers before the first echo
    // leaves.
    void start()
    {
        context = std::make_unique<CoreContext>(
            CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 0, sim.ib().port()}});
        ib = std::make_unique<CIBCtrl>(*context);
        // Expiries reach the controller through this sink, so advancing the virtual clock runs
        // OnTimer directly.
        timers.setSink([this](int id) { ib->OnTimer(id); });
    }
    void startAndRead()
    {
        start();
        ASSERT_TRUE(waitUntil([&] { return boardTexts() == kStartupReading && idle(); }));
    }

    QStringList boardTexts()
    {
        QStringList texts;
        for (const auto& command : sim.board().received())
            texts << QString::fromLatin1(command.text);
        return texts;
    }
    QStringList setCommands()
    {
        QStringList texts;
        for (const QByteArray& text : sim.board().setCommands())
            texts << QString::fromLatin1(text);
        return texts;
    }
    // Tests may call this before start(), hence the null check. A free tunnel does not prove that
    // the board's later report has arrived; roundTrip() covers that.
    bool idle() { return ib && ib->IsConnected() && !ib->channel().busy(); }
    QByteArray logText() const
    {
        QFile file(log.currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The board has taken everything the controller sent, and the controller
    // everything the board sent, so far; the marker that shows it is only logged.
    bool roundTrip()
    {
        // A new number per call keeps a marker logged earlier from satisfying this one, and the
        // line end in the search keeps "PROBE 1" from matching "PROBE 10".
        const QByteArray marker = "PROBE " + QByteArray::number(++probes);
        return roundTripThroughSim(sim.ib(), ib->channel().socket(), marker,
                                   [&] { return logText().contains("[IB-R] " + marker + "\r\n"); });
    }

    CTestProgramDir dir;
    // Initialised from dir, so dir must stay declared above it.
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CSatSim sim;
    // Declared before ib so that the controller is destroyed before the context it was given.
    std::unique_ptr<CoreContext> context;
    std::unique_ptr<CIBCtrl> ib;
    int probes = 0;
};

TEST_F(IBCtrlSimTest, AfterConnectEchoThenUserTableThenProfiles)
{
    startAndRead();
    EXPECT_EQ(boardTexts(), kStartupReading);
    EXPECT_EQ(sim.board().received().first().key, QByteArray("7F000001"));
    EXPECT_FALSE(timers.isRunning(DTMID_IBCTRL_ECHO));
    // The board answers with its records: the complete user table reports the
    // link state once more, and every settings record lets an export go on.
    ASSERT_TRUE(waitUntil([&] { return shell.ibStates.size() == 2; }));
    EXPECT_EQ(shell.ibStates, (std::vector<bool>{true, true}));
    EXPECT_TRUE(shell.notices().empty());
    for (const auto& p : shell.posted)
        EXPECT_EQ(p.message, UM_EXPORT_STEP);
    // The user table arrived with CAPTAIN's code 1234; the log shows the
    // record without it.
    ASSERT_EQ(ibStore.users[1].code, QStringLiteral("1234"));
    const QByteArray log = logText();
    EXPECT_TRUE(log.contains("[IB-R] _IHIBINFO"));
    EXPECT_TRUE(log.contains("********")) << "no masked user code in the log";
    EXPECT_FALSE(log.contains("01020304"));
}

TEST_F(IBCtrlSimTest, UnansweredEchoesRepeatUntilTheBoardAnswers)
{
    // The echo sent on connecting and the first repeat go unanswered; the third echo is the one
    // that gets through.
    sim.board().leaveEchoesUnanswered(2);
    start();
    ASSERT_TRUE(waitUntil([&] { return boardTexts() == QStringList{"0"} && idle(); }));
    timers.advance(CIBCtrl::kEchoMs);
    ASSERT_TRUE(waitUntil([&] { return boardTexts() == QStringList({"0", "0"}) && idle(); }));
    // Without this the timer check could pass merely because an answer was still on its way.
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(timers.isRunning(DTMID_IBCTRL_ECHO));

    timers.advance(CIBCtrl::kEchoMs);
    // The answered echo is the "0" that opens kStartupReading, so the board sees 2 + 7 = 9 texts
    // in all.
    const QStringList expected = QStringList({"0", "0"}) + kStartupReading;
    ASSERT_TRUE(waitUntil([&] { return boardTexts() == expected && idle(); }));
    EXPECT_FALSE(timers.isRunning(DTMID_IBCTRL_ECHO));
    // Three echoes but two timeouts: the first echo came from the connection, not from the timer.
    EXPECT_EQ(logText().count("[INFO] Timeout DTMID_IBCTRL_ECHO\r\n"), 2);
}

TEST_F(IBCtrlSimTest, RefusedSettingIsReadBackAndAcceptedOneIsRecorded)
{
    startAndRead();
    sim.board().refuseCommand(16);
    ib->SetSetup(2024, 6, 30, 4, true);
    ASSERT_TRUE(waitUntil([&] { return boardTexts().endsWith(QStringLiteral("1,6")) && idle(); }));
    // The refused "16" is followed by "1,6", which reads back the setup the board really holds.
    EXPECT_EQ(boardTexts().mid(kStartupReading.size()), (QStringList{"16,2024,6,30,4,1", "1,6"}));
    EXPECT_EQ(shell.notices(), std::vector<int>{2004});
    EXPECT_TRUE(setCommands().isEmpty());

    ib->SetHeading(90);
    ib->channel().SendIb(0, u"49"); // not a command of the board
    // The accepted heading raises no notice, so the second one must belong to "49".
    ASSERT_TRUE(waitUntil([&] { return shell.notices().size() == 2; }));
    EXPECT_EQ(shell.notices(), (std::vector<int>{2004, 2005}));
    EXPECT_EQ(setCommands(), QStringList{"11,90"});

    // A command the tunnel itself fails never reaches the board's command set.
    sim.board().setTunnelResult("16,", "ERROR");
    ib->SetSetup(2024, 6, 30, 4, true);
    // Failure in the tunnel gives notice 2007, where a refusal by the board gave 2004.
    ASSERT_TRUE(waitUntil([&] { return shell.notices().size() == 3 && idle(); }));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(shell.notices(), (std::vector<int>{2004, 2005, 2007}));
    // The setting is still the last text, so this failure caused no "1,6" read-back; the round
    // trip above would have let one show up.
    EXPECT_EQ(boardTexts().last(), QStringLiteral("16,2024,6,30,4,1"));
}

TEST_F(IBCtrlSimTest, ImportListsEveryReplyAndFinishesOnTheEndAnswer)
{
    startAndRead();
    shell.importPageCurrent = true;
    // The second and third arguments are the result and the extra text that appear in the import
    // list as "16 NG range".
    sim.board().refuseCommand(16, "NG", "range");
    shell.posted.clear(); // what the start-up reading posted
    ib->BeginImport();
    ib->SetSetup(2024, 6, 30, 4, true);
    ib->SetTracking(1);
    ib->EndImport();
    // The refused setting is read back at once, the accepted one once the
    // import has ended: the board answers each with the SETUP record.
    ASSERT_TRUE(waitUntil([&] { return shell.calls.count(QStringLiteral("UpdateSetup true")) == 2 && idle(); }));
    // A reply without extra text is listed with "-".
    EXPECT_EQ(shell.importLines, (QStringList{"41 OK -", "16 NG range", "17 OK -", "42 OK -"}));
    EXPECT_EQ(boardTexts().mid(kStartupReading.size()),
              (QStringList{"41", "16,2024,6,30,4,1", "17,1", "42", "1,6", "1,6"}));
    EXPECT_TRUE(shell.notices().empty());
    // One step for the answered "42" and one for each of the two SETUP records.
    ASSERT_EQ(shell.posted.size(), 3u);
    EXPECT_EQ(shell.posted[0].message, UM_IMPORT_STEP);
    EXPECT_EQ(shell.posted[1].message, UM_EXPORT_STEP);
    EXPECT_EQ(shell.posted[2].message, UM_EXPORT_STEP);
    EXPECT_EQ(ibStore.setup.state, CIbStore::kCommitted);
    EXPECT_FALSE(ibStore.setup.trackingAuto); // the terminal's tracking after the import
    // The refused "16" is missing here although the board received it.
    EXPECT_EQ(setCommands(), (QStringList{"41", "17,1", "42"}));
}

TEST_F(IBCtrlSimTest, ConsoleScriptsTheBoard)
{
    // Silences echoes until "board echo answer", unlike leaveEchoesUnanswered(2), which takes a
    // count.
    EXPECT_EQ(sim.control(QStringLiteral("board echo silent")), QStringLiteral("echoes unanswered"));
    start();
    ASSERT_TRUE(waitUntil([&] { return boardTexts() == QStringList{"0"} && idle(); }));
    timers.advance(CIBCtrl::kEchoMs);
    ASSERT_TRUE(waitUntil([&] { return boardTexts() == QStringList({"0", "0"}) && idle(); }));
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(timers.isRunning(DTMID_IBCTRL_ECHO));

    sim.control(QStringLiteral("board echo answer"));
    timers.advance(CIBCtrl::kEchoMs);
    // Two unanswered echoes plus the seven texts of the full reading.
    ASSERT_TRUE(waitUntil([&] { return boardTexts().size() == 2 + kStartupReading.size() && idle(); }));

    shell.importPageCurrent = true; // to see the extra text
    EXPECT_EQ(sim.control(QStringLiteral("board refuse 22 NG full")), QStringLiteral("command 22 refused"));
    ib->SetUser(7, QStringLiteral("ALICE"), QStringLiteral("1234"), 1, 6, true);
    ASSERT_TRUE(waitUntil([&] { return shell.importLines.contains(QStringLiteral("22 NG full")); }));

    sim.control(QStringLiteral("board accept all"));
    ib->SetUser(7, QStringLiteral("ALICE"), QStringLiteral("1234"), 1, 6, true);
    // The earlier refused SetUser left nothing in this list, so its first entry shows that the
    // second attempt was accepted.
    ASSERT_TRUE(waitUntil([&] { return !setCommands().isEmpty(); }));
    EXPECT_EQ(sim.control(QStringLiteral("board sets")), QStringLiteral("22,7,ALICE,1234,1,6,1"));
    EXPECT_TRUE(sim.control(QStringLiteral("board nonsense")).startsWith(QStringLiteral("board refuse")));
}

} // namespace
