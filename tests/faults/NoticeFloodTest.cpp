#include "FaultHarness.h"

#include "core/Messages.h"

namespace {

// Notices raised faster than the operator closes their boxes.
class NoticeFloodTest : public ::testing::Test, protected CFaultHarness {
  protected:
    static inline const QString kReserved = QStringLiteral("[2003] IB error [reserved command]");

    void SetUp() override
    {
        startAll();
        ASSERT_TRUE(waitReady());
    }
    void TearDown() override { app.reset(); }
};

// The board repeating one refusal 300 times used to bring up 300 boxes one
// after another; what the operator has not yet closed is not shown again.
TEST_F(NoticeFloodTest, ABurstOfOneRefusalShowsOneBox)
{
    constexpr int kReplies = 300;
    // The operator reads the first box while the rest of the burst comes in.
    boxes.whileOpen = [&] {
        EXPECT_TRUE(ibAnswers());
        settleEvents();
    };
    for (int i = 0; i < kReplies; ++i)
        sim.board().broadcastReport("0,2,NG");
    ASSERT_TRUE(ibAnswers());
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown, QStringList{kReserved});
    EXPECT_EQ(logText().count("[NORMAL] IB error response"), kReplies);

    // Once closed, the same refusal coming again is shown again.
    sim.board().broadcastReport("0,2,NG");
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(boxes.shown, (QStringList{kReserved, kReserved}));
}

// Repeats are dropped while an identical box is open or waiting; the others
// keep their posting order.
TEST_F(NoticeFloodTest, RepeatsWaitingAreDroppedAndTheRestKeepTheirOrder)
{
    const QString reboot =
        QStringLiteral("BDE will automatically reboot.\n\nReboot KRO Launcher after BDE disconnects.");
    boxes.whileOpen = [&] {
        dlg->PostNotice(9002);
        dlg->PostNotice(9001); // the one open
        dlg->PostMessage(UM_POPUP, 201, 0x30);
        dlg->PostNotice(9002); // waiting
        dlg->PostMessage(UM_POPUP, 201, 0x30);
        dlg->PostMessage(UM_POPUP, 201, 0x40); // another style, another box
        dlg->PostNotice(0);
        settleEvents();
    };
    dlg->PostNotice(9001);
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown,
              (QStringList{"[9001] CM Socket error", "[9002] IB Socket error", reboot, reboot, "[0000] Error"}));
    EXPECT_EQ(boxes.styles, (std::vector<int>{MB_OK, MB_OK, 0x30, 0x40, MB_OK}));
}

} // namespace
