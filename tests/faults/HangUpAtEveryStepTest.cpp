#include "FaultHarness.h"

#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"

#include <vector>

// The terminal hangs up at every step of the launcher's dialogues: the initial
// AT sequence, the reading that makes a login possible and the login itself,
// an SMS send, and the connection sequences. Whatever the step, the launcher
// shows the loss, reconnects on its own timers, and its next operation works.
namespace {

enum class Channel { Cm, Ib };

// Where the launcher is when the terminal hangs up.
enum class Phase {
    Startup,         // right after the start: initial sequence, echo, user table, profiles
    Login,           // the operator logs in
    SmsSend,         // a new message is sent
    SmsReplace,      // a stored draft is sent (deleted first)
    Connect,         // this PC's standard connection is opened
    ConnectAddress,  // a connection for another LAN address is opened
    Disconnect,      // this PC's connection is closed
    DisconnectOther, // another address's connection is closed
};

struct HangUpCase {
    std::string name;
    Phase phase;
    Channel channel;
    QByteArray command; // CM: a prefix of the command line; IB: the tunnel command
    int nth = 1;
    int replyBytes = -1; // < 0: hang up before answering
    // An edit cut in the middle: the notice that says what the terminal may
    // be left with (0 none), and whether the SMS list is read again once the
    // link is back.
    int stateNotice = 0;
    bool smsReread = false;
    friend void PrintTo(const HangUpCase& c, std::ostream* os) { *os << c.name; }
};

constexpr quint32 kOtherLan = 0xC0A80114; // 192.168.1.20

std::vector<HangUpCase> hangUpCases()
{
    std::vector<HangUpCase> cases;
    const auto add = [&](std::string name, Phase phase, Channel channel, QByteArray command, int nth = 1,
                         int replyBytes = -1) {
        cases.push_back({std::move(name), phase, channel, std::move(command), nth, replyBytes});
    };
    const auto smsCut = [&](int stateNotice) {
        cases.back().stateNotice = stateNotice;
        cases.back().smsReread = true;
    };
    // The initial sequence's own table is below; here its first command.
    add("Initial_First", Phase::Startup, Channel::Cm, "AT+CGMI");

    // The interface board's side of a login: echo, user table, profiles.
    add("Board_Echo", Phase::Startup, Channel::Ib, "0");
    add("Board_UserTable", Phase::Startup, Channel::Ib, "1,9");
    add("Board_InsideTheUserTable", Phase::Startup, Channel::Ib, "1,9", 1, 700);
    add("Board_FirstProfile", Phase::Startup, Channel::Ib, "1,14");
    add("Board_InsideAMultiPartProfile", Phase::Startup, Channel::Ib, "1,14", 3, 100);
    // The login itself.
    add("Login_ContextList", Phase::Login, Channel::Cm, "AT+CGDCONT?");
    add("Login_ContextRates", Phase::Login, Channel::Cm, "AT+CGEQMIN?");
    add("Login_Versions", Phase::Login, Channel::Ib, "1,13");
    add("Login_AlarmPack", Phase::Login, Channel::Ib, "1,4");

    // SMS send. The module answers "AT+CMGS" with the prompt (4 bytes), then
    // "+CMGS: 0" and OK (22 bytes in all), then ERROR for the empty command
    // after Ctrl-Z, which the placeholder takes; "AT+CMGW" likewise.
    // Until a copy is stored the message may have gone out.
    add("Sms_Send", Phase::SmsSend, Channel::Cm, "AT+CMGS");
    smsCut(Notice::SmsMaybeSent);
    add("Sms_SendAfterThePrompt", Phase::SmsSend, Channel::Cm, "AT+CMGS", 1, 4);
    smsCut(Notice::SmsMaybeSent);
    add("Sms_SendBeforeThePlaceholdersResult", Phase::SmsSend, Channel::Cm, "AT+CMGS", 1, 22);
    smsCut(Notice::SmsMaybeSent);
    add("Sms_StoreTheCopy", Phase::SmsSend, Channel::Cm, "AT+CMGW");
    smsCut(Notice::SmsMaybeSent);
    add("Sms_StoreBeforeThePlaceholdersResult", Phase::SmsSend, Channel::Cm, "AT+CMGW", 1, 22);
    smsCut(0); // sent and stored: only the list is read again
    add("Sms_ReadTheListBack", Phase::SmsSend, Channel::Cm, "AT+CPMS");
    smsCut(0);
    add("Sms_PhonebookCapacity", Phase::SmsSend, Channel::Cm, "AT+CPBS=\"SM\";+CPBS?");
    add("Sms_PhonebookEntries", Phase::SmsSend, Channel::Cm, "AT+CPBS=\"SM\";+CPBR");
    add("Sms_DeleteTheDraft", Phase::SmsReplace, Channel::Cm, "AT+CMGD");
    smsCut(Notice::SmsReplacedMaybeDeleted);

    // Connect this PC (type 1), every step up to the list refresh that ends it.
    add("Connect_States", Phase::Connect, Channel::Cm, "AT+CGACT?");
    add("Connect_Definitions", Phase::Connect, Channel::Cm, "AT+CGDCONT?");
    add("Connect_Define", Phase::Connect, Channel::Cm, "AT+CGDCONT=");
    add("Connect_RequestedQos", Phase::Connect, Channel::Cm, "AT+CGEQREQ=");
    add("Connect_MinimumQos", Phase::Connect, Channel::Cm, "AT+CGEQMIN=");
    add("Connect_Activate", Phase::Connect, Channel::Cm, "AT+CGACT=1");
    add("Connect_WaitingForTheActivation", Phase::Connect, Channel::Cm, "AT+CGACT=1", 1, 6);
    add("Connect_Refresh", Phase::Connect, Channel::Cm, "AT+CGEQMIN?");
    // Connect for another LAN address (type 5).
    add("ConnectAddress_Define", Phase::ConnectAddress, Channel::Cm, "AT+CGDCONT=");
    add("ConnectAddress_WaitingForTheActivation", Phase::ConnectAddress, Channel::Cm, "AT+CGACT=1", 1, 6);
    // Disconnect this PC (type 2) and another address (type 3).
    add("Disconnect_Deactivate", Phase::Disconnect, Channel::Cm, "AT+CGACT=0");
    add("Disconnect_AfterTheDeactivation", Phase::Disconnect, Channel::Cm, "AT+CGACT=0", 1, 6);
    add("Disconnect_RemoveTheDefinition", Phase::Disconnect, Channel::Cm, "AT+CGDCONT=");
    add("DisconnectOther_Deactivate", Phase::DisconnectOther, Channel::Cm, "AT+CGACT=0");
    add("DisconnectOther_RemoveTheDefinition", Phase::DisconnectOther, Channel::Cm, "AT+CGDCONT=");
    return cases;
}

class HangUpAtEveryStep : public ::testing::TestWithParam<HangUpCase>, protected CFaultHarness {
  protected:
    void TearDown() override { app.reset(); }

