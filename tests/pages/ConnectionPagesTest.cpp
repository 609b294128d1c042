/*
 * Drives the Standard and Streaming connection pages of a complete launcher window against a
 * simulated modem and board, and judges them by three things: what the widgets show, which AT
 * commands reach the modem, and which message boxes appear. SetUp starts simulator and launcher,
 * waits for both links and logs in, and the tests then work on widgets found by object name. A
 * typical test marks the modem's record with sent(), clicks, releases the pending activation by
 * hand and compares the commands since the mark. Simulator, event log, PEP driver state and data
 * stores are shared between the steps of a test, and pages belong to the current launcher, so they
 * must be fetched again after a restart.
 */
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "link/PepDevice.h"
#include "pages/network/StandardPage.h"
#include "pages/network/StreamingPage.h"
#include "support/LauncherUnderTest.h"
#include "support/SilentKeyStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A driver of the generation-6 kind: answers its requests and keeps the state.
struct FakePepDriver {
    // Decides what Open returns. Clearing it before a launcher start plays a PC without the
    // driver.
    bool present = true;
    // The value a query reports. It starts at 1, which the pages show as ON; a set request
    // overwrites it, so a later query gives back what was last set.
    qint32 spoofing = 1;
    // Accepted set requests in order, as control code and value, so that a test can count them as
    // well as read them.
    QList<QPair<quint32, qint32>> sets;
};

// Holds no switch state of its own: everything but the open flag lives in the referenced
// FakePepDriver. A device made for a restarted launcher therefore finds the switch as the previous
// one left it.
class FakePepDevice final : public IPepDevice {
  public:
    explicit FakePepDevice(FakePepDriver& driver) : m_driver(driver) {}
    bool Open(const QString&) override { return m_open = m_driver.present; }
    // A query writes through out and ignores in; a set reads in and leaves out alone. A set
    // without an input value, or any other code, falls through to false and changes nothing.
    bool Control(quint32 code, const qint32* in, qint32* out) override
    {
        if (code == PepControl::kGeneration6.query) {
            *out = m_driver.spoofing;
            return true;
        }
        if (code == PepControl::kGeneration6.set && in) {
            m_driver.sets.append({code, *in});
            m_driver.spoofing = *in;
            return true;
        }
        return false;
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }

  private:
    // The driver must outlive the device. It is a member of the fixture, while the devices are
    // made for the launcher.
    FakePepDriver& m_driver;
    bool m_open = false;
};

// Both connection pages in the real main window against SatSim, logged in.
class ConnectionPagesTest : public ::testing::Test, protected CLauncherUnderTest {
  public:
    void SetUp() override
    {
        // The factory has to be in place before the launcher starts. It captures the fixture, not
        // a device, so a later startLauncher gets a fresh device over the same driver.
        pepDevice = [this] { return std::make_unique<FakePepDevice>(driver); };
        startSimAndLauncher();
        sim.commModule().setReportInterval(0);
        // Activations stay pending until a test calls completeActivations. This makes the
        // "Connecting" state observable and keeps the tests independent of real time.
        sim.commModule().setActivationDelay(-1);
        // Opening the file for writing creates the empty marker, and the temporary closes it at
        // once. It must exist before EnableIfMarked runs, or the tests that read the event log
        // would have no log to read.
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        app->eventLog().EnableIfMarked();
        // Login comes after this wait because the user table has to be in the store before a name
        // and code can be checked against it.
        waitReady();
        logIn("CAPTAIN", "1234"); // manual profiles, multiple connections
        standard = static_cast<CStandardPage*>(dlg->PageForButton(CLauncherDlg::IDC_STANDARD));
        streaming = static_cast<CStreamingPage*>(dlg->PageForButton(CLauncherDlg::IDC_STREAMING));
    }
    // The launcher goes before the fixture's own members. It is held by a base class, and C++
    // destroys derived members first, so without this the PEP device would be left with a
    // reference to a dead driver.
    void TearDown() override { app.reset(); }

