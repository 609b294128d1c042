/*
 * Drives the whole upgrader window against a simulated terminal, SatSim's command link plus a
 * local FTP server, and checks the plan, the read-back of the versions, the history and the dry
 * run. The window tests retrieve the versions, press Upgrade and step through the timers by hand:
 * the pause after the uploads, the reset wait, then the verify retries. What happened is judged by
 * the command numbers SatSim received, by snapshots of the flash folder and by the boxes the test
 * dialogs wrote down. The dry run tests call RunDryRun on the same terminal without a window and
 * compare its text with the plan on the screen.
 */
#include "UpgraderAppFixture.h"
#include "app/DryRun.h"
#include "app/StatusLed.h"
#include "app/UpgradeFlow.h"
#include "app/VersionCheck.h"
#include "core/TimerIds.h"

#include <QAction>
#include <QDirIterator>
#include <QPushButton>

// What the upgrader does beyond the upload itself: the plan shown before
// anything is written, the versions read back after the reset, the history of
// upgrades, and the dry run.
namespace {

// The version file as it stands before an upgrade. One case below puts it back after the reset to
// play a terminal whose new version file did not take.
const QString kOldVersionFile = QStringLiteral("SYS, 12.01\r\nIB, 01.02\r\nADE, 03.04\r\nCM, 2.10.4\r\n");

class UpgradeChecksTest : public UpgraderAppFixture {
  protected:
    // Every file of the terminal's flash with its bytes.
    QMap<QString, QByteArray> flash() const
    {
        // The keys are paths relative to tffs0, such as bin/README, and two maps are equal when
        // the same keys hold the same bytes. The order in which the folder is walked therefore
        // does not matter when snapshots are compared.
        QMap<QString, QByteArray> files;
        const QString root = ftp->path(QStringLiteral("tffs0"));
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            files.insert(QDir(root).relativeFilePath(path), file.readAll());
        }
        return files;
    }
    // The list covers the whole test, start-up included. So {4, 4} reads as one version request
    // from the start and one from the press of Upgrade.
    QList<quint32> commands() { return sim.zing().received(); }

    // Upgrade, pause, reset: up to the read-back after the reset.
    void upgradeToTheReadBack()
    {
        // The upgrade goes on after the click has returned, so its progress is read from the
        // timers: the pause timer starts once the uploads are done. The helper returns void
        // because the ASSERT macros need that.
        control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
        ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_FIVE_SEC_DELAY); }, 30000))
            << status().toStdString() << " / " << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
        // The pause is ended by advancing the test's timers, not by waiting five real seconds. On
        // return the reset wait is still running, which gives a test the chance to change the
        // terminal before it is asked again.
        timers.advance(kFiveSecDelayMs);
        ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_RESET_WAIT); }));
    }
    QString successBox(const QString& verification) const
    {
        // The verification sentence comes last, behind a blank line. Tests that compare the whole
        // box thereby also prove that nothing else, such as a check disk remark, was added.
        return CUpgradeFlow::SuccessText() + CUpgradeFlow::SwUpdateText() + QStringLiteral("\r\n\r\n") + verification;
    }
    // Read afresh from the folder on each call, so it shows what was really written to disk and
    // works after the window is gone.
    QList<UpgradeRecord> history() const { return CUpgradeHistory(work.path()).Read(); }
};

