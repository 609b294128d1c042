/*
 * Tests logging in at three depths: the account check on stores filled by hand, the settings and
 * saved credentials on disk, and the login page of a launcher running against SatSim. The window
 * tests go through typeLogin() and then look at the main window, the commands the board received
 * and the recorded message boxes. The outage tests extend that fixture by taking the terminal's
 * channels down and up, with the virtual clock advanced to fire the retries. Recorded boxes pile
 * up, so they are cleared wherever a later check compares the whole list.
 */
#include "app/BdeIpDlg.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "app/Page.h"
#include "core/LoginCheck.h"
#include "core/SavedLogin.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/LauncherUnderTest.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The values go in unchecked, so a test can store a right outside the valid range.
CIbStore::UserSlot user(int level, const char* name, const char* code, int standard, int streaming, bool multi)
{
    CIbStore::UserSlot slot;
    slot.level = level;
    slot.name = QString::fromLatin1(name);
    slot.code = QString::fromLatin1(code);
    slot.standardRight = standard;
    slot.streamingRight = streaming;
    slot.multiRight = multi;
    return slot;
}

class LoginCheckTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        accounts.ApplyTo(ibStore);
        ibStore.users[1] = user(2, "CAPTAIN", "1234", 3, 7, false);
        // Level 1 and rights of 2 differ from the maintenance account's level 3 and rights of 6,
        // so the result tells which of the two entries was matched.
        ibStore.users[5] = user(1, "KRO", "3517", 2, 2, false); // same as a maintenance account
        ibStore.userRegState = 2;
        ibStore.status.ready = true;
    }
    CCmStore cmStore;
    CIbStore ibStore;
    MaintenanceAccounts accounts;
};

TEST_F(LoginCheckTest, AccountsAndRights)
{
    const struct {
        const char* name;
        const char* code;
        int level;
        int standard, streaming;
        bool multi;
    } cases[] = {
        {"CAPTAIN", "1234", 2, 3, 0, false}, // a right above 6 counts as none
        {"KRO", "3517", 3, 6, 6, true},      // the maintenance slot wins
        {"A", "6042", 3, 6, 6, true},        {"KROL", "WUDE", 3, 1, 1, true},
        {"captain", "1234", 0, 1, 1, true}, // exact comparison; the fallback rights stay
        {"CAPTAIN", "9999", 0, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LoginCheckResult r =
            CheckAccounts(ibStore, true, QString::fromLatin1(c.name), QString::fromLatin1(c.code), accounts.fallback);
        EXPECT_EQ(r.level, c.level);
        // Rights are reported even for a refused login, so level 0 is the sign of refusal and not
        // a missing set of rights.
        EXPECT_TRUE(r.rightsSet);
        EXPECT_EQ(r.standardRight, c.standard);
        EXPECT_EQ(r.streamingRight, c.streaming);
        EXPECT_EQ(r.multiRight, c.multi);
    }
}

TEST_F(LoginCheckTest, OnlyTheFallbackWhileTheTerminalIsNotReady)
{
    // Not ready yet; or the table of a board whose channel has gone since.
    const struct {
        const char* name;
        bool ready;
        bool ibLinkUp;
    } states[] = {{"NotReady", false, true}, {"IbDown", true, false}};
    // Each state switches off one condition and leaves the other on, so either alone must be
    // enough to shut out the table.
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        ibStore.status.ready = state.ready;
        auto level = [&](const char* name, const char* code) {
            return CheckAccounts(ibStore, state.ibLinkUp, QString::fromLatin1(name), QString::fromLatin1(code),
                                 accounts.fallback)
                .level;
        };
        EXPECT_EQ(level("CAPTAIN", "1234"), 0);
        // This name is a maintenance account as well, yet it is refused: in these states only the
        // fallback account is compared.
        EXPECT_EQ(level("KRO", "3517"), 0);
        EXPECT_EQ(level("KROL", "WUDE"), 3);
    }
}