    // Both channels up, the initial sequence done, the user table in.
    void waitReady(int initialSequences = 2)
    {
        ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp && app->ibStore().userTableReceived; }));
        sim.board().broadcastStatus(); // no wait for the board's next status
        // The modem's record runs on across launcher starts, so the expected count is cumulative:
        // 2 after the first start, 4 after a second one. The comparison is exact, so a test that
        // restarts the launcher and waits here has to pass the new total.
        ASSERT_TRUE(waitUntil([&] {
            return app->cmLinkUp && app->ibStore().status.ready &&
                   sim.modem().received().count("AT_IHACA?") == initialSequences && cmIdle();
        }));
    }
    // Logs in through the login page's own fields, as an operator would. A failed assertion here
    // or in the other void helpers leaves just the helper; the test body goes on.
    void logIn(const char* name, const char* code)
    {
        dlg->loginPage()->userNameEdit()->setText(QLatin1String(name));
        dlg->loginPage()->passwordEdit()->setText(QLatin1String(code));
        dlg->Login();
        ASSERT_TRUE(dlg->IsLoggedIn());
    }
    // Id 0 means that no command is waiting for its answer. The queue is checked too, since
    // between two commands the channel can have none running while more are lined up.
    bool cmIdle() { return dlg->cmCtrl().channel().currentId() == 0 && dlg->cmCtrl().channel().queuedCount() == 0; }
    // The connection sequence has ended and its commands are answered.
    bool connectionDone()
    {
        // A sequence can end while its last commands are still queued, so both conditions are
        // needed. The wait succeeds at once if nothing was started, so call it after the click or
        // timer step that starts the sequence.
        return waitUntil([&] { return dlg->cmCtrl().SequenceKind() == 0 && cmIdle(); });
    }
    // Opening a page can itself send commands. Waiting for them here means that a sent() mark
    // taken afterwards covers just what the test does next.
    void open(int buttonId)
    {
        dlg->menuButton(buttonId)->click();
        ASSERT_TRUE(connectionDone());
    }
    // Looks up a child by object name and type. If either does not match, the failure is recorded
    // with the name and null comes back; the expectation does not stop the test.
    template <typename T> T* control(CConnectionPage* page, const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(CConnectionPage* page, const char* name) const { return control<QLineEdit>(page, name); }
    QComboBox* combo(CConnectionPage* page, const char* name) const { return control<QComboBox>(page, name); }
    QPushButton* button(CConnectionPage* page, const char* name) const { return control<QPushButton>(page, name); }
    QTreeWidget* list(CConnectionPage* page) const { return control<QTreeWidget>(page, "connectionList"); }
    // As the operator picks an entry.
    static void choose(QComboBox* box, int index)
    {
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is
        // sent by hand. It is sent even when the index stays the same, which lets a test pick the
        // current entry again.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // Fills four edits whose names end in 1 to 4: "localIp" with 192, 168, 1, 20 puts "192" in
    // localIp1 and "20" in localIp4. The texts go in unchecked, so bad octets can be entered too.
    static void setOctets(CConnectionPage* page, const char* name, const std::array<QString, 4>& texts)
    {
        for (int i = 0; i < 4; ++i)
            page->findChild<QLineEdit*>(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i + 1))
                ->setText(texts[size_t(i)]);
    }
    // The size of the modem's record serves as a mark. Passed to sentSince later, it yields the
    // commands received after it, or an empty list if there were none.
    qsizetype sent() { return sim.modem().received().size(); }
    QList<QByteArray> sentSince(qsizetype from) { return sim.modem().received().mid(from); }
    // Lets the network finish a pending activation and waits for the list.
    void completeActivation()
    {
        // The condition does the work itself: once the channel is idle, each poll tries to
        // complete activations and the wait ends when exactly one was completed. The idle check
        // comes first so that the commands leading up to the activation have been answered.
        ASSERT_TRUE(waitUntil([&] { return cmIdle() && sim.commModule().completeActivations() == 1; }));
        ASSERT_TRUE(connectionDone());
    }
    // A disconnect ends after the module's wait for the context to go.
    void finishDisconnect()
    {
        // The order matters: first the commands are answered, then the module settles what is
        // pending, and then the virtual clock passes the disconnect wait. Without the advance the
        // sequence would stay in that wait and connectionDone would time out.
        ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
        sim.commModule().completeActivations();
        timers.advance(CCMCtrl::kDisconnectWaitMs);
        ASSERT_TRUE(connectionDone());
    }
    // Gives the texts of one row, or an empty list if there is no such row. Make sure the row
    // exists before indexing the result.
    QStringList row(CConnectionPage* page, int index)
    {
        QStringList cells;
        const QTreeWidgetItem* item = list(page)->topLevelItem(index);
        for (int column = 0; item && column < CConnectionPage::kColumns; ++column)
            cells << item->text(column);
        return cells;
    }
    // Marks profiles 1 to count as valid and the rest as invalid; slot 0 is not a profile. Only
    // the flags change, so names and settings already read from the board stay in the store. The
    // generation is raised so that readers of the store can see the change.
    void makeProfilesValid(int count)
    {
        CIbStore& ibStore = app->ibStore();
        for (int n = 1; n <= CIbStore::kProfiles; ++n)
            ibStore.profiles[size_t(n)].valid = n <= count;
        ++ibStore.profilesGeneration;
    }

    // Outlives single launchers, so a test can change it between two starts.
    FakePepDriver driver;
    // Both pages belong to the dialog. After startLauncher these pointers refer to the old window,
    // so tests that restart fetch the page again.
    CStandardPage* standard = nullptr;
    CStreamingPage* streaming = nullptr;
};

TEST_F(ConnectionPagesTest, StandardConnectionFromManualSettingsAndBack)
{
    open(CLauncherDlg::IDC_STANDARD);
    ASSERT_TRUE(standard->isVisible());
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Idle"));
    choose(combo(standard, "apnModeCombo"), ConnectionSettings::ApnUser);
    EXPECT_TRUE(edit(standard, "apnEdit")->isEnabled());
    edit(standard, "apnEdit")->setText(QStringLiteral("bgan.test"));
    edit(standard, "userEdit")->setText(QStringLiteral("crew"));
    edit(standard, "passwordEdit")->setText(QStringLiteral("pw1"));
    // Marked after the settings are typed and right before the click, so that the commands checked
    // below can only come from this connect and the polls after it.
    const qsizetype from = sent();
    button(standard, "connectButton")->click();
    // Checked without any wait: the page must show the new state and lock its button as part of
    // the click, before the modem has answered.
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Connecting"));
    EXPECT_FALSE(button(standard, "connectButton")->isEnabled());
    completeActivation();
    // The activation shows at the link poll's next context read.
    timers.advance(CLauncherDlg::kLinkPollMs);
    // The clock step starts a poll, and the wait lets its answers arrive before the next step or
    // check.
    ASSERT_TRUE(connectionDone());
    timers.advance(CLauncherDlg::kLinkPollMs);
    ASSERT_TRUE(connectionDone());
    const QList<QByteArray> wire = sentSince(from);
    // The empty field after the APN is the place of a static address, which a dynamic connection
    // leaves out. The profile test below shows the same command with that field filled.
    EXPECT_TRUE(wire.contains("AT+CGDCONT=1,\"IP\",\"bgan.test\",,0,0,\"crew\",\"pw1\""));
    // The 3 after the context number is the traffic class of a standard connection. A streaming
    // connection sends 1 there, followed by its chosen rates.
    EXPECT_TRUE(wire.contains("AT+CGEQREQ=1,3,512,512,512,512,2,0,\"0E0\",\"0E0\",3,500,0"));
    EXPECT_TRUE(wire.contains("AT+CGACT=1,1"));

    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Connected"));
    EXPECT_EQ(button(standard, "connectButton")->text(), QStringLiteral("DISCONNECT"));
    ASSERT_EQ(list(standard)->topLevelItemCount(), 1);
    const QStringList cells = row(standard, 0);
    EXPECT_EQ(cells[0], QStringLiteral("  *"));
    EXPECT_EQ(cells[1], QStringLiteral("1"));
    EXPECT_EQ(cells[2], QStringLiteral("This_PC"));
    // The value of this column comes from the simulator, so the test asks only that it is filled
    // and does not repeat the LAN column.
    EXPECT_FALSE(cells[3].isEmpty());
    EXPECT_NE(cells[3], QStringLiteral("This_PC"));
    EXPECT_EQ(cells[4], QStringLiteral("Standard"));
    EXPECT_EQ(cells[5], QStringLiteral("bgan.test"));
    // This PC's connection open: the profile and the settings are fixed.
    EXPECT_FALSE(combo(standard, "profileCombo")->isEnabled());
    EXPECT_FALSE(button(standard, "setButton")->isEnabled());

    const qsizetype before = sent();
    button(standard, "connectButton")->click();
    finishDisconnect();
    // A disconnect has two parts: CGACT=0,1 deactivates context 1, and CGDCONT=1 without further
    // parameters removes its definition, which frees the number for the next connect.
    EXPECT_TRUE(sentSince(before).contains("AT+CGACT=0,1"));
    EXPECT_TRUE(sentSince(before).contains("AT+CGDCONT=1"));
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Idle"));
    EXPECT_EQ(button(standard, "connectButton")->text(), QStringLiteral("CONNECT"));
    EXPECT_EQ(list(standard)->topLevelItemCount(), 0);
}

