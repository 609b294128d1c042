/*
 * Tests the SETUP page, which shows the terminal's delivery date, time offset, panel LED, tracking
 * mode and gyro interface, and sends them back with two SET buttons. Each test puts a record into
 * the simulated board's model, lets the launcher fetch it with request "1,6" and compares the
 * widgets, or fills the widgets, clicks a button and compares the command sent. The date button
 * sends command 16 without a question; the tracking button sends command 17 after a reboot
 * question. Message boxes are recorded and answered by the harness, and a separate fixture starts
 * a small terminal, whose gyro list has no "LAN".
 */
#include "pages/settings/SetupPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/MessageBoxStyles.h"
#include "core/Notices.h"
#include "data/CmData.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

using BoardSetup = CSimBoardModel::Setup;

const QString kRebootQuestion = QStringLiteral("To apply this change, you must reboot the system.");

// The SETUP page in the real main window against SatSim, logged in with the
// right to the settings pages.
class SetupPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    // Later steps depend on earlier ones: the login needs a ready terminal, and the tests need the
    // login to open the page. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
        page = static_cast<CSetupPage*>(dlg->PageForButton(CLauncherDlg::IDC_SETUP));
    }
    // Ends the launcher while the base class's simulator and box recorder are still there.
    void TearDown() override { app.reset(); }

    QComboBox* combo(const char* name) const
    {
        auto* found = page->findChild<QComboBox*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* year() const { return page->findChild<QLineEdit*>(QStringLiteral("yearEdit")); }
    QString shown(const char* name) const { return combo(name)->currentText(); }
    // An empty text clears the selection with index -1, the way a test makes a list hold nothing.
    // A text that is not in the list fails the test instead of clearing the list unnoticed.
    void choose(const char* name, const QString& text) const
    {
        QComboBox* box = combo(name);
        const int index = text.isEmpty() ? -1 : box->findText(text);
        ASSERT_TRUE(text.isEmpty() || index >= 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated. Without this line the page would not react to a
        // new tracking mode by enabling or disabling the gyro list.
        emit box->activated(index);
    }
    void click(const char* name) const { page->findChild<QPushButton*>(QLatin1String(name))->click(); }

    void open()
    {
        dlg->menuButton(CLauncherDlg::IDC_SETUP)->click();
        // Works whether the record still has to be fetched or is already held, in which case the
        // page is visible straight after the click.
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }
    // Forgets the record and reads it again from the board; the page, being
    // the selected one, is refreshed on its arrival.
    void reread()
    {
        app->ibStore().setup.state = 0;
        // Asks the board directly and not through the menu button, so the page stays selected and
        // its refresh on arrival is tested as well.
        dlg->ibCtrl().RequestSetup();
        ASSERT_TRUE(waitUntil([&] { return app->ibStore().setup.state == CIbStore::kCommitted; }));
    }

    CSetupPage* page = nullptr;
};

TEST_F(SetupPageTest, OpeningRequestsTheRecordAndShowsItWhenItArrives)
{
    // With no record held, Refresh reports false and leaves the widgets blank, so no made-up
    // values are on display.
    EXPECT_FALSE(page->Refresh());
    EXPECT_EQ(combo("dayCombo")->currentIndex(), -1);
    EXPECT_EQ(combo("trackingCombo")->currentIndex(), -1);
    EXPECT_EQ(combo("gyroCombo")->currentIndex(), -1);
    EXPECT_TRUE(year()->text().isEmpty());
    EXPECT_EQ(year()->maxLength(), 4);

    // The offset counts quarter hours: 36 / 4 gives +9:00. The two false values are LED off and
    // tracking by gyro, and gyro interface 1 is "NMEA(4.8K)".
    sim.board().model().setup = BoardSetup{2031, 7, 4, 36, false, false, 1};
    dlg->menuButton(CLauncherDlg::IDC_SETUP)->click();
    EXPECT_FALSE(page->isVisible()); // not before the record is in
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardCountOf("1,6"), 1);
    EXPECT_EQ(shown("dayCombo"), QStringLiteral("4"));
    EXPECT_EQ(shown("monthCombo"), QStringLiteral("JUL"));
    EXPECT_EQ(year()->text(), QStringLiteral("2031"));
    EXPECT_EQ(shown("signCombo"), QStringLiteral("+"));
    EXPECT_EQ(shown("hoursCombo"), QStringLiteral("9"));
    EXPECT_EQ(shown("minutesCombo"), QStringLiteral("00"));
    EXPECT_EQ(shown("ledCombo"), QStringLiteral("OFF"));
    EXPECT_EQ(shown("trackingCombo"), QStringLiteral("GYRO"));
    EXPECT_EQ(shown("gyroCombo"), QStringLiteral("NMEA(4.8K)"));
    EXPECT_TRUE(combo("gyroCombo")->isEnabled());

    // The record held: opening again shows the page without asking.
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    // Marks the end of the commands received so far; only what arrives after it counts as asked by
    // the second opening.
    const qsizetype from = boardCount();
    dlg->menuButton(CLauncherDlg::IDC_SETUP)->click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(boardGotSince(from).contains("1,6"));
}