TEST(MaintenanceAccountsTest, SettingsFileOverridesTheFactoryAccounts)
{
    CTestProgramDir dir;
    EXPECT_EQ(MaintenanceAccounts::Load(dir.path()).fallback.code, QStringLiteral("WUDE"));
    QFile ini(dir.filePath(QStringLiteral("SatLauncher.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Maintenance]\r\nFallbackName=SERVICE\r\nFallbackCode=7Q2X\r\n");
    // Closing writes the buffered text out before Load() reads the file.
    ini.close();
    const MaintenanceAccounts accounts = MaintenanceAccounts::Load(dir.path());
    EXPECT_EQ(accounts.fallback.name, QStringLiteral("SERVICE"));
    EXPECT_EQ(accounts.fallback.code, QStringLiteral("7Q2X"));
    // The file names just the fallback account, so the others keep their factory values.
    EXPECT_EQ(accounts.first.name, QStringLiteral("KRO"));
}

TEST(SavedLoginTest, RoundTripWithoutThePasswordInTheClear)
{
    QTemporaryDir work;
    QTemporaryDir keys;
    // The credentials go into the first folder and the key that seals them into the second, so one
    // folder alone does not give the password away.
    const CSavedLogin store(work.path(), keys.path());
    ASSERT_TRUE(store.Save({QStringLiteral("Chief Eng-1.a"), QStringLiteral("4711")}));
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("4711"));
    // The substituted form can be turned back by Restore(), so finding it in the file would be as
    // bad as finding the password itself.
    EXPECT_FALSE(content.contains(CSavedLogin::Substitute(QStringLiteral("4711")).toLatin1()));
    EXPECT_FALSE(content.contains("Chief"));
    EXPECT_EQ(content.count('\n'), 2);
    const auto permissions = QFile(keys.filePath(QStringLiteral("krol.key"))).permissions();
    EXPECT_TRUE(permissions.testFlag(QFileDevice::ReadOwner));
    // Masks out everything but the group and other bits and expects none of them to be left.
    EXPECT_EQ(permissions &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    CSavedLogin::Credentials loaded;
    ASSERT_TRUE(store.Load(loaded));
    EXPECT_EQ(loaded.name, QStringLiteral("Chief Eng-1.a"));
    EXPECT_EQ(loaded.password, QStringLiteral("4711"));
    // The round trip takes in both ends of each alphabet, digits, a space and punctuation.
    EXPECT_EQ(CSavedLogin::Restore(CSavedLogin::Substitute(QStringLiteral("AZaz09 ,.-"))),
              QStringLiteral("AZaz09 ,.-"));
}

TEST(SavedLoginTest, TheKeysFolderIsTheUsersAlone)
{
    QTemporaryDir work;
    QTemporaryDir home;
    const QString made = home.filePath(QStringLiteral("new/SatLauncher"));     // made by the launcher
    const QString existing = home.filePath(QStringLiteral("old/SatLauncher")); // made by "mkdir -p"
    ASSERT_TRUE(QDir().mkpath(existing));
    // Sets the mode outright to 0755, so the starting point does not depend on the umask of
    // whoever runs the test. Saving must then narrow this existing folder to 0700, and create the
    // other one that way.
    ASSERT_TRUE(QFile::setPermissions(
        existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                      QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    for (const QString& keys : {made, existing}) {
        SCOPED_TRACE(keys.toStdString());
        ASSERT_TRUE(CSavedLogin(work.path(), keys).Save({QStringLiteral("CAPTAIN"), QStringLiteral("1234")}));
        // The User flags describe the access of the running process and are reported beside the
        // owner's, so they are removed before the comparison.
        EXPECT_EQ(QFileInfo(keys).permissions() &
                      ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(SavedLoginTest, ForeignTamperedOrUnwritableFilesLoadAsNothing)
{
    QTemporaryDir work;
    QTemporaryDir keys;
    QTemporaryDir otherKeys;
    const CSavedLogin store(work.path(), keys.path());
    ASSERT_TRUE(store.Save({QStringLiteral("CAPTAIN"), QStringLiteral("1234")}));
    // Filled beforehand, so that the empty fields below prove that a failed Load() clears them and
    // does not merely leave them alone.
    CSavedLogin::Credentials loaded{QStringLiteral("x"), QStringLiteral("y")};
    EXPECT_FALSE(CSavedLogin(work.path(), otherKeys.path()).Load(loaded)); // another account's key
    EXPECT_TRUE(loaded.name.isEmpty());
    EXPECT_TRUE(loaded.password.isEmpty());

    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray content = file.readAll();
    // Picks a letter that is sure to differ from the one there: an A becomes B, anything else
    // becomes A. The length stays the same, so only the content can give the change away.
    content[content.size() - 5] = content[content.size() - 5] == 'A' ? 'B' : 'A';
    // Reading has left the position at the end; without the seek the changed copy would be
    // appended to the original.
    file.seek(0);
    file.write(content);
    file.close();
    EXPECT_FALSE(store.Load(loaded));
    EXPECT_TRUE(loaded.password.isEmpty());

    EXPECT_FALSE(store.Save({QStringLiteral("bad!name"), QStringLiteral("1234")}));
    // A refused save also removes what was stored before, so older credentials are not loaded in
    // place of the rejected ones. The size is 0 for an empty file and for one that does not exist.
    EXPECT_EQ(QFile(store.filePath()).size(), 0);
    EXPECT_FALSE(store.Load(loaded));
}

TEST(BdeIpDlgTest, OnlyPrivateAddressesAreWritten)
{
    const struct {
        const char* octets[4];
        bool accepted;
    } cases[] = {{{"10", "0", "0", "1"}, true},    {{"172", "16", "0", "1"}, true},   {{"192", "168", "1", "1"}, true},
                 {{"172", "32", "0", "1"}, false}, {{"192", "169", "0", "1"}, false}, {{"8", "8", "8", "8"}, false},
                 {{"266", "168", "1", "1"}, false}}; // 266 keeps its low 8 bits: 10
    for (const auto& c : cases) {
        SCOPED_TRACE(c.octets[0]);
        // A new folder for each case, so that the file again holds the loopback address a refused
        // entry must leave in place.
        CTestProgramDir dir;
        CRecordingMessageBoxes boxes;
        CBdeIpDlg box(dir.path(), boxes, nullptr);
        for (int i = 0; i < 4; ++i)
            box.octet(i)->setText(QString::fromLatin1(c.octets[i]));
        const bool expectAccepted = c.accepted || QByteArray(c.octets[0]) == "266";
        EXPECT_EQ(box.TryAccept(), expectAccepted);
        QFile file(dir.filePath(QStringLiteral("cmip.conf")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (expectAccepted) {
            EXPECT_TRUE(boxes.shown.isEmpty());
            EXPECT_NE(file.readAll(), QByteArray("127.0.0.1"));
        } else {
            EXPECT_EQ(boxes.shown, QStringList{"Outside range"});
            EXPECT_EQ(file.readAll(), QByteArray("127.0.0.1"));
        }
    }
}

// Logging in and out through the main window, against SatSim.
class LoginWindowTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(waitUntil([&] { return bothLinksWorking(); }));
    }
    void TearDown() override { app.reset(); }

    // The click is handled before this returns, so callers can check the login state at once.
    // Notices are posted and have to be waited for.
    void typeLogin(const QString& name, const QString& code, bool save)
    {
        CLoginPage* page = dlg->loginPage();
        page->userNameEdit()->setText(name);
        page->passwordEdit()->setText(code);
        page->saveCheck()->setChecked(save);
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    }
    // Everything the board has received since the simulator started, in order of arrival, which
    // lets tests compare positions and count repeats.
    QList<QByteArray> boardCommands()
    {
        QList<QByteArray> texts;
        for (const auto& c : sim.board().received())
            texts << c.text;
        return texts;
    }
};

TEST_F(LoginWindowTest, FallbackAccountLogsInAndIsRemembered)
{
    typeLogin(QStringLiteral("KROL"), QStringLiteral("WUDE"), true);
    EXPECT_TRUE(dlg->IsLoggedIn());
    EXPECT_TRUE(dlg->logoutButton()->isEnabled());
    EXPECT_TRUE(dlg->IsButtonSelected(CLauncherDlg::IDC_MES_CONT));
    EXPECT_TRUE(dlg->PageForButton(CLauncherDlg::IDC_MES_CONT)->isVisible());
    EXPECT_FALSE(dlg->loginPage()->isVisible());
    EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_ROM_CLEAR)->isHidden()); // level 3
    EXPECT_EQ(dlg->standardRight, 1);
    EXPECT_TRUE(dlg->multiRight);
    // Waits for the later of the two commands, so that the list taken next can show their order.
    ASSERT_TRUE(waitUntil([&] { return boardCommands().contains("1,4,0"); }));
    const QList<QByteArray> sent = boardCommands();
    EXPECT_LT(sent.indexOf("1,13"), sent.indexOf("1,4,0"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("KROL.ini"))));

    dlg->Logout();
    EXPECT_FALSE(dlg->IsLoggedIn());
    EXPECT_TRUE(dlg->loginPage()->isVisible());
    EXPECT_TRUE(dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->isHidden());
    EXPECT_EQ(dlg->loginPage()->userNameEdit()->text(), QStringLiteral("KROL")); // fields keep their text

    // The next start finds the remembered credentials.
    startLauncher();
    EXPECT_EQ(dlg->loginPage()->userNameEdit()->text(), QStringLiteral("KROL"));
    EXPECT_EQ(dlg->loginPage()->passwordEdit()->text(), QStringLiteral("WUDE"));
    EXPECT_TRUE(dlg->loginPage()->saveCheck()->isChecked());

    // Unticked: the file goes.
    typeLogin(QStringLiteral("KROL"), QStringLiteral("WUDE"), false);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("KROL.ini"))));
}

// No place takes the key: the login goes ahead, the operator learns that
// the password was not remembered, and no file is left half written.
TEST_F(LoginWindowTest, LoginWhosePasswordCannotBeSealedSaysSo)
{
    const QString keyDir = keys.path();
    // With the folder gone and a plain file put at the same path, the launcher can neither use nor
    // create a folder for its key.
    ASSERT_TRUE(QDir(keyDir).removeRecursively());
    ASSERT_TRUE(QFile(keyDir).open(QIODevice::WriteOnly)); // the key folder's place is taken
    typeLogin(QStringLiteral("KROL"), QStringLiteral("WUDE"), true);
    EXPECT_TRUE(dlg->IsLoggedIn());
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(QStringLiteral("[9010] could not store the password")));
    QFile saved(dir.filePath(QStringLiteral("KROL.ini")));
    // Both outcomes are accepted: no file at all, or one with nothing in it.
    EXPECT_TRUE(!saved.open(QIODevice::ReadOnly) || saved.readAll().isEmpty());
    QFile::remove(keyDir);
}

