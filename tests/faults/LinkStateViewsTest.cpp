#include "FaultHarness.h"

#include "app/Bitmaps.h"
#include "data/CmStore.h"
#include "pages/network/NetworkPage.h"

#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// What the operator sees of a channel going and coming back: the pages and
// indicators fed by it, and the operations that cannot start without it.
class LinkStateViewsTest : public ::testing::Test, protected CFaultHarness {
  protected:
    static inline const QString kNotConnected = QStringLiteral("[0003] BDE is not connected");

    void SetUp() override
    {
        startAll();
        ASSERT_TRUE(waitReady());
        ASSERT_TRUE(login());
        ASSERT_TRUE(waitUntil([&] { return cm().SequenceKind() == 0 && cmIdle(); }));
    }
    void TearDown() override { app.reset(); }

    int bitmapOf(const char* name)
    {
        auto* label = dlg->findChild<QLabel*>(QLatin1String(name));
        return label ? label->property("bitmapId").toInt() : -1;
    }
    template <typename T> T* on(QWidget* page, const char* name)
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The link poll reads which contexts are active; MES CONT, opened
    // again, lists those.
    bool psRowListed(QTableWidget* comm)
    {
        for (int poll = 0; poll < 2; ++poll) {
            timers.advance(CLauncherDlg::kLinkPollMs);
            if (!waitUntil([&] { return cm().SequenceKind() == 0 && cmIdle(); }))
                return false;
        }
        dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
        return waitUntil([&] { return cm().SequenceKind() == 0 && cmIdle(); }) && psRows(comm) > 0;
    }
    static int psRows(QTableWidget* comm)
    {
        int rows = 0;
        for (int row = 0; row < comm->rowCount(); ++row)
            rows += comm->item(row, 0)->text() == QStringLiteral("PS");
        return rows;
    }
    void open(int buttonId)
    {
        dlg->menuButton(buttonId)->click();
        ASSERT_TRUE(waitUntil([&] { return cm().SequenceKind() == 0 && cmIdle(); }));
    }
    // The terminal becomes unreachable on CM; its notice 4 has come and gone.
    ::testing::AssertionResult cmGoesDown()
    {
        if (sim.control(QStringLiteral("down cm")) != QStringLiteral("CM down"))
            return ::testing::AssertionFailure() << "SatSim did not take CM down";
        if (!waitUntil([&] { return !app->cmLinkUp; }))
            return ::testing::AssertionFailure() << "the launcher never saw CM go";
        if (auto r = postedBoxesShown(); !r)
            return r;
        if (boxes.shown != QStringList{kDisconnected4})
            return ::testing::AssertionFailure() << "boxes: " << boxes.shown.join('|').toStdString();
        boxes.shown.clear();
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult cmComesBack()
    {
        const qsizetype mark = cmMark();
        if (sim.control(QStringLiteral("up cm")) != QStringLiteral("CM up"))
            return ::testing::AssertionFailure() << "SatSim did not bring CM up";
        if (auto r = reconnect(); !r)
            return r;
        return waitCmStarted(mark);
    }
    // Clicks and returns the boxes it brought up.
    QStringList boxesAfterClicking(QPushButton* button)
    {
        boxes.shown.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(postedBoxesShown());
        return boxes.shown;
    }
};

// A connect cut off by the link used to leave its page on "Connecting" with
// every control greyed for the whole outage.
TEST_F(LinkStateViewsTest, ConnectionPagesShowNoLinkWhileTheCmChannelIsDown)
{
    for (const int buttonId : {CLauncherDlg::IDC_STANDARD, CLauncherDlg::IDC_STREAMING}) {
        SCOPED_TRACE(buttonId == CLauncherDlg::IDC_STANDARD ? "STANDARD" : "STREAMING");
        sim.commModule().setActivationDelay(-1); // the activation is never reported
        ASSERT_NO_FATAL_FAILURE(open(buttonId));
        QWidget* page = dlg->PageForButton(buttonId);
        QLineEdit* status = on<QLineEdit>(page, "statusEdit");
        QPushButton* connectButton = on<QPushButton>(page, "connectButton");
        QTreeWidget* list = on<QTreeWidget>(page, "connectionList");
        QTest::mouseClick(connectButton, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return status->text() == QStringLiteral("Connecting") && cmIdle(); }));
        ASSERT_FALSE(connectButton->isEnabled());
        boxes.shown.clear(); // the streaming page's question

