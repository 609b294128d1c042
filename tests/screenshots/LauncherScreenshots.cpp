// Pictures of every page of SatLauncher, logged in against an in-process
// SatSim, at the window's smallest size and grown to 1600 x 1000. Not a test
// suite: `make screenshots` runs it with SAT_SCREENSHOT_DIR set.
#include "app/HistoryDlg.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "history/HistoryStore.h"
#include "pages/messaging/SmsPage.h"
#include "pages/network/NetworkPage.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Creates the folder along with its missing parents; a folder that already exists is no error. A
// relative name such as the default "screenshots" is taken from the working directory.
QString outputDir()
{
    const QString dir = qEnvironmentVariable("SAT_SCREENSHOT_DIR", QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return dir;
}

class LauncherScreenshots : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    // A failed ASSERT here is fatal, so gtest skips the test body and goes on to TearDown.
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
        // Read once the window exists; shoot() uses it as the small size and returns to it after
        // each picture pair.
        minimum = dlg->minimumSize();
    }
    // Lets go of the application before the fixture's members are destroyed. A derived fixture's
    // members, such as the temporary folder of HistoryScreenshots, would otherwise go first.
    void TearDown() override { app.reset(); }

    // The window as it is now, at both sizes.
    void shoot(const QString& name)
    {
        for (const QSize size : {minimum, QSize(1600, 1000)}) {
            dlg->resize(size);
            // The new size has to be laid out before the window is grabbed, or the picture would
            // show the old layout.
            settleEvents();
            // The size is part of the name, so the two pictures don't overwrite each other:
            // "login" at the large size becomes login-1600x1000.png.
            const QString file =
                QStringLiteral("%1/%2-%3x%4.png").arg(outputDir(), name).arg(size.width()).arg(size.height());
            // EXPECT rather than ASSERT: one picture that can't be written does not stop the
            // others.
            EXPECT_TRUE(dlg->grab().save(file)) << file.toStdString();
        }
        // The next page opens at the smallest size again, whatever was shot before it.
        dlg->resize(minimum);
        settleEvents();
    }
    // Opens a page the way a user does, through its menu button, and returns once the page is
    // visible and its traffic has died down. The second wait's result is not checked, so a channel
    // that stays busy costs ten seconds, not the picture.
    void open(int buttonId)
    {
        dlg->menuButton(buttonId)->click();
        EXPECT_TRUE(waitUntil([&] { return dlg->PageForButton(buttonId)->isVisible(); }, 10000)) << buttonId;
        // Let the page's reads finish, so that it shows the terminal's data.
        waitUntil([&] { return cmIdle() && !dlg->ibCtrl().channel().busy(); }, 10000);
        settleEvents();
    }
    // Turns a caption into a part of a file name: "Call Log" becomes "call-log".
    static QString slug(QString caption) { return caption.toLower().replace(QLatin1Char(' '), QLatin1Char('-')); }

    QSize minimum;
};

TEST_F(LauncherScreenshots, EveryPage)
{
    // Has to come before logIn(), while the login page is still showing.
    shoot(QStringLiteral("login"));
    logIn("KRO", "3517"); // the maintenance login sees every menu page
    ASSERT_TRUE(dlg->IsLoggedIn());
    boardGotSince(boardCount());
    const int ids[] = {CLauncherDlg::IDC_MES_CONT,        CLauncherDlg::IDC_PHONE_BOOK, CLauncherDlg::IDC_CALL_LOG,
                       CLauncherDlg::IDC_SELF_TEST,       CLauncherDlg::IDC_ALARM_PACK, CLauncherDlg::IDC_STANDARD,
                       CLauncherDlg::IDC_STREAMING,       CLauncherDlg::IDC_SMS,        CLauncherDlg::IDC_SETUP,
                       CLauncherDlg::IDC_PORT_CONTROL,    CLauncherDlg::IDC_PORT,       CLauncherDlg::IDC_USER,
                       CLauncherDlg::IDC_AUTO_DISCONNECT, CLauncherDlg::IDC_SIM_MENU,   CLauncherDlg::IDC_NETWORK,
                       CLauncherDlg::IDC_OPTION,          CLauncherDlg::IDC_EXPORT,     CLauncherDlg::IDC_IMPORT,
                       CLauncherDlg::IDC_TEST_CONFIG,     CLauncherDlg::IDC_ROM_CLEAR};
    for (const int id : ids) {
        open(id);
        // File names follow the button captions, so a changed caption also renames its picture.
        const QString name = slug(dlg->menuButton(id)->text());
        if (id == CLauncherDlg::IDC_SMS) {
            CSmsPage* sms = dlg->smsPage();
            // The sub pages are told apart by their index, giving names that end in -0, -1 and so
            // on.
            for (int sub = 0; sub < CSmsPage::SubPageCount; ++sub) {
                sms->SelectSubPage(sub);
                settleEvents();
                shoot(QStringLiteral("%1-%2").arg(name).arg(sub));
            }
        } else if (id == CLauncherDlg::IDC_NETWORK) {
            auto* network = static_cast<CNetworkPage*>(dlg->PageForButton(id));
            QComboBox* selector = network->selector();
            for (int sub = 0; sub < selector->count(); ++sub) {
                selector->setCurrentIndex(sub);
                // QComboBox emits activated only for a choice made by the user, not for
                // setCurrentIndex(), so the signal is sent by hand.
                emit selector->activated(sub);
                // Choosing a sub page can start new reads; the picture waits for them as open()
                // does.
                waitUntil([&] { return cmIdle() && !dlg->ibCtrl().channel().busy(); }, 10000);
                settleEvents();
                shoot(QStringLiteral("%1-%2").arg(name, slug(selector->itemText(sub))));
            }
        } else {
            shoot(name);
        }
    }
}

