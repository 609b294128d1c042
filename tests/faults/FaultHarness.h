#pragma once

#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/InitialSequence.h"
#include "support/LauncherUnderTest.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// SatLauncher (application, main window offscreen, virtual timers, scripted
// message boxes) against SatSim, set up for fault injection. SatSim's own
// timers stand still: the terminal's status and reports come only when a test
// sends them, and a context activation is reported at once. The helpers wait
// for what the operator would see and run the launcher's timers.
class CFaultHarness : protected CLauncherUnderTest {
  protected:
    // Slot 1 of SatSim's user table: a registered user of level 2.
    static inline const QString kUser = QStringLiteral("CAPTAIN");
    static inline const QString kCode = QStringLiteral("1234");
    static inline const QString kDisconnected4 = QStringLiteral("[0004] BDE is disconnected");
    static inline const QString kDisconnected5 = QStringLiteral("[0005] BDE is disconnected");

    void startAll()
    {
        sim.board().setStatusInterval(0);
        sim.commModule().setReportInterval(0);
        sim.commModule().setActivationDelay(0);
        QFile(dir.filePath(QStringLiteral("LOGENABLE"))).open(QIODevice::WriteOnly);
        startSimAndLauncher();
        if (app)
            app->eventLog().EnableIfMarked();
    }

    // Virtual time fires every timer due without running the event loop: an
    // advance as long as a reply limit (ReplyLimits) lets a command's limit
    // expire before SatSim's answer to it is read. Advance in steps with
    // settleEvents between them.
    CCMCtrl& cm() { return dlg->cmCtrl(); }
    CIBCtrl& ib() { return dlg->ibCtrl(); }
    CCmStore& cmStore() { return app->cmStore(); }
    CIbStore& ibStore() { return app->ibStore(); }

    bool cmIdle() { return cm().channel().currentId() == 0 && cm().channel().queuedCount() == 0; }
    bool ibIdle() { return ib().IsConnected() && !ib().channel().busy() && ib().channel().queuedCount() == 0; }

    // What the terminal has received: marks, and the commands since a mark.
    qsizetype cmMark() { return sim.modem().received().size(); }
    qsizetype ibMark() { return sim.board().received().size(); }
    QList<QByteArray> cmSince(qsizetype mark) { return sim.modem().received().mid(mark); }
    QList<QByteArray> ibSince(qsizetype mark)
    {
        QList<QByteArray> texts;
        for (const auto& command : sim.board().received().mid(mark))
            texts << command.text;
        return texts;
    }

    // What a CM connect sends: two opening commands, then the list twice.
    static QList<QByteArray> initialSequence()
    {
        QList<QByteArray> commands = {"AT+CGMI", "AT_IHIPADDR?"};
        commands << kInitialPass << kInitialPass;
        return commands;
    }

    // Commands of a connection: those of the initial sequence, and the others.
    static QList<QByteArray> initialOnly(const QList<QByteArray>& commands) { return sorted(commands, true); }
    static QList<QByteArray> besidesInitial(const QList<QByteArray>& commands) { return sorted(commands, false); }
    static QList<QByteArray> sorted(const QList<QByteArray>& commands, bool initial)
    {
        const QList<QByteArray> sequence = initialSequence();
        QList<QByteArray> taken;
        for (const QByteArray& command : commands)
            if (sequence.contains(command) == initial)
                taken << command;
        return taken;
    }
    // What reading the SMS list again sends, as RELOAD does: the list, and
    // the phonebook (SatSim's SIM holds 250 entries).
    static QList<QByteArray> smsReread()
    {
        return {"AT+CSMS=0;+CGSMS=1;+CNMI=1,1,0,0,0;+CSCA?", "AT+CPBS=\"SM\";+CPBS?", "AT+CPMS=\"SM\";+CMGF=0;+CMGL=4",
                "AT+CPBS=\"SM\";+CPBR=1,250"};
    }

