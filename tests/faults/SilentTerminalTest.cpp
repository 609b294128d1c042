#include "FaultHarness.h"
#include "app/MessageBoxService.h"
#include "core/Notices.h"
#include "data/IbStore.h"
#include "link/ReplyLimits.h"

#include <functional>

// The terminal stops answering, or announces its reboot in the middle of a
// record transfer. The launcher's timers run in virtual time: echo repeats,
// link polls, reconnects. Nothing grows without bound, the login page tells
// the operator where things stand, and once the terminal is back the
// launcher reads it again and every operation works.
namespace {

class SilentTerminal : protected CFaultHarness {
  protected:
    int logCount(const char* entry) { return static_cast<int>(logText().count(entry)); }
};

// ---- The communication module stops answering --------------------------------------

struct CmSilence {
    const char* name;
    std::function<void(CSatSim&)> silence;
    friend void PrintTo(const CmSilence& c, std::ostream* os) { *os << c.name; }
};

class SilentModule : public ::testing::TestWithParam<CmSilence>, protected SilentTerminal {
  protected:
    void TearDown() override { app.reset(); }
};

// A lost answer holds the dialogue up to the command's limit, not until the
// module happens to hang up: then the launcher hangs up itself, tells the
// operator, and once the module answers again everything works on the new
// connection, which gets none of what waited on the old one.
TEST_P(SilentModule, UnansweredCommandEndsTheConnectionAtItsLimit)
{
    startAll();
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(login());
    ASSERT_TRUE(allAnswered());
    boxes.shown.clear();
    GetParam().silence(sim);
    SmsMessage message;
    message.codes = "lost";
    ASSERT_TRUE(cm().SendSms(0, message, QStringLiteral("+4412345678")));
    ASSERT_EQ(cm().channel().currentId(), AT_CMGS);

    // Link polls meanwhile wait behind the unanswered submit.
    timers.advance(ReplyLimits::kCmSmsSubmitMs - 1000);
    settleEvents(2);
    EXPECT_TRUE(app->cmLinkUp);
    EXPECT_GT(cm().channel().queuedCount(), 0);
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp; }));
    EXPECT_TRUE(cmIdle()); // what waited is dropped, not sent to the new connection
    EXPECT_EQ(logCount("[HIGH] CM command not answered in time, connection closed"), 1);
    EXPECT_EQ(logCount("[HIGH] CM command queue full, command dropped"), 0);
    EXPECT_TRUE(sim.commModule().sms().sent().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return sim.cm().clientCount() == 0; })); // the module saw the hang-up
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(kDisconnected4));

    // The module answers again.
    sim.modem().clearReplies();
    sim.control(QStringLiteral("resume cm"));
    const qsizetype from = cmMark();
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(waitCmStarted(from));
    // None of the waiting commands; the SMS list, which the send may have
    // changed, is read again.
    EXPECT_EQ(initialOnly(cmSince(from)), initialSequence());
    EXPECT_EQ(besidesInitial(cmSince(from)), smsReread());
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(boxes.shown.count(Notices::FormatNotice(Notice::SmsMaybeSent)), 1);
    EXPECT_TRUE(dlg->IsLoggedIn());
    EXPECT_TRUE(sendSms("again"));
    EXPECT_TRUE(connectOwnContext());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SilentModule,
    ::testing::Values(CmSilence{"Stalled", [](CSatSim& sim) { sim.control(QStringLiteral("stall cm")); }},
                      CmSilence{"LeavesTheSendUnanswered", [](CSatSim& sim) { sim.modem().setReply("AT+CMGS", {}); }}),
    [](const ::testing::TestParamInfo<CmSilence>& info) { return std::string(info.param.name); });

// ---- The interface board stops answering -------------------------------------------

class SilentBoard : public ::testing::Test, protected SilentTerminal {
  protected:
    void TearDown() override { app.reset(); }

    // Until the user table is in, only the fallback account logs in.
    void expectOnlyTheFallbackLogsIn()
    {
        EXPECT_EQ(ibField(), QStringLiteral("Not connected"));
        boxes.shown.clear();
        EXPECT_FALSE(login());
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown, QStringList{QStringLiteral("[0998] Wait connecting")});
        boxes.shown.clear();
    }
};

