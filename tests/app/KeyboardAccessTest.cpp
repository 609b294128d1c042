/*
 * Checks that the main window can be worked through accessibility actions, shortcuts, Tab, arrow
 * keys, Space and Enter. SetUp() logs in and activates the window; a test then opens a page, waits
 * for onlyPageShown() and often walks the page with walkByTab(). What a key achieved is read from
 * outside the window: commands SatSim received, message boxes or file dialogs recorded. Those
 * counts run on from the start of the test, so they are taken before a key press and compared
 * afterwards. The helpers go on from wherever the keyboard focus is, so one step's final focus is
 * the next step's start.
 */
#include "app/LauncherDlg.h"
#include "app/Page.h"
#include "app/PageKeyboard.h"
#include "support/LauncherUnderTest.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <map>

namespace {
// What a screen reader says a field is: its own name, or the label that names
// it. A frame's title alone does not count, and a drop-down says its value
// whatever its name: only a label names it.
QString spokenLabelOf(QWidget* widget)
{
    if (!widget->accessibleName().isEmpty() && !qobject_cast<QComboBox*>(widget))
        return widget->accessibleName();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    for (const auto& relation : iface->relations(QAccessible::Label)) {
        // Qt reports an enclosing titled group box under the same relation, so the cast lets
        // through real QLabel objects only.
        if (qobject_cast<QLabel*>(relation.first->object()))
            return relation.first->text(QAccessible::Name);
    }
    // Empty means that nothing names the field, which walkByTab() counts as a failure.
    return QString();
}

// The control that has the keyboard: a drop-down rather than its edit.
QWidget* focusedControl()
{
    // In an editable drop-down or a spin box the inner line edit holds the focus. Returning its
    // parent makes the whole control one Tab stop, which the comparisons in walkByTab() and
    // tabTo() depend on. The result is null when nothing has the focus, so callers that may meet
    // that case fall back to the main window.
    QWidget* focus = QApplication::focusWidget();
    if (focus &&
        (qobject_cast<QComboBox*>(focus->parentWidget()) || qobject_cast<QAbstractSpinBox*>(focus->parentWidget())))
        return focus->parentWidget();
    return focus;
}

// The main window, logged in with the maintenance account that sees every
// menu button.
class KeyboardAccessTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("KROL", "WUDE"));
        // QApplication::focusWidget() gives nothing while the window is inactive, so
        // focusedControl() and the key presses that use it need the window active first.
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    }
    void TearDown() override { app.reset(); }

    // The menu buttons on screen, top to bottom.
    QList<QRadioButton*> visibleMenu() const
    {
        QList<QRadioButton*> buttons;
        // Goes through the whole range of ids between the two ends; an id without a button gives
        // null and is skipped.
        for (int id = CLauncherDlg::IDC_MES_CONT; id <= CLauncherDlg::IDC_NETWORK; ++id)
            if (QRadioButton* button = dlg->menuButton(id); button && !button->isHidden())
                buttons << button;
        // Ids need not follow the layout, so the order on screen comes from the y position.
        std::sort(buttons.begin(), buttons.end(),
                  [](const QRadioButton* a, const QRadioButton* b) { return a->y() < b->y(); });
        return buttons;
    }
    static int idOf(const QRadioButton* button) { return button->property("controlId").toInt(); }
    QList<CPage*> pagesShown() const
    {
        QList<CPage*> shown;
        // Direct children only, so a page nested inside another page does not count as a second
        // page shown.
        for (CPage* page : dlg->findChildren<CPage*>(Qt::FindDirectChildrenOnly))
            if (page->isVisible())
                shown << page;
        return shown;
    }
    // Comparing whole lists demands exactly one visible page and the right one: no page, or the
    // old page still showing beside the new one, gives false.
    bool onlyPageShown(int buttonId) const { return pagesShown() == QList<CPage*>{dlg->PageForButton(buttonId)}; }
    // Tab walks into the page, then through every control it shows, each
    // once, in reading order, and on out of it; every field it meets has a
    // name. The controls walked.
    QList<QWidget*> walkByTab(CPage* page)
    {
        // From outside the page, so that the walk starts at its first control.
        for (int i = 0; i < 200 && page->isAncestorOf(focusedControl()); ++i)
            QTest::keyClick(focusedControl(), Qt::Key_Tab);
        // Both searches have a limit, so a window where Tab does not get into the page ends in the
        // failed expectation below and not in an endless loop.
        for (int i = 0; i < 40 && !page->isAncestorOf(focusedControl()); ++i)
            QTest::keyClick(focusedControl(), Qt::Key_Tab);
        EXPECT_TRUE(page->isAncestorOf(focusedControl()));
        QList<QWidget*> walked;
        // Ends when the focus leaves the page or comes back to a control already walked. The
        // second condition stops the walk on a page that keeps Tab to itself.
        while (page->isAncestorOf(focusedControl()) && !walked.contains(focusedControl())) {
            walked << focusedControl();
            QTest::keyClick(focusedControl(), Qt::Key_Tab);
        }
        QList<QWidget*> stops;
        // Collects what Tab ought to reach: visible, enabled controls that accept Tab focus. Line
        // edits inside drop-downs and spin boxes are left out, because focusedControl() reports
        // their parents.
        for (QWidget* w : page->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() &&
                !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                stops << w;
        // Sorting the names makes the comparison one of contents, since the order is checked
        // separately below. A control missing from either list shows up by name in the failure.
        const auto byName = [](const QList<QWidget*>& list) {
            QStringList names;
            for (QWidget* w : list)
                names << w->objectName();
            names.sort();
            return names.join(QLatin1Char(' ')).toStdString();
        };
        EXPECT_EQ(byName(walked), byName(stops));
        for (qsizetype i = 0; i < walked.size(); ++i) {
            QWidget* w = walked[i];
            if (PageKeyboard::NeedsName(w)) {
                EXPECT_FALSE(spokenLabelOf(w).isEmpty()) << w->objectName().toStdString();
            }
            if (i == 0)
                continue;
            // Onward: a later row, or further right (the next control in the
            // row, or the next frame beside).
            const QRect from(walked[i - 1]->mapTo(page, QPoint()), walked[i - 1]->size());
            // Both rectangles are in page coordinates, so controls in different frames can be
            // compared.
            const QRect to(w->mapTo(page, QPoint()), w->size());
            // A control 20 pixels high with its top at 100 has its centre at 109. A next control
            // whose top is 110 counts as a later row; one whose top is 102 is in the same row and
            // must start further right. Using the centre allows for controls in one row that are
            // not aligned to the pixel.
            EXPECT_TRUE(to.top() > from.center().y() || to.left() > from.left())
                << walked[i - 1]->objectName().toStdString() << " -> " << w->objectName().toStdString();
        }
        return walked;
    }
    // Tabs round to the control; false when Tab never reaches it.
    static bool tabTo(QWidget* target)
    {
        for (int i = 0; i < 200 && focusedControl() != target; ++i)
            QTest::keyClick(focusedControl(), Qt::Key_Tab);
        return focusedControl() == target;
    }
    static bool doAction(QWidget* widget, const QString& action)
    {
        // True means only that the widget offers an action interface. Whether the action had its
        // effect is for the caller to check on the pages and buttons.
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(widget)->actionInterface();
        if (!actions)
            return false;
        actions->doAction(action);
        return true;
    }
};

