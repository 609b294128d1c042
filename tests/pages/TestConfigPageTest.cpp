/*
 * Drives two service pages through their own widgets in a running launcher and checks three views
 * of a step against one another: the texts on the page, the command text that reached the
 * simulated board, and the board's model. In one direction a test writes the model, has the record
 * read and looks at the widgets; in the other it fills in the widgets, presses a button and looks
 * at the traffic and the model. A test has to log in and open the page before it works on the
 * widgets. The model and the launcher's store are separate copies, so a change in the model
 * reaches the page through a new read.
 */
#include "pages/settings/TestConfigPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/MessageBoxStyles.h"
#include "core/Notices.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "pages/settings/RomClearPage.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using BoardTestConfig = CSimBoardModel::TestConfig;

// The TEST CONFIG page (and ROM CLEAR below) in the real main window against
// SatSim.
class TestConfigPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    // Leaves the login to the tests, since the first one needs another user before the maintenance
    // one. A failed ASSERT in SetUp keeps the test body from running, so no test starts without a
    // ready terminal.
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
    }
    // Destroys the launcher while the rest of the fixture still exists. Left to the destructors,
    // the order would hang on how the base class declares its members.
    void TearDown() override { app.reset(); }

    // Puts the texts into the login page and calls Login() directly. It returns after the alarm
    // pack is committed; otherwise the login's own reads would fall into the first exact
    // comparison of a test.
    void logIn(const char* name, const char* code)
    {
        dlg->loginPage()->userNameEdit()->setText(QLatin1String(name));
        dlg->loginPage()->passwordEdit()->setText(QLatin1String(code));
        dlg->Login();
        ASSERT_TRUE(dlg->IsLoggedIn());
        // The reads a login starts (unit versions, then the alarm pack) are
        // over, so that only what a page sends reaches the board from here.
        ASSERT_TRUE(waitUntil([&] { return app->ibStore().alarmPackState == CIbStore::kCommitted; }));
        // The returned list is dropped. Tests take a boardCount() of their own as the starting
        // mark for what they compare.
        boardGotSince(boardCount());
    }
    // For this login the menu offers both service pages, which it hides from CAPTAIN; the tests
    // that open them start with it.
    void logInForMaintenance() { logIn("KRO", "3517"); }

    CPage* pageFor(int buttonId) const { return dlg->PageForButton(buttonId); }
    // Finds the list by its Qt object name below the page. A wrong name fails the test with that
    // name in the message, and the caller then gets null.
    QComboBox* combo(int buttonId, const char* name) const
    {
        auto* found = pageFor(buttonId)->findChild<QComboBox*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) const
    {
        auto* found = pageFor(CLauncherDlg::IDC_TEST_CONFIG)->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString shown(const char* name) const { return combo(CLauncherDlg::IDC_TEST_CONFIG, name)->currentText(); }
    // Picks an entry by its visible text, so that the tests do not depend on list positions. A
    // text the list lacks stops here: findText() gives -1, and setCurrentIndex(-1) would leave
    // nothing selected.
    void choose(int buttonId, const char* name, const QString& text) const
    {
        QComboBox* box = combo(buttonId, name);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << name << " " << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand for a slot that listens to it.
        emit box->activated(index);
    }
    void choose(const char* name, const QString& text) const { choose(CLauncherDlg::IDC_TEST_CONFIG, name, text); }
    // click() runs directly connected slots before it returns and does nothing on a disabled
    // button, so a disabled SET shows up in expectSet() as a command that did not arrive.
    void click(int buttonId, const char* name) const
    {
        auto* button = pageFor(buttonId)->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Needs a login that offers the button. The wait is there because TEST CONFIG stays hidden
    // until its record has come from the board.
    void open(int buttonId)
    {
        dlg->menuButton(buttonId)->click();
        ASSERT_TRUE(waitUntil([&] { return pageFor(buttonId)->isVisible(); }));
    }
    // Forgets the record and reads it again from the board; the page, being
    // the selected one, is refreshed on its arrival.
    void reread()
    {
        // Without this the store would still say kCommitted from the previous read, and the wait
        // below would end before the new answer came.
        app->ibStore().testConfig.state = 0;
        dlg->ibCtrl().RequestTestConfig();
        ASSERT_TRUE(waitUntil([&] { return app->ibStore().testConfig.state == CIbStore::kCommitted; }));
    }

    // A reference into the simulator, not a copy: writing through it sets what the terminal
    // answers to the next read, and reading through it shows what a SET has stored there.
    BoardTestConfig& board() { return sim.board().model().testConfig; }

    // Clicks a SET and checks that exactly `wire` reached the board, or, for
    // nullptr, that nothing did and notice 1 came up.
    void expectSet(const char* button, const char* wire)
    {
        // Both marks are taken before the click, so commands and boxes from earlier steps of the
        // same test are left out of the comparison.
        const qsizetype from = boardCount();
        const qsizetype boxesBefore = boxes.shown.size();
        click(CLauncherDlg::IDC_TEST_CONFIG, button);
        // Has to come before boxes.shown is compared, or a notice still waiting in the queue would
        // be missed.
        ASSERT_TRUE(postedBoxesShown());
        const QList<QByteArray> sent = boardGotSince(from);
        if (wire) {
            // Equality with a list of one also rules out a second command, such as a read of the
            // record straight after the SET.
            EXPECT_EQ(sent, QList<QByteArray>{wire});
            EXPECT_EQ(boxes.shown.size(), boxesBefore); // no question, no notice
        } else {
            EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
            EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{Notices::FormatNotice(Notice::IllegalInput)});
        }
    }
};

