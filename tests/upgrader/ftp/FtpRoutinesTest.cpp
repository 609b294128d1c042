#include "FtpServerFixture.h"
#include "FtpTestShell.h"
#include "core/UpgraderState.h"
#include "ftp/InetFtp.h"
#include "support/VirtualOneShotTimers.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ftptest::CFtpTestFlow;
using ftptest::CFtpTestShell;

namespace {

const QString kHost = QStringLiteral("127.0.0.1");
const QString kUser = QStringLiteral("marolink");
const QString kPassword = QStringLiteral("quietfern");

QString checkNetworkText()
{
    return QStringLiteral("Check the network connection on your PC or\r\nIP address of terminal. If IP address is "
                          "incorrect,\r\nset correct IP address to the text box and then\r\nretry [Tool]-[Get System "
                          "Version] in Darudiza menu.\r\nIf error repeats, close and restart Darudiza\r\nor restart "
                          "terminal.");
}

QString upgradeFailedText(int step)
{
    return QStringLiteral("Upgrade failed.  Click OK and close the upgrader.  Check connection before retrying "
                          "upgrade.  Darudiza FTP state = ") +
           QString::number(step);
}

// Every byte value, line ends and NULs included.
QByteArray binaryContent(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
    return bytes;
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when probe goes
}

class FtpRoutinesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        m_state.terminalAddress = kHost;
    }

    void useServer(CFtpServerProcess& server)
    {
        ASSERT_TRUE(server.running()) << server.errors().toStdString();
        m_ftp.setPort(server.port());
    }

    QString localFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    QTemporaryDir m_local;
    CFtpTestShell m_shell;
    CFtpTestFlow m_flow;
    UpgraderState m_state;
    CVirtualOneShotTimers m_timers;
    CInetFtp m_ftp{m_shell, m_state, m_timers, m_flow};
    CFtpRoutines& m_routines = m_ftp.routines();
};

TEST_F(FtpRoutinesTest, UploadAndDownloadAreByteExact)
{
    CFtpServerProcess server;
    useServer(server);
    struct Case {
        const char* name;
        qsizetype size;
    };
    // 250 bytes: not a multiple of any block; 1 MiB: many of curl's buffers.
    for (const Case c : {Case{"small", 250}, Case{"large", 1024 * 1024}}) {
        SCOPED_TRACE(c.name);
        const QByteArray content = binaryContent(c.size);
        const QString source = localFile(QStringLiteral("source.bin"), content);
        m_shell.progress.clear();

        EXPECT_TRUE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                             QStringLiteral("/bin/skylan_2_10_4.bin"), source, true));
        EXPECT_FALSE(m_state.uploadFailed);
        EXPECT_EQ(server.get(QStringLiteral("tffs0/bin/skylan_2_10_4.bin")), content);
        EXPECT_EQ(m_shell.progressMaximum, c.size);
        ASSERT_FALSE(m_shell.progress.empty());
        EXPECT_EQ(m_shell.progress.back(), c.size);
        EXPECT_TRUE(std::is_sorted(m_shell.progress.begin(), m_shell.progress.end()));
        EXPECT_FALSE(m_shell.busy);
        EXPECT_TRUE(m_shell.logged(QStringLiteral("3|[ FTP Command Complete ] : connection for uploading ") + source +
                                   QStringLiteral(" file succeed")));

        // Read back in full, not only the first block.
        const QString copy = m_local.filePath(QStringLiteral("copy.bin"));
        EXPECT_TRUE(
            m_routines.FtpDownloadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0/bin/skylan_2_10_4.bin"), copy));
        EXPECT_FALSE(m_state.downloadFailed);
        QFile downloaded(copy);
        ASSERT_TRUE(downloaded.open(QIODevice::ReadOnly));
        EXPECT_EQ(downloaded.readAll(), content);
    }
    EXPECT_TRUE(m_shell.messages.empty());
}