TEST_F(UpgradeChecksTest, ThePlanIsShownAndLoggedBeforeAnythingGoesToTheTerminal)
{
    startAndRetrieve();
    // Taken after the retrieval, so the comparison below covers what the press of Upgrade did and
    // not what start-up did.
    const QMap<QString, QByteArray> before = flash();
    QList<quint32> commandsAtThePlan;
    QMap<QString, QByteArray> flashAtThePlan;
    // The callback runs inside the plan dialog, before its answer is returned. That is the one
    // moment at which it can be proved that neither the check disk nor a write has gone out yet.
    dialogs.onPlan = [&] {
        commandsAtThePlan = commands();
        flashAtThePlan = flash();
    };
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_FIVE_SEC_DELAY); }, 30000))
        << dialogs.texts().join(QStringLiteral(" | ")).toStdString();

    ASSERT_EQ(dialogs.plans.size(), 1u);
    // Asked after the operator's yes, before the check disk and the first FTP write.
    EXPECT_EQ(commandsAtThePlan, (QList<quint32>{4, 4}));
    EXPECT_EQ(flashAtThePlan, before);
    const QStringList& plan = dialogs.plans[0];
    // Each entry must match a whole plan line. The size is the sum of all five uploads: 250 + 130
    // + 99 bytes for the images, 22 for the new image.txt and 47 for the new version.txt, which
    // makes 548.
    for (const char* line : {
             "Upgrade plan for the terminal at 127.0.0.1",
             "SYS  12.01 -> 12.03: version.txt written",
             "CM   2.10.4 -> 2.10.5: upload skylan_2_10_5.bin (250 bytes)",
             "IB   01.02 -> 01.03: upload fib0103.glo (130 bytes)",
             "ADE  03.04 -> 03.05: upload ade0305.kro (99 bytes)",
             "Upload /tffs0/bin/skylan_2_10_5.bin (250 bytes)",
             "Delete /tffs0/bin/skylan_old.bin",
             "Delete /tffs0/bin/fib0102.glo",
             "Delete /tffs0/bin/ade0304.kro",
             "Keep /tffs0/bin/skylan_2_10_4.bin",
             "Keep /tffs0/bin/README",
             "Size: 548 bytes to upload to the terminal",
             // pyftpdlib's listing does not tell the free space.
             "Room on the flash: unknown (the terminal's listing does not give its free space)",
         })
        EXPECT_TRUE(plan.contains(QString::fromLatin1(line))) << line << "\n" << plan.join(u'\n').toStdString();
    // Each line of the plan is looked for, not just the ones listed above, so a line that is shown
    // but not logged fails here.
    const QStringList log = logTexts();
    for (const QString& line : plan)
        EXPECT_TRUE(log.contains(QStringLiteral("[ plan ] : ") + line)) << line.toStdString();
    // What the plan said is what happened.
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/bin/skylan_old.bin")));
    EXPECT_TRUE(ftp->exists(QStringLiteral("tffs0/bin/README")));
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/skylan_2_10_5.bin")), cmImage);
}

TEST_F(UpgradeChecksTest, CancellingThePlanWritesNothingAndLeavesTheWindowUsable)
{
    startAndRetrieve();
    const QMap<QString, QByteArray> before = flash();
    // One Cancel is queued. Once it is used up the dialog falls back to Upgrade, which the second
    // press at the end of this test relies on.
    dialogs.planAnswers = {false};
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.plans.empty(); }, 20000));
    // Work queued behind the cancelled plan gets its turn first; otherwise the checks that nothing
    // was sent could pass too early.
    settleEvents();

    EXPECT_EQ(commands(), (QList<quint32>{4, 4}));
    EXPECT_EQ(flash(), before);
    EXPECT_EQ(status(), QStringLiteral("Upgrade cancelled."));
    EXPECT_EQ(window->ledColor(), CStatusLed::Ok());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    EXPECT_FALSE(window->flow().IsOperationRunning());
    // Cancelling is the operator's own choice, so it is told in the status line and the log but
    // raises no box and leaves no history record.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(logTexts().contains(QStringLiteral("[ plan ] : Cancelled; nothing was written to the terminal.")));
    EXPECT_TRUE(history().isEmpty());
    EXPECT_FALSE(window->programEnded());

    // The operator may go on with the upgrade after all.
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_FIVE_SEC_DELAY); }, 30000));
    EXPECT_EQ(dialogs.plans.size(), 2u);
}

