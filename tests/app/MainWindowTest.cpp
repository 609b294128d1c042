/*
 * Tests of the launcher's main window: login page, menu levels, lazily built pages, link-loss
 * notices, timers, closing, the about box and status icons. Each test gets a fresh simulator and
 * launcher. Tests that need live links first wait for both channels; after that they mostly write
 * state straight into the CM and IB stores or the link flags, call the window or application
 * method that reads it, and check the widgets. Sockets and posted messages need the event loop to
 * run, so those results are waited for, while timers move only when a test advances them.
 */
#include "app/AboutDlg.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "app/Page.h"
#include "app/WaitDlg.h"
#include "core/Messages.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "pages/messaging/SmsPage.h"
#include "pages/transfer/ExportPage.h"
#include "support/LauncherUnderTest.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// SatLauncher's main window against SatSim on loopback, with virtual timers
// and scripted message boxes.
class MainWindowTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override { startSimAndLauncher(); }
    // Destroys the application here, while the rest of the fixture it was started with is still
    // alive.
    void TearDown() override { app.reset(); }

    bool bothChannelsUp()
    {
        // Returns false if the links do not come up in time, so callers wrap it in ASSERT_TRUE;
        // going on with a link down would make the later checks meaningless.
        return waitUntil([&] { return bothLinksWorking(); });
    }
    QStringList visibleMenuButtons() const
    {
        // Collects captions in id order, which is not the order the level lists use. isHidden()
        // reads the button's own hide state, so the answer does not depend on whether its parents
        // are on screen.
        QStringList names;
        // Not every id in this range has to have a button, hence the null test before the button
        // is used.
        for (int id = CLauncherDlg::IDC_MES_CONT; id <= CLauncherDlg::IDC_NETWORK; ++id)
            if (QRadioButton* button = dlg->menuButton(id); button && !button->isHidden())
                names << button->text();
        return names;
    }
    // What a successful login leaves behind, until the login itself exists.
    void enterLoggedInState(int level)
    {
        // The order matters: SetMenuLevel leaves no menu button checked, so the selection must
        // follow it, and HideAllPages must run before the MES CONT page is shown or that page
        // would be hidden again.
        dlg->SetMenuLevel(level);
        dlg->HideAllPages();
        dlg->SelectButton(CLauncherDlg::IDC_MES_CONT);
        // PageForButton builds the page on first use, so after this helper the window holds the
        // login page and at least one more.
        dlg->PageForButton(CLauncherDlg::IDC_MES_CONT)->show();
        dlg->logoutButton()->setEnabled(true);
    }
};

TEST_F(MainWindowTest, ConnectsToTheTerminalAndShowsTheLoginPage)
{
    // These first checks run before any wait, while the links are still being made, so title and
    // CM field show the unconnected state.
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("KRO Launcher V2 - Connecting 127.0.0.1"));
    CLoginPage* login = dlg->loginPage();
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->cmConnectionEdit()->text(), QStringLiteral("Not connected"));
    EXPECT_TRUE(timers.isRunning(TimerIds::LinkPoll));
    EXPECT_EQ(timers.period(TimerIds::LinkPoll), 4000);

    ASSERT_TRUE(bothChannelsUp());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("KRO Launcher V2 - 127.0.0.1"));
    EXPECT_EQ(login->cmConnectionEdit()->text(), QStringLiteral("Connected"));
    EXPECT_FALSE(login->ipButton()->isEnabled());
    // The user table has not arrived, so the IB field still says so.
    EXPECT_EQ(login->ibConnectionEdit()->text(), QStringLiteral("Not connected"));
    // Having both links up is not a login: logout stays disabled and the menu stays empty until a
    // level is set.
    EXPECT_FALSE(dlg->logoutButton()->isEnabled());
    EXPECT_TRUE(visibleMenuButtons().isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MainWindowTest, LoginPageIbFieldFollowsUserTableAndReadiness)
{
    ASSERT_TRUE(bothChannelsUp());
    // UpdateLoginStatus reads the store, so each flag is set first and the call then brings the
    // field up to date. With the links up the text goes from "Not connected" (no user table) to
    // "Initialize" (table, not ready) to "Connected" (table and ready).
    app->ibStore().userTableReceived = true;
    app->UpdateLoginStatus();
    EXPECT_EQ(dlg->loginPage()->ibConnectionEdit()->text(), QStringLiteral("Initialize"));
    app->ibStore().status.ready = true;
    app->UpdateLoginStatus();
    EXPECT_EQ(dlg->loginPage()->ibConnectionEdit()->text(), QStringLiteral("Connected"));
}