TEST_F(FtpRoutinesTest, UploadWithoutProgressLeavesTheBarToTheBytesSent)
{
    CFtpServerProcess server;
    useServer(server);
    const QString source = localFile(QStringLiteral("image.txt"), "/bin/skylan_2_10_4.bin");
    EXPECT_TRUE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                         QStringLiteral("/image.txt"), source, false));
    EXPECT_EQ(server.get(QStringLiteral("tffs0/image.txt")), QByteArray("/bin/skylan_2_10_4.bin"));
    EXPECT_EQ(m_shell.progressMaximum, 22);
}

TEST_F(FtpRoutinesTest, DeleteJoinsDirectoryAndNameAsTheyAre)
{
    CFtpServerProcess server;
    useServer(server);
    server.put(QStringLiteral("tffs0config.txt"), "x");
    server.put(QStringLiteral("tffs0/config.txt"), "keep");

    EXPECT_TRUE(
        m_routines.DeleteFtpFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"), QStringLiteral("config.txt")));
    EXPECT_FALSE(m_state.deleteFailed);
    EXPECT_FALSE(server.exists(QStringLiteral("tffs0config.txt")));
    EXPECT_TRUE(server.exists(QStringLiteral("tffs0/config.txt")));
    EXPECT_TRUE(m_shell.logged(QStringLiteral("3|[ FTP Command Complete ] : delete config.txt file successfully")));

    // Missing file: the flag and the log, no box.
    EXPECT_FALSE(
        m_routines.DeleteFtpFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"), QStringLiteral("config.txt")));
    EXPECT_TRUE(m_state.deleteFailed);
    EXPECT_TRUE(m_shell.logged(QStringLiteral("4|[ FTP Error ] : delete config.txt failed ") +
                               QString::number(CURLE_QUOTE_ERROR)));
    EXPECT_TRUE(m_shell.messages.empty());

    // A flag from before is cleared by the next success.
    server.put(QStringLiteral("tffs0/bin/a.bin"), "a");
    EXPECT_TRUE(
        m_routines.DeleteFtpFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"), QStringLiteral("/bin/a.bin")));
    EXPECT_FALSE(m_state.deleteFailed);
    EXPECT_FALSE(server.exists(QStringLiteral("tffs0/bin/a.bin")));
}

TEST_F(FtpRoutinesTest, NamesThatWouldInjectCommandsAreRefused)
{
    CFtpServerProcess server;
    useServer(server);
    server.put(QStringLiteral("tffs0/version.txt"), "SYS, 03.05\r\n");

    EXPECT_FALSE(m_routines.DeleteFtpFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                          QStringLiteral("/x.bin\r\nDELE /tffs0/version.txt")));
    EXPECT_TRUE(m_state.deleteFailed);
    const QString source = localFile(QStringLiteral("a.bin"), "a");
    EXPECT_FALSE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                          QStringLiteral("/a.bin\r\nDELE /tffs0/version.txt"), source, true));
    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_TRUE(server.exists(QStringLiteral("tffs0/version.txt")));
}

TEST_F(FtpRoutinesTest, MissingFilesOnEitherSide)
{
    CFtpServerProcess server;
    useServer(server);

    // Remote file missing: nothing is written locally.
    const QString copy = m_local.filePath(QStringLiteral("oiu.txt"));
    EXPECT_FALSE(m_routines.FtpDownloadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0/missing.txt"), copy));
    EXPECT_TRUE(m_state.downloadFailed);
    EXPECT_FALSE(m_state.downloadConnectFailed);
    EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("4|[ FTP Error ] : open remote file failed ")));
    EXPECT_FALSE(QFileInfo::exists(copy));
    settleEvents();
    EXPECT_EQ(m_shell.messageTexts(), QStringList({QStringLiteral("Download file failed.\r\n\r\n") + checkNetworkText(),
                                                   upgradeFailedText(5)}));

    // Local file missing: nothing reaches the terminal.
    m_shell.messages.clear();
    EXPECT_FALSE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                          QStringLiteral("/bin/none.bin"), m_local.filePath("none.bin"), true));
    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_FALSE(server.exists(QStringLiteral("tffs0/bin/none.bin")));
    settleEvents();
    ASSERT_FALSE(m_shell.messages.empty());
    EXPECT_EQ(m_shell.messages.front().text, QStringLiteral("Upload file failed.\r\n\r\n") + checkNetworkText());
    EXPECT_EQ(m_shell.statuses.contains(QStringLiteral("Upload file failed.")), true);
    EXPECT_EQ(m_shell.led, 0);
}

