/*
 * Drives a CM channel over real loopback TCP and checks what it sends, what it reports and when it
 * hangs up. In most tests the test itself is the peer: a command is handed to the channel, the
 * bytes arriving at the peer are compared, a reply is written back by hand, and a recording client
 * collects the callbacks. Timers are virtual, so a reply limit can expire without real waiting.
 * The last test swaps the hand-played peer for SatSim. Socket traffic moves only while events are
 * processed, so expectations on it sit behind a wait.
 */
#include "link/CmChannel.h"
#include "SatSim.h"
#include "core/EventLog.h"
#include "core/TimerIds.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/ReplyLimits.h"
#include "support/RecordingShell.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

// Turns each callback into a counter or a short string, so a test can compare the whole sequence
// at once: a failed command with tag 5 and code 10 becomes "error 5 10".
class CRecordingCmClient final : public ICmChannelClient {
  public:
    void OnCmConnected() override { ++connected; }
    void OnCmConnectFailed() override { ++failed; }
    void OnCmClosed() override { ++closed; }
    void OnResultOk(int tag) override
    {
        // Recorded before the hook runs, so a hook already finds its own result in the list.
        results << QStringLiteral("ok %1").arg(tag);
        if (onResult)
            onResult();
    }
    void OnResultError(int tag, int code) override
    {
        results << QStringLiteral("error %1 %2").arg(tag).arg(code);
        if (onResult)
            onResult();
    }
    // Keeps just the first token, so "+CREG: 0,1" is recorded as "+CREG".
    void HandleUnsolicited(const CTokens& tokens) override { lines << tokens[0].toString(); }

    int connected = 0;
    int failed = 0;
    int closed = 0;
    QStringList results;
    QStringList lines;
    // Optional hook that runs inside the result callback; it lets a test look at the channel's
    // state at that very moment. Left empty, it is skipped.
    std::function<void()> onResult;
};

// The CM channel against a raw loopback peer that plays the module by hand.
class CmChannelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port. The server has to listen before the context is
        // built, because the settings take the port from it.
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        context = std::make_unique<CoreContext>(
            CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), server.serverPort(), 0}});
        channel = std::make_unique<CCmChannel>(*context, client);
        connectPeer();
    }

    void connectPeer()
    {
        // A test may connect more than once, so success is measured against the count so far and
        // not against 1.
        const int before = client.connected;
        channel->ConnectCm();
        // Both ends are awaited: the client side can be connected before the server has a pending
        // connection, and nextPendingConnection() would then return null.
        ASSERT_TRUE(waitUntil([&] { return client.connected > before && server.hasPendingConnections(); }));
        peer = server.nextPendingConnection();
        // Each connection starts with an empty record, so bytes from an earlier one never count in
        // later comparisons.
        received.clear();
        QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll(); });
    }
    bool peerGot(const QByteArray& bytes)
    {
        // Compares with everything received since connecting, so expected strings grow through a
        // test: after a second command they hold both. A match says nothing about bytes still to
        // come; expectPeerStill covers that.
        return waitUntil([&] { return received == bytes; });
    }
    void reply(const QByteArray& bytes)
    {
        peer->write(bytes);
        peer->flush();
    }
    // Nothing more than bytes has arrived at the peer: a probe line the
    // channel's socket sends behind every posted event comes in right after
    // them. The probe is taken off again.
    void expectPeerStill(const QByteArray& bytes)
    {
        static const QByteArray kProbe = "PROBE\r\n";
        // The probe is written straight to the socket and so passes the command queue; it arrives
        // even while a command is outstanding. TCP keeps the order, so anything the channel had
        // sent earlier must stand in front of it.
        ASSERT_TRUE(probeThrough([&] { channel->socket().Send(kProbe); }, [&] { return received.contains(kProbe); }));
        EXPECT_EQ(received, bytes + kProbe);
        // Without this, every later exact comparison in the same test would fail on the probe.
        received.remove(received.indexOf(kProbe), kProbe.size());
    }

    // Declaration order matters: the log is built from the directory's path, and the channel comes
    // after the context and client it is constructed with, so it is destroyed before them.
    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CRecordingCmClient client;
    QTcpServer server;
    std::unique_ptr<CoreContext> context;
    std::unique_ptr<CCmChannel> channel;
    // Owned by the server, which is the parent of the sockets it hands out; not deleted here.
    QTcpSocket* peer = nullptr;
    QByteArray received;
};