TEST_F(MainWindowTest, TheWindowStartsWithTheLoginPageAlone)
{
    // Direct children only: a page nested inside another page would not be counted. The wait box
    // is absent as well, since it too is made on demand.
    EXPECT_EQ(dlg->findChildren<CPage*>(Qt::FindDirectChildrenOnly), QList<CPage*>{dlg->loginPage()});
    EXPECT_EQ(dlg->findChild<CWaitDlg*>(), nullptr);
    ASSERT_TRUE(bothChannelsUp());
    EXPECT_EQ(dlg->findChildren<CPage*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(MainWindowTest, PagesAreBuiltHiddenAtTheirPlaceWhenFirstNeeded)
{
    // The template id each button's page must carry. The ids mostly run on from 129, but NETWORK
    // has 186 and so breaks the sequence.
    const struct {
        int button;
        int templateId;
    } pages[] = {
        {CLauncherDlg::IDC_MES_CONT, 129},
        {CLauncherDlg::IDC_PHONE_BOOK, 130},
        {CLauncherDlg::IDC_CALL_LOG, 131},
        {CLauncherDlg::IDC_SELF_TEST, 132},
        {CLauncherDlg::IDC_ALARM_PACK, 133},
        {CLauncherDlg::IDC_STANDARD, 134},
        {CLauncherDlg::IDC_STREAMING, 135},
        {CLauncherDlg::IDC_SMS, 136},
        {CLauncherDlg::IDC_SETUP, 137},
        {CLauncherDlg::IDC_PORT_CONTROL, 138},
        {CLauncherDlg::IDC_PORT, 139},
        {CLauncherDlg::IDC_USER, 140},
        {CLauncherDlg::IDC_AUTO_DISCONNECT, 141},
        {CLauncherDlg::IDC_SIM_MENU, 142},
        {CLauncherDlg::IDC_NETWORK, 186},
        {CLauncherDlg::IDC_OPTION, 143},
        {CLauncherDlg::IDC_EXPORT, 144},
        {CLauncherDlg::IDC_IMPORT, 145},
        {CLauncherDlg::IDC_OIU_LAN, 146},
        {CLauncherDlg::IDC_TEST_CONFIG, 147},
        {CLauncherDlg::IDC_ROM_CLEAR, 148},
    };
    EXPECT_EQ(dlg->loginPage()->templateId(), 149);
    for (const auto& p : pages) {
        SCOPED_TRACE(p.button);
        // BuiltPage only looks and returns null for a page not built yet, while PageForButton
        // builds it. The second PageForButton call must return the same pointer, or a page's
        // contents would be lost on every switch.
        EXPECT_EQ(dlg->BuiltPage(p.button), nullptr);
        CPage* page = dlg->PageForButton(p.button);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(dlg->BuiltPage(p.button), page);
        EXPECT_EQ(dlg->PageForButton(p.button), page);
        EXPECT_EQ(page->templateId(), p.templateId);
        EXPECT_EQ(page->pos(), QPoint(180, 24));
        // A new page starts hidden so that building one never covers the page the user is looking
        // at.
        EXPECT_FALSE(page->isVisible());
    }
    // The 21 pages of the table plus the login page.
    EXPECT_EQ(dlg->findChildren<CPage*>(Qt::FindDirectChildrenOnly).size(), 22);
    EXPECT_TRUE(dlg->loginPage()->isVisible());
    // The logout button has an id but no page, so callers of PageForButton must be ready for null.
    EXPECT_EQ(dlg->PageForButton(CLauncherDlg::IDC_LOGOUT), nullptr);
}

// A page not built yet is filled from the stores when it is: an update on
// the way builds nothing, and one that shows the page builds it, filled.
TEST_F(MainWindowTest, UpdatesForPagesNotBuiltYetBuildNothing)
{
    ASSERT_TRUE(bothChannelsUp());
    // Sets up level and logout by hand instead of calling enterLoggedInState, which would build
    // the MES CONT page and spoil the count below.
    dlg->SetMenuLevel(3);
    dlg->logoutButton()->setEnabled(true);
    // Each update runs with the named button selected, the situation in which it comes closest to
    // needing its page. The phone book case runs with SMS selected, not the phone book.
    const struct {
        const char* name;
        int button;
        std::function<void()> update;
    } cases[] = {
        {"call log", CLauncherDlg::IDC_CALL_LOG, [&] { app->UpdateCallLog(false); }},
        {"setup", CLauncherDlg::IDC_SETUP, [&] { app->UpdateSetup(false); }},
        {"standard", CLauncherDlg::IDC_STANDARD, [&] { app->UpdateStandard(false); }},
        {"standard refresh", CLauncherDlg::IDC_STANDARD, [&] { dlg->RefreshStandardPage(); }},
        {"streaming refresh", CLauncherDlg::IDC_STREAMING, [&] { dlg->RefreshStreamingPage(); }},
        {"connections", CLauncherDlg::IDC_MES_CONT, [&] { app->UpdateConnections(); }},
        {"sms", CLauncherDlg::IDC_SMS, [&] { app->UpdateSms(false); }},
        {"phone book with sms", CLauncherDlg::IDC_SMS, [&] { app->UpdatePhoneBook(false); }},
        {"network sub-page", CLauncherDlg::IDC_NETWORK, [&] { dlg->UpdatePacketFilter(false); }},
        {"by page id", CLauncherDlg::IDC_PORT, [&] { dlg->UpdatePage(CLauncherDlg::IDC_PORT, false); }},
        {"small terminal", CLauncherDlg::IDC_EXPORT, [&] { dlg->OnSmallTerminalModel(); }},
        {"sms actions", CLauncherDlg::IDC_SMS, [&] { dlg->SmsEnableActions(false); }},
        {"import line", CLauncherDlg::IDC_IMPORT, [&] { dlg->ImportAddReplyLine(1, u"OK", u""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg->SelectButton(c.button);
        c.update();
        // One child means the login page alone: the update left the stores to be read later and
        // built nothing.
        EXPECT_EQ(dlg->findChildren<CPage*>(Qt::FindDirectChildrenOnly).size(), 1);
    }
    // Link loss and logout go over the pages too, and must pass by those that do not exist.
    dlg->OnCmLinkState(false);
    dlg->OnIbLinkState(false);
    dlg->Logout();
    EXPECT_EQ(dlg->findChildren<CPage*>(Qt::FindDirectChildrenOnly).size(), 1);

    // The logout above took the menu level and the logout button away, so both are set again
    // before the update that shows its page.
    dlg->SetMenuLevel(3);
    dlg->logoutButton()->setEnabled(true);
    app->ibStore().setup.state = CIbStore::kCommitted;
    dlg->SelectButton(CLauncherDlg::IDC_SETUP);
    app->UpdateSetup(true);
    ASSERT_NE(dlg->BuiltPage(CLauncherDlg::IDC_SETUP), nullptr);
    EXPECT_TRUE(dlg->BuiltPage(CLauncherDlg::IDC_SETUP)->isVisible());
}

// What was reported before a page existed is on it when it is built.
TEST_F(MainWindowTest, PagesBuiltLateShowWhatCameBefore)
{
    // Both calls come while neither the export, setup nor SMS page exists, so the window has to
    // remember them and apply them when each page is built.
    dlg->OnSmallTerminalModel();
    dlg->SmsEnableActions(false);

    auto* selection = dlg->exportPage()->findChild<QComboBox*>(QStringLiteral("selectionCombo"));
    ASSERT_NE(selection, nullptr);
    // MatchContains rules out any entry with OPTION in its text, whereas the LAN search below uses
    // the default exact match and so looks for that whole entry only. findText gives -1 when
    // nothing matches.
    EXPECT_EQ(selection->findText(QStringLiteral("OPTION"), Qt::MatchContains), -1);
    EXPECT_EQ(selection->count(), 7);
    auto* gyro = dlg->PageForButton(CLauncherDlg::IDC_SETUP)->findChild<QComboBox*>(QStringLiteral("gyroCombo"));
    ASSERT_NE(gyro, nullptr);
    EXPECT_EQ(gyro->findText(QStringLiteral("LAN")), -1);
    const QList<QPushButton*> sends = dlg->smsPage()->findChildren<QPushButton*>(QStringLiteral("sendButton"));
    // Several buttons share this object name. Without this check an empty list would let both
    // loops pass without testing anything.
    ASSERT_FALSE(sends.isEmpty());
    for (QPushButton* send : sends)
        EXPECT_FALSE(send->isEnabled());
    // Now the page exists, so the same call has to reach its buttons directly.
    dlg->SmsEnableActions(true);
    for (QPushButton* send : sends)
        EXPECT_TRUE(send->isEnabled());
}

// A page built after the window grew has the window's size, and its lists
// follow the window from there.
TEST_F(MainWindowTest, APageBuiltAfterTheWindowGrewFollowsItsSize)
{
    const QSize smallest = dlg->size();
    // Grows the window before the page is built, so the page cannot rely on a resize event to
    // learn the size; it must take it at construction.
    dlg->resize(smallest + QSize(200, 100));
    CPage* page = dlg->PageForButton(CLauncherDlg::IDC_CALL_LOG);
    EXPECT_EQ(page->size(), QSize(CPage::kWidth + 200, CPage::kHeight + 100));
    page->show(); // a hidden page lays itself out when it is shown
    auto* list = page->findChild<QTreeWidget*>(QStringLiteral("callList"));
    ASSERT_NE(list, nullptr);
    // Read only after show(), because until then the layout has not given the list its final size.
    const QSize grown = list->size();
    dlg->resize(smallest);
    EXPECT_EQ(page->size(), QSize(CPage::kWidth, CPage::kHeight));
    // The list loses exactly what the window loses, 200 by 100, so the margins around it stay
    // fixed whatever its own size is.
    EXPECT_EQ(list->size(), grown - QSize(200, 100));
}

TEST_F(MainWindowTest, MenuLevelDecidesTheVisibleButtons)
{
    // Each level adds to the one below: 8 buttons at level 1, 18 at level 2 and 20 at level 3.
    // Level 0, the logged-out state, shows none.
    const QStringList level1 = {"MES CONT",   "PHONE BOOK", "CALL LOG",  "SELF TEST",
                                "ALARM PACK", "STANDARD",   "STREAMING", "SMS"};
    const QStringList level2 = level1 + QStringList{"SETUP",    "PORT CONTROL", "PORT",   "USER",   "AUTO DISCONNECT",
                                                    "SIM MENU", "OPTION",       "EXPORT", "IMPORT", "NETWORK"};
    const QStringList level3 = level2 + QStringList{"TEST CONFIG", "ROM CLEAR"};
    const struct {
        int level;
        QStringList visible;
    } cases[] = {{0, {}}, {1, level1}, {2, level2}, {3, level3}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Checks a button first, so that the loop below proves SetMenuLevel clears the selection
        // and not merely that none was made.
        dlg->SelectButton(CLauncherDlg::IDC_SETUP);
        dlg->SetMenuLevel(c.level);
        QStringList visible = visibleMenuButtons();
        QStringList expected = c.visible;
        // Both lists are sorted because only the set of visible buttons matters here, not their
        // order.
        visible.sort();
        expected.sort();
        EXPECT_EQ(visible, expected);
        for (int id = CLauncherDlg::IDC_MES_CONT; id <= CLauncherDlg::IDC_NETWORK; ++id) {
            if (dlg->menuButton(id)) {
                EXPECT_FALSE(dlg->menuButton(id)->isChecked()) << id;
            }
        }
    }
    // The OIU LAN button exists but stays hidden even at level 3, which is why 21 buttons have
    // pages and only 20 appear.
    EXPECT_TRUE(dlg->menuButton(CLauncherDlg::IDC_OIU_LAN)->isHidden());
}

TEST_F(MainWindowTest, MenuButtonSwitchesToItsPage)
{
    enterLoggedInState(3);
    app->ibStore().setup.state = CIbStore::kCommitted; // the record is held: no request first
    // A radio button reacts only inside its style's click area, so the click goes near the left
    // edge, where indicator and caption begin, and not to the widget's centre.
    QTest::mouseClick(dlg->menuButton(CLauncherDlg::IDC_SETUP), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_TRUE(dlg->IsButtonSelected(CLauncherDlg::IDC_SETUP));
    // Gathers the visible pages among those already built. Exactly one must be left, which shows
    // that the click hid MES CONT as well as showing SETUP.
    const QList<CPage*> visible = [&] {
        QList<CPage*> shown;
        for (CPage* page : dlg->findChildren<CPage*>(Qt::FindDirectChildrenOnly))
            if (page->isVisible())
                shown << page;
        return shown;
    }();
    ASSERT_EQ(visible.size(), 1);
    EXPECT_EQ(visible[0], dlg->PageForButton(CLauncherDlg::IDC_SETUP));
}

TEST_F(MainWindowTest, PageUpdateServicesTouchOnlyTheSelectedPage)
{
    enterLoggedInState(2);
    CPage* setup = dlg->PageForButton(CLauncherDlg::IDC_SETUP);
    app->UpdateSetup(true);
    EXPECT_FALSE(setup->isVisible()); // MES CONT is the selected page

    // Hides everything before selecting, so if the page becomes visible it is the update that did
    // it. Showing takes both conditions: the page's button is selected and the argument is true.
    dlg->HideAllPages();
    dlg->SelectButton(CLauncherDlg::IDC_SETUP);
    app->UpdateSetup(false);
    EXPECT_FALSE(setup->isVisible());
    app->UpdateSetup(true);
    EXPECT_TRUE(setup->isVisible());
}

TEST_F(MainWindowTest, DisconnectNoticesOnlyWhenBothChannelsWereUp)
{
    // The notice depends on the link flags as they stood before the loss. Only when both were up
    // is there a box, and its number tells which link went: 0004 for CM, 0005 for IB. A second
    // loss, with the other link already down, stays silent.
    const struct {
        const char* name;
        bool cmUp;
        bool ibUp;
        bool loseCm;
        QStringList shown;
    } cases[] = {
        {"both up, CM lost", true, true, true, {"[0004] BDE is disconnected"}},
        {"both up, IB lost", true, true, false, {"[0005] BDE is disconnected"}},
        {"only CM up, CM lost", true, false, true, {}},
        {"only IB up, IB lost", false, true, false, {}},
        {"both down, CM lost", false, false, true, {}},
        {"both down, IB lost", false, false, false, {}},
    };
    ASSERT_TRUE(bothChannelsUp());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        // The flags are written again for each case, since the handler called below may change
        // them.
        app->cmLinkUp = c.cmUp;
        app->ibLinkUp = c.ibUp;
        if (c.loseCm)
            dlg->OnCmLinkState(false);
        else
            dlg->OnIbLinkState(false);
        // Notices are posted, not shown at once. Without this wait the cases that expect no box
        // would pass before one had a chance to appear.
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown, c.shown);
    }
}

TEST_F(MainWindowTest, TerminalClosingCmKeepsTheLoginAndShowsNotice4)
{
    ASSERT_TRUE(bothChannelsUp());
    enterLoggedInState(1);
    // A real loss through the socket this time, not a direct call to the handler as in the table
    // test above.
    sim.cm().closeClients();
    ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() == 1; }));
    EXPECT_EQ(boxes.shown[0], QStringLiteral("[0004] BDE is disconnected"));
    // Losing CM does not log out: the logout button and the current page stay as they were, in
    // contrast to losing IB.
    EXPECT_TRUE(dlg->logoutButton()->isEnabled());
    EXPECT_TRUE(dlg->PageForButton(CLauncherDlg::IDC_MES_CONT)->isVisible());
    EXPECT_EQ(timers.period(TimerIds::CmReconnect), 100);
    // Fires the reconnect timer by hand. The new connection still goes through real sockets, so
    // its result has to be waited for.
    timers.advance(100);
    ASSERT_TRUE(waitUntil([&] { return app->cmLinkUp; }));
}

TEST_F(MainWindowTest, LosingIbWhileLoggedInLogsOutAndClearsTerminalData)
{
    ASSERT_TRUE(bothChannelsUp());
    enterLoggedInState(3);
    // Sets one flag in each store so that the clearing on logout can be seen; left false, the
    // checks below would prove nothing.
    app->cmStore().csRegistered = true;
    app->ibStore().status.ready = true;

    sim.ib().closeClients();
    ASSERT_TRUE(waitUntil([&] { return !app->ibLinkUp; }));
    // No further wait here: by the time the IB flag is seen down, the window must already have
    // logged out and cleared the stores. Only the notice, being posted, may come later.
    EXPECT_FALSE(dlg->logoutButton()->isEnabled());
    EXPECT_TRUE(visibleMenuButtons().isEmpty());
    EXPECT_TRUE(dlg->loginPage()->isVisible());
    EXPECT_FALSE(dlg->PageForButton(CLauncherDlg::IDC_MES_CONT)->isVisible());
    EXPECT_FALSE(app->cmStore().csRegistered);
    EXPECT_FALSE(app->ibStore().status.ready);
    ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() == 1; }));
    EXPECT_EQ(boxes.shown[0], QStringLiteral("[0005] BDE is disconnected"));

    // IB retries after 1000 ms where CM retries after 100.
    EXPECT_EQ(timers.period(DTMID_IBCTRL_RETRY), 1000);
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp; }));
}