TEST_F(ConnectionPagesTest, StandardConnectionFromAProfile)
{
    // With all five profiles marked invalid, the request below has to fetch the whole set.
    makeProfilesValid(0);
    open(CLauncherDlg::IDC_STANDARD);
    // The user page's request fetches every profile; then the list offers them.
    dlg->ibCtrl().RequestMissingProfiles();
    // The list is rebuilt by a refresh, so the condition refreshes before it counts. Six entries
    // are "Manual" plus five profiles.
    ASSERT_TRUE(waitUntil([&] {
        standard->Refresh();
        return combo(standard, "profileCombo")->count() == 6;
    }));
    // "Manual" takes index 0, so an entry's index equals its profile number.
    EXPECT_EQ(combo(standard, "profileCombo")->itemText(3), QStringLiteral("FLEETOPS"));
    choose(combo(standard, "profileCombo"), 4); // "VPN": user APN, static address
    EXPECT_FALSE(button(standard, "setButton")->isEnabled());
    EXPECT_EQ(edit(standard, "apnEdit")->text(), QStringLiteral("corp.vpn"));
    EXPECT_EQ(edit(standard, "globalIp1")->text(), QStringLiteral("10"));
    const qsizetype from = sent();
    button(standard, "connectButton")->click();
    completeActivation();
    // The profile's static address fills the field that a dynamic connection leaves empty. The
    // password goes to the modem in readable form, which is why the log is checked next.
    EXPECT_TRUE(sentSince(from).contains("AT+CGDCONT=1,\"IP\",\"corp.vpn\",\"10.64.12.7\",0,0,\"vpnuser\",\"s3cret\""));
    // The password stays out of the log.
    QFile log(app->eventLog().currentFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_FALSE(log.readAll().contains("s3cret"));
}

TEST_F(ConnectionPagesTest, MultipleConnectionForAnotherLanAddressAndItsDisconnect)
{
    open(CLauncherDlg::IDC_STANDARD);
    auto* multiple = control<QCheckBox>(standard, "multipleCheck");
    ASSERT_TRUE(multiple->isEnabled());
    multiple->click();
    // The local address edits open with the tick, since the address names the PC for which the
    // connection is made.
    EXPECT_TRUE(edit(standard, "localIp1")->isEnabled());
    setOctets(standard, "localIp", {"192", "168", "1", "20"});
    choose(combo(standard, "apnModeCombo"), ConnectionSettings::ApnNetwork);
    const qsizetype from = sent();
    button(standard, "connectButton")->click();
    completeActivation();
    // Read after "IP": empty APN, because the network chooses it, empty static address, 0, 0,
    // empty user, empty password, and then the LAN address of the other PC as an extra last field.
    // A connection for this PC ends without that field.
    EXPECT_TRUE(sentSince(from).contains("AT+CGDCONT=1,\"IP\",,,0,0,,,\"192.168.1.20\""));
    ASSERT_EQ(list(standard)->topLevelItemCount(), 1);
    EXPECT_EQ(row(standard, 0)[2], QStringLiteral("192.168.1.20"));
    // Not this PC's connection: the button still offers a connect.
    EXPECT_EQ(button(standard, "connectButton")->text(), QStringLiteral("CONNECT"));
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Idle"));

    auto* disconnect = button(standard, "disconnectSelectedButton");
    // The row is there but not selected, and the button follows the selection, not the mere
    // presence of a row.
    EXPECT_FALSE(disconnect->isEnabled());
    list(standard)->setCurrentItem(list(standard)->topLevelItem(0));
    ASSERT_TRUE(disconnect->isEnabled());
    const qsizetype before = sent();
    disconnect->click();
    // A disconnect from the list has a status text of its own, shown as soon as the button is
    // clicked.
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Disconnecting (Selected PC)"));
    finishDisconnect();
    EXPECT_TRUE(sentSince(before).contains("AT+CGACT=0,1"));
    EXPECT_EQ(list(standard)->topLevelItemCount(), 0);
}

TEST_F(ConnectionPagesTest, RefusedConnectOrDisconnectGivesThePageBackAtOnce)
{
    open(CLauncherDlg::IDC_STANDARD);
    struct Case {
        const char* name;
        QByteArray failing;
    };
    // Refused before a context was defined: nothing to clean up, no notice.
    for (const Case& c : {Case{"definition", "+CGDCONT="}, Case{"activation list", "+CGACT?"}}) {
        SCOPED_TRACE(c.name);
        // The two cases stop the connect at different commands: one when the context is defined,
        // the other when the active contexts are asked for. Neither reaches an activation, so the
        // test waits for the end of the sequence and completes nothing.
        sim.commModule().failCommand(c.failing, "ERROR");
        button(standard, "connectButton")->click();
        ASSERT_TRUE(connectionDone());
        EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Idle"));
        EXPECT_TRUE(button(standard, "connectButton")->isEnabled());
    }
    // Every context taken: the connect stops quietly.
    sim.modem().setReply("AT+CGACT?",
                         {"+CGACT: 1,1", "+CGACT: 2,1", "+CGACT: 3,1", "+CGACT: 4,1", "+CGACT: 5,1", "+CGACT: 6,1",
                          "+CGACT: 7,1", "+CGACT: 8,1", "+CGACT: 9,1", "+CGACT: 10,1", "+CGACT: 11,1", "OK"},
                         1);
    // The reply lists contexts 1 to 11 as active, which leaves no number for a new one.
    button(standard, "connectButton")->click();
    ASSERT_TRUE(connectionDone());
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Idle"));

    // A refused disconnect of a selected context.
    CCmStore& cmStore = app->cmStore();
    // The store is indexed by context number, and the entry repeats that number in cid. This
    // context is put in the store alone, so the page has a row to select without a connect before
    // it.
    cmStore.contexts[4].cid = 4;
    cmStore.contexts[4].lanAddress = QStringLiteral("192.168.1.4");
    ++cmStore.contextsGeneration;
    standard->Refresh();
    list(standard)->setCurrentItem(list(standard)->topLevelItem(0));
    // The "=" form fails here, not the "?" form used above, so it is the deactivation itself that
    // is refused.
    sim.commModule().failCommand("+CGACT=", "ERROR");
    button(standard, "disconnectSelectedButton")->click();
    ASSERT_TRUE(connectionDone());
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Idle"));
    // Boxes are posted and appear later. They have to be let through before the list can count as
    // empty, or a late notice would go unseen.
    EXPECT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ConnectionPagesTest, MultipleConnectionWhileThisPcIsConnectedAndForTheNextUser)
{
    open(CLauncherDlg::IDC_STANDARD);
    button(standard, "connectButton")->click();
    completeActivation();
    ASSERT_EQ(button(standard, "connectButton")->text(), QStringLiteral("DISCONNECT"));
    auto* multiple = control<QCheckBox>(standard, "multipleCheck");
    multiple->click();
    // With the tick set, the button serves the next connection for another PC while the status
    // line goes on describing this one. That is why CONNECT and "Connected" stand side by side.
    EXPECT_EQ(button(standard, "connectButton")->text(), QStringLiteral("CONNECT"));
    EXPECT_EQ(edit(standard, "statusEdit")->text(), QStringLiteral("Connected"));
    EXPECT_TRUE(combo(standard, "profileCombo")->isEnabled()); // settings for the other PC

    // The tick does not carry over to a user without the right.
    dlg->multiRight = false;
    standard->Refresh();
    EXPECT_FALSE(multiple->isChecked());
    EXPECT_FALSE(multiple->isEnabled());
    EXPECT_FALSE(edit(standard, "localIp1")->isEnabled());
    EXPECT_EQ(button(standard, "connectButton")->text(), QStringLiteral("DISCONNECT"));

    // Without the right only this PC's own context may be closed from the list.
    CCmStore& cmStore = app->cmStore();
    // A context of another PC. Rows are sorted by number, so context 1 of this PC is row 0 and
    // this one is row 1.
    cmStore.contexts[6].cid = 6;
    cmStore.contexts[6].lanAddress = QStringLiteral("192.168.1.6");
    ++cmStore.contextsGeneration;
    standard->Refresh();
    ASSERT_EQ(list(standard)->topLevelItemCount(), 2);
    list(standard)->setCurrentItem(list(standard)->topLevelItem(1));
    EXPECT_FALSE(button(standard, "disconnectSelectedButton")->isEnabled());
    const qsizetype from = sent();
    // A disabled button ignores click(), so the signal is emitted directly. This shows that the
    // handler checks the owner itself and does not rely on the button's state.
    emit button(standard, "disconnectSelectedButton")->clicked(); // what the disabled button would do
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::ContextNotOwn)));
    EXPECT_TRUE(sentSince(from).isEmpty());
}

