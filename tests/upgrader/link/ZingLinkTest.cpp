#include "link/ZingLink.h"
#include "SatSim.h"
#include "core/TimerIds.h"
#include "core/UpgraderState.h"
#include "link/RecordingUpgraderShell.h"
#include "support/VirtualOneShotTimers.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <memory>

// The command socket against SatSim's command link on 127.0.0.1; the link's
// timers run on virtual time, fired by the tests.
namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");
const QString kSendVersion = QStringLiteral("3 [ function call ] : Calling SendZINGCommand() command = 4");
const QString kDataArrival = QStringLiteral("3 [ function call ] : Calling sckZING_DataArrival()");

QString CannotConnectText()
{
    return QStringLiteral("Cannot connect to terminal.\r\n\r\n") + CZingLink::CheckNetworkText();
}

class ZingLinkTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        options.zingPort = 0;
        ASSERT_TRUE(sim.start(options));
        timers.setSink([this](int id) { EXPECT_TRUE(link->OnTimer(id)); });
        // The fallback is the loopback address too: tests never dial the factory address.
        link = std::make_unique<CZingLink>(timers, shell, state, flow, ZingLinkSettings{sim.zing().port(), kLoopback});
    }

    void request(ZingCommand command, const QString& host = kLoopback)
    {
        state.zingCommand = command;
        link->Connect(host);
    }
    const QList<quint32>& received() { return sim.zing().received(); }
    bool timerRunning(int id) const { return timers.IsActive(id); }

    CSatSim sim;
    CVirtualOneShotTimers timers;
    CRecordingUpgraderShell shell;
    UpgraderState state;
    CRecordingZingFlow flow;
    std::unique_ptr<CZingLink> link;
};