TEST_F(MainWindowTest, TimersAreDispatchedByIdRange)
{
    // The empty marker file switches logging on. It must exist before EnableIfMarked looks for it,
    // and that call must come before the links are up, or the two "is connected" lines would be
    // missing from the log.
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    app->eventLog().EnableIfMarked();
    ASSERT_TRUE(bothChannelsUp());
    dlg->OnTimer(DTMID_IBCTRL_RETRY); // 20..29 go to the IB controller
    dlg->OnTimer(35);                 // outside both ranges: ignored
    QFile log(app->eventLog().currentFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("[INFO] Timeout DTMID_IBCTRL_RETRY"));
    EXPECT_TRUE(text.contains("[NORMAL] CM is connected."));
    EXPECT_TRUE(text.contains("[NORMAL] IB is connected."));
}

TEST_F(MainWindowTest, NoticesAreShownOneAfterAnotherInPostingOrder)
{
    // Runs while a box is open. settleEvents delivers the new notice at that moment, and it must
    // still queue behind those posted earlier instead of opening a second box on top.
    boxes.whileOpen = [&] {
        dlg->PostNotice(9002); // posted while the first box is open
        settleEvents();
    };
    dlg->PostNotice(9001);
    dlg->PostMessage(UM_POPUP, 201, 0x30);
    dlg->PostMessage(UM_POPUP, 777, 0); // not a popup: logged, not shown
    dlg->PostNotice(0);
    ASSERT_TRUE(postedBoxesShown());
    // Four boxes: 9001, popup 201, notice 0 and last 9002, which was posted after the others were
    // already queued. 777 leaves no gap, and notice numbers are padded to four digits, so 0 reads
    // [0000].
    EXPECT_EQ(boxes.shown, (QStringList{"[9001] CM Socket error",
                                        "BDE will automatically reboot.\n\nReboot KRO Launcher after BDE disconnects.",
                                        "[0000] Error", "[9002] IB Socket error"}));
    // The last argument of the popup message reaches the box unchanged as its style; index 1 is
    // popup 201.
    EXPECT_EQ(boxes.styles[1], 0x30);
}