TEST_F(ConnectionPagesTest, UnchangedListKeepsItsSelectionAndAChangeRebuildsItInOrder)
{
    CCmStore& cmStore = app->cmStore();
    open(CLauncherDlg::IDC_STANDARD);
    // Replaces the whole context table: all slots are emptied first, so contexts from an earlier
    // call do not linger. The generation rises even when the new content equals the old, and that
    // is what the second call with {5, 2} tests.
    auto fill = [&](std::initializer_list<int> cids) {
        for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid)
            cmStore.contexts[size_t(cid)] = {};
        for (int cid : cids) {
            ContextEntry& e = cmStore.contexts[size_t(cid)];
            e.cid = cid;
            // Context 5 gets traffic class 1 and rate 64, which the list shows as "64k Streaming".
            // The others get class 3, the one a standard connection requests.
            e.trafficClass = cid == 5 ? 1 : 3;
            e.guaranteedRate = 64;
            e.lanAddress = QStringLiteral("192.168.1.%1").arg(cid);
        }
        ++cmStore.contextsGeneration;
        standard->Refresh();
    };
    fill({5, 2});
    ASSERT_EQ(list(standard)->topLevelItemCount(), 2);
    // The numbers were given as 5, 2 but the rows come as 2, 5: the order follows the context
    // number.
    EXPECT_EQ(row(standard, 0)[1], QStringLiteral("2"));
    EXPECT_EQ(row(standard, 1)[1], QStringLiteral("5"));
    EXPECT_EQ(row(standard, 1)[4], QStringLiteral("64k Streaming"));
    list(standard)->setCurrentItem(list(standard)->topLevelItem(1));
    fill({5, 2});
    // The generation has moved but the content has not, so the page must leave its rows alone. A
    // rebuild would have lost the selected item and disabled the button below.
    EXPECT_EQ(list(standard)->currentItem(), list(standard)->topLevelItem(1));
    EXPECT_TRUE(button(standard, "disconnectSelectedButton")->isEnabled());
    fill({5, 2, 3});
    EXPECT_EQ(list(standard)->topLevelItemCount(), 3);
    // Context 3 goes between 2 and 5, so the rows are made anew. The selection goes with the old
    // rows, so a disconnect cannot hit a row the operator did not pick.
    EXPECT_EQ(row(standard, 1)[1], QStringLiteral("3"));
    EXPECT_FALSE(button(standard, "disconnectSelectedButton")->isEnabled());
}

// One row of the rights table: the login's right and the number of valid profiles go in, and the
// state of the page comes out.
struct RightsCase {
    const char* name;
    // 0 allows no connection, 3 ties the user to profile 3, and 6 allows manual settings.
    int right;
    int validProfiles;
    // Entries in the profile list including "Manual": 1 when the profiles are not offered, 6 when
    // all five are.
    int profileEntries;
    bool profileEnabled;
    bool settingsEnabled;
    bool connectEnabled;
    QString apn; // what the settings show
};