TEST_F(FtpRoutinesTest, EmptyRemoteFileCountsAsFailedWithoutABox)
{
    CFtpServerProcess server;
    useServer(server);
    server.put(QStringLiteral("tffs0/empty.txt"), "");
    const QString copy = m_local.filePath(QStringLiteral("empty.txt"));
    EXPECT_FALSE(m_routines.FtpDownloadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0/empty.txt"), copy));
    EXPECT_TRUE(m_state.downloadFailed);
    settleEvents();
    EXPECT_TRUE(m_shell.messages.empty());
}

TEST_F(FtpRoutinesTest, NothingListeningIsAConnectionFailure)
{
    m_ftp.setPort(closedPort());
    const QString source = localFile(QStringLiteral("a.bin"), "abc");
    EXPECT_FALSE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"), QStringLiteral("/a.bin"),
                                          source, true));
    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_TRUE(m_shell.logged(QStringLiteral("4|[ FTP Error ] :  connection for uploading ") + source +
                               QStringLiteral(" failed ") + QString::number(CURLE_COULDNT_CONNECT)));

    const QString copy = m_local.filePath(QStringLiteral("b.txt"));
    EXPECT_FALSE(m_routines.FtpDownloadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0/b.txt"), copy));
    EXPECT_TRUE(m_state.downloadConnectFailed);
    EXPECT_TRUE(m_state.downloadFailed);

    EXPECT_FALSE(m_routines.DeleteFtpFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"), QStringLiteral("c.txt")));
    EXPECT_TRUE(m_state.deleteFailed);
    EXPECT_TRUE(m_shell.logged(QStringLiteral("4|[ FTP Error ] :  connection for deleteting c.txt failed ") +
                               QString::number(CURLE_COULDNT_CONNECT)));
}

TEST_F(FtpRoutinesTest, WrongPasswordFailsTheUploadAtTheConnection)
{
    CFtpServerProcess server;
    useServer(server);
    const QString source = localFile(QStringLiteral("a.bin"), "abc");
    EXPECT_FALSE(m_routines.FtpUploadFile(kHost, kUser, QStringLiteral("wrong"), QStringLiteral("/tffs0"),
                                          QStringLiteral("/a.bin"), source, true));
    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_TRUE(m_shell.logged(QStringLiteral("4|[ FTP Error ] :  connection for uploading ") + source +
                               QStringLiteral(" failed ") + QString::number(CURLE_LOGIN_DENIED)));
    for (const QString& line : m_shell.logs)
        EXPECT_FALSE(line.contains(QStringLiteral("wrong")) || line.contains(kPassword)) << line.toStdString();
}

TEST_F(FtpRoutinesTest, DataConnectionDroppedMidUploadFailsTheUpload)
{
    CFtpServerProcess server(64 * 1024);
    useServer(server);
    const QString source = localFile(QStringLiteral("big.bin"), binaryContent(4 * 1024 * 1024));

    EXPECT_FALSE(m_routines.FtpUploadFile(kHost, kUser, kPassword, QStringLiteral("/tffs0"),
                                          QStringLiteral("/bin/big.bin"), source, true));
    EXPECT_TRUE(m_state.uploadFailed);
    EXPECT_TRUE(m_shell.loggedStartingWith(QStringLiteral("4|[ FTP Error ] : write remote file failed ")))
        << m_shell.logs.join(u'\n').toStdString();
    settleEvents();
    EXPECT_EQ(m_shell.messageTexts(),
              QStringList({QStringLiteral("Upload file failed.\r\n\r\n") + checkNetworkText(), upgradeFailedText(5)}));
    EXPECT_EQ(m_shell.progress.back(), 0);
    EXPECT_FALSE(m_shell.busy);
    EXPECT_TRUE(m_shell.controlsEnabled);
    EXPECT_EQ(m_state.ftpStep, UpgraderState::kStepClose);
    EXPECT_TRUE(m_shell.logBox.contains(QStringLiteral("Disconneced")));
}

} // namespace
