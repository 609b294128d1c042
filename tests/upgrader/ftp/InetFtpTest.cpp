#include "ftp/InetFtp.h"
#include "FtpServerFixture.h"
#include "FtpTestShell.h"
#include "core/TimerIds.h"
#include "core/UpgraderState.h"
#include "support/VirtualOneShotTimers.h"

#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ftptest::CFtpTestFlow;
using ftptest::CFtpTestShell;

namespace {

QString checkNetworkText()
{
    return QStringLiteral("Check the network connection on your PC or\r\nIP address of terminal. If IP address is "
                          "incorrect,\r\nset correct IP address to the text box and then\r\nretry [Tool]-[Get System "
                          "Version] in Darudiza menu.\r\nIf error repeats, close and restart Darudiza\r\nor restart "
                          "terminal.");
}

// The terminal's flash as the upgrade finds it.
void layOutFlash(CFtpServerProcess& server, bool withImageFile)
{
    server.put(QStringLiteral("tffs0/version.txt"), "SYS, 03.04\r\nIB, 01.01\r\nADE, 03.03\r\nCM, 2.9.0\r\n");
    if (withImageFile)
        server.put(QStringLiteral("tffs0/image.txt"), "/bin/skylan_2_9_0.bin");
    for (const char* name : {"skylan_2_9_0.bin", "skylan_2_8_1.bin", "skylan.bin", "fib0101.glo", "ade0303.kro"})
        server.put(QStringLiteral("tffs0/bin/") + name, QByteArray(name) + " image");
    server.put(QStringLiteral("tffs0/bin/README"), "notes");
}

class InetFtpTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        m_state.terminalAddress = QStringLiteral("127.0.0.1");
        m_ftp.setLocalDirectory(m_local.path());
        m_timers.setSink([this](int id) {
            if (id == TMR_FTP_REQ)
                m_ftp.OnFtpRequestTimer();
        });
    }

    void useServer(CFtpServerProcess& server)
    {
        ASSERT_TRUE(server.running()) << server.errors().toStdString();
        m_ftp.setPort(server.port());
    }

    // Runs the chain until it hands over or ends.
    bool waitForEnd(const QString& call)
    {
        return waitUntil([&] { return m_flow.calls.contains(call) || m_state.ftpEnded; }, 15000);
    }

    QTemporaryDir m_local;
    CFtpTestShell m_shell;
    CFtpTestFlow m_flow;
    UpgraderState m_state;
    CVirtualOneShotTimers m_timers;
    CInetFtp m_ftp{m_shell, m_state, m_timers, m_flow};
};

TEST_F(InetFtpTest, VersionFileIsFetchedIntoTheLocalCopy)
{
    CFtpServerProcess server;
    useServer(server);
    layOutFlash(server, true);
    QFile stale(m_ftp.localPath(QStringLiteral("version_current.txt")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("SYS, 00.00\r\n");
    stale.close();

    m_ftp.GetCurrentVersions();
    EXPECT_TRUE(m_timers.IsActive(TMR_FTP_REQ));
    ASSERT_TRUE(waitForEnd(QStringLiteral("VersionFileFetched")));

    EXPECT_EQ(m_flow.calls, QStringList{QStringLiteral("VersionFileFetched")});
    EXPECT_EQ(m_flow.versionFile, server.get(QStringLiteral("tffs0/version.txt")));
    EXPECT_TRUE(m_state.versionFileFound);
    EXPECT_FALSE(m_timers.IsActive(TMR_FTP_REQ));
    EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("System version was retrieved!"));
    EXPECT_EQ(m_shell.logBox,
              QStringList({QStringLiteral("Requesting command= 1..."), QStringLiteral("Command Complete")}));
    EXPECT_TRUE(m_shell.logged(QStringLiteral("3|[ FTP Command Complete ] : Get version.txt file successfully")));
}

TEST_F(InetFtpTest, MissingVersionFileContinuesTheRetrieval)
{
    CFtpServerProcess server;
    useServer(server);
    m_state.versionFileFound = true;

    m_ftp.GetCurrentVersions();
    ASSERT_TRUE(waitForEnd(QStringLiteral("VersionFileMissing")));

    EXPECT_FALSE(m_state.versionFileFound);
    EXPECT_FALSE(m_timers.IsActive(TMR_FTP_REQ));
    EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("Version file does not exists on terminal"));
    EXPECT_TRUE(
        m_shell.logged(QStringLiteral("3|[ FTP Command Complete ] : version.txt file not exists in flash memory.")));
    EXPECT_FALSE(m_shell.loggedStartingWith(QStringLiteral("4|"))); // a refusal is not logged as an error
    EXPECT_FALSE(QFileInfo::exists(m_ftp.localPath(QStringLiteral("version_current.txt"))));
    EXPECT_TRUE(m_shell.messages.empty());
}