TEST_F(ZingLinkTest, VersionReplyShowsTheDigitsAndKeepsTheAnsweringAddress)
{
    request(UpgraderState::kCommandVersion);
    EXPECT_TRUE(timerRunning(TMR_CONNECT));
    ASSERT_TRUE(waitUntil([&] { return flow.versionHandled == 1; }));

    EXPECT_EQ(received(), QList<quint32>{4});
    EXPECT_EQ(shell.versions.value(1), QStringLiteral("2.10.4"));
    EXPECT_EQ(state.cmVersionTag, QStringLiteral("2_10_4"));
    EXPECT_FALSE(state.bootromMode);
    EXPECT_EQ(state.terminalAddress, kLoopback);
    EXPECT_EQ(shell.addressText, kLoopback);
    EXPECT_EQ(flow.addressSettings, QStringList{kLoopback});
    EXPECT_EQ(shell.logCount(kSendVersion), 1);
    EXPECT_EQ(shell.logCount(QStringLiteral("3 [ status ] : IP address = 127.0.0.1")), 1);
    EXPECT_FALSE(timerRunning(TMR_CONNECT));
    EXPECT_FALSE(timerRunning(TMR_RESPONSE));
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(ZingLinkTest, BootromReplyLeavesTheAddressSettingAloneAndAPlainReplyClearsTheMode)
{
    sim.control(QStringLiteral("zing bootrom on"));
    request(UpgraderState::kCommandVersion);
    ASSERT_TRUE(waitUntil([&] { return flow.versionHandled == 1; }));
    EXPECT_TRUE(state.bootromMode);
    EXPECT_EQ(shell.versions.value(1), QStringLiteral("BOOTROM MODE"));
    EXPECT_EQ(state.cmVersionTag, QStringLiteral("BOOTROM MODE"));
    EXPECT_EQ(shell.addressText, kLoopback);
    EXPECT_TRUE(flow.addressSettings.isEmpty());

    sim.control(QStringLiteral("zing bootrom off"));
    sim.control(QStringLiteral("zing version V3.0.1 2025/01/02"));
    request(UpgraderState::kCommandVersion);
    ASSERT_TRUE(waitUntil([&] { return flow.versionHandled == 2; }));
    EXPECT_FALSE(state.bootromMode);
    EXPECT_EQ(state.cmVersionTag, QStringLiteral("3_0_1"));
    EXPECT_EQ(flow.addressSettings, QStringList{kLoopback});
}

TEST_F(ZingLinkTest, CheckDiskReplyOnlyEndsTheBusyPointer)
{
    request(UpgraderState::kCommandCheckDisk);
    ASSERT_TRUE(waitUntil([&] { return flow.checkDiskEnded == 1; }));
    EXPECT_EQ(received(), QList<quint32>{50});
    EXPECT_EQ(shell.busy, std::vector<bool>{false});
    EXPECT_TRUE(shell.statusLed.empty());
    EXPECT_TRUE(shell.enabled.empty());
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_EQ(flow.versionHandled, 0);
    EXPECT_FALSE(timerRunning(TMR_RESPONSE));
}

TEST_F(ZingLinkTest, ResetIsSentWithoutAwaitingAReplyAndTheRestartIsNoLostConnection)
{
    request(UpgraderState::kCommandReset);
    ASSERT_TRUE(waitUntil([&] { return flow.resetSent == 1; }));
    EXPECT_FALSE(timerRunning(TMR_CONNECT));
    EXPECT_FALSE(timerRunning(TMR_RESPONSE));
    EXPECT_EQ(shell.logCount(QStringLiteral("3 [ function call ] : Calling SendZINGCommand() command = 13")), 1);
    // The terminal restarts: it takes the command and drops the connection.
    ASSERT_TRUE(waitUntil([&] { return received() == QList<quint32>{13} && !link->IsConnected(); }));
    settleEvents();
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(shell.busy.empty());
}

TEST_F(ZingLinkTest, TerminalClosingTheConnectionShowsTheErrorBox)
{
    sim.control(QStringLiteral("zing silent"));
    request(UpgraderState::kCommandVersion);
    ASSERT_TRUE(waitUntil([&] { return received().size() == 1; }));
    sim.control(QStringLiteral("zing close"));
    ASSERT_TRUE(waitUntil([&] { return !shell.messages.empty(); }));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].text, QStringLiteral("Terminal closed the connection. Connection lost."));
    EXPECT_EQ(shell.messages[0].icon, MessageIcon::Critical);
    EXPECT_EQ(shell.messages[0].title, QStringLiteral("Error"));
    // The reply is still awaited: its time-out ends the request.
    EXPECT_TRUE(timerRunning(TMR_RESPONSE));
    timers.advance(kResponseMs);
    EXPECT_EQ(shell.busy, std::vector<bool>{false});
}

