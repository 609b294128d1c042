/*
 * Runs the AUTO DISCONNECT page in the real main window against SatSim, from reading the
 * terminal's record to sending a changed one. Opening the page requests the record with "1,10"
 * unless it is already held, and the page stays hidden until it arrives. SET checks the edits and
 * then either sends command 23 with seven values or shows a notice and sends nothing. The tests
 * compare three places: the edits on the page, the commands received by the board and the values
 * in the board's model. When the board refuses a setting, the page reads the record again and
 * drops what was typed.
 */
#include "pages/settings/AutoDiscPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/Notices.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using BoardAutoDisconnect = CSimBoardModel::AutoDisconnect;

// In the order of the first five values of BoardAutoDisconnect and of command 23. The tests pair
// edits and values by position, so the order must not change.
const char* const kPortEdits[] = {"handsetEdit", "tel1Edit", "tel2Edit", "isdnEdit", "streamEdit"};

// The AUTO DISCONNECT page in the real main window against SatSim, logged in
// with the right to the settings pages.
class AutoDiscPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
        page = static_cast<CAutoDiscPage*>(dlg->PageForButton(CLauncherDlg::IDC_AUTO_DISCONNECT));
    }
    void TearDown() override { app.reset(); }

    QLineEdit* edit(const char* name) const
    {
        auto* found = page->findChild<QLineEdit*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* standardMinutes() const { return edit("standardMinutesEdit"); }
    QComboBox* mode() const { return page->findChild<QComboBox*>(QStringLiteral("modeCombo")); }
    // Picks a mode as the operator would. Setting the index from code does not emit activated,
    // which Qt keeps for user actions, so it is emitted by hand. An unknown text fails the check
    // and leaves the mode as it was.
    void choose(const QString& text) const
    {
        const int index = mode()->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        mode()->setCurrentIndex(index);
        emit mode()->activated(index);
    }
    void clickSet() const { page->findChild<QPushButton*>(QStringLiteral("setButton"))->click(); }

    void open()
    {
        dlg->menuButton(CLauncherDlg::IDC_AUTO_DISCONNECT)->click();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }
    // Forgets the record and reads it again from the board; the page, being
    // the selected one, is refreshed on its arrival.
    void reread()
    {
        // Without this the wait below would end at once on the state left by the previous reading.
        app->ibStore().autoDisconnect.state = 0;
        dlg->ibCtrl().RequestAutoDisconnect();
        ASSERT_TRUE(waitUntil([&] { return app->ibStore().autoDisconnect.state == CIbStore::kCommitted; }));
    }

    QStringList portTexts() const
    {
        QStringList texts;
        for (const char* name : kPortEdits)
            texts << edit(name)->text();
        return texts;
    }

    CAutoDiscPage* page = nullptr;
};