        const qsizetype mark = cmMark();
        ASSERT_TRUE(cmGoesDown());
        EXPECT_EQ(status->text(), QStringLiteral("Idle"));
        EXPECT_EQ(connectButton->text(), QStringLiteral("CONNECT"));
        EXPECT_TRUE(connectButton->isEnabled());
        EXPECT_TRUE(on<QComboBox>(page, "profileCombo")->isEnabled());
        EXPECT_EQ(list->topLevelItemCount(), 0);

        EXPECT_EQ(boxesAfterClicking(connectButton), QStringList{kNotConnected});
        EXPECT_EQ(boxesAfterClicking(on<QPushButton>(page, "updateButton")), QStringList{kNotConnected});
        EXPECT_EQ(cm().SequenceKind(), 0);
        EXPECT_TRUE(cmSince(mark).isEmpty());

        // Back: the list is read again (the terminal kept the context) and
        // this PC's connection can be closed.
        ASSERT_TRUE(cmComesBack());
        sim.commModule().setActivationDelay(0);
        EXPECT_TRUE(boxesAfterClicking(on<QPushButton>(page, "updateButton")).isEmpty());
        ASSERT_TRUE(waitUntil([&] { return status->text() == QStringLiteral("Connected") && cmIdle(); }));
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("This_PC"));
        ASSERT_EQ(connectButton->text(), QStringLiteral("DISCONNECT"));
        const qsizetype back = cmMark();
        EXPECT_TRUE(boxesAfterClicking(connectButton).isEmpty());
        // The definition goes 10 s after the deactivation.
        ASSERT_TRUE(waitUntil([&] { return cmSince(back).contains("AT+CGACT=0,1") && cmIdle(); }));
        timers.advance(CCMCtrl::kDisconnectWaitMs);
        ASSERT_TRUE(waitUntil([&] { return status->text() == QStringLiteral("Idle") && cmIdle(); }));
        ASSERT_TRUE(allAnswered());
        boxes.shown.clear();
    }
}

// The board's loss clears everything it and the module reported; the module
// is still there and is asked again at once for what it tells only when
// asked: the CS and PS icons do not show it unregistered until its next
// change, and an import is checked against the model.
TEST_F(LinkStateViewsTest, LosingOnlyTheBoardLeavesTheModulesRegistrationShown)
{
    ASSERT_TRUE(waitUntil([&] { return bitmapOf("psIcon") == Bitmaps::kPsNoContext; }));
    const qsizetype mark = cmMark();
    ASSERT_EQ(sim.control(QStringLiteral("down ib")), QStringLiteral("IB down"));
    ASSERT_TRUE(waitUntil([&] { return !app->ibLinkUp; }));
    EXPECT_TRUE(app->cmLinkUp);
    EXPECT_TRUE(waitUntil([&] { return cmIdle() && bitmapOf("psIcon") == Bitmaps::kPsNoContext; }));
    EXPECT_EQ(bitmapOf("csIcon"), Bitmaps::kCsNoService); // registered, no call listed
    EXPECT_TRUE(cmStore().csRegistered);
    EXPECT_EQ(cmSince(mark),
              (QList<QByteArray>{"AT+CGMM", "AT_IHIPADDR?", "AT+CREG?", "AT+CGREG?", "AT_IHBEAM?", "AT_IGPS?"}));
    EXPECT_EQ(cmStore().model, ModelMeraL1); // a settings file is checked against it
}

