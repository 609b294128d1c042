/*
 * Runs the complete upgrader window against SatSim and a local FTP server, from the start dialog
 * to the closing of the window. A run retrieves the versions, retrieves them again when Upgrade is
 * pressed, asks the operator, checks the disk, uploads, pauses, resets the terminal and reads the
 * versions back. The tests break this chain at one link at a time and check the boxes, the lamp,
 * the files on the flash and the commands sent. Timers are advanced by the test, so the order of
 * advancing and waiting is part of each case. The OIU tests add a second unit with its own FTP
 * folder and remote login.
 */
#include "app/UpgradeFlow.h"
#include "UpgraderAppFixture.h"
#include "app/StatusLed.h"
#include "core/TimerIds.h"
#include "link/ZingLink.h"

#include "oiu/OiuUnit.h"
#include <QAction>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

// The whole upgrader, from the start dialog to the end of the program.
namespace {

const QString kTitle = QStringLiteral("Skylan Darudiza");
// Shared by several tests as the sign that the upgrade got past its retrieval. A test that expects
// an earlier stop checks that no question was asked.
const QString kProceed = QStringLiteral("Do you want to proceed with the upload?");

// Built from the same network advice the program uses, so a change of that advice does not have to
// be repeated here.
QString CannotConnectText()
{
    return QStringLiteral("Cannot connect to terminal.\r\n\r\n") + CZingLink::CheckNetworkText();
}

class UpgradeFlowTest : public UpgraderAppFixture {
  protected:
    // Presses Upgrade and waits until the uploads are done and the pause
    // before the reset runs.
    void upgradeToThePause()
    {
        // The pause timer starts after the last upload, so waiting for it covers the retrieval,
        // the question, the plan, the check disk and the transfers. If a box stopped the upgrade
        // instead, the failure message shows its text.
        control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
        ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_FIVE_SEC_DELAY); }, 30000))
            << status().toStdString() << " / " << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    }
    // Command numbers in order of arrival. In these tests 4 asks for the version, 50 is the check
    // disk and 13 the reset.
    QList<quint32> commands() { return sim.zing().received(); }
    // Nothing is on its way to the terminal's command link: a probe posted
    // behind every event has run, no connect is in progress and no reply
    // awaited, and SatSim has read every command that went out. A command
    // opens a connection of its own; a connection the upgrader keeps open
    // after its reply carried nothing more, one it closed SatSim has read to
    // its end once it has let it go, and the reset, which no reply follows,
    // leaves the connection to SatSim's restart to close.
    ::testing::AssertionResult commandLinkQuiet()
    {
        // Needed wherever a test claims that a command was not sent: without it, a command still
        // on its way would be missed and the check would pass by luck.
        const auto quiet = [&] {
            if (timers.IsActive(TMR_CONNECT) || timers.IsActive(TMR_RESPONSE))
                return false;
            // With one answered request and its connection kept open, SatSim counts one client and
            // the link is quiet. Two clients mean an older connection is still being read, and
            // after a reset the link has to close before it counts as quiet.
            if (window->flow().zing().IsConnected())
                return window->flow().state().zingCommand != UpgraderState::kCommandReset &&
                       sim.zing().clientCount() == 1;
            // The upgrader has let go of its connection, but SatSim may not have read it to the
            // end yet. It is quiet only once SatSim counts no client either.
            return sim.zing().clientCount() == 0;
        };
        if (probeThrough([] {}, quiet))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the command link is still busy; SatSim got " << sim.zing().received().size() << " command(s)";
    }
};