// The board takes the tunnel's commands but never answers the echo: the echo
// is repeated every 3 s until it does, and the reading follows without a
// reconnect.
TEST_F(SilentBoard, EchoRepeatsUntilTheBoardAnswers)
{
    sim.board().leaveEchoesUnanswered();
    startAll();
    ASSERT_TRUE(waitCmStarted(0));
    ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp && ibIdle() && ibSince(0) == QList<QByteArray>{"0"}; }));
    for (int echoes = 2; echoes <= 4; ++echoes) {
        timers.advance(CIBCtrl::kEchoMs);
        ASSERT_TRUE(waitUntil([&] { return ibIdle() && ibSince(0).size() == echoes; }));
        EXPECT_EQ(ibSince(0).count("0"), echoes);
    }
    EXPECT_EQ(logCount("[INFO] Timeout DTMID_IBCTRL_ECHO"), 3);
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheFallbackLogsIn());

    sim.board().answerEchoes();
    timers.advance(CIBCtrl::kEchoMs);
    ASSERT_TRUE(waitIbStarted(0));
    EXPECT_FALSE(timers.isRunning(DTMID_IBCTRL_ECHO));
    EXPECT_EQ(ibField(), QStringLiteral("Initialize")); // the table is in, the status not yet
    ASSERT_TRUE(sendStatus());
    EXPECT_EQ(ibField(), QStringLiteral("Connected"));
    EXPECT_TRUE(login());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(sim.ib().clientCount(), 1); // the same connection throughout
}

// The tunnel itself stalls: the board takes connections and answers nothing.
// The echo's answer is overdue after the command limit: the launcher gives the
// connection up and retries, so the board is read as soon as it answers
// again, without waiting for it to reset the connection. A connection the
// board never answered was no working link: the fallback account, logged in
// for exactly this, stays logged in through every attempt and no notice
// repeats. Nothing issued on a stalled connection reaches the next one.
TEST_F(SilentBoard, StalledTunnelIsGivenUpAtTheCommandLimit)
{
    sim.control(QStringLiteral("stall ib"));
    startAll();
    ASSERT_TRUE(waitCmStarted(0));
    ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp; }));
    ASSERT_NO_FATAL_FAILURE(expectOnlyTheFallbackLogsIn());
    ASSERT_TRUE(login(QStringLiteral("KROL"), QStringLiteral("WUDE"))); // works without the terminal
    EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_ROM_CLEAR)->isHidden());

    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        timers.advance(ReplyLimits::kIbCommandMs - 1000);
        settleEvents(2);
        EXPECT_TRUE(app->ibLinkUp);
        EXPECT_TRUE(ib().channel().busy());
        timers.advance(1000);
        ASSERT_TRUE(waitUntil([&] { return !app->ibLinkUp; }));
        EXPECT_EQ(logCount("[HIGH] IB command not answered in time, connection closed"), attempt);
        EXPECT_FALSE(ib().channel().busy());
        EXPECT_EQ(ib().channel().queuedCount(), 0);
        EXPECT_TRUE(dlg->IsLoggedIn());
        ASSERT_TRUE(waitUntil([&] { return cmIdle(); })); // the module's registration, asked again
        // The retry connects again, to the same silence.
        timers.advance(CIBCtrl::kRetryMs);
        ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp; }));
    }
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_FALSE(boxes.shown.contains(kDisconnected5));

    // The board answers again: the stalled connection is given up once more
    // and the next one reads it.
    sim.control(QStringLiteral("resume ib"));
    const qsizetype from = ibMark();
    timers.advance(ReplyLimits::kIbCommandMs - 1000);
    settleEvents(2); // the module's answers to the link polls meanwhile
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return !app->ibLinkUp; }));
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(waitIbStarted(from));
    EXPECT_EQ(ibSince(from).first(), QByteArray("0")); // the new connection's own echo comes first
    EXPECT_EQ(ibSince(from).count("0"), 1);
    EXPECT_EQ(ibSince(from).count("1,13"), 1); // the fallback login's reads, once
    EXPECT_TRUE(dlg->IsLoggedIn());
    ASSERT_TRUE(allAnswered());
}