TEST_F(MainWindowTest, EnterAndEscapeStopAtTheWindow)
{
    // A key a page leaves alone climbs to the window, which takes it: nothing
    // behind the window (a default button, a close) ever sees it.
    QWidget* page = dlg->PageForButton(CLauncherDlg::IDC_MES_CONT);
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // Qt passes a key event the page ignores on to its parent, so sending it to the page tests
        // the whole climb up to the window.
        QCoreApplication::sendEvent(page, &press);
        EXPECT_TRUE(press.isAccepted());
        EXPECT_TRUE(dlg->isVisible());
    }
    // Other keys go on as usual.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &other);
    // Shows that the acceptance seen above comes from the window's handling of those three keys,
    // and is not how every key event ends.
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(MainWindowTest, ClosingWithAnOwnContextAsksFirst)
{
    ASSERT_TRUE(bothChannelsUp());
    CCmStore& cmStore = app->cmStore();
    // A context counts as this PC's own when it has a cid and its LAN address equals the PC's
    // address.
    cmStore.contexts[3].cid = 3;
    cmStore.contexts[3].lanAddress = cmStore.pcAddress;

    // The answer has to be in place before close(), because the question is asked inside that
    // call. Cancel makes close() return false and the window stays.
    boxes.answers = {IDCANCEL};
    EXPECT_FALSE(dlg->close());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->disconnectPending);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0],
              QStringLiteral("Standard/Streaming connection is remaining.\n\n\nDo you want to disconnect?"));

    // No closes the window and leaves the connection alone, so no disconnect is pending.
    boxes.answers = {IDNO};
    EXPECT_TRUE(dlg->close());
    EXPECT_FALSE(dlg->disconnectPending);
}