TEST_F(UpgradeFlowTest, StartUpRetrievesTheVersionsAndTurnsTheLampGreen)
{
    // Creating the window makes no contact with the terminal, so the unknown version and the idle
    // lamp can be seen before Startup.
    makeWindow();
    EXPECT_EQ(text(QStringLiteral("txtCurrentSoftwareVersion0")), QStringLiteral("Unknown"));
    EXPECT_EQ(window->ledColor(), CStatusLed::Idle());
    ASSERT_TRUE(window->Startup());
    EXPECT_EQ(dialogs.startDialogs, 1);
    // Startup returns while the retrieval is still under way. The busy state and the disabled
    // button have to be checked here, before waitIdle lets it finish.
    EXPECT_TRUE(window->busy());
    EXPECT_EQ(status(), QStringLiteral("Trying to retrieve system version..."));
    EXPECT_FALSE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    ASSERT_TRUE(waitIdle());

    // One command is enough: the CM version comes with its reply, the other versions from
    // version.txt over FTP.
    EXPECT_EQ(commands(), QList<quint32>{4});
    EXPECT_EQ(text(QStringLiteral("txtNewSoftwareVersion0")), QStringLiteral("12.03"));
    EXPECT_EQ(text(QStringLiteral("txtCurrentSoftwareVersion0")), QStringLiteral("12.01"));
    const ComponentVersions& versions = window->flow().versions();
    EXPECT_EQ(versions.current[kComponentCm], QStringLiteral("2.10.4"));
    EXPECT_EQ(versions.current[kComponentIb], QStringLiteral("01.02"));
    EXPECT_EQ(versions.current[kComponentAde], QStringLiteral("03.04"));
    EXPECT_EQ(versions.newVersion[kComponentCm], QStringLiteral("2.10.5"));
    EXPECT_EQ(window->ledColor(), CStatusLed::Ok());
    EXPECT_TRUE(window->flow().state().lastResultOk);
    EXPECT_EQ(status(), QStringLiteral("System version was retrieved!"));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    // Only a terminal in its boot loader lets its settings be deleted.
    EXPECT_FALSE(control<QAction>(QStringLiteral("cmdDeleteModemSetting"))->isEnabled());
    EXPECT_TRUE(control<QAction>(QStringLiteral("cmdGetSoftwareVersion"))->isEnabled());
    EXPECT_EQ(iniValue(QStringLiteral("NETWORK/IP")), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(window->programEnded());
}

TEST_F(UpgradeFlowTest, UpgradeUploadsTheNewFilesResetsTheTerminalAndEnds)
{
    startAndRetrieve();
    // The spy has to be in place before the press of Upgrade, because the bar moves on to other
    // values during the run and its final value says nothing about the CM upload.
    QSignalSpy progress(control<QProgressBar>(QStringLiteral("ProgressBar")), &QProgressBar::valueChanged);
    upgradeToThePause();

    // Asked once for the whole upgrade, although several files are replaced.
    EXPECT_EQ(dialogs.questions, QStringList{kProceed});
    // Retrieval again, then check disk.
    EXPECT_EQ(commands(), (QList<quint32>{4, 4, 50}));
    // The files are compared byte by byte with the package. image.txt must name the new image, and
    // version.txt lists the new versions with CM as its last line.
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/skylan_2_10_5.bin")), cmImage);
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/fib0103.glo")), ibImage);
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/ade0305.kro")), adeImage);
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/image.txt")), QByteArray("/bin/skylan_2_10_5.bin"));
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/version.txt")),
              QByteArray("SYS, 12.03\r\nIB, 01.03\r\nADE, 03.05\r\nCM, 2.10.5\r\n"));
    // The old IB and ADE files and every CM image but the running one are gone.
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/bin/fib0102.glo")));
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/bin/ade0304.kro")));
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/bin/skylan_old.bin")));
    EXPECT_TRUE(ftp->exists(QStringLiteral("tffs0/bin/skylan_2_10_4.bin")));
    EXPECT_TRUE(ftp->exists(QStringLiteral("tffs0/bin/README")));
    bool cmProgressShown = false;
    // The bar counts bytes, so a completed CM upload shows as a value equal to the size of the
    // image. It may be followed by others, which is why every recorded value is looked at.
    for (const QList<QVariant>& args : progress)
        cmProgressShown = cmProgressShown || args.at(0).toInt() == cmImage.size();
    EXPECT_TRUE(cmProgressShown);
    EXPECT_EQ(status(), QStringLiteral("Successfully uploaded! Wait..."));

    // Up to here the reset has not been sent. Both conditions are awaited because the command's
    // arrival at SatSim and the start of the wait are separate events.
    timers.advance(kFiveSecDelayMs);
    ASSERT_TRUE(waitUntil([&] { return commands().contains(13) && timers.IsActive(TMR_RESET_WAIT); }));
    EXPECT_EQ(status(), QStringLiteral("Resetting terminal..."));
    EXPECT_FALSE(window->programEnded());
    // Ends the reset wait. The program is not over yet: the success box is held back until the
    // versions have been read again.
    timers.advance(kResetWaitMs);

    // The terminal is asked again once it is back; the box says what it runs.
    EXPECT_EQ(status(), QStringLiteral("Reset done. Reading the versions again..."));
    ASSERT_TRUE(waitUntil([&] { return window->programEnded(); }, 20000));
    // The full sequence of an undisturbed upgrade: version at start-up, version on pressing
    // Upgrade, check disk, reset, and the version request of the read-back.
    EXPECT_EQ(commands(), (QList<quint32>{4, 4, 50, 13, 4}));
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().text,
              QStringLiteral("Upload Successful, exiting Skylan Darudiza. \r\n\r\nHandset indicates \"SW UPDATE\" "
                             "during updating.\r\nPlease wait and not power-off terminal during indicating \"SW "
                             "UPDATE\".\r\nWhen upgrading is completed, terminal is rebooted automatically.\r\nThe new "
                             "versions can be checked from Handset menu \r\n<1>Status-<5>Unit Info-<2>Mainte No."
                             "\r\n\r\nVersions verified: SYS 12.03, CM 2.10.5, IB 01.03, ADE 03.05."));
    EXPECT_EQ(text(QStringLiteral("txtCurrentSoftwareVersion0")), QStringLiteral("12.03"));
    EXPECT_EQ(dialogs.boxes.back().icon, MessageIcon::Information);
    EXPECT_EQ(dialogs.boxes.back().title, kTitle);
    // One box in the whole run, so no warning came up on the way to the success message.
    EXPECT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(window->programEnded());
    // The end of the program is noted before the window has necessarily disappeared, so its
    // closing is waited for.
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }));

    const QStringList log = logTexts();
    // The log must name each of these steps, which makes it usable for following an upgrade
    // afterwards.
    for (const char* procedure : {"StartUploading", "CheckDisk", "PutNewFilesToEet", "PutSkylanBinToEet", "PutGloToEet",
                                  "PutKroToEet", "createAndSendImageFile", "createAndSendVersionFile", "ResetEET"})
        EXPECT_TRUE(log.contains(QStringLiteral("[ function call ] : Calling %1()").arg(QLatin1String(procedure))))
            << procedure;
    EXPECT_TRUE(log.contains(QStringLiteral("[ function call ] : Update CM from 2.10.4 to 2.10.5")));
    EXPECT_TRUE(log.contains(QStringLiteral("[ RESET ] : Reset done.")));
}