TEST_F(KeyboardAccessTest, EveryPageOpensThroughItsMenuButtonsAccessibilityAction)
{
    const QList<QRadioButton*> menu = visibleMenu();
    // Pins the number of buttons, so that one missing from the menu cannot go unnoticed by a loop
    // that simply runs shorter.
    ASSERT_EQ(menu.size(), 20);
    // A screen reader toggles a radio button; switch access may press it.
    for (const QString& action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        // From the bottom up, so that each button is a fresh one.
        for (auto it = menu.rbegin(); it != menu.rend(); ++it) {
            QRadioButton* button = *it;
            SCOPED_TRACE(button->text().toStdString());
            ASSERT_TRUE(doAction(button, action));
            EXPECT_TRUE(waitUntil([&] { return onlyPageShown(idOf(button)); }));
            EXPECT_TRUE(button->isChecked());
        }
    }
}

TEST_F(KeyboardAccessTest, AClickOpensItsPageOnce)
{
    const qsizetype before = boardCountOf("1,11");
    QTest::mouseClick(dlg->menuButton(CLauncherDlg::IDC_OPTION), Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(waitUntil([&] { return onlyPageShown(CLauncherDlg::IDC_OPTION); }));
    // The returned commands are not needed. The call gets the board's traffic in before the count
    // is read.
    boardGotSince(0);
    // The exact count matters: a click handled once as a click and again as a toggle would read
    // the record twice and give before + 2.
    EXPECT_EQ(boardCountOf("1,11"), before + 1); // the option record, read once
    // A click on the selected button reads the page afresh, once.
    QTest::mouseClick(dlg->menuButton(CLauncherDlg::IDC_OPTION), Qt::LeftButton, {}, QPoint(8, 10));
    boardGotSince(0);
    EXPECT_EQ(boardCountOf("1,11"), before + 2);
    EXPECT_TRUE(onlyPageShown(CLauncherDlg::IDC_OPTION));
}

// Counts the openings of the option page by its read of 1,11: Space opens it (before + 1), Space
// on the selected button reads it again (+ 2), and Up from the export page returns to it (+ 3).
// Going down to the export page adds none.
TEST_F(KeyboardAccessTest, TheArrowKeysAndSpaceOpenTheirPagesOnce)
{
    QRadioButton* option = dlg->menuButton(CLauncherDlg::IDC_OPTION);
    QRadioButton* exportButton = dlg->menuButton(CLauncherDlg::IDC_EXPORT);
    const qsizetype before = boardCountOf("1,11"); // the option record, read at each opening
    option->setFocus();
    QTest::keyClick(option, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return onlyPageShown(CLauncherDlg::IDC_OPTION); }));
    QTest::keyClick(option, Qt::Key_Space); // the selected button: read afresh
    boardGotSince(0);
    EXPECT_EQ(boardCountOf("1,11"), before + 2);

    QTest::keyClick(option, Qt::Key_Down);
    EXPECT_TRUE(waitUntil([&] { return onlyPageShown(CLauncherDlg::IDC_EXPORT); }));
    EXPECT_TRUE(exportButton->isChecked());
    QTest::keyClick(exportButton, Qt::Key_Up);
    EXPECT_TRUE(waitUntil([&] { return onlyPageShown(CLauncherDlg::IDC_OPTION); }));
    boardGotSince(0);
    EXPECT_EQ(boardCountOf("1,11"), before + 3);
}