TEST_F(MainWindowTest, ClosingWithAnOwnContextAndYesWaitsForTheDisconnect)
{
    ASSERT_TRUE(bothChannelsUp());
    CCmStore& cmStore = app->cmStore();
    cmStore.contexts[1].cid = 1;
    cmStore.contexts[1].lanAddress = cmStore.pcAddress;
    boxes.answers = {IDYES};
    // With Yes, close() does not return until the wait box ends. The call below is therefore
    // queued beforehand and runs from the event loop while the box is up; made after close(), it
    // would come too late.
    bool waited = false;
    // The disconnect's end, as the sequence reports it once the box is up.
    QMetaObject::invokeMethod(
        dlg,
        [&] {
            // Records that the box was really open before the message that ends it is posted.
            waited = dlg->waitDlg()->isVisible();
            dlg->waitDlg()->PostMessageToSelf(UM_CLOSE_WAIT);
        },
        Qt::QueuedConnection);
    EXPECT_TRUE(dlg->close());
    EXPECT_TRUE(waited);
    // The flag outlives the wait and tells that the window closed after asking for a disconnect;
    // after Cancel or No it stays false.
    EXPECT_TRUE(dlg->disconnectPending);
    EXPECT_FALSE(timers.isRunning(TimerIds::WaitLimit));
}

