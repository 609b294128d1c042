/*
 * Tests the tunnel that carries interface board commands inside AT_IHIBINFO lines. The framing
 * tests call the static helpers directly for the key, the command line and the masking of log
 * text. The others connect a channel to SatSim over loopback, where commands wait in a queue until
 * the tunnel's result line for the previous one arrives, and reports from the board go to a
 * recording sink. Many checks are that something did not happen, so a marker line is sent through
 * both directions first to show that earlier traffic has been handled.
 */
#include "SatSim.h"
#include "core/EventLog.h"
#include "core/TimerIds.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/IbChannel.h"
#include "link/ReplyLimits.h"
#include "support/RecordingShell.h"
#include "support/SimRoundTrip.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(IbTunnelFraming, KeyIsTheAddressInHex)
{
    const struct {
        const char* address;
        const char* key;
    } cases[] = {{"10.1.2.3", "0A010203"},        {"192.168.128.2", "C0A88002"}, {"127.0.0.1", "7F000001"},
                 {"255.255.255.254", "FFFFFFFE"}, {"0.0.0.0", "00000000"},       {"not an address", "00000000"}};
    for (const auto& c : cases)
        EXPECT_EQ(IbTunnel::KeyFor(QString::fromLatin1(c.address)), QString::fromLatin1(c.key)) << c.address;
}

TEST(IbTunnelFraming, CommandLineOnTheWire)
{
    char line[IbTunnel::kMaxLine];
    // The helper writes into the caller's buffer and returns the length, which is what the
    // comparison goes by.
    const int n = IbTunnel::FrameCommand("0A010203", u"1,6", line);
    EXPECT_EQ(QByteArray(line, n), QByteArray("AT_IHIBINFO=\"0A010203,1,6\"\r\n"));
}

