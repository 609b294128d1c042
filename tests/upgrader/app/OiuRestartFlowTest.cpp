/*
 * One upgrade is run to its last stage, the OIU restart, against a login that never answers. SetUp
 * makes an OIU update due and opens the listener; the test then moves the timers from one wait to
 * the next, letting events run in between. The end must be a failure box and a window that can be
 * used again, with the terminal's own upgrade still reported as done.
 */
#include "UpgraderAppFixture.h"
#include "app/StatusLed.h"
#include "core/TimerIds.h"
#include "oiu/OiuUnit.h"

#include <QAction>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

// The restart of the OIU at the end of an upgrade, when the OIU's remote
// login lets the upgrader down. The OIU's FTP service is the pyftpdlib
// server (its /home), its remote login a listener of the test that accepts
// and says nothing.
namespace {

class OiuRestartFlowTest : public UpgraderAppFixture {
  protected:
    void SetUp() override
    {
        UpgraderAppFixture::SetUp();
        // The package brings 01.03 while the OIU's image.txt names 01.02, and this difference
        // makes the OIU update pending.
        writeLocal(QStringLiteral("12.03/RE500_OIU_app-01.03.tar.gz"), Pattern(180, 'z'));
        ftp->put(QStringLiteral("home/image.txt"), "RE500_OIU_app-01.02.tar.gz");
        ftp->put(QStringLiteral("home/RE500_OIU_app-01.02.tar.gz"), "old oiu");
        QSettings ini(work.filePath(QStringLiteral("SatUpgrader.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("ACCOUNT/OIU_USER"), QStringLiteral("marolink"));
        ini.setValue(QStringLiteral("ACCOUNT/OIU_PASSWORD"), QStringLiteral("quietfern"));
        // Writes the account to the file now, before the test creates the window.
        ini.sync();
        // Port 0 lets the system choose a free port, which the test reads back with serverPort().
        ASSERT_TRUE(telnet.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&telnet, &QTcpServer::newConnection, [this] { oiuSession = telnet.nextPendingConnection(); });
    }

    QTcpServer telnet;
    // Null until the upgrader connects. The socket belongs to telnet, so it is not deleted here.
    QTcpSocket* oiuSession = nullptr;
};

TEST_F(OiuRestartFlowTest, SilentRemoteLoginEndsInTheOiuFailureBoxAndAUsableWindow)
{
    UpgraderOptions opts = options();
    opts.oiuPort = telnet.serverPort();
    opts.oiuFtpPort = ftp->port();
    makeWindow(opts);
    ASSERT_TRUE(window->Startup());
    ASSERT_TRUE(waitIdle());
    // Without a pending OIU update the flow would have no OIU to restart, and the later waits
    // would only time out.
    ASSERT_TRUE(window->flow().state().oiuUpdatePending);
    control<QPushButton>(QStringLiteral("cmdUpgrade"))->click();
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_FIVE_SEC_DELAY); }, 30000))
        << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    timers.advance(kFiveSecDelayMs);
    ASSERT_TRUE(waitUntil([&] { return timers.IsActive(TMR_RESET_WAIT); }));
    timers.advance(kResetWaitMs);
    ASSERT_TRUE(waitUntil([&] { return oiuSession && status() == QStringLiteral("Resetting OIU..."); }));
    settleEvents(20);

    // One millisecond short of the limit there must be no box, and the next one must bring it,
    // which pins the time-out to kOiuLoginMs exactly.
    timers.advance(kOiuLoginMs - 1);
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    timers.advance(1);

    ASSERT_EQ(dialogs.boxes.size(), 1u) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QStringLiteral("Cannot connect to OIU.\r\n\r\n")));
    EXPECT_EQ(dialogs.boxes[0].icon, MessageIcon::Warning);
    EXPECT_EQ(status(), QStringLiteral("OIU not restarted: terminal upgraded and reset."));
    EXPECT_EQ(window->ledColor(), CStatusLed::Failed());
    EXPECT_FALSE(window->busy());
    EXPECT_FALSE(window->programEnded());
    EXPECT_TRUE(control<QPushButton>(QStringLiteral("cmdUpgrade"))->isEnabled());
    EXPECT_TRUE(control<QAction>(QStringLiteral("mnuFileExit"))->isEnabled());
    // The listener never hangs up, so the connection can end here only from the upgrader's side.
    EXPECT_TRUE(waitUntil([&] { return oiuSession->state() != QAbstractSocket::ConnectedState; }));
}

} // namespace