// The meter, the CS and PS icons and what MES CONT shows of the module go
// to unknown with the CM channel, not to its last reports, and come back
// with it.
TEST_F(LinkStateViewsTest, IndicatorsAndMesContForgetTheCmReportsWhileItIsDown)
{
    ASSERT_TRUE(connectOwnContext());
    sim.commModule().sendReports();
    QWidget* page = dlg->PageForButton(CLauncherDlg::IDC_MES_CONT);
    ASSERT_TRUE(page->isVisible());
    QLineEdit* rec = on<QLineEdit>(page, "recEdit");
    QLineEdit* beam = on<QLineEdit>(page, "spotBeamEdit");
    QTableWidget* comm = on<QTableWidget>(page, "commStatusList");
    ASSERT_TRUE(waitUntil([&] {
        return rec->text() == QStringLiteral("50") && beam->text() == QStringLiteral("12") &&
               bitmapOf("signalMeter") != Bitmaps::kSignalLevels[0];
    }));
    ASSERT_TRUE(psRowListed(comm));
    EXPECT_EQ(bitmapOf("csIcon"), Bitmaps::kCsService); // the board lists a call
    EXPECT_EQ(bitmapOf("psIcon"), Bitmaps::kPsContext);

    ASSERT_TRUE(cmGoesDown());
    EXPECT_EQ(bitmapOf("signalMeter"), Bitmaps::kSignalLevels[0]);
    EXPECT_EQ(bitmapOf("csIcon"), Bitmaps::kCsNotRegistered);
    EXPECT_EQ(bitmapOf("psIcon"), Bitmaps::kPsNotRegistered);
    EXPECT_EQ(rec->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(beam->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(psRows(comm), 0);
    // The board's own status and call stay: its channel is up.
    EXPECT_TRUE(on<QLineEdit>(page, "statusEdit")->text().startsWith(QStringLiteral("CS PS READY")));
    EXPECT_EQ(comm->item(0, 0)->text(), QStringLiteral("CS"));
    EXPECT_FALSE(cm().HasOwnContext());

    ASSERT_TRUE(cmComesBack());
    EXPECT_EQ(bitmapOf("csIcon"), Bitmaps::kCsService); // the board lists a call
    // The terminal kept this PC's connection: the list is read again at once,
    // before the operator could open a second one.
    EXPECT_TRUE(waitUntil([&] { return cm().HasOwnContext() && bitmapOf("psIcon") == Bitmaps::kPsContext; }));
    sim.commModule().sendReports();
    EXPECT_TRUE(waitUntil(
        [&] { return rec->text() == QStringLiteral("50") && bitmapOf("signalMeter") != Bitmaps::kSignalLevels[0]; }));
    EXPECT_TRUE(psRowListed(comm));
    EXPECT_EQ(bitmapOf("psIcon"), Bitmaps::kPsContext);
}

// The signal meter goes with the board as well: losing the interface board
// clears everything held, the module's last signal report included.
TEST_F(LinkStateViewsTest, TheMeterShowsNoBarsOnceEverythingHeldIsCleared)
{
    sim.commModule().sendReports();
    ASSERT_TRUE(cmAnswers());
    const int bars = bitmapOf("signalMeter");
    ASSERT_NE(bars, Bitmaps::kSignalLevels[0]);
    ASSERT_EQ(sim.control(QStringLiteral("down all")), QStringLiteral("CM IB down"));
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp && !app->ibLinkUp; }));
    EXPECT_EQ(bitmapOf("signalMeter"), Bitmaps::kSignalLevels[0]);
    EXPECT_EQ(bitmapOf("csIcon"), Bitmaps::kCsNotRegistered);
    EXPECT_EQ(bitmapOf("psIcon"), Bitmaps::kPsNotRegistered);

    // The same level reported after the return shows its bars again.
    const qsizetype mark = cmMark();
    ASSERT_EQ(sim.control(QStringLiteral("up all")), QStringLiteral("CM IB up"));
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(waitCmStarted(mark));
    sim.commModule().sendReports();
    ASSERT_TRUE(cmAnswers());
    EXPECT_EQ(bitmapOf("signalMeter"), bars);
}