TEST(IbTunnelFraming, ReceivedSecretsAreMaskedForTheLog)
{
    // header 00010001, user 01, "CAPTAIN" padded to 11 bytes, code 1 2 3 4, rights.
    const QString name = QStringLiteral("4341505441494E00000000");
    const QString profileName = QStringLiteral("464C4545544F5053000000");          // "FLEETOPS"
    const QString user = QStringLiteral("6695F40B6B74E489") + QString(26, u'0');   // "fleetops"
    // Seven characters are 14 hex digits, and 28 zeros fill them up to 42, the 21 bytes of the
    // field. This is where the 42 asterisks in the expected lines come from.
    const QString password = QStringLiteral("4F707332303234") + QString(28, u'0'); // "Ops2024"
    const QString apnPiece = QStringLiteral("00100073686970") + QString(60, u'0'); // offset, length, "ship"
    // Builds one call record in which only the type byte and the eight digits after the duration
    // vary. Those digits hold a user's code or an address, depending on the type and the list.
    const auto call = [](const char* type, const char* userCode) {
        return QStringLiteral("00010001") + QLatin1String(type) + QStringLiteral("1805110C0002030597") +
               QStringLiteral("0010") + QStringLiteral("00000138") + QLatin1String(userCode) + QStringLiteral("00") +
               QStringLiteral("81354321234");
    };
    // Masking puts one asterisk for each hex digit, so a line keeps its length, and a secret cut
    // short is masked as far as it goes: "0102" becomes four asterisks. In doubt the text is
    // masked: a profile with an unreadable header is treated like a first part, and a data type
    // byte in a voice list does not expose the code. Only the standard call in its own list keeps
    // its digits, since C0A88014 is the address 192.168.128.20.
    const struct {
        const char* name;
        QString line;
        QString logged;
    } cases[] = {
        {"user record", "_IHIBINFO: \"7F000001,1,9,0001000101" + name + "01020304030201\"",
         "_IHIBINFO: \"7F000001,1,9,0001000101" + name + "********030201\""},
        {"unquoted, broadcast", "_IHIBINFO: FFFFFFFF,1,9,0001000101" + name + "01020304030201",
         "_IHIBINFO: FFFFFFFF,1,9,0001000101" + name + "********030201"},
        {"cut inside the code", "_IHIBINFO: \"7F000001,1,9,0001000101" + name + "0102\"",
         "_IHIBINFO: \"7F000001,1,9,0001000101" + name + "****\""},
        {"other record", "_IHIBINFO: \"7F000001,1,6,0001000101" + name + "01020304\"",
         "_IHIBINFO: \"7F000001,1,6,0001000101" + name + "01020304\""},
        {"reply to the user command", "_IHIBINFO: \"7F000001,0,9,OK\"", "_IHIBINFO: \"7F000001,0,9,OK\""},
        // header, profile 3, APN type 1, name, user name, password "Ops2024" padded to 21 bytes, static 01, address.
        {"profile, first part",
         "_IHIBINFO: 7F000001,1,14,00010005"
         "0301" +
             profileName + user + password + "01C0A80001",
         "_IHIBINFO: 7F000001,1,14,00010005"
         "0301" +
             profileName + user + QString(42, u'*') + "01C0A80001"},
        {"profile cut inside the password",
         "_IHIBINFO: 7F000001,1,14,00010005"
         "0301" +
             profileName + user + "4F7073",
         "_IHIBINFO: 7F000001,1,14,00010005"
         "0301" +
             profileName + user + "******"},
        {"profile with an unreadable header",
         "_IHIBINFO: 7F000001,1,14,0x010005"
         "0301" +
             profileName + user + password,
         "_IHIBINFO: 7F000001,1,14,0x010005"
         "0301" +
             profileName + user + QString(42, u'*')},
        // A later part carries a piece of the APN at the same place.
        {"profile, APN part",
         "_IHIBINFO: 7F000001,1,14,00020005"
         "03" +
             apnPiece,
         "_IHIBINFO: 7F000001,1,14,00020005"
         "03" +
             apnPiece},
        // header, type 0x01 (VOICE, SEND), date, terminal, satellite, cause, duration, user code 1234, QoS, number.
        {"voice call: the user's code", "_IHIBINFO: \"7F000001,1,2,0,1," + call("01", "000004D2") + "\"",
         "_IHIBINFO: \"7F000001,1,2,0,1," + call("01", "********") + "\""},
        {"SMS in the BOTH list", "_IHIBINFO: 7F000001,1,2,4,2," + call("41", "000009A4"),
         "_IHIBINFO: 7F000001,1,2,4,2," + call("41", "********")},
        {"standard call: the PC's address", "_IHIBINFO: 7F000001,1,2,2,1," + call("21", "C0A88014"),
         "_IHIBINFO: 7F000001,1,2,2,1," + call("21", "C0A88014")},
        {"data type byte in a voice list", "_IHIBINFO: 7F000001,1,2,0,1," + call("21", "000004D2"),
         "_IHIBINFO: 7F000001,1,2,0,1," + call("21", "********")},
        {"empty call log", "_IHIBINFO: 7F000001,1,2,0,1", "_IHIBINFO: 7F000001,1,2,0,1"},
        {"short", "_IHIBINFO: 7F000001,1", "_IHIBINFO: 7F000001,1"},
        {"not a report", "OK", "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IbTunnel::ReceivedLogText(c.line), c.logged);
    }
}

// The limit applies to the command text and not to the whole line. The part before the text has 22
// characters, 13 up to the quote, 8 for the key and a comma, and 3 follow it, so a text of 700
// gives 22 + 490 + 3 = 515.
TEST(IbTunnelFraming, LongCommandIsCutAfter490Characters)
{
    const struct {
        int textLength;
        int kept;
    } cases[] = {{489, 489}, {490, 490}, {491, 490}, {700, 490}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.textLength);
        QString text;
        // Running digits instead of one repeated character, so that a cut at the wrong end or a
        // shifted text would be noticed.
        for (int i = 0; i < c.textLength; ++i)
            text += QChar(u'0' + i % 10);
        char line[IbTunnel::kMaxLine];
        const QByteArray wire(line, IbTunnel::FrameCommand("0A010203", text, line));
        EXPECT_EQ(wire.size(), 22 + c.kept + 3);
        EXPECT_TRUE(wire.endsWith(text.left(c.kept).toLatin1() + "\"\r\n"));
    }
}