TEST_F(SetupPageTest, ShowsTheTerminalsValues)
{
    open();
    // Offsets are split into sign, hours and minutes: -23 quarter hours are -(5 * 4 + 3), shown as
    // "-", "5", "45", and 1 shows as 0:15. The dates include 30 FEB, which the page shows as the
    // terminal sent it. The gyro interfaces 0 to 3 stand for SYNC/STEP, NMEA(4.8K), NMEA(38.4K)
    // and LAN.
    const struct {
        BoardSetup board; // year, month, day, offset, LED, AUTO, gyro interface
        const char *day, *month, *year, *sign, *hours, *minutes, *led, *tracking, *gyro;
    } cases[] = {
        {{2010, 2, 30, -23, false, false, 2}, "30", "FEB", "2010", "-", "5", "45", "OFF", "GYRO", "NMEA(38.4K)"},
        // 16:00 is beyond the hours list: it shows as 15:00.
        {{2000, 12, 1, 64, true, true, 3}, "1", "DEC", "2000", "+", "15", "00", "ON", "AUTO", "LAN"},
        {{2255, 1, 31, -64, true, false, 0}, "31", "JAN", "2255", "-", "15", "00", "ON", "GYRO", "SYNC/STEP"},
        {{2100, 6, 15, 1, false, true, 0}, "15", "JUN", "2100", "+", "0", "15", "OFF", "AUTO", "SYNC/STEP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        sim.board().model().setup = c.board;
        reread();
        EXPECT_EQ(shown("dayCombo"), QLatin1String(c.day));
        EXPECT_EQ(shown("monthCombo"), QLatin1String(c.month));
        EXPECT_EQ(year()->text(), QLatin1String(c.year));
        EXPECT_EQ(shown("signCombo"), QLatin1String(c.sign));
        EXPECT_EQ(shown("hoursCombo"), QLatin1String(c.hours));
        EXPECT_EQ(shown("minutesCombo"), QLatin1String(c.minutes));
        EXPECT_EQ(shown("ledCombo"), QLatin1String(c.led));
        EXPECT_EQ(shown("trackingCombo"), QLatin1String(c.tracking));
        EXPECT_EQ(shown("gyroCombo"), QLatin1String(c.gyro));
        // With AUTO tracking the gyro list is disabled but still shows the terminal's value.
        EXPECT_EQ(combo("gyroCombo")->isEnabled(), !c.board.trackingAuto);
    }
}

TEST_F(SetupPageTest, DateSetSendsWhatThePageHoldsOrRefusesIt)
{
    open();
    // Command 16 carries year, month, day, offset in quarter hours and LED. 15:45 becomes 15 * 4 +
    // 3 = 63, the largest offset the lists allow, and the minus sign turns 5:00 into -20. The year
    // 2000 is accepted and 1999 refused, while 30 FEB goes out unchecked against the calendar.
    const struct {
        const char *day, *month, *year, *sign, *hours, *minutes, *led;
        const char* wire; // nullptr: notice 1, nothing sent
    } cases[] = {
        {"30", "FEB", "2024", "-", "5", "45", "ON", "16,2024,2,30,-23,1"},
        {"1", "JAN", "2000", "+", "0", "00", "OFF", "16,2000,1,1,0,0"},
        {"31", "DEC", "2255", "+", "15", "45", "ON", "16,2255,12,31,63,1"},
        {"12", "MAY", "2030", "-", "5", "00", "OFF", "16,2030,5,12,-20,0"},
        {"1", "JAN", "1999", "+", "0", "00", "ON", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4%5:%6 %7")
                         .arg(QLatin1String(c.day), QLatin1String(c.month), QLatin1String(c.year),
                              QLatin1String(c.sign), QLatin1String(c.hours), QLatin1String(c.minutes),
                              QLatin1String(c.led))
                         .toStdString());
        choose("dayCombo", QLatin1String(c.day));
        choose("monthCombo", QLatin1String(c.month));
        year()->setText(QLatin1String(c.year));
        choose("signCombo", QLatin1String(c.sign));
        choose("hoursCombo", QLatin1String(c.hours));
        choose("minutesCombo", QLatin1String(c.minutes));
        choose("ledCombo", QLatin1String(c.led));
        // Both marks are taken just before the click, so each case judges only its own commands
        // and boxes.
        const qsizetype from = boardCount();
        const qsizetype boxesBefore = boxes.shown.size();
        click("setDateButton");
        ASSERT_TRUE(postedBoxesShown());
        const QList<QByteArray> sent = boardGotSince(from);
        if (c.wire) {
            EXPECT_EQ(sent, QList<QByteArray>{c.wire});
            EXPECT_EQ(boxes.shown.size(), boxesBefore); // no question for the date
        } else {
            EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
            EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{Notices::FormatNotice(Notice::IllegalInput)});
        }
    }
}

