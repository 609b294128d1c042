#include "pages/settings/SimMenuPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/EventLog.h"
#include "core/TimerIds.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/LoggedInPageFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using CardState = CSimSimCard::State;

// The SIM MENU page in the real main window against SatSim's SIM card,
// logged in with the right to the settings pages.
class SimMenuPageTest : public CLoggedInPageFixture {
  protected:
    void SetUp() override
    {
        CLoggedInPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
        page = static_cast<CSimMenuPage*>(dlg->PageForButton(CLauncherDlg::IDC_SIM_MENU));
    }

    CSimSimCard& card() { return sim.commModule().simCard(); }

    QLineEdit* edit(const char* name) const { return childOf<QLineEdit>(page, name); }
    QPushButton* button(const char* name) const { return childOf<QPushButton>(page, name); }
    QComboBox* pinStatus() const { return page->findChild<QComboBox*>(QStringLiteral("pinStatusCombo")); }
    QPushButton* changeButton() const { return button("changePinButton"); }
    QPushButton* lockButton() const { return button("pinLockButton"); }
    QString remaining() const { return edit("remainingEdit")->text(); }

    // Lets the link's SIM commands run to their end, the pause inside a PIN
    // change included.
    void settle()
    {
        // The condition also does work: while the pause timer runs, each poll advances the test's
        // timers by the length of the pause. An idle link alone does not count as the end, because
        // the rest of a PIN change may still be waiting for that timer.
        ASSERT_TRUE(waitUntil([&] {
            if (timers.isRunning(TimerIds::PinPause))
                timers.advance(CCMCtrl::kPinPauseMs);
            return cmIdle() && !timers.isRunning(TimerIds::PinPause);
        }));
    }
    void open()
    {
        dlg->menuButton(CLauncherDlg::IDC_SIM_MENU)->click();
        EXPECT_TRUE(page->isVisible()); // at once, before the card has answered
        settle();
    }
    void typeChange(const char* first, const char* newPin, const char* again)
    {
        edit("oldPinEdit")->setText(QLatin1String(first));
        edit("newPinEdit")->setText(QLatin1String(newPin));
        edit("newPinAgainEdit")->setText(QLatin1String(again));
    }
    // Call this after open() has settled, since the card's answer sets the status list too.
    void choose(const char* status, const char* pin)
    {
        pinStatus()->setCurrentIndex(pinStatus()->findText(QLatin1String(status)));
        edit("lockPinEdit")->setText(QLatin1String(pin));
    }
    // Meant for the moment right after a click, before settle(): the codes have to leave the
    // screen without waiting for the card, and with empty fields the buttons cannot send them a
    // second time.
    void expectCodesCleared()
    {
        for (const char* name : {"oldPinEdit", "newPinEdit", "newPinAgainEdit", "lockPinEdit"})
            EXPECT_TRUE(edit(name)->text().isEmpty()) << name;
        EXPECT_FALSE(changeButton()->isEnabled());
        EXPECT_FALSE(lockButton()->isEnabled());
    }

    CSimMenuPage* page = nullptr;
};