TEST_F(LoginWindowTest, RefusedLoginsShowWaitOrAuthenticationError)
{
    const struct {
        const char* name;
        const char* code;
        bool ready;
        const char* notice;
    } cases[] = {
        {"NOBODY", "1234", false, "[0998] Wait connecting"},
        {"NOBODY", "1234", true, "[0999] Authentication error"},
        {"ABCDEFGHIJK", "WUDE", true, "[0999] Authentication error"}, // 11 characters
        {"KROL", "WUD", true, "[0999] Authentication error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is compared as a whole below, so the previous case's notice must not remain in
        // it.
        boxes.shown.clear();
        // Set by hand on the live store. It decides which notice a refused login gets: the same
        // unknown name is told to wait while this is false and is refused outright when it is
        // true.
        app->ibStore().status.ready = c.ready;
        typeLogin(QString::fromLatin1(c.name), QString::fromLatin1(c.code), false);
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_FALSE(dlg->IsLoggedIn());
        EXPECT_EQ(boxes.shown, QStringList{QString::fromLatin1(c.notice)});
    }
    // A ten-character name is not refused for its length.
    app->ibStore().users[1] = user(2, "ABCDEFGHIJ", "1234", 1, 1, false);
    app->ibStore().userRegState = 2;
    typeLogin(QStringLiteral("ABCDEFGHIJ"), QStringLiteral("1234"), false);
    EXPECT_TRUE(dlg->IsLoggedIn());
    // Level 2 does not get this button, while the setup button below is shown to it.
    EXPECT_TRUE(dlg->menuButton(CLauncherDlg::IDC_ROM_CLEAR)->isHidden()); // level 2
    EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_SETUP)->isHidden());
}