// Turns the calls from the channel into short text lines that can be compared as a list. Link
// changes are counted separately and do not appear among the events.
class CRecordingIbSink final : public IIbReportSink {
  public:
    void OnLinkUp() override { ++up; }
    void OnLinkDown() override { ++down; }
    void OnCommandReply(int number, QStringView result, QStringView extra) override
    {
        // A null view is written as "-", which keeps a reply without a further value apart from
        // one whose value is empty.
        events << QStringLiteral("reply %1 %2 %3").arg(number).arg(result).arg(extra.isNull() ? u"-" : extra);
    }
    void OnRecord(int type, QStringView data) override { events << QStringLiteral("record %1 %2").arg(type).arg(data); }
    void OnCallLogRecord(int service, int direction, QStringView data) override
    {
        events << QStringLiteral("callog %1 %2 %3").arg(service).arg(direction).arg(data.isNull() ? u"-" : data);
    }
    void OnRebootEvent() override { events << QStringLiteral("reboot"); }
    void OnCallLogCleared() override { events << QStringLiteral("cleared"); }

    int up = 0;
    int down = 0;
    QStringList events;
};

// The tunnel against SatSim's interface board over loopback (key 7F000001).
class IbTunnelTest : public ::testing::Test {
  protected:
    // Ends with the connection known at both ends. The tunnel and SatSim notice it independently,
    // and a line sent by the board before SatSim has its client would reach nobody.
    void SetUp() override
    {
        CSatSim::Options options;
        // Port 0 lets the system choose free ports. The real one can only be asked for after
        // start(), which is why the context is built later.
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        log.EnableIfMarked();
        context = std::make_unique<CoreContext>(
            CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), 0, sim.ib().port()}});
        channel = std::make_unique<CIbChannel>(*context, sink);
        channel->ConnectIb();
        ASSERT_TRUE(waitUntil([&] { return sink.up == 1 && sim.ib().clientCount() == 1; }));
    }
    // The command texts in the order the board received them, without their keys.
    QList<QByteArray> commandsAtBoard()
    {
        QList<QByteArray> texts;
        for (const auto& c : sim.board().received())
            texts << c.text;
        return texts;
    }
    QByteArray logText() const
    {
        QFile file(log.currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A line from the board, as it writes it (CR LF framed).
    void boardSays(const QByteArray& line) { sim.ib().sendToClients("\r\n" + line + "\r\n"); }
    // SatSim has taken everything the tunnel sent, and the tunnel everything
    // the board said, so far; the marker that shows it is only logged.
    bool roundTrip()
    {
        // The number makes every marker new, so an old one in the log cannot satisfy the wait. The
        // line end in the comparison keeps "PROBE 1" from matching "PROBE 10".
        const QByteArray marker = "PROBE " + QByteArray::number(++probes);
        return roundTripThroughSim(sim.ib(), channel->socket(), marker,
                                   [&] { return logText().contains("[IB-R] " + marker + "\r\n"); });
    }

    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    // SetUp() connects no sink to these timers, so a reply limit reaches the channel only in the
    // test that routes it there.
    CVirtualTimerService timers;
    CRecordingShell shell;
    CRecordingIbSink sink;
    CSatSim sim;
    std::unique_ptr<CoreContext> context;
    // Declared last so that it is destroyed first, while the sink it reports to, the context and
    // SatSim are still there.
    std::unique_ptr<CIbChannel> channel;
    int probes = 0;
};

// The fixture leaves cmStore.pcAddress alone, so the address found there was put in by connecting.
// The log shows the command text without the frame and the key around it.
TEST_F(IbTunnelTest, KeyAndAddressComeFromTheConnection)
{
    EXPECT_EQ(channel->key(), QStringLiteral("7F000001"));
    EXPECT_EQ(cmStore.pcAddress, QStringLiteral("127.0.0.1"));
    channel->SendIb(0, u"1,6");
    ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() == 1; }));
    EXPECT_EQ(sim.board().received()[0].key, QByteArray("7F000001"));
    EXPECT_EQ(sim.board().received()[0].text, QByteArray("1,6"));
    EXPECT_TRUE(logText().contains("[IB-S] 1,6\r\n"));
}