TEST_F(ConnectionPagesTest, RightsAndProfileValidityDecideWhatTheOperatorMayTouch)
{
    const RightsCase cases[] = {
        {"no right", 0, 5, 6, false, false, false, QString()},
        {"fixed profile 3 not yet read", 3, 0, 1, false, false, true, QStringLiteral("typed.apn")},
        {"fixed profile 3", 3, 5, 6, false, false, true, QStringLiteral("ship-ops.fleetdata.apac.seanet-carrier.com")},
        {"manual, profiles missing", 6, 4, 1, true, true, true, QStringLiteral("typed.apn")},
        {"manual, all profiles", 6, 5, 6, true, true, true, QStringLiteral("typed.apn")},
    };
    // The board's profiles without asking it.
    dlg->ibCtrl().RequestMissingProfiles();
    // The contents are fetched once here. The loop then switches just the valid flags, so profile
    // 3 keeps the board's APN for the case that expects it.
    ASSERT_TRUE(waitUntil([&] { return app->ibStore().profiles[5].valid; }));
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of these steps counts: right and validity first, then a list reset to forget
        // the previous case, then a typed APN, and the refresh last. What the APN edit shows
        // afterwards tells whether the refresh kept the typed text, replaced it with the profile's
        // or cleared it.
        dlg->standardRight = c.right;
        makeProfilesValid(c.validProfiles);
        standard->ResetProfileList();
        choose(combo(standard, "apnModeCombo"), ConnectionSettings::ApnUser);
        edit(standard, "apnEdit")->setText(QStringLiteral("typed.apn"));
        standard->Refresh();
        // Four valid profiles out of five still give one entry, since the list offers profiles
        // only when the set is complete.
        EXPECT_EQ(combo(standard, "profileCombo")->count(), c.profileEntries);
        EXPECT_EQ(combo(standard, "profileCombo")->isEnabled(), c.profileEnabled);
        EXPECT_EQ(button(standard, "setButton")->isEnabled(), c.settingsEnabled);
        EXPECT_EQ(combo(standard, "apnModeCombo")->isEnabled(), c.settingsEnabled);
        EXPECT_EQ(edit(standard, "userEdit")->isEnabled(), c.settingsEnabled);
        EXPECT_EQ(button(standard, "connectButton")->isEnabled(), c.connectEnabled);
        // Fixed profile 3 shows both outcomes: with no valid profile the typed text stays, and
        // once the profile is valid its own APN replaces it.
        EXPECT_EQ(edit(standard, "apnEdit")->text(), c.apn);
        if (c.right == 0) {
            // Index -1 is Qt's value for no selection, so a user without the right sees blank
            // boxes, not another user's choices.
            EXPECT_EQ(combo(standard, "profileCombo")->currentIndex(), -1);
            EXPECT_EQ(combo(standard, "apnModeCombo")->currentIndex(), -1);
        }
    }
    // Manual with the list offering profiles: a profile fixes the settings,
    // "Manual" gives them back.
    choose(combo(standard, "profileCombo"), 2);
    EXPECT_FALSE(button(standard, "setButton")->isEnabled());
    EXPECT_EQ(combo(standard, "apnModeCombo")->currentIndex(), ConnectionSettings::ApnSimDefault);
    choose(combo(standard, "profileCombo"), 0);
    EXPECT_TRUE(button(standard, "setButton")->isEnabled());
}

TEST_F(ConnectionPagesTest, EmptyProfileNamesAreNumberedAndLogoutResetsTheLists)
{
    CIbStore& ibStore = app->ibStore();
    for (int n = 1; n <= CIbStore::kProfiles; ++n) {
        ibStore.profiles[size_t(n)].valid = true;
        // Profile 2 gets an empty name while the others become P1, P3, P4 and P5, so the
        // substitute text can be told from a stored name.
        ibStore.profiles[size_t(n)].name = n == 2 ? QString() : QStringLiteral("P%1").arg(n);
    }
    open(CLauncherDlg::IDC_STREAMING);
    ASSERT_EQ(combo(streaming, "profileCombo")->count(), 6);
    EXPECT_EQ(combo(streaming, "profileCombo")->itemText(2), QStringLiteral("Profile 2"));
    EXPECT_EQ(combo(streaming, "profileCombo")->currentText(), QStringLiteral("Manual"));
    dlg->Logout();
    // The logout takes the profiles off both pages, also off the standard page, which this test
    // did not open. The single entry left is "Manual".
    EXPECT_EQ(combo(streaming, "profileCombo")->count(), 1);
    EXPECT_EQ(combo(standard, "profileCombo")->count(), 1);
    EXPECT_EQ(combo(standard, "profileCombo")->currentText(), QStringLiteral("Manual"));
}

// One input and what SET and CONNECT should make of it. The two verdicts are separate because the
// buttons do not check the same fields.
struct InputCase {
    const char* name;
    // The fixture is passed in so that the table's functions can use its helpers. They reach them
    // through a ConnectionPagesTest reference from a class derived from it, which C++ permits for
    // public members but not for protected ones.
    std::function<void(ConnectionPagesTest&, CConnectionPage*)> fill;
    bool saved;     // SET writes the file
    bool connected; // CONNECT sends
    // Looked for in the modem's commands only when the case expects a connect.
    QByteArray sentPart = {};
};