TEST_F(SimMenuPageTest, ShowsTheAttemptsTheCardHasLeft)
{
    // The counter belongs to the code the card asks for: with 0 PIN attempts and 7 PUK attempts
    // left, the PUK row shows 7. In that state the PIN can be replaced but the lock cannot be
    // switched, so the lock fields are off. With both counts at 0, "Error" takes the number's
    // place and all input is disabled.
    const struct {
        const char* what;
        CardState state;
        int pinAttempts, pukAttempts;
        bool lockOn;
        const char* kind;
        const char* remaining;
        const char* firstField;
        const char* status; // nullptr: no selection
        bool changeFields, lockFields;
    } cases[] = {
        {"ready, lock off", CardState::Ready, 3, 10, false, "PIN", "3", "old PIN", "DISABLE", true, true},
        {"ready, lock on", CardState::Ready, 2, 10, true, "PIN", "2", "old PIN", "ENABLE", true, true},
        {"PIN asked", CardState::PinRequired, 1, 10, true, "PIN", "1", "old PIN", "ENABLE", true, true},
        {"PUK asked", CardState::PukRequired, 0, 7, true, "PUK", "7", "input PUK", nullptr, true, false},
        {"locked for good", CardState::Locked, 0, 0, true, "", "Error", "", nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        card().setLockOn(c.lockOn);
        card().setState(c.state);
        card().setAttempts(c.pinAttempts, c.pukAttempts);
        // Taken before open() to show that each opening queries the card once, even when the page
        // is already on show from the row before.
        const qsizetype queries = sim.modem().received().count("AT_IHPIN?;+CPIN?");
        open();
        EXPECT_EQ(sim.modem().received().count("AT_IHPIN?;+CPIN?"), queries + 1);
        EXPECT_EQ(edit("codeKindEdit")->text(), QLatin1String(c.kind));
        EXPECT_EQ(remaining(), QLatin1String(c.remaining));
        EXPECT_EQ(edit("firstFieldNameEdit")->text(), QLatin1String(c.firstField));
        if (c.status) {
            EXPECT_EQ(pinStatus()->currentText(), QLatin1String(c.status));
        } else if (c.state != CardState::Locked) {
            EXPECT_EQ(pinStatus()->currentIndex(), -1);
        }
        for (const char* name : {"oldPinEdit", "newPinEdit", "newPinAgainEdit"})
            EXPECT_EQ(edit(name)->isEnabled(), c.changeFields) << name;
        EXPECT_EQ(edit("lockPinEdit")->isEnabled(), c.lockFields);
        EXPECT_EQ(pinStatus()->isEnabled(), c.lockFields);
        // Even where the fields accept input, the buttons stay off until codes have been typed.
        EXPECT_FALSE(changeButton()->isEnabled());
        EXPECT_FALSE(lockButton()->isEnabled());
    }
}

TEST_F(SimMenuPageTest, ChangePinReachesTheCard)
{
    const struct {
        const char* what;
        CardState state;
        bool lockOn;
        const char* first;
        const char* newPin;
    } cases[] = {
        {"lock off", CardState::Ready, false, "1234", "5678"},
        {"lock on", CardState::Ready, true, "1234", "9012"},
        {"unblocked with the PUK", CardState::PukRequired, true, "12345678", "4321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier row has changed the PIN, for example to 5678. Without this reset, the next
        // row's old PIN 1234 would be wrong and cost an attempt.
        card().setCodes("1234", "12345678");
        card().setLockOn(c.lockOn);
        card().setState(c.state);
        // When the PUK is asked for, the PIN attempts are used up. Unblocking brings them back to
        // 3, which is why all rows can expect 3 at the end.
        card().setAttempts(c.state == CardState::PukRequired ? 0 : 3, 10);
        open();

        typeChange(c.first, c.newPin, c.newPin);
        ASSERT_TRUE(changeButton()->isEnabled());
        changeButton()->click();
        expectCodesCleared();
        settle();

        EXPECT_EQ(card().pin(), QByteArray(c.newPin));
        EXPECT_EQ(card().state(), CardState::Ready);
        EXPECT_EQ(card().lockOn(), c.lockOn); // a switched lock is switched back
        EXPECT_EQ(edit("codeKindEdit")->text(), QStringLiteral("PIN"));
        EXPECT_EQ(remaining(), QStringLiteral("3"));
    }
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'|').toStdString();

    // The commands are traced, their codes are not.
    QFile log(app->eventLog().currentFileName());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray traced = log.readAll();
    EXPECT_TRUE(traced.contains("AT+CPWD=\"SC\",\"****\",\"****\""));
    EXPECT_TRUE(traced.contains("AT+CPIN=\"****\",\"****\""));
    // The masked forms above prove that the commands were logged at all; this loop then searches
    // the whole file for the new PINs and the PUK.
    for (const char* code : {"5678", "9012", "12345678", "4321"})
        EXPECT_FALSE(traced.contains(code)) << code;
}

TEST_F(SimMenuPageTest, AWrongPinCountsDown)
{
    for (bool lockOn : {false, true}) {
        SCOPED_TRACE(lockOn ? "lock on" : "lock off");
        card().setCodes("1234", "12345678");
        card().setLockOn(lockOn);
        card().setState(CardState::Ready);
        // Both rounds start from 3 attempts; left alone, the second would begin at 2 and end at 1.
        card().setAttempts(3, 10);
        open();
        ASSERT_EQ(remaining(), QStringLiteral("3"));

        typeChange("9999", "5678", "5678");
        changeButton()->click();
        expectCodesCleared();
        settle();

        EXPECT_EQ(card().pin(), QByteArray("1234"));
        EXPECT_EQ(card().pinAttempts(), 2);
        EXPECT_EQ(remaining(), QStringLiteral("2"));
        EXPECT_FALSE(changeButton()->isEnabled());
    }
}

TEST_F(SimMenuPageTest, SwitchesThePinRequest)
{
    // The codes and attempts are not set here, so the test relies on the simulated card starting
    // with PIN 1234 and 3 attempts.
    card().setLockOn(false);
    open();
    ASSERT_EQ(pinStatus()->currentText(), QStringLiteral("DISABLE"));

    choose("ENABLE", "1234");
    ASSERT_TRUE(lockButton()->isEnabled());
    lockButton()->click();
    expectCodesCleared();
    settle();
    EXPECT_TRUE(card().lockOn());
    EXPECT_EQ(pinStatus()->currentText(), QStringLiteral("ENABLE"));

    choose("DISABLE", "1234");
    lockButton()->click();
    settle();
    EXPECT_FALSE(card().lockOn());
    EXPECT_EQ(pinStatus()->currentText(), QStringLiteral("DISABLE"));

    // A wrong PIN leaves the lock as it was and costs an attempt.
    choose("ENABLE", "4321");
    lockButton()->click();
    settle();
    EXPECT_FALSE(card().lockOn());
    EXPECT_EQ(card().pinAttempts(), 2);
    EXPECT_EQ(remaining(), QStringLiteral("2"));
}

TEST_F(SimMenuPageTest, BadInputKeepsSetDisabledAndSendsNothing)
{
    // The rows cover a PIN of fewer than 4 digits, a PUK of fewer than 8, a letter among the
    // digits, and a repeated PIN that differs. The first two rows give the lock field the same bad
    // PIN; in the other PIN rows it is empty, which is enough to keep its button off.
    const struct {
        const char* what;
        bool puk;
        const char* first;
        const char* newPin;
        const char* again;
        const char* lockPin;
    } cases[] = {
        {"short old PIN", false, "123", "5678", "5678", "123"},
        {"letter in the PIN", false, "12a4", "5678", "5678", "12a4"},
        {"re-input differs", false, "1234", "5678", "5679", ""},
        {"short new PIN", false, "1234", "567", "567", ""},
        {"letter in the new PIN", false, "1234", "56x8", "56x8", ""},
        {"PUK of 7 digits", true, "1234567", "4321", "4321", ""},
        {"PUK with a letter", true, "1234567a", "4321", "4321", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        card().setState(c.puk ? CardState::PukRequired : CardState::Ready);
        card().setAttempts(c.puk ? 0 : 3, 10);
        open();
        typeChange(c.first, c.newPin, c.again);
        // The lock fields are disabled while the PUK is asked for, so the PUK rows leave them
        // alone.
        if (!c.puk)
            choose("ENABLE", c.lockPin);
        EXPECT_FALSE(changeButton()->isEnabled());
        EXPECT_FALSE(lockButton()->isEnabled());

        const qsizetype sent = sim.modem().received().size();
        // In Qt, click() on a disabled button does nothing, so the disabled state itself holds the
        // input back. The idle link and the unchanged command count confirm that nothing was
        // queued or sent.
        changeButton()->click();
        lockButton()->click();
        EXPECT_TRUE(cmIdle());
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_EQ(sim.modem().received().size(), sent);
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(u'|').toStdString();
        EXPECT_EQ(card().state(), c.puk ? CardState::PukRequired : CardState::Ready);
    }

    // The same page with good input enables the buttons.
    card().setState(CardState::Ready);
    // The last row left the card with 0 PIN attempts, so they are restored along with the state.
    // Good input enabling both buttons shows that the rows above were stopped by their input and
    // not by a page that stays disabled.
    card().setAttempts(3, 10);
    open();
    typeChange("1234", "5678", "5678");
    choose("ENABLE", "1234");
    EXPECT_TRUE(changeButton()->isEnabled());
    EXPECT_TRUE(lockButton()->isEnabled());
}

} // namespace