TEST_F(IbTunnelTest, SecretsOfTheBoardsRecordsStayOutOfTheLog)
{
    // SatSim's profile 3 has the password "Ops2024"; CAPTAIN's code is 1234,
    // the code 1234 also made a voice call in the log.
    channel->SendIb(0, u"1,14,3");
    channel->SendIb(0, u"1,9");
    channel->SendIb(0, u"1,2,0,1");
    // Three commands are queued at once, and the last must also have its result. The round trip
    // then makes sure that the records are in the log, as a search for missing secrets would
    // succeed on a log that is still incomplete.
    ASSERT_TRUE(waitUntil([&] { return commandsAtBoard().size() == 3 && !channel->busy(); }));
    ASSERT_TRUE(roundTrip());
    const QByteArray log = logText();
    EXPECT_TRUE(log.contains("[IB-R] _IHIBINFO: \"7F000001,1,14,0001"));
    EXPECT_FALSE(log.contains("4F707332303234")) << "the password in hex";
    EXPECT_TRUE(log.contains(QByteArray(42, '*'))) << "the password masked";
    EXPECT_TRUE(log.contains("6695F40B6B74E489")) << "the APN user name is no secret";
    EXPECT_FALSE(log.contains("4341505441494E0000000001020304")) << "CAPTAIN's code";
    EXPECT_FALSE(log.contains("000004D2")) << "the code 1234 of the voice call";
    EXPECT_TRUE(log.contains("[IB-R] _IHIBINFO: \"7F000001,1,2,0,1,"));
}

TEST_F(IbTunnelTest, SecondCommandWaitsForTheTunnelsOk)
{
    // An empty result makes SatSim take the command without answering, so the test can send the OK
    // itself at the moment it chooses.
    sim.board().setTunnelResult("1,6", {}); // the board keeps quiet
    channel->SendIb(0, u"1,6");
    channel->SendIb(0, u"1,7");
    ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() == 1; }));
    // Once the marker has come back, a second command sent too early would have reached the board.
    // That only "1,6" is there shows that "1,7" is being held.
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(commandsAtBoard(), QList<QByteArray>{"1,6"});
    EXPECT_TRUE(channel->busy());

    boardSays("OK");
    ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() == 2; }));
    EXPECT_EQ(commandsAtBoard(), (QList<QByteArray>{"1,6", "1,7"}));
    ASSERT_TRUE(waitUntil([&] { return !channel->busy(); }));
}

// An error result ends a command just as OK does: it raises a notice but does not hold up the
// queue. Both forms, the plain ERROR and the one with a number, count as such a result.
TEST_F(IbTunnelTest, ErrorResultRaisesNotice2007AndSendsTheNext)
{
    const QByteArray results[] = {"ERROR", "+CME ERROR: 3"};
    for (const QByteArray& result : results) {
        SCOPED_TRACE(result.constData());
        shell.posted.clear();
        sim.board().setTunnelResult("11,", result);
        channel->SendIb(0, u"11,400");
        channel->SendIb(0, u"1,1");
        // In the second round the list already ends with "1,1" from the first, so it is busy()
        // that makes the wait last until the new commands are through.
        ASSERT_TRUE(waitUntil([&] { return commandsAtBoard().endsWith("1,1") && !channel->busy(); }));
        ASSERT_EQ(shell.posted.size(), 1u);
        EXPECT_EQ(shell.posted[0].wParam, 2007);
    }
    EXPECT_EQ(logText().count("[HIGH] ATIB CM error response."), 2);
}

// The tunnel goes on waiting after this line, although it looks like an error result. It is logged
// and otherwise ignored, so the command stays outstanding and no notice appears.
TEST_F(IbTunnelTest, CmsErrorIsNotAFinalResultHere)
{
    sim.board().setTunnelResult("1,5", "+CMS ERROR: 500");
    channel->SendIb(0, u"1,5");
    ASSERT_TRUE(waitUntil([&] { return logText().contains("[IB-R] +CMS ERROR: 500"); }));
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(channel->busy());
    EXPECT_TRUE(shell.posted.empty());
}

