#include "SatSim.h"
#include "support/Wait.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A bare client of SatSim's OIU remote login, to see what SatSim says.
class SimOiuTelnetTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        options.oiuPort = 0;
        QString error;
        ASSERT_TRUE(m_sim.start(options, &error)) << error.toStdString();
    }

    bool connectClient()
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_sim.oiu().port());
        return waitUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    // Waits until what arrived since the last call ends with tail.
    bool receivedUpTo(const QByteArray& tail)
    {
        const bool ok = waitUntil([&] {
            m_received += m_socket.readAll();
            return m_received.endsWith(tail);
        });
        m_last = m_received;
        m_received.clear();
        return ok;
    }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    void negotiate()
    {
        ASSERT_TRUE(receivedUpTo(QByteArray::fromHex("fffd27")));
        EXPECT_EQ(m_last, QByteArray::fromHex("fffd20fffd18fffd23fffd27"));
        send(QByteArray::fromHex("fffc20fffc18fffc23fffc27"));
        ASSERT_TRUE(receivedUpTo(QByteArray::fromHex("fffd21")));
        send(QByteArray::fromHex("fffc01fffc1ffffc21"));
        ASSERT_TRUE(receivedUpTo("login: "));
    }

    CSatSim m_sim;
    QTcpSocket m_socket;
    QByteArray m_received;
    QByteArray m_last;
};

TEST_F(SimOiuTelnetTest, WrongPasswordIsRefusedAndNoRestartHappens)
{
    ASSERT_TRUE(connectClient());
    negotiate();
    send("mera\r\n");
    ASSERT_TRUE(receivedUpTo("Password: "));
    send("wrong\r\n");
    ASSERT_TRUE(receivedUpTo("login: "));
    EXPECT_TRUE(m_last.contains("Login incorrect"));
    EXPECT_EQ(m_sim.oiu().failedLogins(), 1);

    send("mera\r\n");
    ASSERT_TRUE(receivedUpTo("Password: "));
    send("mera\r");
    ASSERT_TRUE(receivedUpTo("# "));
    send(QByteArray("ls\r\0", 4));
    ASSERT_TRUE(receivedUpTo("# "));
    EXPECT_TRUE(m_last.contains("not found"));
    EXPECT_EQ(m_sim.oiu().restarts(), 0);

    send("reboot\n");
    ASSERT_TRUE(waitUntil([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(m_sim.oiu().restarts(), 1);
    EXPECT_TRUE(
        m_sim.control(QStringLiteral("oiu status")).contains(QStringLiteral("1 restart(s), 1 failed login(s)")));
}

TEST_F(SimOiuTelnetTest, ConsoleSilencesRefusesAndListensAgain)
{
    EXPECT_EQ(m_sim.control(QStringLiteral("oiu silent")), QStringLiteral("oiu silent"));
    ASSERT_TRUE(connectClient());
    m_socket.write(QByteArray::fromHex("fffc20fffc18fffc23fffc27") + "mera\r\n");
    // A probe through the simulator's console: its answer comes after the bytes above were taken.
    ASSERT_TRUE(waitUntil([&] { return m_sim.oiu().lastSessionBytes().endsWith("mera\r\n"); }));
    settleEvents();
    EXPECT_EQ(m_socket.bytesAvailable(), 0);
    m_socket.abort();

    EXPECT_EQ(m_sim.control(QStringLiteral("oiu refuse")), QStringLiteral("oiu refuses connections"));
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_sim.oiu().port());
    ASSERT_TRUE(waitUntil([&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(m_socket.error(), QAbstractSocket::ConnectionRefusedError);

    EXPECT_TRUE(m_sim.control(QStringLiteral("oiu listen")).startsWith(QStringLiteral("oiu listening on port")));
    EXPECT_EQ(m_sim.control(QStringLiteral("oiu resume")), QStringLiteral("oiu talks again"));
    ASSERT_TRUE(connectClient());
    negotiate();
}

// ---- the terminal's flash after a reset --------------------------------------

struct ImageVersionCase {
    const char* contents;
    const char* version; // empty: none
};

class SimFlashImageVersionTest : public ::testing::TestWithParam<ImageVersionCase> {};

TEST_P(SimFlashImageVersionTest, VersionOfTheCmImage)
{
    const auto version = CSimZingLink::CmVersionOfImageFile(GetParam().contents);
    EXPECT_EQ(version.value_or(QByteArray()), QByteArray(GetParam().version));
}

INSTANTIATE_TEST_SUITE_P(Contents, SimFlashImageVersionTest,
                         ::testing::Values(ImageVersionCase{"/bin/skylan_2_10_5.bin", "V2.10.5"},
                                           ImageVersionCase{"/bin/skylan_2_10_5.bin\r\n", "V2.10.5"},
                                           ImageVersionCase{"skylan_3_0.bin", "V3.0"},
                                           ImageVersionCase{"/bin/skylan.bin", ""},
                                           ImageVersionCase{"/bin/other_2_10_5.bin", ""},
                                           ImageVersionCase{"/bin/skylan_2 10.bin", ""}, ImageVersionCase{"", ""}));

class SimFlashDirTest : public ::testing::Test {
  protected:
    // Asks the command link for the version, after a reset when asked to.
    QByteArray versionReply(CSatSim& sim, bool resetFirst)
    {
        QTcpSocket socket;
        auto command = [&](quint8 number) {
            socket.connectToHost(QStringLiteral("127.0.0.1"), sim.zing().port());
            EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
            socket.write(QByteArray(3, '\0') + char(number));
            socket.flush();
        };
        if (resetFirst) {
            command(13);
            EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        }
        command(4);
        QByteArray reply;
        EXPECT_TRUE(waitUntil([&] {
            reply += socket.readAll();
            return reply.endsWith('\0') && reply.size() > 8;
        }));
        socket.abort();
        return reply.mid(8, reply.size() - 9);
    }

    bool start(CSatSim& sim, const QString& flashDir)
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        options.zingPort = 0;
        options.flashDir = flashDir;
        return sim.start(options);
    }
};

TEST_F(SimFlashDirTest, ResetBootsTheImageTheFlashNames)
{
    QTemporaryDir flash;
    QDir(flash.path()).mkpath(QStringLiteral("tffs0"));
    CSatSim sim;
    ASSERT_TRUE(start(sim, flash.path()));
    EXPECT_EQ(versionReply(sim, false), QByteArray("V2.10.4 2024/05/17"));

    // The upgrader writes the image file, then resets the terminal.
    QFile image(flash.filePath(QStringLiteral("tffs0/image.txt")));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("/bin/skylan_2_10_5.bin");
    image.close();
    EXPECT_EQ(versionReply(sim, false), QByteArray("V2.10.4 2024/05/17"));
    EXPECT_EQ(versionReply(sim, true), QByteArray("V2.10.5 2024/05/17"));

    // A terminal started later runs that image from the start.
    CSatSim restarted;
    ASSERT_TRUE(start(restarted, flash.path()));
    EXPECT_EQ(versionReply(restarted, false), QByteArray("V2.10.5 2024/05/17"));
}

TEST_F(SimFlashDirTest, WithoutAnImageFileTheVersionStays)
{
    QTemporaryDir flash;
    CSatSim sim;
    ASSERT_TRUE(start(sim, flash.path()));
    EXPECT_EQ(versionReply(sim, true), QByteArray("V2.10.4 2024/05/17"));

    CSatSim plain;
    ASSERT_TRUE(start(plain, QString()));
    EXPECT_EQ(versionReply(plain, true), QByteArray("V2.10.4 2024/05/17"));
}

} // namespace