    CSimChannelServer& channelOf(const HangUpCase& c) { return c.channel == Channel::Cm ? sim.cm() : sim.ib(); }
    void arm(const HangUpCase& c)
    {
        if (c.channel == Channel::Cm)
            sim.modem().hangUpAt(c.command, c.nth, c.replyBytes);
        else
            sim.board().hangUpAt(c.command, c.nth, c.replyBytes);
    }
    bool linkUp(Channel channel) { return channel == Channel::Cm ? app->cmLinkUp : app->ibLinkUp; }

    // Brings the launcher to the phase, arms the hang-up, starts the operation.
    void runUpTo(const HangUpCase& c)
    {
        if (c.phase == Phase::Startup) {
            arm(c);
            startAll();
            return;
        }
        startAll();
        ASSERT_TRUE(waitReady());
        const CCMCtrl::ConnectParams other{QStringLiteral("apn"), QString(), QString(), 0, 256, 128};
        switch (c.phase) {
        case Phase::Login:
            arm(c);
            EXPECT_TRUE(login());
            break;
        case Phase::SmsSend:
            arm(c);
            ASSERT_TRUE(cm().SendSms(0, draft("hello"), QStringLiteral("+4412345678")));
            break;
        case Phase::SmsReplace:
            ASSERT_TRUE(cm().SaveSms(0, SmsMessage::StoredUnsent, draft("draft"), QStringLiteral("+4412345678")));
            ASSERT_TRUE(waitUntil([&] { return cmStore().sms[1].present && cmIdle(); }));
            arm(c);
            ASSERT_TRUE(cm().SendSms(1, draft("hello"), QStringLiteral("+4412345678")));
            break;
        case Phase::Connect:
            arm(c);
            ASSERT_TRUE(cm().ConnectStandard(std::nullopt, QString(), QString(), 0));
            break;
        case Phase::ConnectAddress:
            arm(c);
            ASSERT_TRUE(cm().ConnectForAddress(kOtherLan, other));
            break;
        case Phase::Disconnect:
            ASSERT_TRUE(connectOwnContext());
            arm(c);
            ASSERT_TRUE(cm().DisconnectOwn());
            break;
        case Phase::DisconnectOther:
            ASSERT_TRUE(cm().ConnectForAddress(kOtherLan, other));
            ASSERT_TRUE(waitUntil([&] {
                const auto& context = sim.commModule().contexts().context(1);
                return cm().SequenceKind() == 0 && cmIdle() && context && context->active();
            }));
            arm(c);
            ASSERT_TRUE(cm().DisconnectContext(1));
            break;
        case Phase::Startup:
            break;
        }
        // A disconnect removes the definition 10 s after the deactivation.
        waitUntil([&] { return !channelOf(c).hangUpArmed() || (c.channel == Channel::Cm ? cmIdle() : ibIdle()); });
        if (channelOf(c).hangUpArmed())
            timers.advance(CCMCtrl::kDisconnectWaitMs);
    }