TEST_F(UpgradeChecksTest, AFlashThatCannotBeListedStopsBeforeTheCheckDisk)
{
    startAndRetrieve();
    // The terminal's FTP goes away between the retrieval and the plan.
    dialogs.onQuestion = [&] { ftp.reset(); };
    // The question comes after the upgrade's own retrieval has read its versions over FTP. Taking
    // the server away at that moment lets the retrieval succeed and makes the reading for the plan
    // the first thing to fail.
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.boxes.empty(); }, 20000));
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(dialogs.plans.empty());
    // Only the start and the end of the box are fixed; the reason between them comes from the
    // failed transfer.
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(
        QStringLiteral("The upgrade plan could not be read from the terminal:\r\nimage.txt: ")))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(dialogs.boxes[0].text.endsWith(QStringLiteral("\r\n\r\nNothing was written to the terminal.")));
    // The second 4 shows that the retrieval did take place. A 50 here would mean the check disk
    // ran without a plan.
    EXPECT_EQ(commands(), (QList<quint32>{4, 4}));
    EXPECT_EQ(window->ledColor(), CStatusLed::Failed());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(UpgradeChecksTest, AnUpgradeIsVerifiedWhenTheTerminalComesBackWithTheNewVersions)
{
    startAndRetrieve();
    upgradeToTheReadBack();
    // The terminal restarts slowly: its command link is closed for a while.
    sim.control(QStringLiteral("zing refuse"));
    timers.advance(kResetWaitMs);
    EXPECT_EQ(status(), QStringLiteral("Reset done. Reading the versions again..."));
    // It is asked again every few seconds and nothing is shown meanwhile.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // The ask after the reset wait is refused, and so are the two started by the first and
        // second pass. The link opens before the third advance, so the fourth ask is the one that
        // gets an answer.
        ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_VERIFY_RETRY); }, 5000)) << attempt;
        EXPECT_TRUE(dialogs.boxes.empty());
        EXPECT_FALSE(window->programEnded());
        if (attempt == 3)
            sim.control(QStringLiteral("zing listen"));
        timers.advance(kVerifyRetryMs);
    }
    ASSERT_TRUE(waitUntil([&] { return window->programEnded(); }, 20000));

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              successBox(QStringLiteral("Versions verified: SYS 12.03, CM 2.10.5, IB 01.03, ADE 03.05.")));
    EXPECT_EQ(commands().last(), 4u);
    EXPECT_TRUE(logTexts().contains(
        QStringLiteral("[ VERIFY ] : Versions verified: SYS 12.03, CM 2.10.5, IB 01.03, ADE 03.05.")));
    // The record keeps the versions from before the upgrade as the old ones, although the
    // read-back has by now given the terminal's new versions.
    const QList<UpgradeRecord> records = history();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].result, QStringLiteral("verified"));
    EXPECT_EQ(records[0].address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(records[0].oldVersions[kComponentCm], QStringLiteral("2.10.4"));
    EXPECT_EQ(records[0].newVersions[kComponentCm], QStringLiteral("2.10.5"));
    EXPECT_EQ(records[0].oldVersions[kComponentSys], QStringLiteral("12.01"));
    EXPECT_EQ(records[0].newVersions[kComponentAde], QStringLiteral("03.05"));
}

TEST_F(UpgradeChecksTest, TheBoxSaysWhichComponentDidNotComeUp)
{
    struct Case {
        const char* name;
        std::function<void()> afterReset;
        QString verification;
    };
    // The two cases show where each version comes from. The restored file also says CM 2.10.4, yet
    // CM is not reported there, because its version comes from the command link; SYS, IB and ADE
    // come from version.txt.
    const Case cases[] = {
        {"the old CM image still runs",
         [this] {
             sim.zing().setFlashDir(QString());
             sim.control(QStringLiteral("zing version V2.10.4 2024/05/17"));
         },
         QStringLiteral("Versions not verified: CM reports 2.10.4, expected 2.10.5.")},
        {"the version file is the old one",
         [this] { ftp->put(QStringLiteral("tffs0/version.txt"), kOldVersionFile.toLatin1()); },
         QStringLiteral("Versions not verified: SYS reports 12.01, expected 12.03; IB reports 01.02, expected "
                        "01.03; ADE reports 03.04, expected 03.05.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds share one fixture. The window, the boxes and the server are renewed and the
        // history file is removed, or the second round would find two records instead of one.
        window.reset();
        dialogs.boxes.clear();
        startFtp();
        QFile::remove(work.filePath(QString::fromLatin1(CUpgradeHistory::kFileName)));
        startAndRetrieve();
        upgradeToTheReadBack();
        // The change must come after the reset wait has begun and before it ends, so that the
        // upgrade itself runs normally and only the read-back sees the difference.
        c.afterReset();
        timers.advance(kResetWaitMs);
        ASSERT_TRUE(waitUntil([&] { return window->programEnded(); }, 20000));
        ASSERT_FALSE(dialogs.boxes.empty());
        EXPECT_EQ(dialogs.boxes.back().text, successBox(c.verification));
        const QList<UpgradeRecord> records = history();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].result, QStringLiteral("not verified"));
        EXPECT_EQ(records[0].detail, c.verification);
    }
}