TEST_F(ConnectionPagesTest, BadInputGetsNoticeOneAndNothingIsSentOrWritten)
{
    open(CLauncherDlg::IDC_STANDARD);
    // Makes a fill function for one static address. The octets are captured by value because the
    // returned function is called long after this one has ended.
    auto staticIp = [](std::array<QString, 4> octets) {
        return [octets](ConnectionPagesTest& t, CConnectionPage* page) {
            choose(t.combo(page, "ipModeCombo"), ConnectionSettings::IpStatic);
            setOctets(page, "globalIp", octets);
        };
    };
    const InputCase cases[] = {
        {"user APN empty",
         [](ConnectionPagesTest& t, CConnectionPage* p) {
             choose(t.combo(p, "apnModeCombo"), ConnectionSettings::ApnUser);
         },
         false, false},
        {"quote in the APN",
         [](ConnectionPagesTest& t, CConnectionPage* p) {
             choose(t.combo(p, "apnModeCombo"), ConnectionSettings::ApnUser);
             t.edit(p, "apnEdit")->setText(QStringLiteral("a\",\"b"));
         },
         false, false},
        {"line end in the user",
         [](ConnectionPagesTest& t, CConnectionPage* p) { t.edit(p, "userEdit")->setText(QStringLiteral("a\rAT")); },
         false, false},
        {"octet empty", staticIp({"10", "", "0", "1"}), false, false},
        {"octet 256", staticIp({"10", "256", "0", "1"}), false, false},
        {"octet -1", staticIp({"10", "-1", "0", "1"}), false, false},
        {"octet a", staticIp({"a", "1", "0", "1"}), false, false},
        {"octets 0 00 000 01", staticIp({"0", "00", "000", "01"}), true, true, "\"0.0.0.1\""},
        {"dynamic skips the octets",
         [](ConnectionPagesTest& t, CConnectionPage* p) {
             choose(t.combo(p, "ipModeCombo"), ConnectionSettings::IpDynamic);
             setOctets(p, "globalIp", {"x", "", "999", "-"});
         },
         true, true},
        {"local address checked when multiple",
         [](ConnectionPagesTest& t, CConnectionPage* p) {
             t.control<QCheckBox>(p, "multipleCheck")->click();
             setOctets(p, "localIp", {"192", "168", "1", ""});
         },
         true, false},
    };
    const QString file = dir.filePath(QLatin1String(CStandardPage::kFileName));
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The box is toggled by click, so it is clicked only if an earlier case left it ticked.
        // Mode, APN and user are reset too, so that a case fails or passes by its own input. The
        // address octets may stay, since dynamic mode skips them.
        if (control<QCheckBox>(standard, "multipleCheck")->isChecked())
            control<QCheckBox>(standard, "multipleCheck")->click();
        choose(combo(standard, "apnModeCombo"), ConnectionSettings::ApnSimDefault);
        choose(combo(standard, "ipModeCombo"), ConnectionSettings::IpDynamic);
        edit(standard, "apnEdit")->clear();
        edit(standard, "userEdit")->clear();
        c.fill(*this, standard);
        // Without this, a file saved by an earlier case would pass for a result of this one.
        QFile::remove(file);
        boxes.shown.clear();
        const qsizetype from = sent();
        button(standard, "setButton")->click();
        button(standard, "connectButton")->click();
        ASSERT_TRUE(postedBoxesShown());
        const QString notice = Notices::FormatNotice(Notice::IllegalInput);
        // One notice for each refused button: a bad octet gives 1 + 1 = 2, the bad local address
        // gives 0 + 1 = 1 because SET accepts it, and good input gives 0.
        EXPECT_EQ(boxes.shown.count(notice), int(!c.saved) + int(!c.connected));
        EXPECT_EQ(QFile::exists(file), c.saved);
        if (c.connected) {
            // A case that connects must also disconnect, or the next case would find the button on
            // DISCONNECT and the settings locked.
            completeActivation();
            EXPECT_TRUE(sentSince(from).join('\n').contains(c.sentPart));
            button(standard, "connectButton")->click();
            finishDisconnect();
        } else {
            EXPECT_TRUE(sentSince(from).isEmpty()) << sentSince(from).join(' ').constData();
        }
    }
}

TEST_F(ConnectionPagesTest, SetKeepsTheSettingsForTheNextStartWithThePasswordSealed)
{
    open(CLauncherDlg::IDC_STANDARD);
    choose(combo(standard, "apnModeCombo"), ConnectionSettings::ApnUser);
    edit(standard, "apnEdit")->setText(QStringLiteral("kept.apn"));
    edit(standard, "passwordEdit")->setText(QStringLiteral("hidden-pw"));
    choose(combo(standard, "ipModeCombo"), ConnectionSettings::IpStatic);
    setOctets(standard, "globalIp", {"10", "0", "0", "9"});
    button(standard, "setButton")->click();
    QFile file(dir.filePath(QLatin1String(CStandardPage::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file has lines ended by CR LF in a fixed order. The sealed password lies between the two
    // compared parts; its text is not compared, only checked for not holding the plain password.
    EXPECT_TRUE(bytes.startsWith("apn=user\r\napnstr=kept.apn\r\nuser=\r\npass="));
    EXPECT_TRUE(bytes.endsWith("ip=static\r\nstatic=10.0.0.9\r\n"));
    EXPECT_FALSE(bytes.contains("hidden-pw"));

    startLauncher(); // the next program start reads it back
    // The restart made a new dialog, so the page is fetched again. The saved values are there
    // without a login, and the password comes back readable through the stored key.
    auto* page = static_cast<CStandardPage*>(dlg->PageForButton(CLauncherDlg::IDC_STANDARD));
    EXPECT_EQ(edit(page, "apnEdit")->text(), QStringLiteral("kept.apn"));
    EXPECT_EQ(edit(page, "passwordEdit")->text(), QStringLiteral("hidden-pw"));
    EXPECT_EQ(combo(page, "ipModeCombo")->currentText(), QStringLiteral("Static"));
    EXPECT_EQ(edit(page, "globalIp4")->text(), QStringLiteral("9"));
}

TEST_F(ConnectionPagesTest, FileThatCannotBeWrittenIsReported)
{
    // A folder where the file should be.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QLatin1String(CStreamingPage::kFileName)));
    open(CLauncherDlg::IDC_STREAMING);
    // Opening a folder as a file for writing fails, which gives an open error without touching
    // access rights.
    button(streaming, "setButton")->click();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::StreamingFileOpenError)));
    QFile log(app->eventLog().currentFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("FN_STREAMING open error."));
}