TEST_F(SetupPageTest, TrackingSetAsksToRebootAndSendsTheMode)
{
    open();
    // Command 17 carries one number: 0 for AUTO, otherwise the gyro interface plus one, so
    // SYNC/STEP (0) is sent as 1, NMEA(38.4K) (2) as 3 and LAN (3) as 4.
    const struct {
        const char *tracking, *gyro;
        int answer;
        const char* wire; // nullptr: nothing sent
        bool asked;       // the reboot question came up
    } cases[] = {
        {"AUTO", "LAN", IDOK, "17,0", true}, // the disabled list does not count
        {"GYRO", "SYNC/STEP", IDOK, "17,1", true}, {"GYRO", "NMEA(38.4K)", IDOK, "17,3", true},
        {"GYRO", "LAN", IDOK, "17,4", true},       {"GYRO", "NMEA(4.8K)", IDCANCEL, nullptr, true},
        {"AUTO", "", IDOK, nullptr, false}, // but it has to hold a selection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tracking) + " " + c.gyro);
        choose("trackingCombo", QLatin1String(c.tracking));
        EXPECT_EQ(combo("gyroCombo")->isEnabled(), QLatin1String(c.tracking) == u"GYRO");
        choose("gyroCombo", QLatin1String(c.gyro));
        // Emptied for each case, so the whole list can be compared and an extra box fails the
        // test.
        boxes.shown.clear();
        boxes.styles.clear();
        // Queued before the click, since the question comes up while the click is handled. In the
        // last case the page must stop at the missing selection and never reach the question.
        boxes.answers = {c.answer};
        const qsizetype from = boardCount();
        click("setTrackingButton");
        ASSERT_TRUE(postedBoxesShown());
        const QList<QByteArray> sent = boardGotSince(from);
        if (c.wire)
            EXPECT_EQ(sent, QList<QByteArray>{c.wire});
        else
            EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
        if (c.asked) {
            EXPECT_EQ(boxes.shown, QStringList{kRebootQuestion});
            EXPECT_EQ(boxes.styles, std::vector<int>{MB_OKCANCEL | MB_ICONQUESTION});
        } else {
            EXPECT_EQ(boxes.shown, QStringList{Notices::FormatNotice(Notice::IllegalInput)});
        }
    }
}

