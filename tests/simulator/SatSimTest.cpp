/*
 * Checks the simulator from outside, with plain TCP sockets for the PC and text commands for its
 * console. The fixture starts it on free ports and gathers its traffic log in a list, which the
 * tests compare with what they sent. Server and client share one event loop, so the tests wait for
 * a visible result, such as a log line, a client count or received bytes, before they go on.
 */
#include "SatSim.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

class SatSimTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        // Set after the start, so the list holds the traffic of the test's own connections.
        sim.setTrafficLog([this](const QString& line) { traffic << line; });
    }
    CSatSim sim;
    QStringList traffic;
};

TEST_F(SatSimTest, PicksFreePortsAndLogsLinesSplitAcrossWrites)
{
    ASSERT_NE(sim.cm().port(), 0);
    ASSERT_NE(sim.ib().port(), 0);
    EXPECT_NE(sim.cm().port(), sim.ib().port());

    QTcpSocket pc;
    pc.connectToHost(QHostAddress::LocalHost, sim.cm().port());
    ASSERT_TRUE(pc.waitForConnected(5000));
    // Half a command is flushed on its own, and the rest follows only after the connection has
    // been logged. The log must then show AT+CGMI as one line.
    pc.write("AT+C");
    pc.flush();
    ASSERT_TRUE(waitUntil([&] { return traffic.contains(QStringLiteral("CM connected")); }));
    pc.write("GMI\r\nAT_IHIPADDR?\r\n");
    ASSERT_TRUE(waitUntil([&] { return traffic.size() >= 3; }));
    // The whole list is compared, so a fragment logged as a line of its own would fail here.
    EXPECT_EQ(traffic, (QStringList{QStringLiteral("CM connected"), QStringLiteral("CM < AT+CGMI"),
                                    QStringLiteral("CM < AT_IHIPADDR?")}));
}

TEST_F(SatSimTest, LogsCodesMaskedWhetherAnsweredOrNot)
{
    QTcpSocket cm;
    QTcpSocket ib;
    cm.connectToHost(QHostAddress::LocalHost, sim.cm().port());
    ib.connectToHost(QHostAddress::LocalHost, sim.ib().port());
    // Both connections must have been accepted before anything is closed, stalled or expected in
    // the log.
    ASSERT_TRUE(waitUntil([&] { return sim.cm().clientCount() == 1 && sim.ib().clientCount() == 1; }));
    cm.write("AT+CPWD=\"SC\",\"1234\",\"5678\"\r\n");
    ib.write("AT_IHIBINFO=\"7F000001,22,1,ALICE,9876,1,2,0\"\r\n");
    // Both the old and the new code are masked, while the facility "SC" stays readable. In the
    // user record only the code field is hidden, not the name.
    const QString cpwd = QStringLiteral("CM < AT+CPWD=\"SC\",\"****\",\"****\"");
    const QString user = QStringLiteral("IB < AT_IHIBINFO=\"7F000001,22,1,ALICE,****,1,2,0\"");
    ASSERT_TRUE(waitUntil([&] { return traffic.contains(cpwd) && traffic.contains(user); }))
        << traffic.join('\n').toStdString();

    // A stalled channel still logs what it receives, with a note that no answer went out; the
    // masking has to hold on that path too.
    sim.control(QStringLiteral("stall cm"));
    cm.write("AT+CLCK=\"SC\",0,\"1234\"\r\n");
    const QString clck = QStringLiteral("CM < AT+CLCK=\"SC\",0,\"****\" (not answered)");
    ASSERT_TRUE(waitUntil([&] { return traffic.contains(clck); })) << traffic.join('\n').toStdString();
    // Looks through every line, since a masked line in the log does not rule out a second,
    // unmasked one.
    for (const QString& line : traffic)
        EXPECT_FALSE(line.contains(QStringLiteral("1234")) || line.contains(QStringLiteral("5678")) ||
                     line.contains(QStringLiteral("9876")))
            << line.toStdString();
}

