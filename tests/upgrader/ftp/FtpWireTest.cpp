#include "FtpServerFixture.h"
#include "FtpTestShell.h"
#include "core/TimerIds.h"
#include "core/UpgraderState.h"
#include "ftp/FtpTransferMode.h"
#include "ftp/InetFtp.h"
#include "support/VirtualOneShotTimers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// What the upgrader sends on the wire, against servers that behave like the
// terminal's: a flash file system whose root "/" holds only devices, and
// servers that allow only one way of opening a data connection.
using ftptest::CFtpTestFlow;
using ftptest::CFtpTestShell;

namespace {

const QString kHost = QStringLiteral("127.0.0.1");
const QString kUser = QStringLiteral("marolink");
const QString kPassword = QStringLiteral("quietfern");

QStringList withVerb(const QStringList& commands, const QStringList& verbs)
{
    QStringList picked;
    for (const QString& line : commands)
        if (verbs.contains(line.section(u' ', 0, 0).toUpper()))
            picked << line;
    return picked;
}

const QStringList kActiveVerbs = {QStringLiteral("PORT"), QStringLiteral("EPRT")};
const QStringList kPassiveVerbs = {QStringLiteral("PASV"), QStringLiteral("EPSV")};

class FtpWireTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        m_state.terminalAddress = kHost;
        m_ftp.setLocalDirectory(m_local.path());
    }

    void useServer(CFtpServerProcess& server)
    {
        ASSERT_TRUE(server.running()) << server.errors().toStdString();
        m_ftp.setPort(server.port());
        server.put(QStringLiteral("tffs0/version.txt"), "SYS, 03.04\r\nIB, 01.01\r\nADE, 03.03\r\nCM, 2.9.0\r\n");
        server.put(QStringLiteral("tffs0/image.txt"), "/bin/skylan_2_9_0.bin");
        server.put(QStringLiteral("tffs0/bin/skylan_2_9_0.bin"), "running");
        server.put(QStringLiteral("tffs0/bin/skylan_2_8_1.bin"), "old");
    }

    QString localFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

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
    CFtpRoutines& m_routines = m_ftp.routines();
};

TEST(FtpTransferModeTest, SettingTextsAreReadAsTheyAreMeant)
{
    struct Case {
        const char* text;
        std::optional<FtpTransferMode> mode;
    };
    const Case cases[] = {
        {"active", FtpTransferMode::Active},
        {"PASSIVE", FtpTransferMode::Passive},
        {" Passive ", FtpTransferMode::Passive},
        {"", std::nullopt},
        {"pasv", std::nullopt},
        {"active passive", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseTransferMode(QString::fromLatin1(c.text)), c.mode) << c.text;
}

TEST_F(FtpWireTest, RoutinesNameOneAbsolutePathAndNeverChangeToTheRoot)
{
    CFtpServerProcess server(0, {}, QStringLiteral("no-cwd-root,log"));
    useServer(server);
    const QString source = localFile(QStringLiteral("fib0102.glo"), "new ib");

    EXPECT_TRUE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                         QStringLiteral("/bin/fib0102.glo"), source, true));
    EXPECT_EQ(server.get(QStringLiteral("tffs0/bin/fib0102.glo")), QByteArray("new ib"));
    const QString copy = m_local.filePath(QStringLiteral("copy.txt"));
    EXPECT_TRUE(m_routines.FtpDownloadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0/version.txt"), copy));
    EXPECT_TRUE(m_routines.DeleteFtpFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                         QStringLiteral("/bin/skylan_2_8_1.bin")));
    EXPECT_FALSE(server.exists(QStringLiteral("tffs0/bin/skylan_2_8_1.bin")));
    EXPECT_FALSE(m_state.uploadFailed || m_state.downloadFailed || m_state.deleteFailed);

    const QStringList commands = server.commands();
    EXPECT_EQ(withVerb(commands, {QStringLiteral("CWD")}), QStringList()) << commands.join(u'\n').toStdString();
    EXPECT_EQ(withVerb(commands, {QStringLiteral("STOR"), QStringLiteral("RETR"), QStringLiteral("DELE")}),
              QStringList({QStringLiteral("STOR /tffs0/bin/fib0102.glo"), QStringLiteral("RETR /tffs0/version.txt"),
                           QStringLiteral("DELE /tffs0/bin/skylan_2_8_1.bin")}));
    EXPECT_TRUE(m_shell.messages.empty());
}