TEST_F(UpgradeFlowTest, ManualResetAsksForAPowerCycleAndLeavesTheTerminalRunning)
{
    UpgraderOptions opts = options();
    opts.manualReset = true;
    makeWindow(opts);
    ASSERT_TRUE(window->Startup());
    ASSERT_TRUE(waitIdle());
    upgradeToThePause();
    // With a manual reset the end of the pause leads straight to the box, without a reset wait to
    // step through. The box carries no verification, since the terminal has not been restarted yet
    // and there is nothing new to read.
    timers.advance(kFiveSecDelayMs);

    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().text, CUpgradeFlow::SuccessText() +
                                             QStringLiteral("Please turn OFF/ON the terminal.") +
                                             QStringLiteral("\r\n") + CUpgradeFlow::SwUpdateText());
    EXPECT_EQ(dialogs.boxes.back().icon, MessageIcon::Information);
    EXPECT_TRUE(window->programEnded());
    // The missing 13 means something only after the link has gone quiet; checked at once, a reset
    // still on its way would go unnoticed.
    ASSERT_TRUE(commandLinkQuiet());
    EXPECT_FALSE(commands().contains(13));
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/skylan_2_10_5.bin")), cmImage);
}

TEST_F(UpgradeFlowTest, AnsweringNoRereadsThePackageAndLeavesTheTerminalAlone)
{
    startAndRetrieve();
    // A queued No replaces the default Yes for the one question of this test.
    dialogs.answers = {false};
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.questions.isEmpty(); }, 20000));
    ASSERT_TRUE(commandLinkQuiet());

    // The second retrieval precedes the question, so it takes place even when the answer is No.
    // The check disk comes after the answer and must be missing.
    EXPECT_EQ(commands(), (QList<quint32>{4, 4}));
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/bin/skylan_2_10_5.bin")));
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/version.txt")),
              QByteArray("SYS, 12.01\r\nIB, 01.02\r\nADE, 03.04\r\nCM, 2.10.4\r\n"));
    // The count covers the whole run, start-up included, so it also fails if the package is read
    // more often than that.
    EXPECT_EQ(logTexts().count(QStringLiteral("[ function call ] : Calling ReadFileVersions()")), 2);
    EXPECT_EQ(text(QStringLiteral("txtNewSoftwareVersion0")), QStringLiteral("12.03"));
    EXPECT_FALSE(window->flow().IsOperationRunning());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    EXPECT_FALSE(window->programEnded());
}

TEST_F(UpgradeFlowTest, CompletingTheUpgradeLaterEndsBeforeAnyConnection)
{
    dialogs.exitAtStart = true;
    makeWindow();
    // False tells the caller that there is nothing to run. The program has ended without being
    // connected even once, as the client count and the log confirm.
    EXPECT_FALSE(window->Startup());
    ASSERT_TRUE(commandLinkQuiet());
    EXPECT_TRUE(window->programEnded());
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_EQ(sim.zing().clientCount(), 0);
    EXPECT_FALSE(logTexts().contains(QStringLiteral("[ function call ] : Calling GetCurrentSoftwareVersion()")));
}

TEST_F(UpgradeFlowTest, SilentTerminalAfterTheFallbackGivesTheCheckNetworkBoxAndARedLamp)
{
    sim.control(QStringLiteral("zing refuse"));
    makeWindow();
    ASSERT_TRUE(window->Startup());
    // The first connect and then the one to the fallback address time out.
    timers.advance(kConnectMs);
    // Each connect has its own timeout: the first advance ends the one to the configured address
    // and starts the fallback, the second ends the fallback. Only then may the box appear, and
    // only one.
    timers.advance(kConnectMs);
    ASSERT_TRUE(waitIdle());

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, CannotConnectText());
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(dialogs.boxes[0].title, kTitle);
    EXPECT_EQ(status(), QStringLiteral("Connection failed."));
    EXPECT_EQ(window->ledColor(), CStatusLed::Failed());
    EXPECT_EQ(text(QStringLiteral("txtCurrentSoftwareVersion0")), QStringLiteral("Unknown"));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());

    // Upgrade on a terminal that still does not answer stops on the red lamp.
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    timers.advance(kConnectMs);
    timers.advance(kConnectMs);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(commandLinkQuiet());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_FALSE(window->programEnded());
}

TEST_F(UpgradeFlowTest, FtpServerGoneStopsTheUpgradeBeforeAnyCommandOfIts)
{
    startAndRetrieve();
    // Only the file server goes; SatSim still answers. That gives the second 4 in the command list
    // and a box that speaks of FTP instead of the general network advice.
    ftp.reset();
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.boxes.empty(); }, 20000));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(commandLinkQuiet());

    // The command link answered: the box names FTP.
    EXPECT_EQ(dialogs.boxes[0].text, CInetFtp::FtpCannotConnectText());
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("FTP server")));
    EXPECT_EQ(status(), QStringLiteral("Connection failed."));
    EXPECT_EQ(window->ledColor(), CStatusLed::Failed());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // The upgrade's retrieval reached the command link, then failed on the files. No check disk
    // follows it.
    EXPECT_EQ(commands(), (QList<quint32>{4, 4}));
    EXPECT_FALSE(window->programEnded());
}