// Uses two logins in one launcher, so it also shows that the menu is set up anew at the second
// login and does not keep the first user's buttons.
TEST_F(TestConfigPageTest, OfferedToMaintenanceLoginsOnly)
{
    logIn("CAPTAIN", "1234");
    // isHidden() tells whether the button itself was hidden; isVisible() would also be false if
    // merely a parent widget were not on screen.
    EXPECT_TRUE(dlg->menuButton(CLauncherDlg::IDC_TEST_CONFIG)->isHidden());
    EXPECT_TRUE(dlg->menuButton(CLauncherDlg::IDC_ROM_CLEAR)->isHidden());
    // The counter-check: an ordinary button stays, so the two above are hidden for this user and
    // not together with the whole menu.
    EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_AUTO_DISCONNECT)->isHidden());
    dlg->Logout();
    ASSERT_FALSE(dlg->IsLoggedIn());

    logInForMaintenance();
    EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_TEST_CONFIG)->isHidden());
    EXPECT_FALSE(dlg->menuButton(CLauncherDlg::IDC_ROM_CLEAR)->isHidden());
}

// Reads the record twice with opposite flags, hemispheres and end-of-list values, so a widget that
// ignores the record cannot match both times. It ends by leaving the page and coming back.
TEST_F(TestConfigPageTest, HiddenUntilTheRecordArrivesThenShowsTheTerminalsValues)
{
    logInForMaintenance();
    CPage* page = pageFor(CLauncherDlg::IDC_TEST_CONFIG);
    // The login has not read this record, so Refresh() has nothing to show and says so with false.
    EXPECT_FALSE(page->Refresh());

    BoardTestConfig& t = board();
    t.hpaOutput = false;
    t.function = true;
    t.stepTrack = false;
    t.servoSwitch = false;
    t.rateSense = true;
    t.aduMode = 1;
    t.heading = 123;
    t.azimuth = 234;
    t.elevation = 45;
    t.time = {2031, 6, 15, 13, 45, 30};
    // Positions are held in arc seconds, with south and west negative: 35 degrees 30 minutes 15
    // seconds south is -(126000 + 1800 + 15) = -127815. The page has to split that into the letter
    // S and 35, 30, 15.
    t.latitude = -(35 * 3600 + 30 * 60 + 15);
    t.longitude = -(139 * 3600 + 38 * 60 + 5);
    dlg->menuButton(CLauncherDlg::IDC_TEST_CONFIG)->click();
    EXPECT_FALSE(page->isVisible()); // not before the record is in
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    // One read in total for the Refresh() call and the click together.
    EXPECT_EQ(boardCountOf("1,12"), 1);

    EXPECT_EQ(shown("hpaCombo"), u"OFF");
    EXPECT_EQ(shown("dayCombo"), u"15");
    EXPECT_EQ(shown("monthCombo"), u"JUN");
    EXPECT_EQ(edit("yearEdit")->text(), u"2031");
    EXPECT_EQ(shown("hourCombo"), u"13");
    EXPECT_EQ(shown("minuteCombo"), u"45");
    EXPECT_EQ(shown("secondCombo"), u"30");
    EXPECT_EQ(shown("latitudeHemisphereCombo"), u"S");
    EXPECT_EQ(edit("latitudeDegreesEdit")->text(), u"35");
    EXPECT_EQ(edit("latitudeMinutesEdit")->text(), u"30");
    EXPECT_EQ(edit("latitudeSecondsEdit")->text(), u"15");
    EXPECT_EQ(shown("longitudeHemisphereCombo"), u"W");
    EXPECT_EQ(edit("longitudeDegreesEdit")->text(), u"139");
    EXPECT_EQ(edit("longitudeMinutesEdit")->text(), u"38");
    EXPECT_EQ(edit("longitudeSecondsEdit")->text(), u"5");
    EXPECT_EQ(shown("functionCombo"), u"ON");
    EXPECT_EQ(shown("aduModeCombo"), u"GYRO");
    EXPECT_EQ(shown("stepTrackCombo"), u"OFF");
    EXPECT_EQ(edit("headingEdit")->text(), u"123");
    EXPECT_EQ(edit("azimuthEdit")->text(), u"234");
    EXPECT_EQ(edit("elevationEdit")->text(), u"45");
    EXPECT_EQ(shown("servoSwitchCombo"), u"OFF");
    EXPECT_EQ(shown("rateSenseCombo"), u"ON");

    // North and east, the flags the other way, the last list entries.
    t.hpaOutput = true;
    t.function = false;
    t.stepTrack = true;
    t.servoSwitch = true;
    t.rateSense = false;
    t.aduMode = 2;
    t.time = {2255, 12, 31, 23, 59, 59};
    t.latitude = 90 * 3600;
    t.longitude = 180 * 3600;
    // The changes above reached the simulator alone; the launcher still holds the first record
    // until it is read again.
    reread();
    EXPECT_EQ(shown("hpaCombo"), u"ON");
    EXPECT_EQ(shown("dayCombo"), u"31");
    EXPECT_EQ(shown("monthCombo"), u"DEC");
    EXPECT_EQ(edit("yearEdit")->text(), u"2255");
    EXPECT_EQ(shown("hourCombo"), u"23");
    EXPECT_EQ(shown("minuteCombo"), u"59");
    EXPECT_EQ(shown("secondCombo"), u"59");
    EXPECT_EQ(shown("latitudeHemisphereCombo"), u"N");
    EXPECT_EQ(edit("latitudeDegreesEdit")->text(), u"90");
    EXPECT_EQ(shown("longitudeHemisphereCombo"), u"E");
    EXPECT_EQ(edit("longitudeDegreesEdit")->text(), u"180");
    EXPECT_EQ(edit("longitudeSecondsEdit")->text(), u"0");
    EXPECT_EQ(shown("functionCombo"), u"OFF");
    EXPECT_EQ(shown("aduModeCombo"), u"Test");
    EXPECT_EQ(shown("stepTrackCombo"), u"ON");
    EXPECT_EQ(shown("servoSwitchCombo"), u"ON");
    EXPECT_EQ(shown("rateSenseCombo"), u"OFF");

    // The record held: opening again shows the page without asking.
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    EXPECT_FALSE(page->isVisible());
    const qsizetype from = boardCount();
    dlg->menuButton(CLauncherDlg::IDC_TEST_CONFIG)->click();
    // No waitUntil() here on purpose: with the record held, the page has to be up as soon as the
    // click returns.
    EXPECT_TRUE(page->isVisible());
    // Just the read of this record is ruled out, as the page opened in between may have sent
    // something of its own.
    EXPECT_FALSE(boardGotSince(from).contains("1,12"));
}