TEST_F(ConnectionPagesTest, PasswordThatCannotBeSealedIsReportedAsSuchAndNothingIsWritten)
{
    // No key can be kept: the key folder's place is taken by a file.
    const QString keyDir = keys.path();
    // With a plain file under the folder's name, the key store can neither find nor create its
    // folder. The fault thus hits the sealing of the password and leaves the settings path
    // writable.
    ASSERT_TRUE(QDir(keyDir).removeRecursively());
    ASSERT_TRUE(QFile(keyDir).open(QIODevice::WriteOnly));
    open(CLauncherDlg::IDC_STANDARD);
    edit(standard, "passwordEdit")->setText(QStringLiteral("hidden-pw"));
    button(standard, "setButton")->click();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(QStringLiteral("[9010] could not store the password")));
    // The operator must learn the real cause, so the general notice for a file that cannot be
    // opened must not appear in its place.
    EXPECT_FALSE(boxes.shown.contains(Notices::FormatNotice(Notice::StandardFileOpenError)));
    EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(CStandardPage::kFileName))));
    QFile log(app->eventLog().currentFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("standard.conf: could not store the password."));
    // The test made this file in place of the folder, so it takes it away again.
    QFile::remove(keyDir);
}

// A keyring that never answers: while SET waits for it the window's thread
// goes on (its timers fire, the board's reports are taken in), and at the
// limit the operator learns that the password was not stored.
TEST_F(ConnectionPagesTest, SilentKeyringLeavesTheWindowAnsweringAndSetReportsThePasswordNotStored)
{
    // Shared because the test goes on using the keyring after handing it over: it counts the calls
    // and finally lets it answer.
    auto keyring = std::make_shared<CSilentKeyStore>();
    CVirtualTimerService keyringTimers;
    // Must be set before the restart below, since the launcher started in SetUp already works with
    // the usual key store. The time limit runs on keyringTimers, a clock apart from the
    // launcher's.
    keyStores = [&] {
        std::vector<std::unique_ptr<ILoginKeyStore>> stores;
        stores.push_back(std::make_unique<CBoundedKeyStore>(keyring, keyringTimers));
        return stores;
    };
    startLauncher();
    // The same conditions as in waitReady, but without its count of initial sequences.
    ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp && app->ibStore().userTableReceived; }));
    sim.board().broadcastStatus();
    ASSERT_TRUE(waitUntil([&] { return app->cmLinkUp && app->ibStore().status.ready && cmIdle(); }));
    logIn("CAPTAIN", "1234");
    standard = static_cast<CStandardPage*>(dlg->PageForButton(CLauncherDlg::IDC_STANDARD));
    open(CLauncherDlg::IDC_STANDARD);
    edit(standard, "passwordEdit")->setText(QStringLiteral("hidden-pw"));

    int ticks = 0;
    bool reportTakenIn = false;
    const double eirpBefore = app->ibStore().status.eirp;
    QTimer ticker;
    ticker.setInterval(0);
    // Runs while SET is waiting, provided the window's event loop turns. The first tick changes
    // the board's EIRP by 7 and broadcasts it; a later tick sees the new value in the store and
    // only then moves the keyring's clock to its limit. SET therefore cannot give up before a
    // report has been taken in.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 1) {
            sim.board().model().status.eirp += 7;
            sim.board().broadcastStatus();
        }
        if (app->ibStore().status.eirp != eirpBefore)
            reportTakenIn = true;
        // The clock still stands at 0 until the first advance, so this condition makes the advance
        // happen once, however many ticks follow.
        if (reportTakenIn && keyringTimers.now() == 0)
            keyringTimers.advance(CBoundedKeyStore::kLimitMs);
    });
    ticker.start();
    // The click returns only when SET has finished, so the whole wait takes place inside this call
    // and the ticker has to be running before it.
    button(standard, "setButton")->click();
    ticker.stop();
    EXPECT_TRUE(reportTakenIn);
    // At least one tick to send the report and another to find it in the store, since the change
    // travels through the link in between.
    EXPECT_GE(ticks, 2);
    EXPECT_EQ(keyring->calls, 1);
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(QStringLiteral("[9010] could not store the password")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QLatin1String(CStandardPage::kFileName))));
    // The keyring answers only now, after the failure has been reported and checked.
    keyring->answerNow();
}

TEST_F(ConnectionPagesTest, StreamingAsksAboutChargingOnEveryConnectAndSendsItsRates)
{
    open(CLauncherDlg::IDC_STREAMING);
    choose(streaming->desiredList(), 4); // 128K
    choose(streaming->minimumList(), 2); // 32K
    const QString question = QLatin1String(CStreamingPage::kChargingQuestion);

    // One scripted answer for the first question. The later clicks find none left and go on to
    // connect.
    boxes.answers = {IDCANCEL};
    qsizetype from = sent();
    button(streaming, "connectButton")->click();
    ASSERT_EQ(boxes.shown.count(question), 1);
    EXPECT_EQ(boxes.styles.back(), MB_OKCANCEL | MB_ICONQUESTION);
    // Lets queued events run first. Otherwise a command sent a moment later would escape the check
    // that nothing was sent.
    settleEvents();
    EXPECT_TRUE(sentSince(from).isEmpty());

    button(streaming, "connectButton")->click();
    EXPECT_EQ(boxes.shown.count(question), 2);
    completeActivation();
    // The desired rate of 128 goes into CGEQREQ and the minimum of 32 into CGEQMIN, both with
    // traffic class 1 for streaming.
    EXPECT_TRUE(sentSince(from).contains("AT+CGEQREQ=1,1,128,128,128,128,2,0,\"0E0\",\"0E0\",3,500,0"));
    EXPECT_TRUE(sentSince(from).contains("AT+CGEQMIN=1,1,32,32,32,32,2,0,\"0E0\",\"0E0\",3,500,0"));
    // The list shows 32k, the minimum chosen, and not the desired 128K.
    EXPECT_EQ(row(streaming, 0)[4], QStringLiteral("32k Streaming"));

    // Multiple connection asks too.
    control<QCheckBox>(streaming, "multipleCheck")->click();
    setOctets(streaming, "localIp", {"192", "168", "1", "30"});
    from = sent();
    button(streaming, "connectButton")->click();
    EXPECT_EQ(boxes.shown.count(question), 3);
    completeActivation();
    const QList<QByteArray> wire = sentSince(from);
    // Context 1 is in use, so this connection gets number 2. Start and end of the line are
    // compared and the fields between them are left open.
    EXPECT_TRUE(std::any_of(wire.begin(), wire.end(), [](const QByteArray& line) {
        return line.startsWith("AT+CGDCONT=2,\"IP\",") && line.endsWith(",0,0,,,\"192.168.1.30\"");
    }));
    EXPECT_TRUE(wire.contains("AT+CGEQMIN=2,1,32,32,32,32,2,0,\"0E0\",\"0E0\",3,500,0"));
}