TEST_F(SetupPageTest, SettingsReachTheTerminalAndComeBack)
{
    open();
    choose("dayCombo", QStringLiteral("9"));
    choose("monthCombo", QStringLiteral("OCT"));
    year()->setText(QStringLiteral("2042"));
    choose("signCombo", QStringLiteral("-"));
    choose("hoursCombo", QStringLiteral("3"));
    choose("minutesCombo", QStringLiteral("30"));
    choose("ledCombo", QStringLiteral("OFF"));
    click("setDateButton");
    choose("trackingCombo", QStringLiteral("GYRO"));
    choose("gyroCombo", QStringLiteral("NMEA(38.4K)"));
    click("setTrackingButton");
    // Both commands must be in before the model is read, or the tracking values could still be the
    // old ones.
    ASSERT_TRUE(waitUntil([&] { return sim.board().setCommands().size() == 2; }));

    const BoardSetup& held = sim.board().model().setup;
    EXPECT_EQ(held.deliveryYear, 2042);
    EXPECT_EQ(held.deliveryMonth, 10);
    EXPECT_EQ(held.deliveryDay, 9);
    // "-", 3 and 30 give -(3 * 4 + 2) = -14 quarter hours.
    EXPECT_EQ(held.timeOffset, -14);
    EXPECT_FALSE(held.panelLed);
    EXPECT_FALSE(held.trackingAuto);
    EXPECT_EQ(held.gyroInterface, 2);

    // Whatever the page showed before, a fresh read shows the terminal's.
    for (const char* name : {"dayCombo", "monthCombo", "signCombo", "hoursCombo", "minutesCombo", "ledCombo",
                             "trackingCombo", "gyroCombo"})
        choose(name, QString());
    year()->clear();
    reread();
    EXPECT_EQ(shown("dayCombo"), QStringLiteral("9"));
    EXPECT_EQ(shown("monthCombo"), QStringLiteral("OCT"));
    EXPECT_EQ(year()->text(), QStringLiteral("2042"));
    EXPECT_EQ(shown("signCombo"), QStringLiteral("-"));
    EXPECT_EQ(shown("hoursCombo"), QStringLiteral("3"));
    EXPECT_EQ(shown("minutesCombo"), QStringLiteral("30"));
    EXPECT_EQ(shown("ledCombo"), QStringLiteral("OFF"));
    EXPECT_EQ(shown("trackingCombo"), QStringLiteral("GYRO"));
    EXPECT_EQ(shown("gyroCombo"), QStringLiteral("NMEA(38.4K)"));
}

TEST_F(SetupPageTest, RefusedSettingShowsTheTerminalsValuesAgain)
{
    // An offset of 8 quarter hours shows as +2:00, which is the "2" expected in the hours list
    // after each refusal.
    sim.board().model().setup = BoardSetup{2020, 3, 3, 8, true, true, 0};
    open();
    const struct {
        int command;
        const char* button;
    } cases[] = {{16, "setDateButton"}, {17, "setTrackingButton"}};
    // Each round changes fields of both buttons but clicks only one. The read after the refusal
    // must bring back all of them, not just the half that was sent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        sim.board().refuseCommand(c.command);
        year()->setText(QStringLiteral("2222"));
        choose("hoursCombo", QStringLiteral("11"));
        choose("trackingCombo", QStringLiteral("GYRO"));
        choose("gyroCombo", QStringLiteral("LAN"));
        boxes.shown.clear();
        const qsizetype requestsBefore = boardCountOf("1,6");
        click(c.button);
        ASSERT_TRUE(waitUntil([&] { return boardCountOf("1,6") == requestsBefore + 1; }));
        ASSERT_TRUE(waitUntil([&] { return year()->text() == u"2020"; }));
        ASSERT_TRUE(postedBoxesShown());
        // Uses contains and not equality, because the tracking button also brings up the reboot
        // question.
        EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::IbSettingRefused)));
        EXPECT_EQ(shown("hoursCombo"), QStringLiteral("2"));
        EXPECT_EQ(shown("trackingCombo"), QStringLiteral("AUTO"));
        EXPECT_EQ(shown("gyroCombo"), QStringLiteral("SYNC/STEP"));
        EXPECT_FALSE(combo("gyroCombo")->isEnabled());
        // Lifts the refusal, so the next round tests its own command alone.
        sim.board().acceptCommand(c.command);
    }
    // The refused commands are not counted as settings, so the list stays empty although both were
    // sent.
    EXPECT_TRUE(sim.board().setCommands().isEmpty());
}