TEST_F(SatSimTest, ControlClosesTheNamedChannelOnly)
{
    QTcpSocket cm;
    QTcpSocket ib;
    cm.connectToHost(QHostAddress::LocalHost, sim.cm().port());
    ib.connectToHost(QHostAddress::LocalHost, sim.ib().port());
    ASSERT_TRUE(waitUntil([&] { return sim.cm().clientCount() == 1 && sim.ib().clientCount() == 1; }));

    EXPECT_EQ(sim.control(QStringLiteral("close cm")), QStringLiteral("closed cm"));
    ASSERT_TRUE(waitUntil([&] { return cm.state() == QAbstractSocket::UnconnectedState; }));
    // The IB connection is still served: the board answers an echo sent on it
    // behind whatever the close set going.
    QByteArray answer;
    // Connected only now, so the answer holds just what arrives from here on.
    QObject::connect(&ib, &QTcpSocket::readyRead, [&] { answer += ib.readAll(); });
    ASSERT_TRUE(probeThrough(
        [&] {
            ib.write("AT_IHIBINFO=\"7F000001,0\"\r\n");
            ib.flush();
        },
        [&] { return answer.contains("\r\nOK\r\n"); }));
    // The state is checked after the echo's answer, when a wrongly closed connection would have
    // had time to show.
    EXPECT_EQ(ib.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(sim.ib().clientCount(), 1);

    // Upper case is accepted, and the answer comes back in lower case.
    EXPECT_EQ(sim.control(QStringLiteral("CLOSE IB")), QStringLiteral("closed ib"));
    ASSERT_TRUE(waitUntil([&] { return ib.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(sim.control(QStringLiteral("close nothing")).startsWith(QStringLiteral("unknown command")));
}

// The steady flood sends what it promises, to the PC that switched the
// reports on, and says how many lines went out.
TEST_F(SatSimTest, SteadyFloodSendsEveryReportItCounts)
{
    QTcpSocket pc;
    pc.connectToHost(QHostAddress::LocalHost, sim.cm().port());
    ASSERT_TRUE(pc.waitForConnected(5000));
    // The counts at the end are exact, so the interval is set to 0 before the reports are switched
    // on.
    sim.control(QStringLiteral("modem interval 0"));
    pc.write("AT_ISIG=1\r\nAT_IHBEAM=1\r\nAT_IBNOTIFY=\"_IGPS\",1\r\n");
    QByteArray received;
    QObject::connect(&pc, &QTcpSocket::readyRead, [&] { received += pc.readAll(); });
    ASSERT_TRUE(waitUntil([&] { return received.count("OK\r\n") == 3; }));
    // Drops the three OK answers so that the line count below starts from zero.
    received.clear();

    // A rate or duration of zero, the IB channel and a rate that is no number all get the usage
    // text, and no flood starts.
    for (const char* wrong : {"flood cm 0 1", "flood cm 10 0", "flood ib 10 1", "flood cm x 1"})
        EXPECT_TRUE(sim.control(QLatin1String(wrong)).startsWith(QStringLiteral("usage"))) << wrong;
    // 300 reports a second for one second make the 300 that the status must show at the end.
    EXPECT_EQ(sim.control(QStringLiteral("flood cm 300 1")),
              QStringLiteral("cm flooded with 300 report(s) a second for 1 s"));
    EXPECT_TRUE(sim.control(QStringLiteral("flood status")).endsWith(QStringLiteral("running")));
    ASSERT_TRUE(waitUntil([&] { return sim.control(QStringLiteral("flood status")).endsWith(u"done"); }, 5000));
    EXPECT_EQ(sim.control(QStringLiteral("flood status")),
              QStringLiteral("flood: 300 of 300 report(s) issued, 300 line(s) sent, done"));
    // "done" speaks for the sending side; the last lines may still be on their way to the PC.
    ASSERT_TRUE(waitUntil([&] { return received.count("\r\n") >= 300; }));
    // Gives surplus lines a chance to arrive, so that too many would fail the counts as well as
    // too few.
    settleEvents();
    // The three kinds of report switched on above share the 300 evenly.
    EXPECT_EQ(received.count("_ISIG: "), 100);
    EXPECT_EQ(received.count("_IHBEAM: "), 100);
    EXPECT_EQ(received.count("_IGPS: "), 100);
}

} // namespace