TEST_F(ConnectionPagesTest, StreamingRefusesBadInputBeforeAskingAndKeepsRatesWithAFixedProfile)
{
    open(CLauncherDlg::IDC_STREAMING);
    choose(combo(streaming, "ipModeCombo"), ConnectionSettings::IpStatic);
    setOctets(streaming, "globalIp", {"10", "0", "0", "256"});
    button(streaming, "connectButton")->click();
    ASSERT_TRUE(postedBoxesShown());
    // The whole list is compared, so this also proves that the charging question was not asked:
    // the input is checked first.
    EXPECT_EQ(boxes.shown, QStringList{Notices::FormatNotice(Notice::IllegalInput)});

    dlg->streamingRight = 3; // profile 3 fixed: settings read-only, rates free
    dlg->ibCtrl().RequestMissingProfiles();
    ASSERT_TRUE(waitUntil([&] { return app->ibStore().profiles[3].valid; }));
    streaming->Refresh();
    EXPECT_FALSE(button(streaming, "setButton")->isEnabled());
    EXPECT_FALSE(combo(streaming, "apnModeCombo")->isEnabled());
    // A fixed profile locks the settings it supplies. The rates are not part of it, so they stay
    // with the operator.
    EXPECT_TRUE(streaming->desiredList()->isEnabled());
    EXPECT_TRUE(streaming->minimumList()->isEnabled());
}

TEST_F(ConnectionPagesTest, RatesStayCoupledAndTheSmallTerminalLoses256K)
{
    QComboBox* desired = streaming->desiredList();
    QComboBox* minimum = streaming->minimumList();
    // Index 0 is 8K, and each step up doubles the rate as far as index 5, 256K. The page keeps the
    // minimum at or below the desired rate: 64K drops to 16K with the desired one, and later a
    // minimum of 128K lifts the desired rate from 32K.
    choose(minimum, 3); // 64K
    choose(desired, 1); // 16K pulls the minimum down
    EXPECT_EQ(minimum->currentText(), QStringLiteral("16K"));
    choose(desired, 2); // 32K
    choose(minimum, 4); // 128K pushes the desired up
    EXPECT_EQ(desired->currentText(), QStringLiteral("128K"));

    // 256K is selected on purpose, so that its removal has to move the selection to the highest
    // rate left, 128K.
    choose(desired, 5);
    streaming->Refresh();
    EXPECT_EQ(desired->count(), 6); // other models keep every rate
    app->cmStore().model = ModelMeraS1;
    streaming->Refresh();
    EXPECT_EQ(desired->count(), 5);
    EXPECT_EQ(minimum->count(), 5);
    EXPECT_EQ(desired->currentText(), QStringLiteral("128K"));
    EXPECT_EQ(minimum->findText(QStringLiteral("256K")), -1);
}

TEST_F(ConnectionPagesTest, StreamingFileRatesAndAUserWithoutStreamingRight)
{
    // The launcher is ended first and started again after the write, because the settings are read
    // at the start.
    app.reset();
    QFile file(dir.filePath(QLatin1String(CStreamingPage::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("apn=network\r\npass=plain\r\ndesired=8\r\nminimum=512\r\n");
    file.close();
    startLauncher();
    waitReady(4);
    logIn("RADIO", "1357"); // manual standard, no streaming
    auto* page = static_cast<CStreamingPage*>(dlg->PageForButton(CLauncherDlg::IDC_STREAMING));
    // The rate 8 is in the list and gets selected. The 512 is not, so the minimum has no selection
    // instead of a nearby rate.
    EXPECT_EQ(page->desiredList()->currentText(), QStringLiteral("8K"));
    EXPECT_EQ(page->minimumList()->currentIndex(), -1);
    // Clicked directly, as this user may not connect: the checks concern the state of the page and
    // wait for no commands.
    dlg->menuButton(CLauncherDlg::IDC_STREAMING)->click();
    EXPECT_FALSE(page->desiredList()->isEnabled());
    EXPECT_FALSE(button(page, "connectButton")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(page, "multipleCheck")->isEnabled());
    EXPECT_EQ(combo(page, "apnModeCombo")->currentIndex(), -1); // cleared
}

TEST_F(ConnectionPagesTest, TcpPepSwitchOnBothPages)
{
    // The casts give the list one element type. Both pages must show the driver's starting value
    // of 1 as ON.
    for (CConnectionPage* page : {static_cast<CConnectionPage*>(standard), static_cast<CConnectionPage*>(streaming)}) {
        page->Refresh();
        EXPECT_EQ(combo(page, "pepCombo")->currentText(), QStringLiteral("ON"));
        EXPECT_TRUE(combo(page, "pepCombo")->isEnabled());
        EXPECT_TRUE(button(page, "pepSetButton")->isEnabled());
    }
    open(CLauncherDlg::IDC_STANDARD);
    // Changing the box alone sends nothing; the request goes out with the button next to it, which
    // is why one set is counted below.
    combo(standard, "pepCombo")->setCurrentIndex(1); // OFF
    button(standard, "pepSetButton")->click();
    ASSERT_EQ(driver.sets.size(), 1);
    EXPECT_EQ(driver.sets[0].second, 0);
    EXPECT_EQ(dlg->cmCtrl().pep.status(), 0);
    EXPECT_EQ(combo(standard, "pepCombo")->currentText(), QStringLiteral("OFF"));
    QFile log(app->eventLog().currentFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // The second search starts where the first hit was found, so the log must hold the set request
    // and, after it, the status read back from the driver.
    const qsizetype set = text.indexOf("[PEP]PEP_Handle_Spoofing:0");
    ASSERT_GE(set, 0);
    EXPECT_GT(text.indexOf("[PEP]Spoofing_Status:0", set), set);

    // Without a driver the controls stay off.
    driver.present = false;
    startLauncher();
    auto* page = static_cast<CStandardPage*>(dlg->PageForButton(CLauncherDlg::IDC_STANDARD));
    EXPECT_EQ(combo(page, "pepCombo")->currentText(), QStringLiteral("OFF"));
    EXPECT_FALSE(combo(page, "pepCombo")->isEnabled());
    EXPECT_FALSE(button(page, "pepSetButton")->isEnabled());
}
} // namespace
