#include "SatSim.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

// SatSim's fault controls, driven through its console and watched from a bare
// PC connection: each control does exactly what it says, and nothing more.
namespace {

// A PC's end of one of SatSim's channels, collecting everything SatSim sends.
class CPcEnd {
  public:
    explicit CPcEnd(quint16 port)
    {
        // Connected before connectToHost, so the first bytes cannot arrive unseen.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { bytes += m_socket.readAll(); });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(waitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }));
    }
    void send(const QByteArray& line)
    {
        m_socket.write(line + "\r\n");
        m_socket.flush();
    }
    bool waitFor(const QByteArray& text)
    {
        // Searches everything since bytes was last cleared, so an older OK satisfies it at once.
        // Tests that expect a second OK count lines or clear bytes first.
        return waitUntil([&] { return bytes.contains(text); });
    }
    bool waitClosed()
    {
        return waitUntil([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; });
    }
    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // The lines received so far, without the blank ones of the framing.
    QList<QByteArray> lines() const
    {
        QList<QByteArray> out;
        // Splitting at LF leaves the CR for trimmed() to remove. A last line whose end is still to
        // come counts as a line too.
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.trimmed().isEmpty())
                out << line.trimmed();
        return out;
    }
    // On IB: the lines received before the answer to an echo sent now, behind
    // every posted event. The board answers in order, so nothing it sent
    // earlier is still on its way.
    QList<QByteArray> linesBeforeEcho()
    {
        static const QByteArray kEchoReply = "_IHIBINFO: \"7F000001,0,0,OK\"";
        if (!probeThrough([&] { send("AT_IHIBINFO=\"7F000001,0\""); }, [&] { return lines().contains(kEchoReply); }))
            return {"(no answer)"};
        const QList<QByteArray> all = lines();
        // For the lines A, B, OK, reply the index is 3, and 3 - 1 = 2 keeps A and B.
        return all.mid(0, all.indexOf(kEchoReply) - 1); // without the echo's OK and reply
    }

    // Declared before m_socket and so destroyed after it: a readyRead during the socket's end
    // still finds its buffer.
    QByteArray bytes;

  private:
    QTcpSocket m_socket;
};

const QByteArray kUserTableRequest = "AT_IHIBINFO=\"7F000001,1,9\"";

class SimFaultControls : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        // Port 0 lets the system pick a free port, so tests must ask the channel for the real one.
        options.cmPort = 0;
        options.ibPort = 0;
        // A periodic status or report would upset the exact byte and line counts in the tests,
        // hence the zero intervals.
        sim.board().setStatusInterval(0);
        sim.commModule().setReportInterval(0);
        ASSERT_TRUE(sim.start(options));
        sim.setTrafficLog([this](const QString& line) { traffic << line; });
    }
    CSatSim sim;
    QStringList traffic;
};

TEST_F(SimFaultControls, HangUpAtTheNthMatchingCommandLeavesItUnanswered)
{
    CPcEnd pc(sim.cm().port());
    EXPECT_EQ(sim.control(QStringLiteral("hangup cm at AT+CGSN 2")), QStringLiteral("cm hangs up at AT+CGSN #2"));
    pc.send("AT+CGSN");
    ASSERT_TRUE(pc.waitFor("OK"));
    // Another command does not count as a match, so the hang-up stays armed for the second
    // AT+CGSN.
    pc.send("AT+CGMI");
    ASSERT_TRUE(waitUntil([&] { return pc.lines().count("OK") == 2; }));
    EXPECT_TRUE(sim.cm().hangUpArmed());
    // Comparing with this copy shows that not even part of an answer went out before the close.
    const QByteArray before = pc.bytes;
    pc.send("AT+CGSN");
    ASSERT_TRUE(pc.waitClosed());
    EXPECT_EQ(pc.bytes, before);
    EXPECT_FALSE(sim.cm().hangUpArmed());
    EXPECT_TRUE(traffic.contains(QStringLiteral("CM < AT+CGSN (not answered)")));
    EXPECT_TRUE(traffic.contains(QStringLiteral("CM hangs up")));

    // Once: the next connection is answered as usual.
    CPcEnd again(sim.cm().port());
    again.send("AT+CGSN");
    EXPECT_TRUE(again.waitFor("OK"));
}