TEST_F(FtpWireTest, ChainReadsVersionsAndListsTheFirmwareOnAFlashThatRefusesTheRoot)
{
    CFtpServerProcess server(0, {}, QStringLiteral("no-cwd-root,log"));
    useServer(server);

    m_ftp.GetCurrentVersions();
    ASSERT_TRUE(waitForEnd(QStringLiteral("VersionFileFetched")));
    EXPECT_TRUE(m_state.versionFileFound);
    EXPECT_EQ(m_flow.versionFile, server.get(QStringLiteral("tffs0/version.txt")));

    m_ftp.StartImageStep();
    ASSERT_TRUE(waitForEnd(QStringLiteral("PutNewFilesToEet")));
    EXPECT_TRUE(m_state.imageFileFound);
    EXPECT_FALSE(m_state.ftpEnded);
    EXPECT_FALSE(server.exists(QStringLiteral("tffs0/bin/skylan_2_8_1.bin")));
    EXPECT_TRUE(server.exists(QStringLiteral("tffs0/bin/skylan_2_9_0.bin")));
    EXPECT_TRUE(m_shell.messages.empty()) << m_shell.messageTexts().join(u'|').toStdString();

    const QStringList commands = server.commands();
    // The firmware directory is changed to in one step, as the terminal's
    // control does, never by way of "/".
    EXPECT_EQ(withVerb(commands, {QStringLiteral("CWD")}), QStringList{QStringLiteral("CWD /tffs0/bin")});
    EXPECT_EQ(withVerb(commands, {QStringLiteral("RETR"), QStringLiteral("NLST")}),
              QStringList({QStringLiteral("RETR /tffs0/version.txt"), QStringLiteral("RETR image.txt"),
                           QStringLiteral("NLST /tffs0/bin")}));
}

TEST_F(FtpWireTest, RefusedDataConnectionFallsBackToTheOtherMode)
{
    struct Case {
        const char* name;
        FtpTransferMode setting;
        const char* quirks;
        QStringList firstVerbs;  // the mode tried first
        QStringList secondVerbs; // after the fallback, or none
    };
    const Case cases[] = {
        {"active, server allows it", FtpTransferMode::Active, "log", kActiveVerbs, {}},
        {"passive, server allows it", FtpTransferMode::Passive, "log", kPassiveVerbs, {}},
        {"active refused", FtpTransferMode::Active, "no-active,log", kActiveVerbs, kPassiveVerbs},
        {"passive refused", FtpTransferMode::Passive, "no-passive,log", kPassiveVerbs, kActiveVerbs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFtpServerProcess server(0, {}, QString::fromLatin1(c.quirks));
        useServer(server);
        m_shell.logs.clear();
        m_ftp.setTransferMode(c.setting);
        const QString source = localFile(QStringLiteral("a.bin"), "0123456789");

        EXPECT_TRUE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                             QStringLiteral("/bin/a.bin"), source, true));
        EXPECT_EQ(server.get(QStringLiteral("tffs0/bin/a.bin")), QByteArray("0123456789"));
        const QString copy = m_local.filePath(QStringLiteral("copy.txt"));
        QFile::remove(copy);
        EXPECT_TRUE(m_routines.FtpDownloadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0/bin/a.bin"), copy));
        QFile downloaded(copy);
        ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
        EXPECT_EQ(downloaded.readAll(), QByteArray("0123456789"));
        m_ftp.GetCurrentVersions();
        ASSERT_TRUE(waitForEnd(QStringLiteral("VersionFileFetched")));
        EXPECT_TRUE(m_state.versionFileFound);
        m_flow.calls.clear();

        const QStringList commands = server.commands();
        const QStringList modeCommands = withVerb(commands, kActiveVerbs + kPassiveVerbs);
        ASSERT_FALSE(modeCommands.isEmpty());
        EXPECT_TRUE(c.firstVerbs.contains(modeCommands.first().section(u' ', 0, 0)))
            << modeCommands.join(u'\n').toStdString();
        if (c.secondVerbs.isEmpty()) {
            EXPECT_EQ(withVerb(commands, kActiveVerbs.contains(c.firstVerbs.first()) ? kPassiveVerbs : kActiveVerbs),
                      QStringList());
            EXPECT_FALSE(m_shell.loggedStartingWith(QStringLiteral("3|[ status ] : FTP data connection refused")));
        } else {
            EXPECT_FALSE(withVerb(commands, c.secondVerbs).isEmpty());
            // Once the other mode worked it is the one used: only the first
            // request tried the refused one.
            EXPECT_EQ(withVerb(commands, c.firstVerbs).size(), 2) << commands.join(u'\n').toStdString();
            EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("3|[ status ] : FTP data connection refused")))
                << m_shell.logs.join(u'\n').toStdString();
        }
        EXPECT_TRUE(m_shell.messages.empty()) << m_shell.messageTexts().join(u'|').toStdString();
    }
}

TEST_F(FtpWireTest, DataConnectionRefusedBothWaysFailsTheTransfer)
{
    CFtpServerProcess server(0, {}, QStringLiteral("no-active,no-passive"));
    useServer(server);
    const QString source = localFile(QStringLiteral("a.bin"), "abc");
    EXPECT_FALSE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                          QStringLiteral("/bin/a.bin"), source, true));
    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_FALSE(server.exists(QStringLiteral("tffs0/bin/a.bin")));
    EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("4|[ FTP Error ] : open remote file failed ")))
        << m_shell.logs.join(u'\n').toStdString();
}

} // namespace