TEST_F(MainWindowTest, WaitBoxGivesUpAfterFifteenSeconds)
{
    bool openAt14999 = false;
    // Run() blocks until the box closes, so the clock is advanced from a queued call inside it.
    // The time is virtual: at 14999 ms the box must still be open, and one more millisecond closes
    // it.
    QMetaObject::invokeMethod(
        dlg,
        [&] {
            EXPECT_EQ(timers.period(TimerIds::WaitLimit), 15000);
            timers.advance(14999);
            openAt14999 = dlg->waitDlg()->isVisible();
            timers.advance(1);
        },
        Qt::QueuedConnection);
    dlg->waitDlg()->Run();
    EXPECT_TRUE(openAt14999);
    EXPECT_FALSE(dlg->waitDlg()->isVisible());
    // The limit timer must stop with the box, or it would fire again with nothing to close.
    EXPECT_FALSE(timers.isRunning(TimerIds::WaitLimit));
}

TEST_F(MainWindowTest, AboutBox)
{
    // The day is padded with a space to two characters, so 3 gives " 3/Mar/2021" and 15 gives
    // "15/Dec/2026", both the same length.
    const struct {
        int day, month, year;
        const char* text;
    } dates[] = {{3, 3, 2021, " 3/Mar/2021"}, {15, 12, 2026, "15/Dec/2026"}, {1, 1, 2030, " 1/Jan/2030"}};
    for (const auto& d : dates)
        EXPECT_EQ(CAboutDlg::BuildDateText(d.day, d.month, d.year), QString::fromLatin1(d.text));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(CAboutDlg::FileVersionText())
                    .hasMatch());
    const QDate today = QDate::currentDate();
    const QString built = CAboutDlg::BuildDateText();
    // Accepts last year too, so a binary built in December still passes in January.
    EXPECT_TRUE(built.endsWith(QString::number(today.year())) || built.endsWith(QString::number(today.year() - 1)))
        << built.toStdString();

    auto* item = dlg->findChild<QAction*>(QStringLiteral("aboutAction"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("&About KROL..."));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(MainWindowTest, ClosingWithoutAnOwnContextAsksNothing)
{
    ASSERT_TRUE(bothChannelsUp());
    // Same cid as in the test with Yes, but a different LAN address: the address alone makes the
    // context someone else's, and closing goes through without a question.
    app->cmStore().contexts[1].cid = 1;
    app->cmStore().contexts[1].lanAddress = QStringLiteral("10.20.30.40"); // another PC's
    EXPECT_TRUE(dlg->close());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// What an indicator shows: its picture.
QImage Shown(const CLauncherDlg* dlg, const char* name)
{
    const auto* label = dlg->findChild<QLabel*>(QLatin1String(name));
    // A missing label gives a null image. Two null images compare equal, so callers that compare
    // pictures must also check for null.
    return label ? label->pixmap().toImage() : QImage();
}

// The meter's lit bars are green.
int GreenPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds 1 for a pixel that is not fully transparent and whose green exceeds both red
            // and blue by more than 60. For example (40, 200, 60) counts, since 200 > 100 and 200
            // > 120, while grey (180, 180, 180) does not.
            n += c.alpha() > 0 && c.green() > c.red() + 60 && c.green() > c.blue() + 60;
        }
    return n;
}

