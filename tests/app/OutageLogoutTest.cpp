#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "app/WaitDlg.h"
#include "core/MessageBoxStyles.h"
#include "core/Messages.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "support/LauncherUnderTest.h"
#include "support/Wait.h"

#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Logging out while the terminal is away.
class OutageLogoutTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(waitUntil([&] { return bothLinksWorking(); }));
        dlg->loginPage()->userNameEdit()->setText(QStringLiteral("KROL"));
        dlg->loginPage()->passwordEdit()->setText(QStringLiteral("WUDE"));
        dlg->Login();
        ASSERT_TRUE(dlg->IsLoggedIn());
        CCmStore& cmStore = app->cmStore();
        cmStore.contexts[1].cid = 1;
        cmStore.contexts[1].lanAddress = cmStore.pcAddress; // this PC's connection is open
    }
    void TearDown() override { app.reset(); }
};

// The question about this PC's connection is asked and may be answered Yes,
// but with the CM channel down no disconnect can start: the logout goes on at
// once instead of holding the operator behind the wait box.
TEST_F(OutageLogoutTest, YesWithTheCmChannelDownLogsOutWithoutWaiting)
{
    ASSERT_EQ(sim.control(QStringLiteral("down cm")), QStringLiteral("CM down"));
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp && boxes.shown.size() == 1; })); // notice 4
    boxes.shown.clear();

    boxes.answers = {IDYES};
    bool waitBoxShown = false;
    QMetaObject::invokeMethod(
        dlg,
        [&] {
            waitBoxShown = dlg->waitDlg()->isVisible();
            if (waitBoxShown)
                dlg->waitDlg()->PostMessageToSelf(UM_CLOSE_WAIT);
        },
        Qt::QueuedConnection);
    dlg->Logout();
    EXPECT_EQ(boxes.shown, QStringList{QStringLiteral(
                               "Standard/Streaming connection is remaining.\n\n\nDo you want to disconnect?")});
    EXPECT_FALSE(dlg->IsLoggedIn());
    EXPECT_FALSE(dlg->disconnectPending);
    EXPECT_FALSE(waitBoxShown);
}

// Logged out by LOGOUT, then the terminal goes: a fallback login shows the
// fresh defaults, not the status and call of the connection that is gone.
TEST_F(OutageLogoutTest, FallbackLoginAfterTheTerminalWentShowsNothingOfIt)
{
    CCmStore& cmStore = app->cmStore();
    CIbStore& ibStore = app->ibStore();
    cmStore.contexts[1] = {};
    ibStore.status.csCall = {true, 0, 3, 0x1F, 2, 5};
    ibStore.status.text = QStringLiteral("CS PS READY");
    dlg->Logout();
    ASSERT_FALSE(dlg->IsLoggedIn());

    ASSERT_EQ(sim.control(QStringLiteral("down all")), QStringLiteral("CM IB down"));
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp && !app->ibLinkUp && boxes.shown.size() == 1; }));
    dlg->Login();
    ASSERT_TRUE(dlg->IsLoggedIn());
    QWidget* page = dlg->PageForButton(CLauncherDlg::IDC_MES_CONT);
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("statusEdit"))->text(), QStringLiteral("--------"));
    EXPECT_TRUE(page->findChild<QTableWidget*>(QStringLiteral("commStatusList"))->item(0, 0)->text().isEmpty());
}

// A login while the board is away (the fallback account) sends nothing into
// the dead tunnel: the status, the versions and the alarm pack are asked for
// afresh on the board's next connection, behind its echo, once each.
TEST_F(OutageLogoutTest, RequestsOfALoginWhileTheBoardIsAwayGoOutWhenItIsBack)
{
    // Everything asked of the board so far is through before it goes.
    CIbChannel& tunnel = dlg->ibCtrl().channel();
    ASSERT_TRUE(waitUntil([&] { return !tunnel.busy() && tunnel.queuedCount() == 0; }));
    ASSERT_EQ(sim.control(QStringLiteral("down ib")), QStringLiteral("IB down"));
    ASSERT_TRUE(waitUntil([&] { return !app->ibLinkUp && !dlg->IsLoggedIn(); }));
    const qsizetype mark = sim.board().received().size();
    dlg->Login();
    ASSERT_TRUE(dlg->IsLoggedIn());
    EXPECT_EQ(tunnel.queuedCount(), 0);

    ASSERT_EQ(sim.control(QStringLiteral("up ib")), QStringLiteral("IB up"));
    timers.advance(1000);
    auto sentSinceMark = [&] {
        QList<QByteArray> texts;
        for (const auto& c : sim.board().received().mid(mark))
            texts << c.text;
        return texts;
    };
    ASSERT_TRUE(waitUntil([&] { return sentSinceMark().contains("1,9"); })); // read after the echo
    EXPECT_EQ(sentSinceMark().mid(0, 4), (QList<QByteArray>{"0", "1,1", "1,13", "1,4,0"}))
        << sentSinceMark().join(" ").toStdString();
    // The user table's arrival reports the link again: nothing is asked twice.
    ASSERT_TRUE(
        waitUntil([&] { return app->ibStore().userRegState == 2 && !tunnel.busy() && tunnel.queuedCount() == 0; }));
    EXPECT_EQ(sentSinceMark().count("1,13"), 1);
    EXPECT_EQ(sentSinceMark().count("1,4,0"), 1);
    EXPECT_TRUE(dlg->IsLoggedIn());
}

} // namespace