    // Lets the link poll learn the terminal's contexts and clear away this
    // PC's half-made one, as it does after any loss.
    void runLinkPolls(int polls)
    {
        for (int i = 0; i < polls; ++i) {
            timers.advance(CLauncherDlg::kLinkPollMs);
            ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
        }
    }

    static SmsMessage draft(const char* text)
    {
        SmsMessage message;
        message.codes = text;
        return message;
    }
};

TEST_P(HangUpAtEveryStep, LauncherShowsTheLossAndRecoversOnItsOwn)
{
    const HangUpCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(runUpTo(c));
    ASSERT_TRUE(waitUntil([&] { return !channelOf(c).hangUpArmed(); }))
        << "the launcher never sent " << c.command.constData();
    ASSERT_TRUE(waitUntil([&] { return !linkUp(c.channel); }));
    ASSERT_TRUE(postedBoxesShown());

    // What the operator sees of the loss.
    const bool bothWereUp = c.phase != Phase::Startup;
    const QString notice = c.channel == Channel::Cm ? kDisconnected4 : kDisconnected5;
    QStringList told;
    if (c.stateNotice != 0)
        told << Notices::FormatNotice(c.stateNotice);
    told << notice;
    if (bothWereUp)
        EXPECT_EQ(boxes.shown, told);
    else
        EXPECT_TRUE(boxes.shown.isEmpty() || boxes.shown == QStringList{notice})
            << boxes.shown.join(u'|').toStdString();
    if (c.channel == Channel::Cm) {
        EXPECT_EQ(dlg->IsLoggedIn(), c.phase == Phase::Login); // losing CM keeps the login
        EXPECT_EQ(cm().SequenceKind(), 0);
        EXPECT_TRUE(cmIdle()); // the dropped commands are not sent again
        EXPECT_EQ(timers.period(TimerIds::CmReconnect), CCMCtrl::kReconnectAfterCloseMs);
        if (!dlg->IsLoggedIn()) {
            EXPECT_EQ(cmField(), QStringLiteral("Not connected"));
            EXPECT_TRUE(dlg->loginPage()->ipButton()->isEnabled());
        }
    } else {
        EXPECT_TRUE(loggedOutView()); // losing IB ends a login
        EXPECT_EQ(ibField(), QStringLiteral("Not connected"));
        EXPECT_EQ(timers.period(DTMID_IBCTRL_RETRY), CIBCtrl::kRetryMs);
        EXPECT_FALSE(timers.isRunning(DTMID_IBCTRL_ECHO));
        if (c.phase == Phase::Login) {
            EXPECT_FALSE(ibStore().status.ready); // everything received went with the login
        }
    }
    const QStringList shownAtLoss = boxes.shown;

    // The launcher comes back on its own timers and reads the terminal again.
    const qsizetype cmFrom = cmMark();
    const qsizetype ibFrom = ibMark();
    ASSERT_TRUE(reconnect());
    if (c.channel == Channel::Cm) {
        ASSERT_TRUE(waitCmStarted(cmFrom));
        EXPECT_EQ(initialOnly(cmSince(cmFrom)), initialSequence());
        // Nothing dropped is sent again; a cut edit's part is read again.
        EXPECT_EQ(besidesInitial(cmSince(cmFrom)), c.smsReread ? smsReread() : QList<QByteArray>{});
    } else {
        ASSERT_TRUE(waitIbStarted(ibFrom));
    }
    ASSERT_TRUE(sendStatus());
    if (!dlg->IsLoggedIn()) {
        EXPECT_EQ(cmField(), QStringLiteral("Connected"));
        EXPECT_EQ(ibField(), QStringLiteral("Connected"));
        ASSERT_TRUE(login());
        EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_SETUP)->isHidden()); // level 2
    }

    // And the interrupted kind of operation works again.
    switch (c.phase) {
    case Phase::Startup:
    case Phase::Login:
        break;
    case Phase::SmsSend:
    case Phase::SmsReplace:
        EXPECT_TRUE(sendSms("after"));
        break;
    case Phase::Connect:
    case Phase::ConnectAddress:
    case Phase::Disconnect:
    case Phase::DisconnectOther: {
        ASSERT_NO_FATAL_FAILURE(runLinkPolls(4));
        timers.advance(CCMCtrl::kDisconnectWaitMs);
        ASSERT_NO_FATAL_FAILURE(runLinkPolls(2));
        // The launcher's context list is the terminal's again.
        for (int cid = 1; cid <= CCmStore::kContextSlots; ++cid) {
            SCOPED_TRACE(cid);
            const auto& defined = sim.commModule().contexts().context(cid);
            EXPECT_EQ(cmStore().contexts[cid].cid, defined ? cid : 0);
            EXPECT_EQ(cmStore().contexts[cid].active, defined && defined->active());
        }
        // No half-made connection of this PC is left behind.
        for (const auto& context : sim.commModule().contexts().defined()) {
            if (context.lanAddress == 0x7F000001) {
                EXPECT_TRUE(context.active()) << "context " << context.cid;
            }
        }
        EXPECT_TRUE(connectOwnContext());
        break;
    }
    }
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(boxes.shown, shownAtLoss);
}