TEST_F(UpgradeChecksTest, ATerminalThatDoesNotComeBackIsReportedNotVerified)
{
    startAndRetrieve();
    upgradeToTheReadBack();
    sim.control(QStringLiteral("zing refuse"));
    timers.advance(kResetWaitMs);
    // However long it takes, the wait has its limit.
    for (int waited = 0; waited < kVerifyLimitMs && !window->programEnded(); waited += kVerifyRetryMs) {
        waitUntil([&] { return timers.IsActive(TMR_VERIFY_RETRY); }, 2000);
        timers.advance(kVerifyRetryMs);
    }
    ASSERT_TRUE(waitUntil([&] { return window->programEnded(); }, 5000));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // Compared by its start because the reason given by the command link follows inside the
    // brackets.
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(
        successBox(QStringLiteral("Versions not verified: the terminal did not answer within 180 s after the reset "
                                  "(command link: "))))
        << dialogs.boxes[0].text.toStdString();
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].result, QStringLiteral("not verified"));
}

TEST_F(UpgradeChecksTest, ClosingTheWindowDuringTheReadBackIsRecordedAsInterrupted)
{
    startAndRetrieve();
    upgradeToTheReadBack();
    sim.control(QStringLiteral("zing refuse"));
    timers.advance(kResetWaitMs);
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_VERIFY_RETRY); }, 5000));
    // The reset has been sent but the new versions were never confirmed. The record must therefore
    // say interrupted, neither verified nor failed.
    window->close();
    settleEvents();
    // Nothing is left waiting for the terminal.
    EXPECT_FALSE(timers.IsActive(TMR_VERIFY_RETRY));
    EXPECT_FALSE(timers.IsActive(TMR_VERIFY_LIMIT));
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].result, QStringLiteral("interrupted"));
    for (const QString& text : dialogs.texts())
        EXPECT_FALSE(text.startsWith(QStringLiteral("Upload Successful"))) << text.toStdString();
}

TEST_F(UpgradeChecksTest, TheHistoryKeepsEveryUpgradeAndToolsShowsIt)
{
    // The first file to go up has 250 bytes, so a cut after 100 is certain to break the upload.
    startFtp(100); // the first upgrade's uploads are cut
    startAndRetrieve();
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.boxes.empty(); }, 30000));
    ASSERT_TRUE(waitIdle());
    settleEvents();
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].result, QStringLiteral("failed"));

    // The second run, in a new window, on a server that takes the files.
    window.reset();
    startFtp();
    dialogs.boxes.clear();
    startAndRetrieve();
    upgradeToTheReadBack();
    timers.advance(kResetWaitMs);
    ASSERT_TRUE(waitUntil([&] { return window->programEnded(); }, 20000));
    // Records are added at the end: index 0 is still the failed run and index 1 the new one. The
    // Tools list below has the same order.
    const QList<UpgradeRecord> records = history();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].result, QStringLiteral("verified"));

    window.reset();
    makeWindow();
    control<QAction>(QStringLiteral("cmdShowHistory"))->trigger();
    ASSERT_EQ(dialogs.histories.size(), 1u);
    ASSERT_EQ(dialogs.histories[0].size(), 2);
    EXPECT_TRUE(dialogs.histories[0][0].contains(QStringLiteral("127.0.0.1 (serial unknown)  failed")));
    EXPECT_TRUE(dialogs.histories[0][1].contains(QStringLiteral("verified")));
    EXPECT_TRUE(dialogs.histories[0][1].contains(QStringLiteral("CM 2.10.4 -> 2.10.5")));
}

