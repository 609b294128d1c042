#pragma once

#include "SatSim.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/LoginKeyStore.h"
#include "core/Notices.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "link/PepDevice.h"
#include "support/RecordingFileDialogs.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// SatLauncher's application and main window against an in-process SatSim on
// loopback, with virtual timers, scripted message boxes and file dialogs, and
// its own folders.
class CLauncherUnderTest {
  protected:
    // A notice code the launcher never posts itself.
    static constexpr int kProbeNotice = 8642;

    CLauncherUnderTest() { boxes.probe = Notices::FormatNotice(kProbeNotice); }

    void startSimAndLauncher()
    {
        CSatSim::Options options;
        options.cmPort = 0;
        options.ibPort = 0;
        ASSERT_TRUE(sim.start(options));
        startLauncher();
    }
    // A new application and window, as at a program start.
    void startLauncher()
    {
        app.reset();
        app = std::make_unique<CLauncherApp>(launcherOptions(), &timers, &boxes, &fileDialogs);
        dlg = app->CreateMainWindow();
        dlg->show();
    }
    // Every box posted so far has been shown: boxes come up in posting order,
    // and a probe notice posted behind them has come up too. Its own box is
    // not recorded.
    ::testing::AssertionResult postedBoxesShown()
    {
        const int before = boxes.probesShown;
        dlg->PostNotice(kProbeNotice);
        if (waitUntil([&] { return boxes.probesShown > before; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the probe notice was never shown";
    }
    // Both channels connected and the board has answered its echo: only the
    // loss of such a link counts (logs out, notice 5).
    bool bothLinksWorking() const { return app->cmLinkUp && app->ibLinkUp && dlg->ibCtrl().LinkHadAnswered(); }
    bool cmIdle() const
    {
        return dlg->cmCtrl().channel().currentId() == 0 && dlg->cmCtrl().channel().queuedCount() == 0;
    }
    // Both channels up, the user table and a status in, and the link's first
    // reading done: the terminal as an operator finds it at the login page.
    ::testing::AssertionResult terminalReady()
    {
        if (!waitUntil([&] { return app->ibLinkUp && app->ibStore().userTableReceived; }))
            return ::testing::AssertionFailure() << "no IB link or user table";
        sim.board().broadcastStatus(); // no wait for the board's next status
        if (!waitUntil([&] {
                return app->cmLinkUp && app->ibStore().status.ready && sim.modem().received().count("AT_IHACA?") == 2 &&
                       cmIdle();
            }))
            return ::testing::AssertionFailure() << "the CM link's first reading never ended";
        return ::testing::AssertionSuccess();
    }
    void logIn(const char* name, const char* code)
    {
        dlg->loginPage()->userNameEdit()->setText(QLatin1String(name));
        dlg->loginPage()->passwordEdit()->setText(QLatin1String(code));
        dlg->Login();
    }
    // Logs in and waits until what a login asks of the board has been answered.
    ::testing::AssertionResult logInAndSettle(const char* name, const char* code)
    {
        const qsizetype before = boardCount();
        logIn(name, code);
        if (!dlg->IsLoggedIn())
            return ::testing::AssertionFailure() << name << " was not let in";
        boardGotSince(before);
        return ::testing::AssertionSuccess();
    }
    qsizetype boardCount() { return sim.board().received().size(); }
    // What the board received from `from` on, up to an echo sent from the
    // event loop behind whatever the page sent or posted. The echo is the last
    // one the board got once the channel has nothing outstanding: an echo of
    // the link's own may have been on its way before it.
    QList<QByteArray> boardGotSince(qsizetype from)
    {
        const auto channelIdle = [&] {
            return !dlg->ibCtrl().channel().busy() && dlg->ibCtrl().channel().queuedCount() == 0;
        };
        QList<QByteArray> texts;
        const bool fenced = probeThrough([&] { dlg->ibCtrl().SendEcho(); },
                                         [&] {
                                             if (!channelIdle())
                                                 return false;
                                             texts.clear();
                                             const QList<CSimInterfaceBoard::Command>& got = sim.board().received();
                                             for (qsizetype i = got.size() - 1; i >= from; --i) {
                                                 if (got[i].text == "0") {
                                                     for (qsizetype k = from; k < i; ++k)
                                                         texts << got[k].text;
                                                     return true;
                                                 }
                                             }
                                             return false;
                                         });
        EXPECT_TRUE(fenced) << "the echo was never answered";
        return texts;
    }
    // How often the board has received this command text.
    qsizetype boardCountOf(const QByteArray& text)
    {
        qsizetype n = 0;
        for (const auto& c : sim.board().received())
            n += c.text == text;
        return n;
    }
    LauncherOptions launcherOptions()
    {
        LauncherOptions launcher;
        launcher.programDir = dir.path();
        launcher.workingDir = dir.path();
        launcher.keyDir = keys.path();
        launcher.secretService = useSecretService; // never the developer's own keyring by default
        launcher.historyPath = historyPath;
        launcher.cmPort = sim.cm().port();
        launcher.ibPort = sim.ib().port();
        // Never the machine's own driver.
        launcher.pepDevice = pepDevice ? pepDevice : [] { return std::make_unique<CAbsentPepDevice>(); };
        launcher.keyStores = keyStores;
        return launcher;
    }

    // A machine without the TCP PEP driver.
    class CAbsentPepDevice final : public IPepDevice {
      public:
        bool Open(const QString&) override { return false; }
        bool Control(quint32, const qint32*, qint32*) override { return false; }
        void Close() override {}
        bool IsOpen() const override { return false; }
    };

    bool useSecretService = false;
    QString historyPath; // the signal history's file; empty: none is kept
    std::function<std::unique_ptr<IPepDevice>()> pepDevice;
    std::function<std::vector<std::unique_ptr<ILoginKeyStore>>()> keyStores; // empty: the launcher's own
    CTestProgramDir dir;
    QTemporaryDir keys;
    CSatSim sim;
    CVirtualTimerService timers;
    CRecordingMessageBoxes boxes;
    CRecordingFileDialogs fileDialogs;
    std::unique_ptr<CLauncherApp> app;
    CLauncherDlg* dlg = nullptr;
};