// A toggle checks the button before the launcher can refuse the switch, so each refusal is looked
// for in two places: the page on screen and the check mark.
TEST_F(KeyboardAccessTest, ASwitchThatMayNotHappenPutsTheCheckBack)
{
    // Logged out, the menu is hidden; a screen reader still reaches its buttons.
    dlg->Logout();
    ASSERT_FALSE(dlg->IsLoggedIn());
    QRadioButton* setup = dlg->menuButton(CLauncherDlg::IDC_SETUP);
    ASSERT_TRUE(doAction(setup, QAccessibleActionInterface::toggleAction()));
    settleEvents();
    EXPECT_EQ(pagesShown(), QList<CPage*>{dlg->loginPage()});
    EXPECT_FALSE(setup->isChecked());

    // Logged in, a button the small terminal disables keeps the page shown.
    ASSERT_TRUE(logInAndSettle("KROL", "WUDE"));
    // Called directly, so the simulated terminal does not have to change its model.
    dlg->OnSmallTerminalModel();
    QRadioButton* option = dlg->menuButton(CLauncherDlg::IDC_OPTION);
    // toggle() changes the check even on a disabled button, where a simulated click would do
    // nothing and the refusal would not be tested.
    option->toggle();
    settleEvents();
    // The page opened by the login is still the one shown, and its button has the check again.
    EXPECT_TRUE(onlyPageShown(CLauncherDlg::IDC_MES_CONT));
    EXPECT_TRUE(dlg->IsButtonSelected(CLauncherDlg::IDC_MES_CONT));
    EXPECT_FALSE(option->isChecked());
}

// Which of SatSim or the operator sees a page's main action.
enum class Seen { Board, Modem, Box, FileDialog };

// One row of the table below: the menu button that opens a page, the object name of the page's
// main button, and the place where pressing it leaves a trace. Where the name is null, the test
// goes on to the next row before it uses the last field.
struct MainAction {
    int buttonId;
    const char* button; // null: the page only shows
    Seen seen;
};