TEST_F(UpgradeFlowTest, UploadCutByTheServerEndsInTheFailureBoxesWithoutAReset)
{
    startFtp(100); // every upload's data connection is reset after 100 bytes
    startAndRetrieve();
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    const QString upgradeFailed = QStringLiteral("Upgrade failed.  Click OK and close the upgrader.  Check connection "
                                                 "before retrying upgrade.  Darudiza FTP state = 5");
    // This text is waited for rather than just some box, because the upload failure is reported
    // first and the upgrade failure after it.
    ASSERT_TRUE(waitUntil([&] { return dialogs.texts().contains(upgradeFailed); }, 30000))
        << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(commandLinkQuiet());

    EXPECT_EQ(dialogs.boxes.front().text,
              QStringLiteral("Upload file failed.\r\n\r\n") + CZingLink::CheckNetworkText());
    EXPECT_EQ(window->ledColor(), CStatusLed::Failed());
    EXPECT_FALSE(timers.IsActive(TMR_FIVE_SEC_DELAY));
    // The CM image goes up first, so its failure must stop the files behind it. image.txt still
    // names the old image, which leaves the terminal with an entry that matches a complete file.
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/bin/fib0103.glo")));
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/image.txt")), QByteArray("/bin/skylan_2_10_4.bin"));
    // A reset after a broken upload would restart the terminal on an unfinished set of files, so
    // neither the pause timer nor a 13 may be seen.
    EXPECT_FALSE(commands().contains(13));
    EXPECT_FALSE(window->programEnded());
}

TEST_F(UpgradeFlowTest, VersionFileThatCannotBeWrittenEndsInTheFailureBoxesWithoutAReset)
{
    // A folder in its place: the local version file cannot be written.
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("version_new.txt")));
    startAndRetrieve();
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            return dialogs.texts().contains(QStringLiteral("Upload file failed.\r\n\r\n") +
                                            CZingLink::CheckNetworkText());
        },
        30000))
        << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(commandLinkQuiet());

    EXPECT_EQ(window->ledColor(), CStatusLed::Failed());
    // After the failure the window must be free again, and the version file on the terminal must
    // still be the old one.
    EXPECT_FALSE(window->busy());
    EXPECT_FALSE(timers.IsActive(TMR_FIVE_SEC_DELAY));
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/version.txt")),
              QByteArray("SYS, 12.01\r\nIB, 01.02\r\nADE, 03.04\r\nCM, 2.10.4\r\n"));
    EXPECT_FALSE(commands().contains(13));
    EXPECT_FALSE(window->programEnded());
    for (const QString& text : dialogs.texts())
        EXPECT_FALSE(text.startsWith(QStringLiteral("Upload Successful"))) << text.toStdString();
}

TEST_F(UpgradeFlowTest, PackageForTheOtherModelIsRefusedAndTheProgramEnds)
{
    // The terminal reports SYS 02.01 while the package is 12.03. The number before the point tells
    // the models apart, so the package is refused during the first retrieval, before Upgrade can
    // be pressed.
    ftp->put(QStringLiteral("tffs0/version.txt"), "SYS, 02.01\r\nIB, 01.02\r\nADE, 03.04\r\n");
    makeWindow();
    ASSERT_TRUE(window->Startup());
    ASSERT_TRUE(waitUntil([&] { return window->programEnded(); }, 20000));

    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("This upgrader must be used for MERA-L1.\r\nPlease download the "
                                                    "upgrader for MERA-S1."));
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Critical);
    EXPECT_FALSE(window->busy());
}

TEST_F(UpgradeFlowTest, BootromTerminalTurnsTheLampOrangeAndDeletesItsModemSettings)
{
    sim.control(QStringLiteral("zing bootrom on"));
    // The four settings files and the update log are put there to tell the two delete commands
    // apart: each must remove its own files and leave the others.
    for (const char* name : {"config.chk", "config_bk.txt", "config_bk.chk", "config.txt"})
        ftp->put(QStringLiteral("tffs0/") + QLatin1String(name), "setting");
    ftp->put(QStringLiteral("tffs0/sw_rel.txt"), "log");
    startAndRetrieve();

    EXPECT_EQ(window->ledColor(), CStatusLed::Bootrom());
    // A BOOTROM reply is not kept as the terminal's address.
    auto* deleteSettings = control<QAction>(QStringLiteral("cmdDeleteModemSetting"));
    auto* deleteLog = control<QAction>(QStringLiteral("cmdDeleteUpdateLog"));
    ASSERT_TRUE(deleteSettings->isEnabled());
    ASSERT_TRUE(deleteLog->isEnabled());
    // The deletion is complete when trigger returns, so the files can be checked without waiting.
    deleteSettings->trigger();
    for (const char* name : {"config.chk", "config_bk.txt", "config_bk.chk", "config.txt"})
        EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/") + QLatin1String(name))) << name;
    EXPECT_TRUE(ftp->exists(QStringLiteral("tffs0/sw_rel.txt")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Delete Successful. "));
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Information);

    deleteLog->trigger();
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/sw_rel.txt")));
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    // Nothing left to delete: no success is claimed.
    deleteLog->trigger();
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST_F(UpgradeFlowTest, ToolsShowTheMaintenanceNumbersAndTheAboutBox)
{
    startAndRetrieve();
    control<QAction>(QStringLiteral("cmdDispMaintenanceNo"))->trigger();
    ASSERT_EQ(dialogs.mainteNo.size(), 1u);
    const MainteNoModel& model = dialogs.mainteNo[0];
    // Row 0 holds the CM versions and row 2 the ADE version, as the values 2.10.5 and 03.04 show.
    // The dialog gets the finished model, so no text has to be read from a screen.
    ASSERT_EQ(model.rows.size(), 3u);
    EXPECT_EQ(model.rows[0].newVersion, QStringLiteral("2.10.5"));
    EXPECT_EQ(model.rows[0].currentVersion, QStringLiteral("2.10.4"));
    EXPECT_EQ(model.rows[2].currentVersion, QStringLiteral("03.04"));

    control<QAction>(QStringLiteral("mnuHelpAbout"))->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    // Only the fixed start and the word before the version number are compared, so a new program
    // version does not break the test.
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QStringLiteral("Skylan Darudiza\r\nfor SKYLAN Terminals\r\n")));
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("\r\n\r\nVersion ")));
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Information);
}