TEST_F(AutoDiscPageTest, HiddenUntilTheRecordArrivesThenShowsTheTerminalsValues)
{
    EXPECT_FALSE(page->Refresh());
    for (const char* name : kPortEdits)
        EXPECT_EQ(edit(name)->maxLength(), 3) << name;
    EXPECT_EQ(standardMinutes()->maxLength(), 3);
    EXPECT_EQ(mode()->currentText(), QStringLiteral("OFF"));
    EXPECT_FALSE(standardMinutes()->isEnabled());

    // Five port times, then mode 3 and its 99 minutes. The modes count from 0 for OFF through
    // AnyTime, Send Idle and Recv Idle to 4 for Both Idle, so 3 shows as "Recv Idle".
    sim.board().model().autoDisconnect = BoardAutoDisconnect{12, 0, 240, 45, 7, 3, 99};
    dlg->menuButton(CLauncherDlg::IDC_AUTO_DISCONNECT)->click();
    EXPECT_FALSE(page->isVisible()); // not before the record is in
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    // The only request for this record so far, so the login does not read it; the first opening
    // does.
    EXPECT_EQ(boardCountOf("1,10"), 1);
    EXPECT_EQ(portTexts(), (QStringList{"12", "0", "240", "45", "7"}));
    EXPECT_EQ(mode()->currentText(), QStringLiteral("Recv Idle"));
    EXPECT_TRUE(standardMinutes()->isEnabled());
    EXPECT_EQ(standardMinutes()->text(), QStringLiteral("99"));

    // A terminal with the standard connection OFF: its minutes do not show.
    sim.board().model().autoDisconnect = BoardAutoDisconnect{1, 2, 3, 4, 5, 0, 30};
    reread();
    EXPECT_EQ(portTexts(), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(mode()->currentText(), QStringLiteral("OFF"));
    EXPECT_TRUE(standardMinutes()->text().isEmpty());
    EXPECT_FALSE(standardMinutes()->isEnabled());

    // The record held: opening again shows the page without asking.
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    EXPECT_FALSE(page->isVisible());
    const qsizetype from = boardCount();
    dlg->menuButton(CLauncherDlg::IDC_AUTO_DISCONNECT)->click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(boardGotSince(from).contains("1,10"));
}

TEST_F(AutoDiscPageTest, AStoredModeBeyondTheListShowsAsOff)
{
    open();
    // A reference into the store, so the check after Refresh sees what the page wrote back: the
    // mode 7, beyond the last valid 4, has become 0 in the record itself.
    CIbStore::AutoDisconnect& held = app->ibStore().autoDisconnect;
    held.standardMode = 7;
    held.standardMinutes = 20;
    ASSERT_TRUE(page->Refresh());
    EXPECT_EQ(held.standardMode, 0);
    EXPECT_EQ(mode()->currentText(), QStringLiteral("OFF"));
    EXPECT_TRUE(standardMinutes()->text().isEmpty());
    EXPECT_FALSE(standardMinutes()->isEnabled());
}

TEST_F(AutoDiscPageTest, SetSendsWhatThePageHoldsOrRefusesIt)
{
    open();
    // The wire text is 23, the five ports, the mode number and the minutes: 15, 30, 45, 60 and 90
    // with "Send Idle" and 10 give "23,15,30,45,60,90,2,10". A port accepts 0 to 240 in these
    // cases, and 241 is refused.
    const struct {
        const char* ports[5];
        const char* mode;
        const char* minutes; // typed after the mode was chosen
        const char* wire;    // nullptr: notice 1, nothing sent
        BoardAutoDisconnect held;
    } cases[] = {
        {{"240", "240", "240", "240", "240"},
         "Both Idle",
         "240",
         "23,240,240,240,240,240,4,240",
         {240, 240, 240, 240, 240, 4, 240}},
        {{"0", "0", "0", "0", "0"}, "AnyTime", "1", "23,0,0,0,0,0,1,1", {0, 0, 0, 0, 0, 1, 1}},
        {{"15", "30", "45", "60", "90"}, "Send Idle", "10", "23,15,30,45,60,90,2,10", {15, 30, 45, 60, 90, 2, 10}},
        // OFF sends 0 whatever the disabled edit holds.
        {{"1", "2", "3", "4", "5"}, "OFF", "77", "23,1,2,3,4,5,0,0", {1, 2, 3, 4, 5, 0, 0}},
        {{"241", "0", "0", "0", "0"}, "OFF", "", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ports[0]) + " " + c.ports[1] + " " + c.ports[2] + " " + c.ports[3] + " " +
                     c.ports[4] + " " + c.mode + " \"" + c.minutes + "\"");
        for (int i = 0; i < 5; ++i)
            edit(kPortEdits[i])->setText(QLatin1String(c.ports[i]));
        // The mode goes first because choosing OFF empties the minutes. Typed afterwards, the 77
        // of the OFF case is really in the edit when SET is clicked.
        choose(QLatin1String(c.mode));
        standardMinutes()->setText(QLatin1String(c.minutes));
        // A copy, because the model changes when the board accepts the command. A refused input is
        // compared with these values to show that nothing reached the terminal.
        const BoardAutoDisconnect before = sim.board().model().autoDisconnect;
        const qsizetype from = boardCount();
        const qsizetype boxesBefore = boxes.shown.size();
        clickSet();
        // Notices are posted and may appear after the click has returned, so they are awaited
        // before the list of boxes is read.
        ASSERT_TRUE(postedBoxesShown());
        const QList<QByteArray> sent = boardGotSince(from);
        const BoardAutoDisconnect& now = sim.board().model().autoDisconnect;
        const BoardAutoDisconnect& expected = c.wire ? c.held : before;
        EXPECT_EQ(now.handset, expected.handset);
        EXPECT_EQ(now.tel1, expected.tel1);
        EXPECT_EQ(now.tel2, expected.tel2);
        EXPECT_EQ(now.isdn, expected.isdn);
        EXPECT_EQ(now.stream, expected.stream);
        EXPECT_EQ(now.standardMode, expected.standardMode);
        EXPECT_EQ(now.standardMinutes, expected.standardMinutes);
        if (c.wire) {
            EXPECT_EQ(sent, QList<QByteArray>{c.wire});
            EXPECT_EQ(boxes.shown.size(), boxesBefore); // no question, no notice
        } else {
            EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').toStdString();
            // Only boxes added by this case count; the earlier ones stay in the list.
            EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{Notices::FormatNotice(Notice::IllegalInput)});
        }
    }
}