INSTANTIATE_TEST_SUITE_P(Faults, HangUpAtEveryStep, ::testing::ValuesIn(hangUpCases()),
                         [](const ::testing::TestParamInfo<HangUpCase>& info) { return info.param.name; });

// One launcher through a hang-up at every step of the initial sequence in
// turn: each reconnect starts the sequence afresh and gets past the step the
// last connection died at; the last one completes it.
class HangUpDuringTheInitialSequence : public ::testing::Test, protected CFaultHarness {
  protected:
    void TearDown() override { app.reset(); }
};

TEST_F(HangUpDuringTheInitialSequence, AtEveryStepInTurn)
{
    struct Step {
        QByteArray command;
        int nth = 1;
        int replyBytes = -1;
    };
    std::vector<Step> steps;
    for (const QByteArray& command : QList<QByteArray>{"AT+CGMI", "AT_IHIPADDR?"} + kInitialPass)
        steps.push_back({command});
    steps.push_back({"AT+CGMM", 2});    // the second pass
    steps.push_back({"AT_IHACA?", 2});  // the last command of all
    steps.push_back({"AT+CGMM", 1, 5}); // inside the model line
    steps.push_back({"AT+CRSM", 1, 9}); // inside the APN line

    startAll();
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(login());
    sim.control(QStringLiteral("close cm")); // the first connection's sequence is done
    ASSERT_TRUE(waitUntil([&] { return !app->cmLinkUp; }));
    int losses = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command.constData() + std::string(" #") + std::to_string(step.nth));
        sim.modem().hangUpAt(step.command, step.nth, step.replyBytes);
        ASSERT_EQ(timers.period(TimerIds::CmReconnect), CCMCtrl::kReconnectAfterCloseMs);
        timers.advance(CCMCtrl::kReconnectAfterCloseMs);
        // Up, through the sequence to the step, and down again.
        ASSERT_TRUE(waitUntil([&] { return !sim.cm().hangUpArmed() && !app->cmLinkUp; }));
        ++losses;
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(boxes.shown, QStringList(losses, kDisconnected4));
        EXPECT_TRUE(dlg->IsLoggedIn());
        EXPECT_TRUE(cmIdle());
    }
    const qsizetype from = cmMark();
    ASSERT_TRUE(reconnect());
    ASSERT_TRUE(waitCmStarted(from));
    EXPECT_EQ(cmSince(from), initialSequence());
    EXPECT_EQ(cmStore().model, ModelMeraL1);
    EXPECT_EQ(cm().simDefaultApn(), QStringLiteral("internet"));
    EXPECT_TRUE(sendSms("after"));
    EXPECT_TRUE(connectOwnContext());
    EXPECT_EQ(boxes.shown.size(), losses);
}

} // namespace