TEST_F(UpgradeFlowTest, WindowHasTheCaptionMenusAndAcceleratorsOfTheProgram)
{
    makeWindow();
    EXPECT_EQ(window->windowTitle(), kTitle);
    // The two hint flags are looked at directly, since the offscreen platform draws no title bar
    // with buttons.
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // It grows from its designed size; the status line spans it.
    EXPECT_LT(window->minimumSize().width(), window->maximumSize().width());
    auto* upgrade = control<QPushButton>(QStringLiteral("cmdUpgrade"));
    EXPECT_EQ(upgrade->text(), QStringLiteral("&Upgrade"));
    EXPECT_EQ(upgrade->toolTip(), QStringLiteral("Upgrade software"));
    // Object names paired with their labels. The ampersand marks the accelerator key, so moving it
    // is a change this test notices.
    const QList<std::pair<QString, QString>> actions = {
        {QStringLiteral("mnuFileExit"), QStringLiteral("&Exit")},
        {QStringLiteral("cmdGetSoftwareVersion"), QStringLiteral("&Get System Version")},
        {QStringLiteral("cmdDispMaintenanceNo"), QStringLiteral("&Display Maintenance No.")},
        {QStringLiteral("cmdDeleteModemSetting"), QStringLiteral("&Delete Modem Setting")},
        {QStringLiteral("cmdDeleteUpdateLog"), QStringLiteral("&Delete Update Log")},
        {QStringLiteral("mnuHelpAbout"), QStringLiteral("&About Darudiza...")},
    };
    for (const auto& [name, label] : actions) {
        const auto* action = control<QAction>(name);
        // The pointer is checked with ASSERT, because a missing action would otherwise be
        // dereferenced on the next line.
        ASSERT_NE(action, nullptr) << name.toStdString();
        EXPECT_EQ(action->text(), label);
    }
    // Only the system version is on show; the OIU address waits in the same place.
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtCurrentSoftwareVersion0"))->isVisible());
    EXPECT_FALSE(control<QLineEdit>(QStringLiteral("txtCurrentSoftwareVersion1"))->isVisible());
    EXPECT_FALSE(control<QLineEdit>(QStringLiteral("txtIPAddressOIU"))->isVisible());
    // The two address fields lie on top of each other, so only one of them may be visible at a
    // time. The OIU tests check the switch between them.
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtIPAddressOIU"))->geometry(),
              control<QLineEdit>(QStringLiteral("txtIPAddress"))->geometry());
    EXPECT_EQ(text(QStringLiteral("txtIPAddressOIU")), QStringLiteral("127.0.0.1"));
}

} // namespace