    // The CM channel is up and has run the initial sequence (both passes)
    // since the mark.
    ::testing::AssertionResult waitCmStarted(qsizetype mark)
    {
        if (waitUntil([&] { return app->cmLinkUp && cmSince(mark).count("AT_IHACA?") == 2 && cmIdle(); }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "initial sequence not done; the module got: " << cmSince(mark).join(' ').constData();
    }
    // The IB channel is up and has read the user table and the profiles since
    // the mark.
    ::testing::AssertionResult waitIbStarted(qsizetype mark)
    {
        const auto done = [&] {
            if (!app->ibLinkUp || !ibSince(mark).contains("1,9") || !ibIdle() || ibStore().userRegState != 2)
                return false;
            for (int n = 1; n <= CIbStore::kProfiles; ++n)
                if (!ibStore().profiles[n].valid)
                    return false;
            return true;
        };
        if (waitUntil(done, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "IB reading not done; the board got: " << ibSince(mark).join(' ').constData();
    }
    // The terminal's status, as it sends it every few seconds; the launcher
    // then knows the terminal is ready.
    ::testing::AssertionResult sendStatus()
    {
        sim.board().broadcastStatus();
        if (waitUntil([&] { return ibStore().status.ready; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the status never arrived";
    }
    // Everything a start brings: both channels up and read, the status in.
    ::testing::AssertionResult waitReady(qsizetype cmFrom = 0, qsizetype ibFrom = 0)
    {
        if (auto r = waitCmStarted(cmFrom); !r)
            return r;
        if (auto r = waitIbStarted(ibFrom); !r)
            return r;
        return sendStatus();
    }

    // Runs the launcher's reconnect timers (11 for CM, 21 for IB) in virtual
    // time until both channels are up again.
    ::testing::AssertionResult reconnect()
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (app->cmLinkUp && app->ibLinkUp)
                return ::testing::AssertionSuccess();
            if (!app->cmLinkUp && !timers.isRunning(TimerIds::CmReconnect))
                return ::testing::AssertionFailure() << "CM is down and its reconnect timer is not running";
            if (!app->ibLinkUp && !timers.isRunning(DTMID_IBCTRL_RETRY))
                return ::testing::AssertionFailure() << "IB is down and its retry timer is not running";
            timers.advance(CIBCtrl::kRetryMs);
            waitUntil([&] { return app->cmLinkUp && app->ibLinkUp; }, 3000);
        }
        return ::testing::AssertionFailure() << "still down: CM " << app->cmLinkUp << ", IB " << app->ibLinkUp;
    }

    // Probes before a check that nothing more came: the terminal answers in
    // order, so once it has answered a command sent now, everything it sent
    // before has been taken. On CM a bare "AT" under tag 0, which belongs to
    // no sequence (the id only picks a handler for response lines, and "AT"
    // gets none but its result); on IB the reserved command 2, which the board
    // acknowledges and the launcher acts on in no way (a record request would
    // fill in a record a test may be about to wait for).
    ::testing::AssertionResult cmAnswers()
    {
        const qsizetype mark = cmMark();
        if (probeThrough([&] { cm().channel().SendAt(AT_CGMI, 0, u"AT\r\n"); },
                         [&] { return app->cmLinkUp && cmSince(mark).contains("AT") && cmIdle(); }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the module never answered the probe";
    }
    ::testing::AssertionResult ibAnswers()
    {
        const qsizetype mark = ibMark();
        if (probeThrough([&] { ib().channel().SendIb(2, u"2"); },
                         [&] { return app->ibLinkUp && ibSince(mark).contains("2") && ibIdle(); }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the board never answered the probe";
    }
    // Both channels answered a probe, then every box posted so far came up:
    // whatever the terminal sent calls for no box that is not in boxes.shown.
    ::testing::AssertionResult allAnswered()
    {
        if (auto r = cmAnswers(); !r)
            return r;
        if (auto r = ibAnswers(); !r)
            return r;
        return postedBoxesShown();
    }

    QString cmField() { return dlg->loginPage()->cmConnectionEdit()->text(); }
    QString ibField() { return dlg->loginPage()->ibConnectionEdit()->text(); }
    bool loggedOutView()
    {
        return !dlg->IsLoggedIn() && dlg->loginPage()->isVisible() &&
               dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->isHidden();
    }

    // Types the credentials on the login page and presses LOGIN.
    bool login(const QString& name = kUser, const QString& code = kCode)
    {
        CLoginPage* page = dlg->loginPage();
        page->userNameEdit()->setText(name);
        page->passwordEdit()->setText(code);
        page->saveCheck()->setChecked(false);
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        return dlg->IsLoggedIn();
    }

    // Sends a new message; the module sends it and the launcher ends up
    // holding the stored copy read back from the terminal.
    ::testing::AssertionResult sendSms(const QByteArray& text)
    {
        const qsizetype sentBefore = sim.commModule().sms().sent().size();
        SmsMessage message;
        message.codes = text;
        if (!cm().SendSms(0, message, QStringLiteral("+4412345678")))
            return ::testing::AssertionFailure() << "SendSms refused: the SMS sequence is busy";
        const auto holdsCopy = [&] {
            for (const SmsMessage& m : cmStore().sms)
                if (m.present && m.status == SmsMessage::StoredSent && m.codes == text)
                    return true;
            return false;
        };
        if (waitUntil(
                [&] { return sim.commModule().sms().sent().size() == sentBefore + 1 && holdsCopy() && cmIdle(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "message " << text.constData() << " not sent and stored; sent "
                                             << sim.commModule().sms().sent().size() - sentBefore;
    }

    // Opens this PC's standard connection; the terminal activates it.
    ::testing::AssertionResult connectOwnContext()
    {
        if (!cm().ConnectStandard(std::nullopt, QString(), QString(), 0))
            return ::testing::AssertionFailure() << "ConnectStandard refused: the connection sequence is busy";
        int own = 0;
        const auto active = [&] {
            own = 0;
            return cm().ownContextActive() && cm().SequenceKind() == 0 && cmIdle() && cm().HasOwnContext(&own) &&
                   sim.commModule().contexts().context(own) && sim.commModule().contexts().context(own)->active();
        };
        if (waitUntil(active))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no active own context; sequence " << cm().SequenceKind();
    }

    QByteArray logText()
    {
        QFile file(app->eventLog().currentFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