TEST_F(MainWindowTest, StatusIndicators)
{
    // Each class lights more of the meter than the one below it; a class the
    // meter does not know shows it empty.
    int lastGreen = -1;
    for (int index = 0; index <= 6; ++index) {
        dlg->SetSignalIcon(index);
        const int green = GreenPixels(Shown(dlg, "signalMeter"));
        // Starting lastGreen at -1 lets class 0 pass with no green at all, as 0 > -1; each later
        // class must then beat the one before.
        EXPECT_GT(green, lastGreen) << index;
        lastGreen = green;
    }
    dlg->SetSignalIcon(0);
    const QImage empty = Shown(dlg, "signalMeter");
    EXPECT_EQ(GreenPixels(empty), 0);
    // The nearest values on either side of the known range 0 to 6. The whole picture is compared,
    // not just the green count.
    for (int index : {7, -1}) {
        dlg->SetSignalIcon(index);
        EXPECT_EQ(Shown(dlg, "signalMeter"), empty) << index;
    }

    // Not registered, registered, in use: three pictures for each service.
    CCmStore& cmStore = app->cmStore();
    CIbStore& ibStore = app->ibStore();
    const QImage csUnregistered = Shown(dlg, "csIcon");
    const QImage psUnregistered = Shown(dlg, "psIcon");
    // The store alone changes nothing on screen; the Update calls below read it and set the
    // pictures.
    cmStore.csRegistered = true;
    cmStore.psRegistered = true;
    dlg->UpdateCsIcon();
    dlg->UpdatePsIcon();
    const QImage csRegistered = Shown(dlg, "csIcon");
    const QImage psRegistered = Shown(dlg, "psIcon");
    // The two services learn of use from different places: CS from the call record in the IB
    // store, PS from a context with a cid in the CM store.
    ibStore.status.csCall.present = true;
    cmStore.contexts[11].cid = 11;
    dlg->UpdateCsIcon();
    dlg->UpdatePsIcon();
    const QImage csInUse = Shown(dlg, "csIcon");
    const QImage psInUse = Shown(dlg, "psIcon");
    // A null image would differ from any real picture and so slip through the comparisons below.
    for (const QImage* image : {&csUnregistered, &csRegistered, &csInUse, &psUnregistered, &psRegistered, &psInUse})
        ASSERT_FALSE(image->isNull());
    // All three pairs are compared for each service: first differing from second and second from
    // third would still allow first and third to be the same.
    EXPECT_NE(csUnregistered, csRegistered);
    EXPECT_NE(csRegistered, csInUse);
    EXPECT_NE(csUnregistered, csInUse);
    EXPECT_NE(psUnregistered, psRegistered);
    EXPECT_NE(psRegistered, psInUse);
    EXPECT_NE(psUnregistered, psInUse);
    // The call ends: the CS indicator is back to registered.
    ibStore.status.csCall.present = false;
    // Registration was never withdrawn, so with the call gone the picture falls back to registered
    // and not to unregistered.
    dlg->UpdateCsIcon();
    EXPECT_EQ(Shown(dlg, "csIcon"), csRegistered);

    QWidget* envelope = dlg->findChild<QWidget*>("smsIcon");
    // isHidden() reads the widget's own state, so the envelope must start out explicitly hidden.
    EXPECT_TRUE(envelope->isHidden());
    dlg->ShowSmsIcon(true);
    EXPECT_FALSE(envelope->isHidden());
}

} // namespace