// A MERA-L1 package with an OIU file: the OIU is asked for its version, its
// package is replaced during the upgrade and it is restarted over its remote
// login after the terminal's reset. The OIU's FTP service is the same
// pyftpdlib server (its /home), its remote login a listener of the test.
class UpgradeFlowOiuTest : public UpgradeFlowTest {
  protected:
    void SetUp() override
    {
        // The base comes first because it provides the folder, the settings and the FTP server
        // used below. The new package belongs in the 12.03 folder, and image.txt under home names
        // the installed one, from which the version 01.02 is read.
        UpgradeFlowTest::SetUp();
        writeLocal(QStringLiteral("12.03/RE500_OIU_app-01.03.tar.gz"), oiuPackage);
        ftp->put(QStringLiteral("home/image.txt"), "RE500_OIU_app-01.02.tar.gz");
        ftp->put(QStringLiteral("home/RE500_OIU_app-01.02.tar.gz"), "old oiu");
        // The test server knows one account: the OIU's is set to it in the settings file.
        QSettings ini(work.filePath(QStringLiteral("SatUpgrader.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ACCOUNT/OIU_USER"), QStringLiteral("marolink"));
        ini.setValue(QStringLiteral("ACCOUNT/OIU_PASSWORD"), QStringLiteral("quietfern"));
        // The window is created later and takes the account from the file, so the values must have
        // reached the disk by then.
        ini.sync();
        // Port 0 lets the system choose a free port, which oiuOptions then passes on. The socket
        // handed out by the server stays the server's child, so the test does not delete it.
        ASSERT_TRUE(telnet.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&telnet, &QTcpServer::newConnection, [this] { oiuSession = telnet.nextPendingConnection(); });
    }
    UpgraderOptions oiuOptions()
    {
        UpgraderOptions opts = options();
        // The port is known only after SetUp has started the listener, so the options are built in
        // the test and not stored in the fixture.
        opts.oiuPort = telnet.serverPort();
        opts.oiuFtpPort = ftp->port();
        return opts;
    }

    const QByteArray oiuPackage = Pattern(180, 'z');
    QTcpServer telnet;
    // Null until the upgrader opens the remote login. A test has to wait for it before it writes a
    // prompt.
    QTcpSocket* oiuSession = nullptr;
};

TEST_F(UpgradeFlowOiuTest, OiuIsReadReplacedAndRestartedAfterTheTerminal)
{
    makeWindow(oiuOptions());
    ASSERT_TRUE(window->Startup());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(window->flow().versions().current[kComponentOiu], QStringLiteral("01.02"));
    // The installed 01.02 differs from the packaged 01.03, so the replacement is noted for the
    // upgrade and not carried out during the retrieval.
    EXPECT_TRUE(window->flow().state().oiuUpdatePending);
    EXPECT_EQ(window->ledColor(), CStatusLed::Ok());
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtIPAddress"))->isVisible());
    EXPECT_EQ(iniValue(QStringLiteral("NETWORK/OIU_IP")), QStringLiteral("127.0.0.1"));

    upgradeToThePause();
    // The OIU's package is exchanged together with the terminal's files, before the pause: the new
    // one is there, the old one is gone and image.txt names the new one. Its restart comes much
    // later.
    EXPECT_EQ(ftp->get(QStringLiteral("home/RE500_OIU_app-01.03.tar.gz")), oiuPackage);
    EXPECT_FALSE(ftp->exists(QStringLiteral("home/RE500_OIU_app-01.02.tar.gz")));
    EXPECT_EQ(ftp->get(QStringLiteral("home/image.txt")), QByteArray("RE500_OIU_app-01.03.tar.gz"));
    EXPECT_EQ(dialogs.questions, QStringList{kProceed});

    timers.advance(kFiveSecDelayMs);
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_RESET_WAIT); }));
    timers.advance(kResetWaitMs);
    // Both the connection and the status are awaited, because the login dialogue may only be
    // prompted once the upgrader has reached the OIU's restart.
    ASSERT_TRUE(waitUntil([&] { return oiuSession && status() == QStringLiteral("Resetting OIU..."); }));
    // The login dialogue goes one step per arrival: prompt until it is over.
    QByteArray heard;
    // Twelve prompts are an upper limit that keeps a stuck dialogue from running for ever. The
    // loop normally ends with the program.
    for (int prompt = 0; prompt < 12 && !window->programEnded(); ++prompt) {
        oiuSession->write("> ");
        // The prompt is still in the socket's buffer here, as no events have run since the write.
        // The step read is therefore the one before the prompt, and a change from it means the
        // prompt was taken.
        const int step = window->oiu().telnetStep();
        waitUntil([&] { return window->oiu().telnetStep() != step || window->programEnded(); }, 2000);
        heard += oiuSession->readAll();
    }
    // The last line may arrive after the program has ended, so it gets a short extra wait. If it
    // was already collected, the wait simply runs out.
    waitUntil([&] { return oiuSession->bytesAvailable() > 0; }, 200);
    heard += oiuSession->readAll();
    EXPECT_TRUE(window->programEnded());
    EXPECT_TRUE(heard.contains("marolink\r\n"));
    // The terminal was read back before the OIU's restart.
    EXPECT_EQ(commands(), (QList<quint32>{4, 4, 50, 13, 4}));
    EXPECT_TRUE(heard.contains("quietfern\r\n"));
    EXPECT_TRUE(heard.contains("reboot\r\n"));
    ASSERT_FALSE(dialogs.boxes.empty());
    // The OIU's version is named but marked as not read back: the box is shown when the restart
    // has just been ordered.
    EXPECT_EQ(dialogs.boxes.back().text,
              CUpgradeFlow::SuccessText() + CUpgradeFlow::SwUpdateText() +
                  QStringLiteral("\r\n\r\nVersions verified: SYS 12.03, CM 2.10.5, IB 01.03, ADE 03.05. OIU 01.03 "
                                 "is not read back: the OIU restarts after the terminal."));
}