// What is known of this PC's connection when the channel went is still
// asked about at the logout; the disconnect cannot go, and the operator is
// told so.
TEST_F(LinkStateViewsTest, LogoutDuringTheOutageAsksAboutTheConnectionItKnewOf)
{
    ASSERT_TRUE(connectOwnContext());
    ASSERT_TRUE(cmGoesDown());
    boxes.answers = {IDYES};
    QTest::mouseClick(dlg->logoutButton(), Qt::LeftButton);
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(
        boxes.shown,
        (QStringList{QStringLiteral("Standard/Streaming connection is remaining.\n\n\nDo you want to disconnect?"),
                     kNotConnected}));
    EXPECT_TRUE(loggedOutView());
    EXPECT_FALSE(dlg->disconnectPending);
}

// Packet filter SET and DELETE on a table read before the channel went.
TEST_F(LinkStateViewsTest, PacketFilterSetAndDeleteSayTheLinkIsDown)
{
    dlg->menuButton(CLauncherDlg::IDC_NETWORK)->click();
    auto* network = static_cast<CNetworkPage*>(dlg->PageForButton(CLauncherDlg::IDC_NETWORK));
    QComboBox* selector = on<QComboBox>(network, "subPageCombo");
    ASSERT_NE(selector, nullptr);
    selector->setCurrentIndex(CLauncherDlg::kPacketFilterSubPage);
    emit selector->activated(CLauncherDlg::kPacketFilterSubPage);
    QWidget* filters = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        filters = network->findChild<QWidget*>(QStringLiteral("packetFilterPage"));
        return filters && filters->isVisible() && cmIdle();
    }));
    auto* list = on<QTreeWidget>(filters, "filterList");
    list->setCurrentItem(list->topLevelItem(4));
    on<QLineEdit>(filters, "priorityEdit")->setText(QStringLiteral("77"));
    for (const char* any : {"destinationAllCheck", "sourceAllCheck"})
        if (QCheckBox* box = on<QCheckBox>(filters, any); box && !box->isChecked())
            box->click();

    const qsizetype mark = cmMark();
    ASSERT_TRUE(cmGoesDown());
    EXPECT_EQ(boxesAfterClicking(on<QPushButton>(filters, "setButton")), QStringList{kNotConnected});
    list->setCurrentItem(list->topLevelItem(4));
    EXPECT_EQ(boxesAfterClicking(on<QPushButton>(filters, "deleteButton")), QStringList{kNotConnected});
    EXPECT_TRUE(cmSince(mark).isEmpty());
}

// The service centre goes to the module: with its channel down SET says so.
TEST_F(LinkStateViewsTest, SmsServiceCentreSetSaysTheLinkIsDown)
{
    dlg->menuButton(CLauncherDlg::IDC_SMS)->click();
    QWidget* sms = dlg->PageForButton(CLauncherDlg::IDC_SMS);
    ASSERT_TRUE(waitUntil([&] { return cmIdle() && ibIdle(); }));
    QComboBox* selector = on<QComboBox>(sms, "smsSelector");
    ASSERT_NE(selector, nullptr);
    selector->setCurrentIndex(4);
    emit selector->activated(4);
    QLineEdit* sca = on<QLineEdit>(sms, "scaEdit");
    ASSERT_NE(sca, nullptr);
    sca->setText(QStringLiteral("+447785016005"));

    ASSERT_TRUE(cmGoesDown());
    EXPECT_EQ(boxesAfterClicking(on<QPushButton>(sms, "setNetworkButton")), QStringList{kNotConnected});
}

} // namespace