TEST_F(CmChannelTest, SecondCommandGoesOutAfterTheFirstResultIsReported)
{
    channel->SendAt(9, 1, u"AT+CGMI\r\n");
    channel->SendAt(10, 1, u"AT+CGMM\r\n");
    ASSERT_TRUE(peerGot("AT+CGMI\r\n"));
    expectPeerStill("AT+CGMI\r\n");
    EXPECT_EQ(channel->queuedCount(), 1);

    // When the sequence hears the result, the next command has not gone yet.
    client.onResult = [&] {
        EXPECT_EQ(channel->currentId(), 9);
        EXPECT_EQ(channel->queuedCount(), 1);
    };
    reply("\r\nKRO\r\n\r\nOK\r\n");
    ASSERT_TRUE(peerGot("AT+CGMI\r\nAT+CGMM\r\n"));
    EXPECT_EQ(client.results, QStringList{"ok 1"});
    EXPECT_EQ(channel->currentId(), 10);
    // The final result is offered as a line too, after the response line before it.
    EXPECT_EQ(client.lines, (QStringList{"KRO", "OK"}));
}

TEST_F(CmChannelTest, FinalResultsReportTheirCodeToTheTagsSequence)
{
    // A bare ERROR carries no number and is reported as -1; the other two error forms report the
    // number after the colon.
    const struct {
        QByteArray line;
        const char* result;
    } cases[] = {
        {"OK", "ok 5"},
        {"ERROR", "error 5 -1"},
        {"+CME ERROR: 10", "error 5 10"},
        {"+CMS ERROR: 500", "error 5 500"},
    };
    for (const auto& c : cases) {
        client.results.clear();
        channel->SendAt(32, 5, u"AT_IHPIN?;+CPIN?\r\n");
        // There is no need to wait for the command to arrive first: the channel cannot read this
        // reply before events run in the wait below, and by then the command is outstanding.
        reply("\r\n" + c.line + "\r\n");
        ASSERT_TRUE(waitUntil([&] { return !client.results.isEmpty(); })) << c.line.constData();
        EXPECT_EQ(client.results, QStringList{c.result});
        EXPECT_EQ(channel->currentId(), 0);
    }
}

