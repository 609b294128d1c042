#include "SatSim.h"
#include "core/EventLog.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/RecordingShell.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A loopback port with nothing listening on it.
quint16 closedPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Every connect attempt to the port made so far has had its refusal handled:
// refusals come back in the order of the attempts, and a probe attempt made
// behind every posted event has been refused too.
bool refusalsHandled(quint16 port)
{
    QTcpSocket probe;
    bool refused = false;
    QObject::connect(&probe, &QTcpSocket::errorOccurred, [&] { refused = true; });
    return probeThrough([&] { probe.connectToHost(QHostAddress::LocalHost, port); }, [&] { return refused; });
}

class LinkSupervisionTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
    }

    CoreContext& context(quint16 cmPort, quint16 ibPort)
    {
        m_context = std::make_unique<CoreContext>(
            CoreContext{log, cmStore, ibStore, timers, shell, LinkSettings{dir.path(), cmPort, ibPort}});
        return *m_context;
    }

    CTestProgramDir dir;
    CEventLog log{dir.path()};
    CCmStore cmStore;
    CIbStore ibStore;
    CVirtualTimerService timers;
    CRecordingShell shell;
    CSatSim sim;

  private:
    std::unique_ptr<CoreContext> m_context;
};

TEST_F(LinkSupervisionTest, CmReconnects100msAfterTheTerminalCloses)
{
    CCMCtrl cm(context(sim.cm().port(), closedPort()));
    timers.setSink([&](int id) { cm.OnTimer(id); });
    cm.Start();
    EXPECT_EQ(shell.titles.value(0), QStringLiteral("KRO Launcher V2 - Connecting 127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return cm.IsConnected() && sim.cm().clientCount() == 1; }));
    EXPECT_EQ(shell.cmStates, std::vector<bool>{true});
    EXPECT_EQ(shell.titles.last(), QStringLiteral("KRO Launcher V2 - 127.0.0.1"));

    sim.cm().closeClients();
    ASSERT_TRUE(waitUntil([&] { return !cm.IsConnected(); }));
    EXPECT_EQ(shell.cmStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(timers.period(TimerIds::CmReconnect), 100);

    timers.advance(99);
    EXPECT_TRUE(timers.isRunning(TimerIds::CmReconnect));
    timers.advance(1);
    EXPECT_FALSE(timers.isRunning(TimerIds::CmReconnect)); // killed when it fired
    EXPECT_EQ(shell.titles.last(), QStringLiteral("KRO Launcher V2 - Connecting 127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return cm.IsConnected() && sim.cm().clientCount() == 1; }));
    EXPECT_EQ(shell.cmStates, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(shell.posted.empty()); // the main window decides on notices 4 and 5
}

TEST_F(LinkSupervisionTest, FailedCmConnectRetriesEverySecondWithoutNotice)
{
    const quint16 cmPort = closedPort();
    CCMCtrl cm(context(cmPort, closedPort()));
    timers.setSink([&](int id) { cm.OnTimer(id); });
    cm.Start();
    for (size_t attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(waitUntil([&] { return shell.cmStates.size() == attempt; })) << attempt;
        EXPECT_FALSE(shell.cmStates.back());
        EXPECT_EQ(timers.period(TimerIds::CmReconnect), 1000);
        timers.advance(999);
        ASSERT_TRUE(refusalsHandled(cmPort));
        EXPECT_EQ(shell.cmStates.size(), attempt);
        timers.advance(1);
    }
    EXPECT_TRUE(shell.posted.empty());
    EXPECT_EQ(shell.titles.last(), QStringLiteral("KRO Launcher V2 - Connecting 127.0.0.1"));
}

TEST_F(LinkSupervisionTest, EveryCmAttemptRereadsTheAddressFile)
{
    // 127.0.0.2 is loopback too, but SatSim listens on 127.0.0.1 only.
    dir.writeAddressFile("127.0.0.2\r\n");
    CCMCtrl cm(context(sim.cm().port(), closedPort()));
    timers.setSink([&](int id) { cm.OnTimer(id); });
    cm.Start();
    ASSERT_TRUE(waitUntil([&] { return !shell.cmStates.empty(); }));
    EXPECT_FALSE(shell.cmStates.back());
    EXPECT_EQ(shell.titles.last(), QStringLiteral("KRO Launcher V2 - Connecting 127.0.0.2"));

    dir.writeAddressFile("127.0.0.1");
    timers.advance(1000);
    EXPECT_EQ(shell.titles.last(), QStringLiteral("KRO Launcher V2 - Connecting 127.0.0.1"));
    ASSERT_TRUE(waitUntil([&] { return cm.IsConnected(); }));
    EXPECT_EQ(shell.titles.last(), QStringLiteral("KRO Launcher V2 - 127.0.0.1"));
}

TEST_F(LinkSupervisionTest, ChannelFallsBackToTheFactoryAddressWhenTheFileGoes)
{
    CCMCtrl cm(context(closedPort(), closedPort()));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("cmip.conf"))));
    QString address;
    cm.GetTerminalAddress(address); // reads the file; no connection is made
    EXPECT_EQ(address, QStringLiteral("192.168.128.100"));
}

TEST_F(LinkSupervisionTest, IbConnectsAtConstructionAndRetriesAfterASecond)
{
    QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
    log.EnableIfMarked();
    CIBCtrl ib(context(closedPort(), sim.ib().port()));
    timers.setSink([&](int id) { ib.OnTimer(id); });
    ASSERT_TRUE(waitUntil([&] { return ib.IsConnected(); }));
    EXPECT_EQ(shell.ibStates, std::vector<bool>{true});
    EXPECT_EQ(cmStore.pcAddress, QStringLiteral("127.0.0.1"));

    timers.SetTimer(DTMID_IBCTRL_ECHO, 3000);
    sim.ib().closeClients();
    ASSERT_TRUE(waitUntil([&] { return !ib.IsConnected(); }));
    EXPECT_EQ(shell.ibStates, (std::vector<bool>{true, false}));
    EXPECT_FALSE(timers.isRunning(DTMID_IBCTRL_ECHO));
    EXPECT_EQ(timers.period(DTMID_IBCTRL_RETRY), 1000);

    timers.advance(1000);
    EXPECT_FALSE(timers.isRunning(DTMID_IBCTRL_RETRY));
    ASSERT_TRUE(waitUntil([&] { return ib.IsConnected() && sim.ib().clientCount() == 1; }));
    EXPECT_EQ(shell.ibStates, (std::vector<bool>{true, false, true}));

    QFile file(log.currentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("[INFO] Timeout DTMID_IBCTRL_RETRY\r\n"));
}

TEST_F(LinkSupervisionTest, RefusedIbConnectRetriesWithFreshAttempts)
{
    const quint16 port = closedPort();
    CIBCtrl ib(context(closedPort(), port));
    timers.setSink([&](int id) { ib.OnTimer(id); });
    ASSERT_TRUE(waitUntil([&] { return shell.ibStates.size() == 1; }));
    EXPECT_FALSE(shell.ibStates[0]);
    timers.advance(1000);
    ASSERT_TRUE(waitUntil([&] { return shell.ibStates.size() == 2; }));
    EXPECT_FALSE(shell.ibStates[1]);
    EXPECT_TRUE(timers.isRunning(DTMID_IBCTRL_RETRY));
}

} // namespace