TEST_F(InetFtpTest, ImageListAndCleanUpKeepTheImageInUse)
{
    struct Case {
        const char* name;
        bool withImageFile;
        QSet<QString> deleted;
        QString status;
    };
    const Case cases[] = {
        {"image.txt present",
         true,
         {QStringLiteral("skylan_2_8_1.bin")}, // the factory image skylan.bin stays
         QStringLiteral("Searching vude*.bin lists")},
        {"image.txt absent",
         false,
         {QStringLiteral("skylan_2_8_1.bin"), QStringLiteral("skylan_2_9_0.bin")},
         QStringLiteral("Searching skylan.bin lists")},
    };
    const QSet<QString> all = {"skylan_2_9_0.bin", "skylan_2_8_1.bin", "skylan.bin",
                               "fib0101.glo",      "ade0303.kro",      "README"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFtpServerProcess server;
        useServer(server);
        layOutFlash(server, c.withImageFile);
        m_flow.calls.clear();
        m_shell.statuses.clear();
        m_state.imageFileFound = !c.withImageFile;

        m_ftp.StartImageStep();
        EXPECT_TRUE(m_timers.IsActive(TMR_FTP_REQ));
        ASSERT_TRUE(waitForEnd(QStringLiteral("PutNewFilesToEet")));

        EXPECT_EQ(m_state.imageFileFound, c.withImageFile);
        EXPECT_EQ(m_state.ftpStep, UpgraderState::kStepList);
        EXPECT_FALSE(m_timers.IsActive(TMR_FTP_REQ));
        EXPECT_TRUE(m_shell.statuses.contains(c.status));
        EXPECT_TRUE(m_shell.statuses.contains(QStringLiteral("Cleaning Up Flash Memory...")));
        EXPECT_EQ(m_flow.calls.last(), QStringLiteral("PutNewFilesToEet"));
        for (const QString& name : all)
            EXPECT_EQ(server.exists(QStringLiteral("tffs0/bin/") + name), !c.deleted.contains(name))
                << name.toStdString();
        QSet<QString> listed(m_ftp.flashFileList().begin(), m_ftp.flashFileList().end());
        EXPECT_EQ(listed, QSet<QString>({"/bin/skylan_2_9_0.bin", "/bin/skylan_2_8_1.bin", "/bin/skylan.bin",
                                         "/bin/fib0101.glo", "/bin/ade0303.kro", " "}));
        EXPECT_TRUE(m_shell.messages.empty());
        EXPECT_TRUE(m_shell.logged(QStringLiteral("3|[ FTP Command Complete ] : Lists of files retrieved")));
    }
}

TEST_F(InetFtpTest, EmptyFirmwareDirectoryIsReportedAndTheUploadsGoOn)
{
    CFtpServerProcess server;
    useServer(server);
    server.put(QStringLiteral("tffs0/image.txt"), "/bin/skylan_2_9_0.bin");
    QDir().mkpath(server.path(QStringLiteral("tffs0/bin")));

    m_ftp.StartImageStep();
    ASSERT_TRUE(waitForEnd(QStringLiteral("PutNewFilesToEet")));
    EXPECT_EQ(m_shell.messageTexts(), QStringList{QStringLiteral("Missing bescylan.bin file on terminal!!!")});
    EXPECT_EQ(m_ftp.flashFileList(), QStringList{QStringLiteral(" ")});
}

TEST_F(InetFtpTest, MissingFirmwareDirectoryIsAnUnexpectedError)
{
    CFtpServerProcess server;
    useServer(server);
    server.put(QStringLiteral("tffs0/image.txt"), "/bin/skylan_2_9_0.bin");
    ASSERT_TRUE(QDir(server.path(QStringLiteral("tffs0/bin"))).removeRecursively());

    m_ftp.StartImageStep();
    ASSERT_TRUE(waitForEnd(QStringLiteral("PutNewFilesToEet")));
    EXPECT_TRUE(m_state.ftpEnded);
    EXPECT_EQ(m_state.ftpStep, UpgraderState::kStepChangeDirectory);
    ASSERT_EQ(m_shell.messages.size(), 1u);
    EXPECT_TRUE(m_shell.messages[0].text.startsWith(
        QStringLiteral("An unexpected FTP error occurred. Operation cancelled.\r\n\r\nError Code:  12003 : 550 ")))
        << m_shell.messages[0].text.toStdString();
    EXPECT_EQ(m_shell.led, 0);
    EXPECT_TRUE(m_shell.controlsEnabled);
    EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("Connection failed."));
    EXPECT_TRUE(m_shell.loggedStartingWith(
        QStringLiteral("4|[ FTP ERROR ] : unexpected FTP error occurred. error info = 550 ")));
    EXPECT_TRUE(m_shell.logBox.contains(QStringLiteral("Error")));
}