// ---- The reboot event in the middle of a record transfer ----------------------------

struct RebootCase {
    const char* name;
    int recordType;
    int afterRecords;
    bool restFollows;
    bool loggedIn; // the transfer is one the login asks for
    friend void PrintTo(const RebootCase& c, std::ostream* os) { *os << c.name; }
};

class RebootDuringTransfer : public ::testing::TestWithParam<RebootCase>, protected SilentTerminal {
  protected:
    void TearDown() override { app.reset(); }
};

const QString kRebootPopup =
    QStringLiteral("BDE will automatically reboot.\n\nReboot KRO Launcher after BDE disconnects.");

TEST_P(RebootDuringTransfer, TerminalDataIsReadAfreshOnceTheTerminalIsBack)
{
    const RebootCase& c = GetParam();
    sim.board().rebootDuringTransfer(c.recordType, c.afterRecords, c.restFollows);
    startAll();
    if (c.loggedIn) {
        ASSERT_TRUE(waitReady());
        ASSERT_TRUE(login());
    }
    ASSERT_TRUE(waitUntil([&] { return boxes.shown.contains(kRebootPopup); }));
    EXPECT_EQ(boxes.styles.back(), MB_ICONEXCLAMATION | MB_OK);
    ASSERT_TRUE(waitUntil([&] { return ibIdle(); }));
    ASSERT_TRUE(ibAnswers()); // what follows the event has come in

    // What was received before the event is forgotten; the operator stays
    // where he was.
    EXPECT_FALSE(ibStore().status.ready);
    EXPECT_EQ(dlg->IsLoggedIn(), c.loggedIn);
    if (c.loggedIn) {
        EXPECT_EQ(ibStore().versions.texts[Versions::Cm], QStringLiteral("Unknown")); // read at the login
    } else {
        if (c.recordType == 9)
            EXPECT_EQ(ibStore().users[1].level, 0);
        else
            EXPECT_FALSE(ibStore().profiles[1].valid);
        EXPECT_NE(ibField(), QStringLiteral("Connected"));
        EXPECT_FALSE(login());
    }

    // The terminal reboots: both connections go, then it is back.
    sim.control(QStringLiteral("close ib"));
    ASSERT_TRUE(waitUntil([&] { return !app->ibLinkUp; }));
    sim.control(QStringLiteral("close cm"));
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp; }));
    EXPECT_TRUE(loggedOutView());
    EXPECT_EQ(cmField(), QStringLiteral("Not connected"));
    EXPECT_EQ(ibField(), QStringLiteral("Not connected"));
    const qsizetype cmFrom = cmMark();
    const qsizetype ibFrom = ibMark();
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(waitReady(cmFrom, ibFrom));
    EXPECT_EQ(cmField(), QStringLiteral("Connected"));
    EXPECT_EQ(ibField(), QStringLiteral("Connected"));
    for (int n = 1; n <= CIbStore::kUserSlots; ++n) {
        const auto& slot = sim.board().model().users[size_t(n - 1)];
        EXPECT_EQ(ibStore().users[n].level != 0, slot.used) << n;
    }
    EXPECT_EQ(ibStore().profiles[3].apn, QStringLiteral("ship-ops.fleetdata.apac.seanet-carrier.com"));
    EXPECT_TRUE(login());
    ASSERT_TRUE(allAnswered());
    const QStringList expected =
        c.loggedIn ? QStringList{kRebootPopup, kDisconnected5}
                   : QStringList{kRebootPopup, QStringLiteral("[0998] Wait connecting"), kDisconnected5};
    EXPECT_EQ(boxes.shown, expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, RebootDuringTransfer,
                         ::testing::Values(RebootCase{"UserTableCut", 9, 10, false, false},
                                           RebootCase{"UserTableGoesOn", 9, 10, true, false},
                                           // Profile 3's user-defined APN comes in three more parts.
                                           RebootCase{"MultiPartProfileCut", 14, 1, false, false},
                                           RebootCase{"MultiPartProfileGoesOn", 14, 2, true, false},
                                           RebootCase{"AlarmPackAfterLogin", 4, 1, true, true}),
                         [](const ::testing::TestParamInfo<RebootCase>& info) { return std::string(info.param.name); });

} // namespace