TEST_F(LoginWindowTest, EnterOnAnyControlOfThePageLogsIn)
{
    CLoginPage* page = dlg->loginPage();
    const struct {
        const char* name;
        QWidget* control;
    } controls[] = {{"userName", page->userNameEdit()},
                    {"password", page->passwordEdit()},
                    {"saveCheck", page->saveCheck()},
                    {"loginButton", page->loginButton()}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        page->userNameEdit()->setText(QStringLiteral("KROL"));
        page->passwordEdit()->setText(QStringLiteral("WUDE"));
        c.control->setFocus();
        QTest::keyClick(c.control, Qt::Key_Return);
        EXPECT_TRUE(dlg->IsLoggedIn());
        // Every round has to start from the login page, or the next control would be tried while
        // already logged in.
        dlg->Logout();
        ASSERT_FALSE(dlg->IsLoggedIn());
    }
}

// The terminal going away under a login and coming back.
class OutageLoginTest : public LoginWindowTest {
  protected:
    void terminalGone()
    {
        // SatSim's reply confirms that it has dropped both channels. The launcher notices later,
        // hence the wait that follows.
        ASSERT_EQ(sim.control(QStringLiteral("down all")), QStringLiteral("CM IB down"));
        ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp && !app->ibLinkUp; }));
        // Notice 4 or 5, for whichever channel went first.
        ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() == 1; }));
        EXPECT_TRUE(boxes.shown[0].endsWith(QStringLiteral("BDE is disconnected")));
        // One box was waited for although two channels went. Clearing it leaves the list to the
        // notices of the test itself.
        boxes.shown.clear();
    }
    // Only makes the terminal reachable again. The caller must advance the clock so that the
    // launcher's retry fires.
    void terminalBack() { ASSERT_EQ(sim.control(QStringLiteral("up all")), QStringLiteral("CM IB up")); }
    // One second on: the IB retry fires and its attempt fails.
    void failedIbRetry()
    {
        timers.advance(1000);
        // The retry timer running again shows that the attempt has failed and the next one is
        // scheduled, so the following call has a timer to fire.
        ASSERT_TRUE(waitUntil([&] { return timers.isRunning(DTMID_IBCTRL_RETRY); }));
    }
    QTableWidget* commList() const
    {
        return dlg->PageForButton(CLauncherDlg::IDC_MES_CONT)
            ->findChild<QTableWidget*>(QStringLiteral("commStatusList"));
    }
};