TEST_F(ZingLinkTest, VersionRequestFallsBackOnceToTheFactoryAddress)
{
    EXPECT_EQ(ZingLinkSettings{}.fallbackAddress, QStringLiteral("192.168.128.100"));
    EXPECT_EQ(ZingLinkSettings{}.port, 1827);

    // An empty address box never connects; the fallback (here 127.0.0.1) answers.
    request(UpgraderState::kCommandVersion, QString());
    timers.advance(kConnectMs);
    EXPECT_EQ(link->RemoteHost(), kLoopback);
    EXPECT_TRUE(timerRunning(TMR_CONNECT));
    ASSERT_TRUE(waitUntil([&] { return flow.versionHandled == 1; }));
    EXPECT_EQ(shell.addressText, kLoopback);
    EXPECT_EQ(state.terminalAddress, kLoopback);
    EXPECT_EQ(flow.addressSettings, QStringList{kLoopback});
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(ZingLinkTest, VersionRequestGivesUpWhenTheFallbackDoesNotConnectEither)
{
    sim.control(QStringLiteral("zing refuse"));
    struct Case {
        const char* name;
        QString firstHost;
        int connectTimeOuts; // until the request gives up
    };
    const Case cases[] = {{"box empty, fallback refused", QString(), 2}, {"box holds the fallback", kLoopback, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell = CRecordingUpgraderShell();
        state.cmVersionTag = QStringLiteral("2_10_4");
        request(UpgraderState::kCommandVersion, c.firstHost);
        for (int i = 0; i < c.connectTimeOuts; ++i) {
            EXPECT_TRUE(shell.messages.empty());
            timers.advance(kConnectMs);
        }
        EXPECT_FALSE(timerRunning(TMR_CONNECT));
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].text, CannotConnectText());
        EXPECT_EQ(shell.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(shell.statuses, QStringList{QStringLiteral("Connection failed.")});
        for (int index : {0, 1, 2, 3})
            EXPECT_EQ(shell.versions.value(index), QStringLiteral("Unknown")) << index;
        EXPECT_FALSE(shell.versions.contains(4));
        EXPECT_EQ(state.cmVersionTag, QStringLiteral("0_0_0_0"));
        EXPECT_EQ(shell.busy, std::vector<bool>{false});
        EXPECT_EQ(shell.statusLed, std::vector<bool>{false});
        EXPECT_EQ(shell.enabled, std::vector<bool>{true});
    }
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(ZingLinkTest, ConnectTimeOutOfCheckDiskAndReset)
{
    sim.control(QStringLiteral("zing refuse"));
    struct Case {
        ZingCommand command;
        QString box;
        QStringList statuses;
        QStringList logBox;
        bool enabledAfter;
        int endProgram;
        int checkDiskEnded;
    };
    const Case cases[] = {
        {UpgraderState::kCommandCheckDisk,
         QStringLiteral("Connection was suddenly closed.\r\n\r\n") + CZingLink::CheckNetworkText(),
         {QStringLiteral("Noresponse for chkdsk")},
         {QStringLiteral("Noresponse for chkdsk")},
         true,
         0,
         1},
        {UpgraderState::kCommandReset,
         QStringLiteral("Unable to reset terminal.\r\n\r\nPlease power down and power up terminal."),
         {QString()},
         {},
         false,
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ZingCommandNumber(c.command));
        shell = CRecordingUpgraderShell();
        flow = CRecordingZingFlow();
        request(c.command);
        timers.advance(kConnectMs);
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].text, c.box);
        EXPECT_EQ(shell.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(shell.statuses, c.statuses);
        EXPECT_EQ(shell.logBox, c.logBox);
        EXPECT_EQ(shell.busy, std::vector<bool>{false});
        EXPECT_EQ(shell.statusLed, std::vector<bool>{false});
        EXPECT_EQ(shell.enabled, std::vector<bool>{c.enabledAfter});
        EXPECT_EQ(shell.endProgramCalls, c.endProgram);
        EXPECT_EQ(flow.checkDiskEnded, c.checkDiskEnded);
        EXPECT_FALSE(timerRunning(TMR_CONNECT));
        EXPECT_FALSE(timerRunning(TMR_RESPONSE));
    }
}

TEST_F(ZingLinkTest, ReplyTimeOut)
{
    sim.control(QStringLiteral("zing silent"));
    struct Case {
        ZingCommand command;
        bool box;
        int checkDiskEnded;
    };
    const Case cases[] = {{UpgraderState::kCommandVersion, true, 0}, {UpgraderState::kCommandCheckDisk, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ZingCommandNumber(c.command));
        shell = CRecordingUpgraderShell();
        flow = CRecordingZingFlow();
        const qsizetype before = received().size();
        request(c.command);
        ASSERT_TRUE(waitUntil([&] { return received().size() == before + 1; }));
        EXPECT_EQ(received().last(), quint32(c.command));
        EXPECT_TRUE(timerRunning(TMR_RESPONSE));
        timers.advance(kResponseMs - 1);
        EXPECT_TRUE(shell.busy.empty());
        timers.advance(1);

        EXPECT_FALSE(link->IsConnected());
        EXPECT_EQ(shell.busy, std::vector<bool>{false});
        EXPECT_EQ(flow.checkDiskEnded, c.checkDiskEnded);
        EXPECT_EQ(flow.versionHandled, 0);
        if (c.box) {
            ASSERT_EQ(shell.messages.size(), 1u);
            EXPECT_EQ(shell.messages[0].text, CannotConnectText());
            EXPECT_EQ(shell.statusLed, std::vector<bool>{false});
            EXPECT_EQ(shell.enabled, std::vector<bool>{true});
        } else {
            EXPECT_TRUE(shell.messages.empty());
            EXPECT_TRUE(shell.statusLed.empty());
            EXPECT_TRUE(shell.enabled.empty());
        }
    }
}

// A piece shorter than the reply code waits for the rest: the reply is read whole.
TEST_F(ZingLinkTest, VersionReplySplitInsideItsCodeIsReadWhole)
{
    sim.control(QStringLiteral("zing split 2"));
    request(UpgraderState::kCommandVersion);
    ASSERT_TRUE(waitUntil([&] { return shell.logCount(kDataArrival) == 1; }));
    EXPECT_EQ(flow.versionHandled, 0);
    EXPECT_TRUE(timerRunning(TMR_RESPONSE));

    sim.control(QStringLiteral("zing rest"));
    ASSERT_TRUE(waitUntil([&] { return flow.versionHandled == 1; }));
    EXPECT_EQ(shell.versions.value(1), QStringLiteral("2.10.4"));
    EXPECT_FALSE(timerRunning(TMR_RESPONSE));
}

// Split after its code, a reply is taken as it stands; the second piece is a
// reply of its own, ignored unless its first four bytes form a known code.
TEST_F(ZingLinkTest, CheckDiskReplySplitAfterItsCodeIsTakenOnceAndTheRestIgnored)
{
    sim.control(QStringLiteral("zing split 4"));
    request(UpgraderState::kCommandCheckDisk);
    ASSERT_TRUE(waitUntil([&] { return flow.checkDiskEnded == 1; }));
    sim.control(QStringLiteral("zing rest"));
    ASSERT_TRUE(waitUntil([&] { return shell.logCount(kDataArrival) == 2; }));
    EXPECT_EQ(shell.busy, std::vector<bool>{false});
    EXPECT_EQ(flow.checkDiskEnded, 1);
    EXPECT_TRUE(shell.messages.empty());
}

// What the terminal sends is outside input: whatever arrives, the link ends
// in a known state.
TEST_F(ZingLinkTest, MalformedRepliesAreHandledWithoutTheNetwork)
{
    const QByteArray versionHeader("\0\0\x10\x04\0\0\0\0", 8);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool responseTimerRunning; // still waiting for the reply
        int versionHandled;
        QString cmVersion;
    };
    const Case cases[] = {
        {"two bytes", QByteArray("\0\0", 2), true, 0, {}},
        {"unknown code", QByteArray("GARBAGE!!"), false, 0, {}},
        {"version header only", versionHeader, false, 1, QString()},
        {"version text without its 0 byte", versionHeader + "V1.2.3", false, 1, QStringLiteral("1.2.3")},
        {"endless digits", versionHeader + QByteArray(100000, '9'), false, 1,
         QString(ZingFrames::kMaxVersionText, u'9')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell = CRecordingUpgraderShell();
        flow = CRecordingZingFlow();
        CZingLink offline(timers, shell, state, flow, ZingLinkSettings{1, kLoopback});
        state.zingCommand = UpgraderState::kCommandVersion;
        timers.Start(TMR_RESPONSE, kResponseMs);
        offline.FeedReceived(c.bytes);
        EXPECT_EQ(timerRunning(TMR_RESPONSE), c.responseTimerRunning);
        EXPECT_EQ(flow.versionHandled, c.versionHandled);
        EXPECT_EQ(shell.versions.value(1), c.cmVersion);
        EXPECT_TRUE(shell.messages.empty());
        timers.Stop(TMR_RESPONSE);
    }
}

} // namespace