TEST_F(KeyboardAccessTest, EveryPageWorksByKeyboardAlone)
{
    const MainAction actions[] = {
        {CLauncherDlg::IDC_MES_CONT, "setSatelliteButton", Seen::Board},
        {CLauncherDlg::IDC_PHONE_BOOK, "fileButton", Seen::FileDialog},
        {CLauncherDlg::IDC_CALL_LOG, "allClearButton", Seen::Box},
        {CLauncherDlg::IDC_SELF_TEST, nullptr, Seen::Board},
        {CLauncherDlg::IDC_ALARM_PACK, "fileButton", Seen::FileDialog},
        {CLauncherDlg::IDC_STANDARD, "connectButton", Seen::Modem},
        {CLauncherDlg::IDC_STREAMING, "connectButton", Seen::Modem},
        {CLauncherDlg::IDC_SMS, "reloadButton", Seen::Modem},
        {CLauncherDlg::IDC_SETUP, "setDateButton", Seen::Board},
        {CLauncherDlg::IDC_PORT_CONTROL, "setButton", Seen::Board},
        {CLauncherDlg::IDC_PORT, "isdnSetButton", Seen::Board},
        {CLauncherDlg::IDC_USER, "setButton", Seen::Board},
        {CLauncherDlg::IDC_AUTO_DISCONNECT, "setButton", Seen::Board},
        {CLauncherDlg::IDC_SIM_MENU, nullptr, Seen::Modem}, // its buttons wait for a PIN typed in
        {CLauncherDlg::IDC_NETWORK, "setButton1", Seen::Board},
        {CLauncherDlg::IDC_OPTION, "telSetButton", Seen::Board},
        {CLauncherDlg::IDC_EXPORT, "exportButton", Seen::FileDialog},
        {CLauncherDlg::IDC_IMPORT, "importButton", Seen::Box},
        {CLauncherDlg::IDC_TEST_CONFIG, "setHpaButton", Seen::Board},
        {CLauncherDlg::IDC_ROM_CLEAR, "clearButton", Seen::Box},
    };
    // Gives one number for each place, so the same wait serves every row. The switch has no
    // default, which lets a compiler warn when Seen gains a value without a case.
    const auto seenCount = [&](Seen seen) -> qsizetype {
        switch (seen) {
        case Seen::Board:
            return sim.board().received().size();
        case Seen::Modem:
            return sim.modem().received().size();
        case Seen::Box:
            return boxes.shown.size();
        case Seen::FileDialog:
            return qsizetype(fileDialogs.calls.size());
        }
        return 0;
    };

    std::map<QKeySequence, QString> keysTaken;
    // Ties the table to the menu: a visible button added without a row here fails at once.
    ASSERT_EQ(visibleMenu().size(), int(std::size(actions)));
    for (const MainAction& row : actions) {
        QRadioButton* menuButton = dlg->menuButton(row.buttonId);
        SCOPED_TRACE(menuButton->text().toStdString());
        CPage* page = dlg->PageForButton(row.buttonId);

        // The shortcut is in the tooltip, and no other page has it.
        const QRegularExpressionMatch shown =
            QRegularExpression(QStringLiteral("\\((.+)\\)$")).match(menuButton->toolTip());
        // The pattern takes what stands in brackets at the end of the tooltip, so a tooltip ending
        // in "(Alt+M)" gives "Alt+M". It is then parsed as native text, the form shown to the
        // operator.
        ASSERT_TRUE(shown.hasMatch()) << menuButton->toolTip().toStdString();
        const QKeySequence keys = QKeySequence::fromString(shown.captured(1), QKeySequence::NativeText);
        // The shortcut must be a single key combination, because only keys[0] is pressed below.
        ASSERT_EQ(keys.count(), 1);
        // emplace() leaves an existing entry alone, so on a clash the map still holds the first
        // owner and the message can name it.
        EXPECT_TRUE(keysTaken.emplace(keys, menuButton->text()).second) << "also on " << keysTaken[keys].toStdString();

        QTest::keyClick(focusedControl() ? focusedControl() : dlg, keys[0].key(), keys[0].keyboardModifiers());
        ASSERT_TRUE(waitUntil([&] { return onlyPageShown(row.buttonId); }));
        EXPECT_TRUE(menuButton->isChecked());

        const QList<QWidget*> walked = walkByTab(page);
        if (HasFatalFailure())
            return;

        if (!row.button)
            continue;
        // The main action: Tab to its button, then Space.
        auto* main = page->findChild<QPushButton*>(QLatin1String(row.button));
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(tabTo(main)) << walked.size();
        const qsizetype before = seenCount(row.seen);
        QTest::keyClick(main, Qt::Key_Space);
        // More than before is enough, since one action may send several commands.
        EXPECT_TRUE(waitUntil([&] { return seenCount(row.seen) > before; }));
        // Boxes posted by this action have to appear now, or they could be counted for the next
        // row.
        ASSERT_TRUE(postedBoxesShown());
    }
}