TEST_F(UpgradeFlowOiuTest, AnOiuTheOperatorSaysIsNotThereIsForgotten)
{
    telnet.close(); // nobody answers on the OIU's remote login
    makeWindow(oiuOptions());
    ASSERT_TRUE(window->Startup());
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_CONNECT_OIU); }, 20000));
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtIPAddressOIU"))->isVisible());
    // The No answers the question about the OIU, the Yes the later question about the upload. The
    // order of the queue must match the order of the questions.
    dialogs.answers = {false, true};
    timers.advance(kConnectOiuMs);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Is your terminal connected with MERA-L1 OIU?")});
    EXPECT_EQ(window->ledColor(), CStatusLed::Ok());
    // The No is remembered in the flow's state, and the field goes back from the OIU's address to
    // the terminal's.
    EXPECT_FALSE(window->flow().state().oiuExpected);
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtIPAddress"))->isVisible());

    // The upgrade's own retrieval does not ask again and goes on to the upload question.
    upgradeToThePause();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.questions.back(), kProceed);
    // Without an OIU its package must not be sent, even though the package folder contains one.
    EXPECT_FALSE(ftp->exists(QStringLiteral("home/RE500_OIU_app-01.03.tar.gz")));
}

namespace {

// Compares the first word of each line without regard to case, so the wanted verbs must be given
// in capitals. The whole lines are returned in their original order, which lets a test check paths
// and sequence too.
QStringList verbs(const QStringList& commands, const QStringList& wanted)
{
    QStringList picked;
    for (const QString& line : commands)
        if (wanted.contains(line.section(u' ', 0, 0).toUpper()))
            picked << line;
    return picked;
}

TEST_F(UpgradeFlowTest, WrongFtpAccountLeavesTheWindowUsable)
{
    // The account is a setting of SatUpgrader.ini.
    QSettings ini(work.filePath(QStringLiteral("SatUpgrader.ini")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("ACCOUNT/FTP_PASSWORD"), QStringLiteral("not-the-password"));
    // Written out before the window exists, since the window reads the account from this file.
    ini.sync();
    startAndRetrieve();
    ASSERT_TRUE(commandLinkQuiet()); // no second box on its way

    // Exactly one box: a refused login must not be followed by a second message about the failed
    // retrieval.
    ASSERT_EQ(dialogs.texts(), QStringList{QStringLiteral("Incorrect Username or Password!")});
    EXPECT_EQ(status(), QString());
    for (const char* name : {"cmdGetSoftwareVersion", "mnuFileExit", "cmdDispMaintenanceNo"})
        EXPECT_TRUE(control<QAction>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(QStringLiteral("txtIPAddress"))->isEnabled());
    EXPECT_FALSE(window->busy());

    // The operator can try again at once.
    control<QAction>(QStringLiteral("cmdGetSoftwareVersion"))->trigger();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(commandLinkQuiet());
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    // Two version requests, one per try. The command link answered each time and just the FTP
    // login was refused.
    EXPECT_EQ(commands(), (QList<quint32>{4, 4}));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
}

TEST_F(UpgradeFlowTest, LoginRefusedDuringTheUpgradesRetrievalStopsTheUpgrade)
{
    startAndRetrieve();
    ASSERT_EQ(window->ledColor(), CStatusLed::Ok());
    // The terminal's account changes behind the upgrader's back.
    ftp = std::make_unique<CFtpServerProcess>(0, FtpServerAccount{QStringLiteral("marolink"), QStringLiteral("new")});
    ASSERT_TRUE(ftp->running());
    // The new server is started before the old one is released, so it has another port. The window
    // stays the same and has to be pointed to it.
    window->flow().ftp().setPort(ftp->port());

    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return !dialogs.boxes.empty(); }));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(commandLinkQuiet());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Incorrect Username or Password!")});
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // The login fails in the retrieval that precedes the question, so neither the question nor the
    // check disk may follow.
    EXPECT_FALSE(commands().contains(50));
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
}

TEST_F(UpgradeFlowTest, UnansweredCheckDiskGoesOnButIsReportedAsNotConfirmed)
{
    struct Case {
        const char* name;
        bool manualReset;
    };
    for (const Case c : {Case{"reset", false}, Case{"manual reset", true}}) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by both rounds, so the window and the boxes are renewed and SatSim
        // has to answer again after the silence of the first round.
        window.reset();
        dialogs.boxes.clear();
        sim.zing().setSilent(false);
        startFtp();
        UpgraderOptions opts = options();
        opts.manualReset = c.manualReset;
        makeWindow(opts);
        ASSERT_TRUE(window->Startup());
        ASSERT_TRUE(waitIdle());
        // The terminal answers the version request, then falls silent.
        dialogs.onQuestion = [&] { sim.zing().setSilent(true); };
        // SatSim's list goes on through both rounds. In the second one it already contains a 50,
        // so only a higher count proves that the new check disk has arrived.
        const qsizetype checksBefore = commands().count(50);
        control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
        // The reply timer must be running as well, or the advance below would come too early and
        // have nothing to end.
        ASSERT_TRUE(waitUntil([&] { return commands().count(50) > checksBefore && timers.IsActive(TMR_RESPONSE); }));
        // Five seconds is the time the upgrader waits for the check disk's reply, the same 5 s
        // named in the box and the log.
        timers.advance(5000);
        ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_FIVE_SEC_DELAY); }, 30000))
            << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/skylan_2_10_5.bin")), cmImage);
        timers.advance(kFiveSecDelayMs);
        // A manual reset ends with the pause, so there is neither a reset wait nor a read-back to
        // answer.
        if (!c.manualReset) {
            ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_RESET_WAIT); }));
            // The terminal is back after its reset and answers the read-back.
            sim.zing().setSilent(false);
            timers.advance(kResetWaitMs);
        }
        // Each unsuccessful pass moves the timers on by 5 s, up to 40 x 5 = 200 s in all. That is
        // more than the 180 s limit of the read-back, so the program must have ended by then.
        for (int poll = 0; poll < 40 && !waitUntil([&] { return window->programEnded(); }, 2000); ++poll)
            timers.advance(5000);
        ASSERT_TRUE(window->programEnded());
        ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(dialogs.boxes.back().text.startsWith(CUpgradeFlow::SuccessText()));
        // The remark stands at the very end, behind whatever each kind of reset adds, so the same
        // check serves both rounds.
        EXPECT_TRUE(dialogs.boxes.back().text.endsWith(
            QStringLiteral("\r\n\r\nCheck disk: not confirmed (the terminal did not answer it within 5 s).")))
            << dialogs.boxes.back().text.toStdString();
        EXPECT_TRUE(logTexts().contains(
            QStringLiteral("[ status ] : Check disk not confirmed: no reply within 5 s, the upgrade goes on")));
        dialogs.onQuestion = {};
    }
}