// The switch takes no value, so --dry-run=yes is an error rather than a dry run, and it can be
// combined with -m.
TEST(DryRunOptionTest, ASwitchListedInTheHelp)
{
    EXPECT_FALSE(ParseUpgraderOptions({}).dryRun);
    const UpgraderOptions options = ParseUpgraderOptions({QStringLiteral("--dry-run"), QStringLiteral("-m")});
    EXPECT_TRUE(options.dryRun);
    EXPECT_TRUE(options.manualReset);
    EXPECT_EQ(options.action, CommandLineAction::Run);
    EXPECT_EQ(ParseUpgraderOptions({QStringLiteral("--dry-run=yes")}).action, CommandLineAction::Error);
    EXPECT_TRUE(HelpText(UpgraderCommandLine()).contains(QStringLiteral("  --dry-run ")));
}

// Adds the dry run to the same terminal and helpers, so its effect is measured with the same
// snapshots and command list as a real upgrade.
class DryRunTest : public UpgradeChecksTest {
  protected:
    int dryRun()
    {
        UpgraderOptions opts = options();
        opts.dryRun = true;
        // A text stream on a string appends to it, so text from an earlier run has to go first.
        // The strings are members to let the test read them after the run.
        output.clear();
        errors.clear();
        QTextStream out(&output);
        QTextStream err(&errors);
        return RunDryRun(opts, out, err);
    }
    QString output;
    QString errors;
};

TEST_F(DryRunTest, PrintsThePlanAndTouchesNothingOnTheTerminal)
{
    const QMap<QString, QByteArray> before = flash();
    ASSERT_EQ(dryRun(), 0) << errors.toStdString();
    const QStringList lines = output.split(u'\n');
    for (const char* line : {
             "Upgrade plan for the terminal at 127.0.0.1",
             "CM   2.10.4 -> 2.10.5: upload skylan_2_10_5.bin (250 bytes)",
             "Delete /tffs0/bin/skylan_old.bin",
             "Keep /tffs0/bin/README",
             "Size: 548 bytes to upload to the terminal",
             "Room on the flash: unknown (the terminal's listing does not give its free space)",
             "Dry run: nothing was written to the terminal.",
         })
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << output.toStdString();
    // Only the version request: no check disk, no reset; the flash as it was.
    EXPECT_EQ(commands(), QList<quint32>{4});
    EXPECT_EQ(flash(), before);
    EXPECT_EQ(iniValue(QStringLiteral("NETWORK/IP")), QStringLiteral("127.0.0.1"));

    // The screen shows the same plan.
    startAndRetrieve();
    // Cancel keeps the flash unchanged. The two plans are compared as whole texts, with the dry
    // run's closing line added to the one from the screen.
    dialogs.planAnswers = {false};
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.plans.empty(); }, 20000));
    EXPECT_EQ(dialogs.plans[0].join(u'\n') + QStringLiteral("\nDry run: nothing was written to the terminal.\n"),
              output);
}

TEST_F(DryRunTest, ATerminalThatCannotBeReadEndsWithExitCodeOne)
{
    ftp.reset();
    EXPECT_EQ(dryRun(), 1);
    // The plan goes to the output and problems go to the error stream, so a failed run leaves the
    // output empty instead of half a plan.
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    // The command link answers; only the FTP server is gone.
    EXPECT_TRUE(errors.contains(QStringLiteral("Cannot connect to the terminal's FTP server"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("SatUpgrader --dry-run: the terminal could not be read")))
        << errors.toStdString();
    EXPECT_EQ(commands(), QList<quint32>{4});
}

} // namespace