TEST_F(KeyboardAccessTest, EverySubPageWorksByKeyboardAlone)
{
    const struct {
        int buttonId;
        const char* selector;
        int subPages;
    } pages[] = {{CLauncherDlg::IDC_SMS, "smsSelector", 5}, {CLauncherDlg::IDC_NETWORK, "subPageCombo", 4}};
    for (const auto& c : pages) {
        CPage* page = dlg->PageForButton(c.buttonId);
        auto* selector = page->findChild<QComboBox*>(QLatin1String(c.selector));
        ASSERT_NE(selector, nullptr);
        // Leaves for another page first, so that the Space below opens the page under test and
        // does not just refresh it.
        QTest::keyClick(focusedControl() ? focusedControl() : dlg, Qt::Key_M, Qt::AltModifier);
        ASSERT_TRUE(waitUntil([&] { return onlyPageShown(CLauncherDlg::IDC_MES_CONT); }));
        dlg->menuButton(c.buttonId)->setFocus();
        QTest::keyClick(focusedControl(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return onlyPageShown(c.buttonId); }));
        // From the first sub-page down the selector, by its arrow keys.
        ASSERT_TRUE(tabTo(selector));
        QTest::keyClick(selector, Qt::Key_Home);
        for (int index = 0; index < c.subPages; ++index) {
            SCOPED_TRACE(selector->itemText(index).toStdString());
            // Home has already chosen entry 0; each later round moves down by one.
            if (index > 0)
                QTest::keyClick(selector, Qt::Key_Down);
            ASSERT_EQ(selector->currentIndex(), index);
            // An answer arriving during the walk could show or enable controls and make the walked
            // list differ from the expected one.
            boardGotSince(0); // what the sub-page asked for is in
            settleEvents();
            const QList<QWidget*> walked = walkByTab(page);
            // More than one stop means that the sub-page offers something besides the selector.
            EXPECT_GT(walked.size(), 1);
            // The walk normally ends outside the page, and the next Down has to go to the selector
            // again.
            ASSERT_TRUE(tabTo(selector));
        }
    }
}

TEST_F(KeyboardAccessTest, AnSmsIsWrittenAndSentByKeyboardAlone)
{
    QTest::keyClick(dlg, Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return onlyPageShown(CLauncherDlg::IDC_SMS); }));
    CPage* page = dlg->PageForButton(CLauncherDlg::IDC_SMS);
    auto* selector = page->findChild<QComboBox*>(QStringLiteral("smsSelector"));
    ASSERT_TRUE(tabTo(selector));
    QTest::keyClick(selector, Qt::Key_Home); // "New Message"
    ASSERT_EQ(selector->currentIndex(), 0);
    settleEvents();
    auto* to = page->findChild<QLineEdit*>(QStringLiteral("toEdit"));
    ASSERT_TRUE(tabTo(to));
    QTest::keyClicks(to, QStringLiteral("+447700900123"));
    QTest::keyClick(to, Qt::Key_Tab);
    ASSERT_TRUE(tabTo(page->findChild<QWidget*>(QStringLiteral("textEdit"))));
    // Typed into whatever has the focus, which the Tab search before has made the text field.
    QTest::keyClicks(focusedControl(), QStringLiteral("ALL WELL"));
    auto* send = page->findChild<QPushButton*>(QStringLiteral("sendButton"));
    ASSERT_TRUE(tabTo(send));
    QTest::keyClick(send, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        const QList<QByteArray>& got = sim.modem().received();
        // AT+CMGS is the standard modem command for sending an SMS. Other traffic may surround it,
        // so one matching line is enough.
        return std::any_of(got.begin(), got.end(), [](const QByteArray& line) { return line.startsWith("AT+CMGS="); });
    }));
}

TEST_F(KeyboardAccessTest, EnterPressesTheFocusedButton)
{
    QTest::keyClick(dlg, Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(waitUntil([&] { return onlyPageShown(CLauncherDlg::IDC_OPTION); }));
    auto* set = dlg->PageForButton(CLauncherDlg::IDC_OPTION)->findChild<QPushButton*>(QStringLiteral("gpsSetButton"));
    ASSERT_NE(set, nullptr);
    set->setFocus();
    const qsizetype before = boardCount();
    QTest::keyClick(set, Qt::Key_Return);
    // Holds just the commands that followed the key press, so an earlier one starting with "27,"
    // cannot satisfy the check.
    const QList<QByteArray> sent = boardGotSince(before);
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const QByteArray& c) { return c.startsWith("27,"); }))
        << sent.join(' ').toStdString();
}
} // namespace