TEST_F(SimFaultControls, HangUpAfterBytesCutsTheAnswerThere)
{
    CPcEnd whole(sim.ib().port());
    whole.send(kUserTableRequest);
    ASSERT_TRUE(waitUntil([&] { return whole.lines().size() == 51; })); // OK and 50 user slots
    // Puts the largest cut, 700 bytes, well inside the answer; with a shorter answer left(700)
    // would return all of it and prove nothing.
    ASSERT_GT(whole.bytes.size(), 1000);

    const struct {
        const char* control;
        int bytes;
    } cases[] = {{"hangup ib after 1,9 0", 0}, {"hangup ib after 1,9 7", 7}, {"hangup ib after 1,9 700", 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Each hang-up works once, so every case arms its own before it connects.
        sim.control(QString::fromLatin1(c.control));
        CPcEnd pc(sim.ib().port());
        pc.send(kUserTableRequest);
        ASSERT_TRUE(pc.waitClosed());
        EXPECT_EQ(pc.bytes, whole.bytes.left(c.bytes));
    }
}

TEST_F(SimFaultControls, HangUpAfterTheFinalResultSendsNothingThatFollowsIt)
{
    // Two command lines on one line: the first one's result, then the hang-up.
    EXPECT_EQ(sim.control(QStringLiteral("hangup cm final AT+CGSN")),
              QStringLiteral("cm hangs up after the final result to AT+CGSN #1"));
    CPcEnd pc(sim.cm().port());
    pc.send("AT+CGSN\rAT+CGMI");
    ASSERT_TRUE(pc.waitClosed());
    EXPECT_TRUE(pc.bytes.endsWith("\r\nOK\r\n")) << pc.bytes.constData();
    EXPECT_EQ(pc.lines().count("OK"), 1);

    // An error ends the answer as well: what a module would send after it
    // does not go out.
    sim.modem().setReply("AT+CPWD", {"+CME ERROR: 16", "OK"});
    sim.modem().hangUpAfterFinalResult("AT+CPWD");
    CPcEnd refused(sim.cm().port());
    refused.send("AT+CPWD=\"SC\",\"1\",\"2\"\rAT+CGMI");
    ASSERT_TRUE(refused.waitClosed());
    EXPECT_EQ(refused.bytes, QByteArray("\r\n+CME ERROR: 16\r\n"));

    for (const char* command : {"hangup ib final 1,9", "hangup cm final", "hangup cm final AT 0"})
        EXPECT_TRUE(sim.control(QString::fromLatin1(command)).startsWith(QStringLiteral("usage:"))) << command;
}

TEST_F(SimFaultControls, TunnelCommandsAreNamedByWholeFields)
{
    // A pattern names a command when its comma-separated fields are the command's first fields.
    // The text "1,1" also begins "1,14,1", but field 14 is not field 1, so it does not match;
    // "1,14" names "1,14,3" because further fields are free.
    const struct {
        const char* pattern;
        const char* command;
        bool named;
    } cases[] = {{"1,1", "1,1", true}, {"1,1", "1,14,1", false}, {"1,14", "1,14,3", true},
                 {"0", "0", true},     {"0", "0,5", true},       {"1,9", "1,99", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CSimInterfaceBoard::Names(c.pattern, c.command), c.named) << c.pattern << " / " << c.command;

    CPcEnd pc(sim.ib().port());
    sim.control(QStringLiteral("hangup ib at 1,1"));
    pc.send("AT_IHIBINFO=\"7F000001,1,14,1\"");
    ASSERT_TRUE(waitUntil([&] { return pc.lines().size() == 2; })); // OK and the profile
    EXPECT_TRUE(pc.connected());
    pc.send("AT_IHIBINFO=\"7F000001,1,1\"");
    EXPECT_TRUE(pc.waitClosed());
}

TEST_F(SimFaultControls, StalledChannelAnswersNothingUntilResumed)
{
    CPcEnd pc(sim.cm().port());
    // Turns signal reports on, so that sendReports below would have something to send; without
    // this the silence would prove nothing about reports.
    pc.send("AT_ISIG=1");
    ASSERT_TRUE(pc.waitFor("OK"));
    pc.bytes.clear();
    EXPECT_EQ(sim.control(QStringLiteral("stall cm")), QStringLiteral("cm stalled"));
    pc.send("AT+CGMI");
    sim.commModule().sendReports();
    // A stalled terminal answers nothing, so the probe is raw bytes of its own:
    // once it has taken the command, a marker it sends behind every posted
    // event comes in after whatever it sent before.
    ASSERT_TRUE(waitUntil([&] { return traffic.contains(QStringLiteral("CM < AT+CGMI (not answered)")); }));
    // inject writes to the connection even while the channel is stalled, so the marker gets
    // through where answers do not.
    const QByteArray marker = "\r\nPROBE\r\n";
    ASSERT_TRUE(probeThrough([&] { sim.cm().inject(marker); }, [&] { return pc.bytes.contains(marker); }));
    EXPECT_EQ(pc.bytes, marker); // and nothing before it
    EXPECT_TRUE(pc.connected());
    EXPECT_TRUE(traffic.contains(QStringLiteral("CM < AT+CGMI (not answered)")));
    pc.bytes.clear();

    EXPECT_EQ(sim.control(QStringLiteral("resume cm")), QStringLiteral("cm answers again"));
    // A different command from the stalled one, so a late answer to AT+CGMI would show up as extra
    // lines.
    pc.send("AT+CGMM");
    ASSERT_TRUE(pc.waitFor("OK"));
    EXPECT_EQ(pc.lines(), (QList<QByteArray>{"MERA-L1", "OK"})); // the stalled command stays unanswered
}

TEST_F(SimFaultControls, InjectAndNoiseSendRawBytes)
{
    CPcEnd cm(sim.cm().port());
    CPcEnd ib(sim.ib().port());
    // The C++ literal doubles the backslashes; the console turns the escapes into bytes: A, zero,
    // B, two spaces, C, CR, LF, 7F, FF and a backslash make 11. Both spaces must survive, so the
    // data cannot simply be split at blanks.
    EXPECT_EQ(sim.control(QStringLiteral("inject cm A\\0B  C\\r\\n\\x7f\\xFF\\\\")),
              QStringLiteral("11 byte(s) to cm"));
    ASSERT_TRUE(waitUntil([&] { return cm.bytes.size() == 11; }));
    EXPECT_EQ(cm.bytes, QByteArray("A\0B  C\r\n\x7F\xFF\\", 11));

    // The arguments are a count and a seed. The same seed gives the same bytes, so the test can
    // work out the expected stream itself.
    EXPECT_EQ(sim.control(QStringLiteral("noise ib 3000 7")), QStringLiteral("3000 random byte(s) to ib"));
    ASSERT_TRUE(waitUntil([&] { return ib.bytes.size() == 3000; }));
    EXPECT_EQ(ib.bytes, CSatSim::RandomBytes(3000, 7));
    EXPECT_TRUE(ib.bytes.contains('\0'));
    EXPECT_TRUE(ib.bytes.contains('\n'));
    EXPECT_NE(CSatSim::RandomBytes(64, 7), CSatSim::RandomBytes(64, 8));
    EXPECT_EQ(cm.bytes.size(), 11); // the other channel got nothing
}

TEST_F(SimFaultControls, FloodSendsTheRequestedNumberOfReports)
{
    CPcEnd cm(sim.cm().port());
    for (const QByteArray& command :
         {QByteArray("AT_ISIG=1"), QByteArray("AT_IHBEAM=1"), QByteArray("AT_IBNOTIFY=\"_IGPS\",1")})
        cm.send(command);
    // All three OKs must be in before bytes is cleared, or a late one would count among the 3000
    // reports.
    ASSERT_TRUE(waitUntil([&] { return cm.lines().count("OK") == 3; }));
    cm.bytes.clear();
    EXPECT_EQ(sim.control(QStringLiteral("flood cm 3000")), QStringLiteral("3000 report(s) to cm"));
    ASSERT_TRUE(waitUntil([&] { return cm.lines().size() == 3000; }));
    const QList<QByteArray> lines = cm.lines();
    EXPECT_EQ(lines.count(lines[0]), 1000); // "_ISIG", "_IHBEAM" and "_IGPS" in turn
    EXPECT_TRUE(lines[0].startsWith("_ISIG:"));
    EXPECT_TRUE(lines[1].startsWith("_IHBEAM:"));
    EXPECT_TRUE(lines[2].startsWith("_IGPS:"));

    CPcEnd ib(sim.ib().port());
    EXPECT_EQ(sim.control(QStringLiteral("flood ib 5")), QStringLiteral("5 report(s) to ib"));
    ASSERT_TRUE(waitUntil([&] { return ib.lines().size() == 5; }));
    for (const QByteArray& line : ib.lines())
        EXPECT_TRUE(line.startsWith("_IHIBINFO: \"FFFFFFFF,1,1,")) << line.constData();
}

TEST_F(SimFaultControls, RebootEventCutsTheNextAnswerOfItsRecordType)
{
    const struct {
        const char* control;
        int recordsBefore;
        int recordsAfter;
    } cases[] = {{"board reboot during 9 3", 3, 0}, {"board reboot during 9 2 rest", 2, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        CPcEnd pc(sim.ib().port());
        sim.control(QString::fromLatin1(c.control));
        pc.send("AT_IHIBINFO=\"7F000001,1,5\""); // another record type: not cut
        pc.send(kUserTableRequest);
        // OK and reply to 1,5, then the OK of 1,9, its records, the reboot event and the rest. The
        // first case gives 2 + 1 + 3 + 1 + 0 = 7 lines with the event at index 6; the second gives
        // 2 + 1 + 2 + 1 + 48 = 54 with the event at index 5.
        const int expected = 2 + 1 + c.recordsBefore + 1 + c.recordsAfter;
        // An answer that was cut has no last line to wait for, so the echo marks its end.
        const QList<QByteArray> lines = pc.linesBeforeEcho();
        ASSERT_EQ(lines.size(), expected);
        EXPECT_TRUE(lines[1].startsWith("_IHIBINFO: \"7F000001,1,5,"));
        EXPECT_EQ(lines[3 + c.recordsBefore], QByteArray("_IHIBINFO: \"FFFFFFFF,13\""));
        EXPECT_TRUE(lines[2 + c.recordsBefore].startsWith("_IHIBINFO: \"7F000001,1,9,"));
        EXPECT_TRUE(
            lines.last().startsWith(c.recordsAfter ? "_IHIBINFO: \"7F000001,1,9," : "_IHIBINFO: \"FFFFFFFF,13"));
    }
}

TEST_F(SimFaultControls, DownHangsUpAndRefusesUntilUpOnTheSamePort)
{
    // The system chose this number at the start, so it is kept to check that up listens on it
    // again and not on a new one.
    const quint16 cmPort = sim.cm().port();
    CPcEnd pc(cmPort);
    EXPECT_EQ(sim.control(QStringLiteral("down cm")), QStringLiteral("CM down"));
    EXPECT_TRUE(pc.waitClosed());
    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, cmPort);
    EXPECT_TRUE(waitUntil([&] { return refused.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(sim.ib().clientCount(), 0);
    EXPECT_TRUE(sim.ib().isListening()) << "only the named channel goes down";

    EXPECT_EQ(sim.control(QStringLiteral("up cm")), QStringLiteral("CM up"));
    EXPECT_EQ(sim.cm().port(), cmPort);
    CPcEnd again(cmPort);
    EXPECT_TRUE(again.connected());
    EXPECT_EQ(sim.control(QStringLiteral("down all")), QStringLiteral("CM IB down"));
    EXPECT_FALSE(sim.ib().isListening());
    EXPECT_EQ(sim.control(QStringLiteral("up all")), QStringLiteral("CM IB up"));
    EXPECT_TRUE(sim.ib().isListening());
    EXPECT_TRUE(sim.control(QStringLiteral("down modem")).startsWith(QStringLiteral("usage:")));
}

TEST_F(SimFaultControls, ConsoleRefusesMalformedFaultCommands)
{
    // Among the mistakes are a missing pattern, an unknown channel, a missing or non-numeric count
    // and missing data. The occurrence count starts at 1, so "at AT 0" is refused, although a byte
    // count of 0 after "after" is valid.
    for (const char* command : {"hangup cm at", "hangup xx at AT", "hangup cm after AT+CGMI", "hangup cm after AT x",
                                "hangup cm at AT 0", "noise cm many", "flood ib -1", "stall both", "inject ib"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(sim.control(QString::fromLatin1(command)).startsWith(QStringLiteral("usage:")));
    }
    EXPECT_FALSE(sim.cm().hangUpArmed());
    EXPECT_TRUE(sim.control(QStringLiteral("board reboot during 9")).startsWith(QStringLiteral("board refuse")));
    EXPECT_TRUE(sim.control(QStringLiteral("help")).contains(QStringLiteral("hangup cm|ib at COMMAND")));
}

} // namespace