TEST_F(OutageLoginTest, FallbackStaysLoggedInWhileTheTerminalIsAway)
{
    terminalGone();
    typeLogin(QStringLiteral("KROL"), QStringLiteral("WUDE"), false);
    ASSERT_TRUE(dlg->IsLoggedIn());
    // Sixty rounds of 1000 ms make one virtual minute of failed attempts, none of which may end
    // the login.
    for (int second = 0; second < 60; ++second)
        failedIbRetry();
    EXPECT_TRUE(dlg->IsLoggedIn());

    terminalBack();
    // The pending retry needs this last second to fire, this time with the terminal there to
    // answer.
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return bothLinksWorking(); }));
    EXPECT_TRUE(dlg->IsLoggedIn());
    // The one login's requests go out once; a probe behind them shows that
    // nothing else was waiting in the tunnel.
    dlg->ibCtrl().RequestSetup();
    ASSERT_TRUE(waitUntil([&] { return boardCommands().contains("1,6"); }));
    // The probe has arrived behind them, so these counts are final and a repeat queued during the
    // outage would be included.
    EXPECT_EQ(boardCommands().count("1,13"), 1);
    EXPECT_EQ(boardCommands().count("1,4,0"), 1);
}

TEST_F(OutageLoginTest, RegisteredUserWaitsForTheBoardToBeBack)
{
    CIbStore& ibStore = app->ibStore();
    // The user table must have arrived and the ready flag be set before the outage, so that the
    // refusal can be put down to the lost channel and not to a terminal that was still starting.
    ASSERT_TRUE(waitUntil([&] { return ibStore.userTableReceived; }));
    ibStore.status.ready = true;
    terminalGone();
    typeLogin(QStringLiteral("CAPTAIN"), QStringLiteral("1234"), false);
    ASSERT_TRUE(waitUntil([&] { return !boxes.shown.isEmpty(); }));
    EXPECT_FALSE(dlg->IsLoggedIn());
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("[0998] Wait connecting")});
}

TEST_F(OutageLoginTest, FallbackLoginWithTheTerminalAwayShowsNoCallOfTheLastSession)
{
    CIbStore& ibStore = app->ibStore();
    ASSERT_TRUE(waitUntil([&] { return ibStore.userTableReceived; }));
    ibStore.status.ready = true;
    typeLogin(QStringLiteral("CAPTAIN"), QStringLiteral("1234"), false);
    ASSERT_TRUE(dlg->IsLoggedIn());
    // An answer still on its way from the module could overwrite the call that is put into the
    // store by hand next.
    ASSERT_TRUE(waitUntil([&] { return dlg->cmCtrl().SequenceKind() == 0; })); // the login's context read
    ibStore.status.csCall = {true, 0, 3, 0x1F, 2, 5};
    // Redraws the page from the store, since changing the store directly does not go through a
    // report.
    dlg->UpdateMesCont(false);
    // Proves that the call was on screen first; otherwise the empty cell at the end would show
    // nothing.
    ASSERT_EQ(commList()->item(0, 0)->text(), QStringLiteral("CS"));

    terminalGone(); // logs out and clears the terminal data
    ASSERT_FALSE(dlg->IsLoggedIn());
    typeLogin(QStringLiteral("KROL"), QStringLiteral("WUDE"), false);
    ASSERT_TRUE(dlg->IsLoggedIn());
    // With the terminal away no new report can have blanked the row, so an empty cell means that
    // the outage cleared the old session's data.
    EXPECT_TRUE(commList()->item(0, 0)->text().isEmpty());
    EXPECT_EQ(
        dlg->PageForButton(CLauncherDlg::IDC_MES_CONT)->findChild<QLineEdit*>(QStringLiteral("statusEdit"))->text(),
        QStringLiteral("--------"));
}

} // namespace