// A report is taken if it carries the own key or FFFFFFFF, with or without quotes. The number
// after the key is the class: 0 is a reply, 1 a record, 13 the reboot and 14 the cleared call log.
TEST_F(IbTunnelTest, ReportsAreDispatchedByClassAndType)
{
    const struct {
        const char* name;
        QByteArray line;
        const char* event; // nullptr: nothing reaches the controller
        int notice;        // 0: none
        // Missing values raise notice 2006 once the class is known, but a line without a class is
        // only logged. The short call log gives the notice without a [HIGH] entry. Of the status
        // record "01,AB" just the first value is passed on, and a call log without data still
        // arrives, since an empty list is a valid answer.
        const char* logged;
    } cases[] = {
        {"own key, quoted", "_IHIBINFO: \"7F000001,0,16,OK\"", "reply 16 OK -", 0, nullptr},
        {"broadcast, plain", "_IHIBINFO: FFFFFFFF,0,14,NG,busy", "reply 14 NG busy", 0, nullptr},
        {"foreign key", "_IHIBINFO: \"0A010204,0,16,OK\"", nullptr, 0, "[NORMAL] This command is disregarded."},
        {"record", "_IHIBINFO: \"FFFFFFFF,1,6,0102030405\"", "record 6 0102030405", 0, nullptr},
        {"status record", "_IHIBINFO: FFFFFFFF,1,1,01,AB", "record 1 01", 0, nullptr},
        {"call log list", "_IHIBINFO: \"7F000001,1,2,3,1,00FF\"", "callog 3 1 00FF", 0, nullptr},
        {"call log without data", "_IHIBINFO: \"7F000001,1,2,3,1\"", "callog 3 1 -", 0, nullptr},
        {"call log too short", "_IHIBINFO: \"7F000001,1,2,3\"", nullptr, 2006, nullptr},
        {"record without data", "_IHIBINFO: \"7F000001,1,6\"", nullptr, 2006, "[HIGH] The parameter is few."},
        {"reply too short", "_IHIBINFO: \"7F000001,0,16\"", nullptr, 2006, "[HIGH] The parameter is few."},
        {"no class", "_IHIBINFO: \"7F000001\"", nullptr, 0, "[HIGH] The parameter is few."},
        {"record type 17", "_IHIBINFO: FFFFFFFF,1,17,00", nullptr, 0, "[HIGH] This dno is not available."},
        {"class 12", "_IHIBINFO: FFFFFFFF,12,0", nullptr, 0, "[HIGH] Alarmpack is not available."},
        {"reboot event", "_IHIBINFO: FFFFFFFF,13,0", "reboot", 0, nullptr},
        {"call log cleared", "_IHIBINFO: \"FFFFFFFF,14,0\"", "cleared", 0, nullptr},
        {"unknown class", "_IHIBINFO: FFFFFFFF,7,0", nullptr, 0, "[HIGH] Unknown command."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.events.clear();
        shell.posted.clear();
        // Only what is logged from here on is examined, because entries from earlier cases would
        // otherwise count for this one.
        const qsizetype logBefore = logText().size();
        boardSays(c.line);
        ASSERT_TRUE(waitUntil([&] { return logText().contains("[IB-R] " + c.line); }));
        // Seeing the line in the log does not show that it has been dispatched. The marker behind
        // it does, which is needed for the cases where no event may follow.
        ASSERT_TRUE(roundTrip());
        EXPECT_EQ(sink.events, c.event ? QStringList{QString::fromLatin1(c.event)} : QStringList{});
        EXPECT_EQ(shell.posted.empty() ? 0 : int(shell.posted[0].wParam), c.notice);
        const QByteArray newLog = logText().mid(logBefore);
        if (c.logged)
            EXPECT_TRUE(newLog.contains(c.logged)) << newLog.constData();
        else
            EXPECT_FALSE(newLog.contains("[HIGH]") || newLog.contains("disregarded")) << newLog.constData();
    }
}

// The data for a command arrives as a report of its own, ahead of the result line. Taking the
// report for the end of the command would release the next one too soon.
TEST_F(IbTunnelTest, ReportWhileACommandIsOutstandingLeavesItOutstanding)
{
    sim.board().setTunnelResult("1,9", {});
    channel->SendIb(0, u"1,9");
    ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() == 1; }));
    boardSays("_IHIBINFO: \"7F000001,1,9,0101\"");
    ASSERT_TRUE(waitUntil([&] { return !sink.events.isEmpty(); }));
    EXPECT_EQ(sink.events, QStringList{"record 9 0101"});
    EXPECT_TRUE(channel->busy());
}