TEST_F(UpgradeFlowTest, TerminalWhoseFlashRefusesTheRootIsReadAndUpgraded)
{
    // The server refuses to change into the root folder and logs its commands. The log is what the
    // checks of CWD and STOR at the end are read from.
    startFtp(0, QStringLiteral("no-cwd-root,log"));
    startAndRetrieve();
    EXPECT_EQ(text(QStringLiteral("txtCurrentSoftwareVersion0")), QStringLiteral("12.01"));
    EXPECT_EQ(status(), QStringLiteral("System version was retrieved!"));
    upgradeToThePause();

    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/skylan_2_10_5.bin")), cmImage);
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/fib0103.glo")), ibImage);
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/bin/ade0305.kro")), adeImage);
    EXPECT_EQ(ftp->get(QStringLiteral("tffs0/version.txt")),
              QByteArray("SYS, 12.03\r\nIB, 01.03\r\nADE, 03.05\r\nCM, 2.10.5\r\n"));
    EXPECT_FALSE(ftp->exists(QStringLiteral("tffs0/bin/skylan_old.bin")));
    timers.advance(kFiveSecDelayMs);
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_RESET_WAIT); }));
    timers.advance(kResetWaitMs);
    ASSERT_TRUE(waitUntil([&] { return window->programEnded(); }, 20000));
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_TRUE(dialogs.boxes.back().text.startsWith(CUpgradeFlow::SuccessText()))
        << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(dialogs.boxes.back().text.contains(QStringLiteral("Versions verified")))
        << dialogs.texts().join(QStringLiteral(" | ")).toStdString();

    const QStringList wire = ftp->commands();
    // One change of folder in the whole run, straight to the full path. A step by way of the root
    // would appear here as a further CWD.
    EXPECT_EQ(verbs(wire, {QStringLiteral("CWD")}), QStringList{QStringLiteral("CWD /tffs0/bin")});
    // Full paths, and a fixed order: the images first, then image.txt and version.txt. The two
    // files that announce the new software thus go up only after the software itself.
    EXPECT_EQ(verbs(wire, {QStringLiteral("STOR")}),
              QStringList({QStringLiteral("STOR /tffs0/bin/skylan_2_10_5.bin"),
                           QStringLiteral("STOR /tffs0/bin/fib0103.glo"), QStringLiteral("STOR /tffs0/bin/ade0305.kro"),
                           QStringLiteral("STOR /tffs0/image.txt"), QStringLiteral("STOR /tffs0/version.txt")}));
}

TEST_F(UpgradeFlowTest, TransferModeComesFromTheSettingsFile)
{
    struct Case {
        const char* name;
        const char* setting; // NETWORK/FTP_MODE, or none
        QStringList used;
        QStringList unused;
    };
    const QStringList active = {QStringLiteral("PORT"), QStringLiteral("EPRT")};
    const QStringList passive = {QStringLiteral("PASV"), QStringLiteral("EPSV")};
    // The setting is read without regard to case, and a missing or unknown word falls back to
    // active mode.
    const Case cases[] = {
        {"no setting: active", nullptr, active, passive},
        {"passive", "passive", passive, active},
        {"active", "Active", active, passive},
        {"unknown word: active", "sideways", active, passive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        startFtp(0, QStringLiteral("log"));
        QSettings ini(work.filePath(QStringLiteral("SatUpgrader.ini")), QSettings::IniFormat);
        // The settings file outlives each round, so the round without a setting removes the key
        // explicitly instead of relying on its place in the list.
        if (c.setting)
            ini.setValue(QStringLiteral("NETWORK/FTP_MODE"), QString::fromLatin1(c.setting));
        else
            ini.remove(QStringLiteral("NETWORK/FTP_MODE"));
        ini.sync();
        startAndRetrieve();
        EXPECT_EQ(status(), QStringLiteral("System version was retrieved!"));
        const QStringList wire = ftp->commands();
        // Either verb of a mode will do, as the client may use the older or the extended form.
        // What matters is that no verb of the other mode appears, which also rules out a silent
        // change of mode after a failure.
        EXPECT_FALSE(verbs(wire, c.used).isEmpty()) << wire.join(u'\n').toStdString();
        EXPECT_TRUE(verbs(wire, c.unused).isEmpty()) << wire.join(u'\n').toStdString();
    }
}

} // namespace