TEST_F(CmChannelTest, HandlerSeesTheResponseLinesOfItsOwnCommandOnly)
{
    QStringList handled;
    channel->SetHandler(24, [&](const CTokens& tokens, int tag) {
        // "+CREG: 0,5" splits into "+CREG", "0" and "5", so with tag 6 this records "+CREG/5/6".
        handled << tokens[0].toString() + QStringLiteral("/%1/%2").arg(tokens[2].toString()).arg(tag);
    });
    reply("\r\n+CREG: 0,1\r\n"); // nothing outstanding: unsolicited only
    // The line must be through before the command is sent, or it would be taken as that command's
    // response.
    ASSERT_TRUE(waitUntil([&] { return client.lines.size() == 1; }));
    channel->SendAt(24, 6, u"AT+CREG?\r\n");
    reply("\r\n+CREG: 0,5\r\n\r\nOK\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 1; }));
    EXPECT_EQ(handled, QStringList{"+CREG/5/6"});
    EXPECT_EQ(client.lines, (QStringList{"+CREG", "+CREG", "OK"}));

    channel->SendAt(12, 6, u"AT+CGREG?\r\n"); // no handler for 12 here
    // The same kind of line as before, but command 12 is outstanding: handlers are chosen by the
    // command's id, not by the name in the response.
    reply("\r\n+CREG: 0,2\r\n\r\nOK\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 2; }));
    EXPECT_EQ(handled.size(), 1);
}

TEST_F(CmChannelTest, FinalResultWhileIdleIsOnlyOfferedAsUnsolicited)
{
    reply("\r\nOK\r\n\r\nERROR\r\n");
    // Waiting for the second line means the first has been handled as well, so the empty result
    // list covers both.
    ASSERT_TRUE(waitUntil([&] { return client.lines.size() == 2; }));
    EXPECT_TRUE(client.results.isEmpty());
}

TEST_F(CmChannelTest, PlaceholderConsumesTheNextFinalResult)
{
    // The marker file has to exist before EnableIfMarked looks for it; the log text is checked at
    // the end.
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    log.EnableIfMarked();
    channel->SendAt(23, 4, u"AT+CMGS=18\r\n");
    // An empty command takes its turn in the queue but sends nothing. It becomes current after the
    // first OK and needs a second OK before AT+CGMI may go, which gives two results with tag 4.
    channel->SendAt(42, 4, u"");
    channel->SendAt(9, 1, u"AT+CGMI\r\n");
    ASSERT_TRUE(peerGot("AT+CMGS=18\r\n"));
    reply("\r\n+CMGS: 7\r\n\r\nOK\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 1; }));
    EXPECT_EQ(channel->currentId(), 42); // nothing sent for it
    expectPeerStill("AT+CMGS=18\r\n");

    reply("\r\nOK\r\n");
    ASSERT_TRUE(peerGot("AT+CMGS=18\r\nAT+CGMI\r\n"));
    EXPECT_EQ(client.results, (QStringList{"ok 4", "ok 4"}));

    QFile file(log.currentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[INFO] Blank Shot\r\n"));
    // A sent command is logged with its own line end plus the log's, hence two; a received line is
    // logged without its own.
    EXPECT_TRUE(text.contains("[AT-S] AT+CMGS=18\r\n\r\n"));
    EXPECT_TRUE(text.contains("[AT-R] +CMGS: 7\r\n"));
}

TEST_F(CmChannelTest, CloseDropsTheOutstandingAndQueuedCommands)
{
    channel->SendAt(9, 1, u"AT+CGMI\r\n");
    channel->SendAt(10, 1, u"AT+CGMM\r\n");
    channel->SendAt(13, 1, u"AT+CGSN\r\n");
    ASSERT_TRUE(peerGot("AT+CGMI\r\n"));
    reply("\r\npartial line without end");
    // Lets the channel read the unfinished line before the connection ends, otherwise there would
    // be nothing left over to drop.
    settleEvents();
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return client.closed == 1; }));
    EXPECT_EQ(channel->currentId(), 0);
    EXPECT_EQ(channel->queuedCount(), 0);

    connectPeer();
    // Neither the outstanding command nor the two queued ones are sent again on the new
    // connection.
    expectPeerStill("");
    channel->SendAt(30, 1, u"AT_IHREAD=\"SYS\"\r\n");
    ASSERT_TRUE(peerGot("AT_IHREAD=\"SYS\"\r\n"));
    // Sent without a leading line end on purpose: a leftover would join with it to "partial line
    // without endOK", and the command would get no result.
    reply("OK\r\n"); // the partial line of the old connection is gone
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.lines.last(), QStringLiteral("OK"));
}