// What was outstanding or waiting when the connection dropped belongs to it:
// nothing of it reaches the terminal on the next connection, which starts
// with the controller's echo. A command issued while the tunnel is down is
// refused, not kept for later.
TEST_F(IbTunnelTest, CommandsNeverCrossToTheNextConnection)
{
    // With the first command unanswered, the other two stay in the queue. The drop therefore hits
    // one outstanding and two waiting commands.
    sim.board().setTunnelResult("1,1", {});
    EXPECT_TRUE(channel->SendIb(0, u"1,1"));
    EXPECT_TRUE(channel->SendIb(0, u"1,2,0,0"));
    EXPECT_TRUE(channel->SendIb(0, u"1,3"));
    ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() == 1; }));
    sim.ib().closeClients();
    ASSERT_TRUE(waitUntil([&] { return sink.down == 1; }));
    EXPECT_FALSE(channel->busy());
    EXPECT_EQ(channel->queuedCount(), 0);
    EXPECT_FALSE(timers.isRunning(TimerIds::IbReplyLimit));

    EXPECT_FALSE(channel->SendIb(0, u"44,1")); // pressed during the outage
    // The entry names the command by its first number and leaves out the values, so "44,1" is
    // logged as 44.
    EXPECT_TRUE(logText().contains("[HIGH] IB is not connected, command not sent: 44\r\n"));
    channel->ReadTerminalAddress();
    channel->ConnectIb();
    ASSERT_TRUE(waitUntil([&] { return sink.up == 2; }));
    channel->SendIb(0, u"0"); // what the controller sends on every link up
    ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() == 2; }));
    ASSERT_TRUE(roundTrip());
    // The first entry was received before the drop. Of the rest only the echo sent after the
    // reconnect may appear, neither "1,2,0,0" nor "1,3".
    EXPECT_EQ(commandsAtBoard(), (QList<QByteArray>{"1,1", "0"}));
}

// A lost answer holds the tunnel only up to the command's limit: then the
// connection is given up, as if the terminal had hung up, and whatever
// waited behind it goes with it.
TEST_F(IbTunnelTest, UnansweredCommandEndsTheConnectionAtItsLimit)
{
    // Passes on the reply limit alone, so no other timer can affect the channel in this test.
    timers.setSink([&](int id) {
        if (id == TimerIds::IbReplyLimit)
            channel->OnReplyLimit();
    });
    channel->SendIb(0, u"1,6");
    ASSERT_TRUE(waitUntil([&] { return !channel->busy(); })); // answered: no limit left running
    EXPECT_FALSE(timers.isRunning(TimerIds::IbReplyLimit));

    sim.board().setTunnelResult("1,1", {});
    channel->SendIb(0, u"1,1");
    channel->SendIb(0, u"1,3");
    EXPECT_EQ(timers.period(TimerIds::IbReplyLimit), ReplyLimits::kIbCommandMs);
    ASSERT_TRUE(waitUntil([&] { return sim.board().received().size() == 2; }));
    // One millisecond before the limit the connection must still stand. The round trip shows that
    // it not only looks open but still carries lines in both directions.
    timers.advance(ReplyLimits::kIbCommandMs - 1);
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(channel->busy());
    EXPECT_EQ(sink.down, 0);

    timers.advance(1);
    // Checked without waiting, as the channel gives up the connection inside advance(). Only the
    // board's view of the hang-up has to be awaited, because it travels over the socket.
    EXPECT_EQ(sink.down, 1);
    EXPECT_FALSE(channel->busy());
    EXPECT_EQ(channel->queuedCount(), 0);
    EXPECT_FALSE(timers.isRunning(TimerIds::IbReplyLimit));
    EXPECT_TRUE(logText().contains("[HIGH] IB command not answered in time, connection closed"));
    EXPECT_TRUE(waitUntil([&] { return sim.ib().clientCount() == 0; })); // the terminal sees the hang-up
    // "1,3" was still queued when the limit ran out and was dropped with the connection, so the
    // board never saw it.
    EXPECT_EQ(commandsAtBoard(), (QList<QByteArray>{"1,6", "1,1"}));
}

} // namespace