TEST_F(AutoDiscPageTest, ChoosingAModeOpensTheMinutesAndOffEmptiesThem)
{
    // Starts with the standard connection OFF, so the minutes are closed when the page opens.
    sim.board().model().autoDisconnect = BoardAutoDisconnect{30, 30, 30, 0, 60, 0, 0};
    open();
    ASSERT_FALSE(standardMinutes()->isEnabled());

    choose(QStringLiteral("AnyTime"));
    EXPECT_TRUE(standardMinutes()->isEnabled());
    standardMinutes()->setText(QStringLiteral("45"));
    // Changing from one mode to another keeps the minutes typed; only OFF empties them.
    choose(QStringLiteral("Both Idle"));
    EXPECT_TRUE(standardMinutes()->isEnabled());
    EXPECT_EQ(standardMinutes()->text(), QStringLiteral("45"));
    EXPECT_EQ(standardMinutes()->selectedText(), QStringLiteral("45")); // ready to be typed over

    choose(QStringLiteral("OFF"));
    EXPECT_FALSE(standardMinutes()->isEnabled());
    EXPECT_TRUE(standardMinutes()->text().isEmpty());

    // Back to a mode: the edit opens empty, and SET wants minutes in it.
    choose(QStringLiteral("Send Idle"));
    EXPECT_TRUE(standardMinutes()->isEnabled());
    EXPECT_TRUE(standardMinutes()->text().isEmpty());
    // Empty minutes are accepted with OFF only. With a mode chosen, SET gives the notice for
    // illegal input and the board receives nothing.
    const qsizetype from = boardCount();
    clickSet();
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boardGotSince(from).isEmpty());
    EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::IllegalInput)));
}

TEST_F(AutoDiscPageTest, RefusedSettingShowsTheTerminalsValuesAgain)
{
    sim.board().model().autoDisconnect = BoardAutoDisconnect{10, 20, 30, 40, 50, 1, 60};
    open();
    // The board will answer command 23 with a refusal, while its model keeps the values set above.
    sim.board().refuseCommand(23);
    edit("handsetEdit")->setText(QStringLiteral("99"));
    choose(QStringLiteral("OFF"));
    // Opening the page has already asked once, so the repeated request is counted from here.
    const qsizetype requestsBefore = boardCountOf("1,10");
    clickSet();
    ASSERT_TRUE(waitUntil([&] { return boardCountOf("1,10") == requestsBefore + 1; }));
    // The board counts the request before its answer has reached the page, so the text needs a
    // wait of its own. The typed 99 gives way to the terminal's 10.
    ASSERT_TRUE(waitUntil([&] { return edit("handsetEdit")->text() == u"10"; }));
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::IbSettingRefused)));
    EXPECT_EQ(mode()->currentText(), QStringLiteral("AnyTime"));
    EXPECT_EQ(standardMinutes()->text(), QStringLiteral("60"));
    // The refused command is not among the settings the board has taken.
    EXPECT_TRUE(sim.board().setCommands().isEmpty());
}

} // namespace