// The history window after three minutes of a voyage in which the ship
// turns a full circle and a mast shadows the satellite from 100 to 130
// degrees off the bow, with a short outage of the module's channel.
class HistoryScreenshots : public LauncherScreenshots {
  protected:
    // The history path is set before the base SetUp starts the launcher, so that the launcher
    // starts with the temporary file.
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        historyPath = files.filePath(QStringLiteral("history.sqlite"));
        LauncherScreenshots::SetUp();
    }
    // Makes one sample a second, from 180 s to 1 s before endMs. The outage puts a down event at
    // second 120, nothing from 121 to 127 and an up event at 128, so 173 samples come back, two of
    // them events.
    static std::vector<SignalSample> voyage(qint64 endMs)
    {
        constexpr int kSeconds = 180;
        std::vector<SignalSample> samples;
        for (int second = 0; second < kSeconds; ++second) {
            const qint64 timeMs = endMs - qint64(kSeconds - second) * 1000;
            if (second == 120) {
                samples.push_back(LinkEventSample(LinkEvent::CmDown, timeMs, SampleSource::Launcher));
                continue;
            }
            if (second > 120 && second < 128)
                continue;
            if (second == 128) {
                samples.push_back(LinkEventSample(LinkEvent::CmUp, timeMs, SampleSource::Launcher));
                continue;
            }
            SignalSample sample;
            sample.timeMs = timeMs;
            sample.heading = std::fmod(second * 2.0, 360.0);
            sample.bearing = 200.0;
            // Adding 360 keeps the left side of fmod from going negative: at second 150 the
            // heading is 300, and 200 - 300 + 360 gives 260.
            const double relative = std::fmod(*sample.bearing - *sample.heading + 360.0, 360.0);
            // The bow turns two degrees a second, so the shadow lasts from second 35 (200 - 70 =
            // 130) to second 50 (200 - 100 = 100).
            const bool shadowed = relative >= 100 && relative <= 130;
            // The small remainders make the curve move: 18 to 22 in the shadow, 62 to 67 outside
            // it.
            sample.rec = shadowed ? 18 + second % 5 : 62 + (second * 7) % 6;
            sample.signal = shadowed ? 0 : 100;
            sample.eirp = 10.5;
            sample.spotBeam = 12;
            sample.satellite = 143.5;
            sample.csRegistered = true;
            sample.psRegistered = !shadowed;
            samples.push_back(sample);
        }
        return samples;
    }

    QTemporaryDir files;
};

TEST_F(HistoryScreenshots, ChartAndObstructionMap)
{
    logIn("CAPTAIN", "1234");
    ASSERT_TRUE(dlg->IsLoggedIn());
    CHistoryStore store(historyPath);
    // The samples are stored before ShowHistory() so that the window finds them when it opens.
    ASSERT_TRUE(store.Append(voyage(QDateTime::currentMSecsSinceEpoch())));
    CHistoryDlg* history = dlg->ShowHistory();
    ASSERT_NE(history, nullptr);
    // Found by object name, so the tab widget must keep the name historyTabs.
    auto* tabs = history->findChild<QTabWidget*>(QStringLiteral("historyTabs"));
    ASSERT_NE(tabs, nullptr);
    // Taken before the loop resizes the window, so the first pictures show the size it opens with.
    const QSize first = history->size();
    for (const QSize size : {first, QSize(1600, 1000)}) {
        history->resize(size);
        for (const auto& [tab, name] : {std::pair{0, "history-chart"}, std::pair{1, "history-map"}}) {
            tabs->setCurrentIndex(tab);
            settleEvents();
            const QString file = QStringLiteral("%1/%2-%3x%4.png")
                                     .arg(outputDir(), QLatin1String(name))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(history->grab().save(file)) << file.toStdString();
        }
    }
    history->close();
}

} // namespace