TEST_F(InetFtpTest, WrongPasswordIsReportedAndKeepsTheLamp)
{
    CFtpServerProcess server;
    useServer(server);
    layOutFlash(server, true);
    m_ftp.setAccount({QStringLiteral("marolink"), QStringLiteral("wrong")});
    m_state.cmVersionTag = QStringLiteral("2_9_0");

    m_ftp.GetCurrentVersions();
    ASSERT_TRUE(waitForEnd(QStringLiteral("-")));

    EXPECT_EQ(m_shell.messageTexts(), QStringList{QStringLiteral("Incorrect Username or Password!")});
    EXPECT_EQ(m_shell.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(m_shell.statuses.last(), QString());
    EXPECT_EQ(m_shell.led, -1);
    EXPECT_EQ(m_state.cmVersionTag, QStringLiteral("2_9_0"));
    EXPECT_TRUE(m_flow.calls.isEmpty());
    EXPECT_FALSE(m_timers.IsActive(TMR_FTP_REQ));
    EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("4|[ FTP ERROR ] : FTP error occurred. error info = ")));
    EXPECT_TRUE(m_shell.logs.last().endsWith(QStringLiteral(", error code = 12014")));
    for (const QString& line : m_shell.logs)
        EXPECT_FALSE(line.contains(QStringLiteral("wrong"))) << line.toStdString();
}

TEST_F(InetFtpTest, NothingListeningCannotConnect)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    m_ftp.setPort(port);
    m_state.cmVersionTag = QStringLiteral("2_9_0");

    m_ftp.GetCurrentVersions();
    ASSERT_TRUE(waitForEnd(QStringLiteral("-")));

    // Not the command link's "Cannot connect to terminal.": it is FTP that
    // failed.
    EXPECT_EQ(m_shell.messageTexts(),
              QStringList{QStringLiteral("Cannot connect to the terminal's FTP server (the terminal answers on its "
                                         "command link).\r\n\r\n") +
                          checkNetworkText()});
    EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("Connection failed."));
    EXPECT_EQ(m_shell.led, 0);
    EXPECT_TRUE(m_shell.controlsEnabled);
    EXPECT_FALSE(m_shell.busy);
    EXPECT_EQ(m_state.cmVersionTag, QStringLiteral("0_0_0_0"));
    EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("4|[ FTP ERROR ] : FTP error occurred. error info = ")));
    EXPECT_TRUE(m_shell.logs.last().endsWith(QStringLiteral(", error code = 12029")));
}

// A server that accepts and then never says a word.
class SilentServer {
  public:
    SilentServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                socket->setParent(&m_server);
        });
    }
    quint16 port() const { return m_server.serverPort(); }

  private:
    QTcpServer m_server;
};

TEST_F(InetFtpTest, WatchdogEndsAStepThatNeverAnswers)
{
    SilentServer silent;
    m_ftp.setPort(silent.port());
    m_state.cmVersionTag = QStringLiteral("2_9_0");

    m_ftp.GetCurrentVersions();
    settleEvents();
    m_timers.advance(kFtpRequestMs - 1);
    EXPECT_FALSE(m_state.ftpEnded);
    m_timers.advance(1);

    EXPECT_TRUE(m_state.ftpEnded);
    EXPECT_TRUE(m_state.ftpTimedOut);
    EXPECT_EQ(m_state.cmVersionTag, QStringLiteral("0_0_0_0"));
    EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("Timer expired. Checking connection...."));
    EXPECT_FALSE(m_shell.controlsEnabled);
    EXPECT_FALSE(m_shell.busy);
    EXPECT_EQ(m_flow.calls, QStringList{QStringLiteral("RunVersionRetrieval")});
    // The request was dropped: nothing more arrives from it.
    settleEvents();
    EXPECT_EQ(m_flow.calls.size(), 1);
    EXPECT_TRUE(m_shell.messages.empty());
}

TEST_F(InetFtpTest, RequestTimeOutChecksTheConnectionAgain)
{
    SilentServer silent;
    m_ftp.setPort(silent.port());
    m_ftp.setRequestTimeoutSec(1);

    m_ftp.GetCurrentVersions();
    ASSERT_TRUE(waitForEnd(QStringLiteral("RunVersionRetrieval")));

    EXPECT_TRUE(m_state.ftpEnded);
    EXPECT_TRUE(m_state.ftpTimedOut);
    EXPECT_EQ(m_shell.statuses.last(), QStringLiteral("FTP Timeout. Checking connection....."));
    EXPECT_FALSE(m_timers.IsActive(TMR_FTP_REQ));
    EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("4|[ FTP ERROR ] : FTP error occurred. error info = ")));
    EXPECT_TRUE(m_shell.logs.last().endsWith(QStringLiteral(", error code = 12002")));
    EXPECT_TRUE(m_shell.messages.empty());
}

TEST_F(InetFtpTest, LateErrorsOfAnEndedChainAreIgnored)
{
    // The watchdog has ended the chain; a failing request started afterwards
    // without clearing ftpEnded only stops the watchdog.
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    m_ftp.setPort(port);
    m_state.ftpEnded = true;
    m_state.ftpStep = UpgraderState::kStepGetVersionFile;
    m_ftp.Execute(UpgraderState::kStepGetVersionFile);
    ASSERT_TRUE(waitUntil([&] { return m_shell.logBox.contains(QStringLiteral("Error")); }, 15000));
    EXPECT_TRUE(m_shell.messages.empty());
    EXPECT_TRUE(m_flow.calls.isEmpty());
}

} // namespace