// Presses the SETs that carry a single choice and compares both the command text and the field the
// board stored.
TEST_F(TestConfigPageTest, OnOffAndModeSetsSendTheChoice)
{
    logInForMaintenance();
    open(CLauncherDlg::IDC_TEST_CONFIG);
    // A row ties a list and its SET button to the command number and to the model field it must
    // change. The number begins the wire text: OFF on hpaCombo goes out as "30,0", ON as "30,1".
    const struct {
        const char* list;
        const char* button;
        int command;
        bool BoardTestConfig::*held;
    } rows[] = {
        {"hpaCombo", "setHpaButton", 30, &BoardTestConfig::hpaOutput},
        {"stepTrackCombo", "setStepTrackButton", 33, &BoardTestConfig::stepTrack},
        {"servoSwitchCombo", "setServoSwitchButton", 37, &BoardTestConfig::servoSwitch},
        {"rateSenseCombo", "setRateSenseButton", 38, &BoardTestConfig::rateSense},
    };
    for (const auto& row : rows) {
        for (const bool on : {false, true}) {
            SCOPED_TRACE(std::string(row.list) + (on ? " ON" : " OFF"));
            // The board starts from the opposite value, so the check after the SET cannot pass on
            // what was there before.
            board().*row.held = !on;
            choose(row.list, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
            expectSet(row.button, QByteArray::number(row.command).append(on ? ",1" : ",0").constData());
            EXPECT_EQ(board().*row.held, on);
        }
    }

    const char* const modes[] = {"GYRO", "Test", "DEFAULT"};
    // The board counts the modes from DEFAULT = 0, while this array starts with GYRO. (i + 1) % 3
    // turns positions 0, 1, 2 into modes 1, 2, 0.
    for (int i = 0; i < 3; ++i) {
        const int mode = (i + 1) % 3;
        SCOPED_TRACE(modes[i]);
        choose("aduModeCombo", QLatin1String(modes[i]));
        expectSet("setAduModeButton", QByteArray("32,").append(QByteArray::number(mode)).constData());
        EXPECT_EQ(board().aduMode, mode);
    }
}

// Tries the largest accepted number of each angle and the one just above it: 359 and 360 for
// heading and azimuth, 90 and 91 for elevation.
TEST_F(TestConfigPageTest, AngleSetsSendTheNumberOrRefuseIt)
{
    logInForMaintenance();
    open(CLauncherDlg::IDC_TEST_CONFIG);
    // The order of the rows matters. A refused row expects the value the row before it left on the
    // board: heading 360 is refused, so 359 from the first row must still be there.
    const struct {
        const char* edit;
        const char* button;
        const char* text;
        const char* wire; // nullptr: notice 1, nothing sent
        int BoardTestConfig::*held;
        int expected; // the board's value afterwards
    } cases[] = {
        {"headingEdit", "setHeadingButton", "359", "34,359", &BoardTestConfig::heading, 359},
        {"headingEdit", "setHeadingButton", "360", nullptr, &BoardTestConfig::heading, 359},
        {"azimuthEdit", "setAzimuthButton", "359", "35,359", &BoardTestConfig::azimuth, 359},
        {"azimuthEdit", "setAzimuthButton", "360", nullptr, &BoardTestConfig::azimuth, 359},
        {"azimuthEdit", "setAzimuthButton", "0", "35,0", &BoardTestConfig::azimuth, 0},
        {"elevationEdit", "setElevationButton", "90", "36,90", &BoardTestConfig::elevation, 90},
        {"elevationEdit", "setElevationButton", "91", nullptr, &BoardTestConfig::elevation, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " \"" + c.text + "\"");
        edit(c.edit)->setText(QLatin1String(c.text));
        expectSet(c.button, c.wire);
        EXPECT_EQ(board().*c.held, c.expected);
    }
}

// One button sends function, date, time and position as a single command, so one bad field must
// hold back the whole group.
TEST_F(TestConfigPageTest, DateTimePositionSetSendsTheGroupAndTheTerminalKeepsIt)
{
    logInForMaintenance();
    open(CLauncherDlg::IDC_TEST_CONFIG);
    // The wire order is function, year, month, day, hour, minute, second, latitude, longitude, so
    // 15 JUN 2031 goes as 2031,6,15 although a row here names the day first. The position goes in
    // signed arc seconds: 139 degrees 38 minutes 5 seconds west is -(500400 + 2280 + 5) = -502685.
    // Empty position fields count as 0. The last row is one arc second beyond the pole, 324001
    // against the accepted 324000.
    const struct {
        const char* function;
        const char* year;
        const char* day;
        const char* month;
        const char* time[3];
        const char* latitude[4]; // hemisphere, degrees, minutes, seconds
        const char* longitude[4];
        const char* wire; // nullptr: notice 1, nothing sent
    } cases[] = {
        {"ON",
         "2031",
         "15",
         "JUN",
         {"13", "45", "30"},
         {"S", "35", "30", "15"},
         {"W", "139", "38", "5"},
         "31,1,2031,6,15,13,45,30,-127815,-502685"},
        {"OFF",
         "2000",
         "1",
         "JAN",
         {"0", "0", "0"},
         {"N", "90", "0", "0"},
         {"E", "180", "0", "0"},
         "31,0,2000,1,1,0,0,0,324000,648000"},
        {"ON",
         "2255",
         "31",
         "DEC",
         {"23", "59", "59"},
         {"S", "", "", ""},
         {"W", "", "", ""},
         "31,1,2255,12,31,23,59,59,0,0"},
        {"ON", "2024", "1", "JAN", {"0", "0", "0"}, {"N", "90", "0", "1"}, {"E", "0", "0", "0"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + c.latitude[0] + c.latitude[1] + " " + c.latitude[2] + " " +
                     c.latitude[3] + " " + c.longitude[0] + c.longitude[1] + " " + c.longitude[2] + " " +
                     c.longitude[3]);
        choose("functionCombo", QLatin1String(c.function));
        edit("yearEdit")->setText(QLatin1String(c.year));
        choose("dayCombo", QLatin1String(c.day));
        choose("monthCombo", QLatin1String(c.month));
        choose("hourCombo", QLatin1String(c.time[0]));
        choose("minuteCombo", QLatin1String(c.time[1]));
        choose("secondCombo", QLatin1String(c.time[2]));
        choose("latitudeHemisphereCombo", QLatin1String(c.latitude[0]));
        edit("latitudeDegreesEdit")->setText(QLatin1String(c.latitude[1]));
        edit("latitudeMinutesEdit")->setText(QLatin1String(c.latitude[2]));
        edit("latitudeSecondsEdit")->setText(QLatin1String(c.latitude[3]));
        choose("longitudeHemisphereCombo", QLatin1String(c.longitude[0]));
        edit("longitudeDegreesEdit")->setText(QLatin1String(c.longitude[1]));
        edit("longitudeMinutesEdit")->setText(QLatin1String(c.longitude[2]));
        edit("longitudeSecondsEdit")->setText(QLatin1String(c.longitude[3]));
        // Has to be a copy: board() returns a reference, and comparing through that after the
        // click would compare the model with itself.
        const BoardTestConfig before = board();
        expectSet("setDateTimePositionButton", c.wire);
        if (!c.wire) {
            EXPECT_EQ(board().time, before.time);
            EXPECT_EQ(board().latitude, before.latitude);
            EXPECT_EQ(board().longitude, before.longitude);
        }
    }

    // The first case again: the terminal keeps it and the page shows it back.
    const CSimBoardModel::DateTime time{2031, 6, 15, 13, 45, 30};
    // The last table row was refused and the board still holds the row before it, so the fields
    // are filled in once more to get the first case there.
    choose("functionCombo", QStringLiteral("ON"));
    edit("yearEdit")->setText(QStringLiteral("2031"));
    choose("dayCombo", QStringLiteral("15"));
    choose("monthCombo", QStringLiteral("JUN"));
    choose("hourCombo", QStringLiteral("13"));
    choose("minuteCombo", QStringLiteral("45"));
    choose("secondCombo", QStringLiteral("30"));
    choose("latitudeHemisphereCombo", QStringLiteral("S"));
    edit("latitudeDegreesEdit")->setText(QStringLiteral("35"));
    edit("latitudeMinutesEdit")->setText(QStringLiteral("30"));
    edit("latitudeSecondsEdit")->setText(QStringLiteral("15"));
    choose("longitudeHemisphereCombo", QStringLiteral("W"));
    edit("longitudeDegreesEdit")->setText(QStringLiteral("139"));
    edit("longitudeMinutesEdit")->setText(QStringLiteral("38"));
    edit("longitudeSecondsEdit")->setText(QStringLiteral("5"));
    expectSet("setDateTimePositionButton", "31,1,2031,6,15,13,45,30,-127815,-502685");
    EXPECT_TRUE(board().function);
    EXPECT_EQ(board().time, time);
    EXPECT_EQ(board().latitude, -127815);
    EXPECT_EQ(board().longitude, -502685);

    // Scramble the page, then read the terminal's values back into it.
    choose("latitudeHemisphereCombo", QStringLiteral("N"));
    choose("longitudeHemisphereCombo", QStringLiteral("E"));
    edit("latitudeDegreesEdit")->clear();
    edit("longitudeSecondsEdit")->clear();
    edit("yearEdit")->clear();
    reread();
    EXPECT_EQ(edit("yearEdit")->text(), u"2031");
    EXPECT_EQ(shown("latitudeHemisphereCombo"), u"S");
    EXPECT_EQ(edit("latitudeDegreesEdit")->text(), u"35");
    EXPECT_EQ(edit("latitudeMinutesEdit")->text(), u"30");
    EXPECT_EQ(edit("latitudeSecondsEdit")->text(), u"15");
    EXPECT_EQ(shown("longitudeHemisphereCombo"), u"W");
    EXPECT_EQ(edit("longitudeDegreesEdit")->text(), u"139");
    EXPECT_EQ(edit("longitudeMinutesEdit")->text(), u"38");
    EXPECT_EQ(edit("longitudeSecondsEdit")->text(), u"5");
}

// ROM CLEAR, another service page, in the same setting.
class RomClearPageTest : public TestConfigPageTest {};

// Goes from the harmless to the drastic on one model: cancelled, alarm pack, everything. Each
// stage relies on what the one before it left untouched.
TEST_F(RomClearPageTest, AsksThenClearsTheChosenPart)
{
    logInForMaintenance();
    open(CLauncherDlg::IDC_ROM_CLEAR);
    EXPECT_EQ(combo(CLauncherDlg::IDC_ROM_CLEAR, "clearTargetCombo")->currentText(), u"ALARM PACK");

    // A freshly built model supplies the factory values, so the test does not repeat them as
    // numbers.
    const CSimBoardModel factory;
    CSimBoardModel& model = sim.board().model();
    // Away from the factory values, so that clearing shows.
    const quint32 terminalAddress = 0x0A010203; // 10.1.2.3, only a value kept
    model.port.terminalAddress = terminalAddress;
    model.testConfig.latitude = 12345;
    model.autoDisconnect.handset = 99;
    // If a factory value happened to equal the one planted here, the comparisons after the
    // clearing would prove nothing; these asserts stop the test in that case.
    ASSERT_NE(factory.testConfig.latitude, 12345);
    ASSERT_NE(factory.autoDisconnect.handset, 99);
    ASSERT_NE(terminalAddress, factory.port.terminalAddress);
    ASSERT_FALSE(model.loggedAlarms.isEmpty());
    ASSERT_TRUE(model.currentAlarm.has_value());

    // Chooses a part, presses the button with the given answer waiting for the question, and
    // returns what the board received. It expects the question to be the one box that has come up
    // by the time the click returns.
    const auto clear = [&](const char* choice, int answer) {
        choose(CLauncherDlg::IDC_ROM_CLEAR, "clearTargetCombo", QLatin1String(choice));
        boxes.answers = {answer};
        const qsizetype boxesBefore = boxes.shown.size();
        const qsizetype from = boardCount();
        click(CLauncherDlg::IDC_ROM_CLEAR, "clearButton");
        EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{QStringLiteral("Sure ?")});
        // The -1 stands in for an empty list, so a missing box fails the comparison instead of
        // calling back() on nothing.
        EXPECT_EQ(boxes.styles.empty() ? -1 : boxes.styles.back(), MB_OKCANCEL | MB_ICONQUESTION);
        return boardGotSince(from);
    };

    // Cancel sends nothing, whatever is chosen.
    EXPECT_TRUE(clear("ALARM PACK", IDCANCEL).isEmpty());
    EXPECT_TRUE(clear("ALL", IDCANCEL).isEmpty());
    EXPECT_FALSE(model.loggedAlarms.isEmpty());

    // The alarm pack only.
    EXPECT_EQ(clear("ALARM PACK", IDOK), QList<QByteArray>{"39"});
    EXPECT_TRUE(model.loggedAlarms.isEmpty());
    EXPECT_FALSE(model.currentAlarm.has_value());
    EXPECT_EQ(model.testConfig.latitude, 12345);
    EXPECT_EQ(model.autoDisconnect.handset, 99);

    // Everything back to the factory values but the terminal's LAN address.
    // The launcher holds the test config as it was.
    open(CLauncherDlg::IDC_TEST_CONFIG);
    open(CLauncherDlg::IDC_ROM_CLEAR);
    // The check for state 0 after the restart means something only if the record was held before
    // it.
    ASSERT_EQ(app->ibStore().testConfig.state, CIbStore::kCommitted);
    // The alarm pack was emptied in the previous stage; a blank entry gives the second clearing
    // something to remove.
    model.loggedAlarms.append(CSimBoardModel::AlarmEntry{});
    EXPECT_EQ(clear("ALL", IDOK), QList<QByteArray>{"40"});
    EXPECT_TRUE(model.loggedAlarms.isEmpty());
    EXPECT_EQ(model.testConfig.latitude, factory.testConfig.latitude);
    EXPECT_EQ(model.autoDisconnect.handset, factory.autoDisconnect.handset);
    EXPECT_EQ(model.port.terminalAddress, terminalAddress);

    // The wiped terminal restarts: the launcher forgets what it held and the
    // page reads the factory values.
    ASSERT_TRUE(postedBoxesShown());
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.last().startsWith(QStringLiteral("BDE will automatically reboot.")))
        << boxes.shown.last().toStdString();
    EXPECT_EQ(app->ibStore().testConfig.state, 0);
    const qsizetype reads = boardCountOf("1,12");
    open(CLauncherDlg::IDC_TEST_CONFIG);
    // One more read than before shows that the page asked the terminal again instead of showing
    // the record from before the clearing.
    EXPECT_EQ(boardCountOf("1,12"), reads + 1);
    // Integer division turns arc seconds into whole degrees. The planted 12345 would show as 3, so
    // a stale record would be noticed wherever the factory latitude has other degrees.
    EXPECT_EQ(edit("latitudeDegreesEdit")->text(), QString::number(factory.testConfig.latitude / 3600));
}

} // namespace