TEST_F(SetupPageTest, SmallTerminalRuleMovesLanToNmea48Once)
{
    sim.board().model().setup.trackingAuto = false;
    sim.board().model().setup.gyroInterface = 3;
    open();
    ASSERT_EQ(shown("gyroCombo"), QStringLiteral("LAN"));
    page->ApplySmallTerminal();
    EXPECT_EQ(shown("gyroCombo"), QStringLiteral("NMEA(4.8K)"));
    EXPECT_EQ(combo("gyroCombo")->count(), 3);
    // Applying the rule again must change nothing. If it simply removed the last entry each time,
    // this call would drop "NMEA(38.4K)".
    page->ApplySmallTerminal();
    EXPECT_EQ(combo("gyroCombo")->count(), 3);
    EXPECT_EQ(combo("gyroCombo")->findText(QStringLiteral("NMEA(38.4K)")), 2);

    // A page that missed the detection drops "LAN" at its refresh.
    app->cmStore().model = ModelMeraS1;
    CSetupPage late(*app, dlg->ibCtrl(), nullptr);
    // True because open() above has already brought in the record, which the new page shares
    // through the store.
    ASSERT_TRUE(late.Refresh());
    auto* lateGyro = late.findChild<QComboBox*>(QStringLiteral("gyroCombo"));
    EXPECT_EQ(lateGyro->count(), 3);
    EXPECT_EQ(lateGyro->findText(QStringLiteral("LAN")), -1);
}

// A MERA-S1 terminal: the model is detected when the terminal link comes up.
class SetupPageSmallTerminalTest : public SetupPageTest {
  protected:
    // The model names have to be set before the base SetUp, which starts the launcher and with it
    // the detection. Interface 1 is chosen because the small terminal's list still offers it.
    void SetUp() override
    {
        sim.commModule().setModel("MERA-S1");
        sim.board().model().modelName = "MERA-S1";
        sim.board().model().setup.trackingAuto = false;
        sim.board().model().setup.gyroInterface = 1;
        SetupPageTest::SetUp();
    }
};

TEST_F(SetupPageSmallTerminalTest, OffersNoLan)
{
    ASSERT_EQ(app->cmStore().model, ModelMeraS1);
    QComboBox* gyro = combo("gyroCombo");
    // Counted before the page is opened, so the detection and not the refresh must have removed
    // the entry.
    EXPECT_EQ(gyro->count(), 3) << "the detection itself drops LAN";
    open();
    EXPECT_EQ(gyro->count(), 3);
    EXPECT_EQ(gyro->findText(QStringLiteral("LAN")), -1);
    EXPECT_EQ(shown("gyroCombo"), QStringLiteral("NMEA(4.8K)"));

    choose("gyroCombo", QStringLiteral("NMEA(38.4K)"));
    const qsizetype from = boardCount();
    click("setTrackingButton");
    // Removing "LAN" must not shift the codes: NMEA(38.4K) is still sent as 3, the same as on the
    // larger terminal.
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"17,3"});
}

} // namespace