TEST_F(CmChannelTest, CommandHandedOverWhileDownDoesNotBlockTheNextConnection)
{
    peer->disconnectFromHost();
    ASSERT_TRUE(waitUntil([&] { return client.closed == 1; }));
    // Down: the command has no socket to go out on, and a failed attempt follows.
    channel->SendAt(5, 2, u"AT+CGDCONT?\r\n");
    EXPECT_EQ(channel->currentId(), 0); // refused, not left outstanding
    EXPECT_FALSE(timers.isRunning(TimerIds::CmReplyLimit));
    // With nobody listening on the port, the next attempt fails.
    server.close();
    channel->ConnectCm();
    ASSERT_TRUE(waitUntil([&] { return client.failed == 1; }));
    EXPECT_EQ(channel->currentId(), 0);

    // The same port again, since the channel's settings still point to it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, context->settings.cmPort));
    connectPeer();
    channel->SendAt(9, 1, u"AT+CGMI\r\n");
    ASSERT_TRUE(peerGot("AT+CGMI\r\n"));
    reply("OK\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.results, QStringList{QStringLiteral("ok 1")});
}

TEST(CmReplyLimits, NetworkOperationsMayTakeMinutesQueriesOnlySeconds)
{
    // The previous id matters for the placeholder, which has no limit of its own: after AT_CMGS it
    // gets the submit limit, after AT_CMGW the SIM limit.
    const struct {
        const char* name;
        int id;
        int previous;
        int limitMs;
    } cases[] = {
        {"query", AT_CGMI, 0, ReplyLimits::kCmQueryMs},
        {"registration query", AT_CREG_QUERY, AT_CGMI, ReplyLimits::kCmQueryMs},
        {"context activation", AT_CGACT_SET, AT_CGEQMIN_SET, ReplyLimits::kCmNetworkMs},
        {"message submit", AT_CMGS, 0, ReplyLimits::kCmSmsSubmitMs},
        {"the submit's second result", AT_BLANK_SHOT, AT_CMGS, ReplyLimits::kCmSmsSubmitMs},
        {"the store's second result", AT_BLANK_SHOT, AT_CMGW, ReplyLimits::kCmSimMs},
        {"phonebook listing", AT_CPBR, AT_CPBS, ReplyLimits::kCmSimMs},
        {"PIN change", AT_CPWD, AT_CLCK_SET, ReplyLimits::kCmSimMs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyLimits::CmLimitMs(c.id, c.previous), c.limitMs) << c.name;
}

// A lost final result holds the dialogue only up to the command's limit; then
// the channel hangs up as if the terminal had, and the controller reconnects.
TEST_F(CmChannelTest, UnansweredCommandEndsTheConnectionAtItsLimit)
{
    // Passes the expired reply limit on to the channel, which does not get it by itself in this
    // setup.
    timers.setSink([&](int id) {
        if (id == TimerIds::CmReplyLimit)
            channel->OnReplyLimit();
    });
    channel->SendAt(9, 1, u"AT+CGMI\r\n");
    ASSERT_TRUE(peerGot("AT+CGMI\r\n"));
    EXPECT_EQ(timers.period(TimerIds::CmReplyLimit), ReplyLimits::kCmQueryMs);
    reply("OK\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 1; }));
    EXPECT_FALSE(timers.isRunning(TimerIds::CmReplyLimit));

    // A submit: accepted, then the second result never comes.
    channel->SendAt(AT_CMGS, 4, u"AT+CMGS=18\r\n");
    channel->SendAt(AT_BLANK_SHOT, 4, u"");
    channel->SendAt(AT_CGMM, 1, u"AT+CGMM\r\n");
    ASSERT_TRUE(peerGot("AT+CGMI\r\nAT+CMGS=18\r\n"));
    reply("\r\n+CMGS: 7\r\n\r\nOK\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 2; }));
    EXPECT_EQ(timers.period(TimerIds::CmReplyLimit), ReplyLimits::kCmSmsSubmitMs);
    // One millisecond short of the limit nothing may happen; the next one ends the connection.
    timers.advance(ReplyLimits::kCmSmsSubmitMs - 1);
    EXPECT_EQ(client.closed, 0);
    EXPECT_EQ(channel->currentId(), AT_BLANK_SHOT);

    timers.advance(1);
    // Checked without a wait: the close is reported while the timer call is still running. The
    // peer notices through its socket, so its state is awaited further down.
    EXPECT_EQ(client.closed, 1);
    EXPECT_EQ(channel->currentId(), 0);
    EXPECT_EQ(channel->queuedCount(), 0);
    EXPECT_FALSE(timers.isRunning(TimerIds::CmReplyLimit));
    EXPECT_TRUE(waitUntil([&] { return peer->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(received, QByteArray("AT+CGMI\r\nAT+CMGS=18\r\n")); // the waiting command never went out
}

TEST_F(CmChannelTest, SixtyFifthWaitingCommandIsDroppedAndLogged)
{
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    log.EnableIfMarked();
    // Goes out at once and takes no place in the queue. Of the 65 that follow, 1 to 64 fill it and
    // AT+C65 is dropped.
    channel->SendAt(1, 2, u"AT+C0\r\n");
    for (int i = 1; i <= 65; ++i)
        channel->SendAt(1, 2, QStringLiteral("AT+C%1\r\n").arg(i));
    EXPECT_EQ(channel->queuedCount(), 64);

    QByteArray expected;
    // Each OK releases exactly one more command, so the expected bytes grow by one command per
    // round, in the order they were queued.
    for (int i = 0; i <= 64; ++i) {
        expected += QStringLiteral("AT+C%1\r\n").arg(i).toLatin1();
        ASSERT_TRUE(peerGot(expected)) << i;
        reply("OK\r\n");
    }
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 65; }));
    expectPeerStill(expected);
    QFile file(log.currentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("[HIGH] CM command queue full, command dropped"), 1);
}

TEST_F(CmChannelTest, OverlongLineIsDiscardedOnceAndTheChannelGoesOn)
{
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    log.EnableIfMarked();
    channel->SendAt(9, 1, u"AT+CGMI\r\n");
    // No line end in 5000 bytes. The line end in front of the OK closes the discarded line; if any
    // rest of it survived, it would show up in the client's lines.
    reply(QByteArray(5000, 'g'));
    reply("\r\nOK\r\n");
    ASSERT_TRUE(waitUntil([&] { return client.results.size() == 1; }));
    EXPECT_EQ(client.lines, QStringList{"OK"});
    EXPECT_TRUE(shell.posted.empty());
    QFile file(log.currentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("[HIGH] CM line without line end discarded"), 1);
}

// The core against SatSim, whose replies are cut into random small writes or
// merged: a burst of commands resolves in order, each with its own result.
TEST(CmChannelAgainstSatSim, BurstResolvesInOrderWhateverTcpDelivers)
{
    CSatSim sim;
    CSatSim::Options options;
    options.cmPort = 0;
    options.ibPort = 0;
    ASSERT_TRUE(sim.start(options));
    // The last entry of each reply is the final result; any entry before it is a response line.
    sim.modem().setReply("AT+CGMI", {"KRO", "OK"});
    sim.modem().setReply("AT+CGSN", {"+CME ERROR: 10"});
    sim.modem().setReply("AT+CGMM", {"MERA-L1", "ERROR"});
    sim.modem().setReply("AT+CMGL", {"+CMS ERROR: 321"});

    const struct {
        const char* command;
        const char* result;
    } kinds[] = {{"AT+CGMI", "ok"},
                 {"AT+CGSN", "error 10"},
                 {"AT+CGMM", "error -1"},
                 {"AT+CMGL", "error 321"},
                 {"AT+CREG?", "ok"}};
    // All three run one after another on the same connection, so a rest left by one burst would
    // upset the next.
    const CSimChannelServer::Shaping shapings[] = {
        {CSimWriteShaper::Mode::Split, 3, 7, 0},
        {CSimWriteShaper::Mode::Split, 1, 11, 0},
        {CSimWriteShaper::Mode::Merge, 1, 1, 3},
    };

    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CRecordingCmClient client;
    CoreContext context{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), sim.cm().port(), 0}};
    CCmChannel channel(context, client);
    channel.ConnectCm();
    ASSERT_TRUE(waitUntil([&] { return client.connected == 1; }));

    // A fixed seed makes every run send the same commands and tags.
    std::mt19937 random(2026);
    for (const auto& shaping : shapings) {
        sim.cm().setShaping(shaping);
        client.results.clear();
        QStringList expected;
        // One command goes out at once and at most 39 wait, which stays below the 64 the queue
        // holds, so none is dropped.
        for (int i = 0; i < 40; ++i) {
            const auto& kind = kinds[random() % std::size(kinds)];
            const int tag = 1 + static_cast<int>(random() % 8);
            // All commands share id 1, so a result can be matched to its tag by order alone.
            channel.SendAt(1, tag, QString::fromLatin1(kind.command) + QStringLiteral("\r\n"));
            const QString result = QString::fromLatin1(kind.result);
            // Puts the tag between word and code: mid(6) cuts "error " off, so "error 321" with
            // tag 3 becomes "error 3 321".
            expected << (result == QLatin1String("ok") ? QStringLiteral("ok %1").arg(tag)
                                                       : QStringLiteral("error %1 %2").arg(tag).arg(result.mid(6)));
        }
        ASSERT_TRUE(waitUntil([&] { return client.results.size() == expected.size(); }, 20000))
            << client.results.size();
        EXPECT_EQ(client.results, expected);
        EXPECT_EQ(channel.currentId(), 0);
    }
    EXPECT_TRUE(shell.posted.empty());
}

} // namespace
