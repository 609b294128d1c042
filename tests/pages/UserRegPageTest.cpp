#include "pages/settings/UserRegPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/EventLog.h"
#include "core/Notices.h"
#include "data/IbStore.h"
#include "forms/UserRegTable.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/ExportFileBytes.h"
#include "support/LoggedInPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using BoardUser = CSimBoardModel::User;

// The USER REGISTRATION page in the real main window against SatSim, logged
// in as the administrator, with the event log on.
class UserRegPageTest : public CLoggedInPageFixture {
  protected:
    void SetUp() override
    {
        CLoggedInPageFixture::SetUp();
        if (HasFatalFailure())
            return;
        page = static_cast<CUserRegPage*>(dlg->PageForButton(CLauncherDlg::IDC_USER));
    }

    template <typename T> T* child(const char* name) const { return childOf<T>(page, name); }
    QTreeWidget* list() const { return child<QTreeWidget>("userList"); }
    QLineEdit* number() const { return child<QLineEdit>("numberEdit"); }
    QLineEdit* name() const { return child<QLineEdit>("nameEdit"); }
    QLineEdit* code() const { return child<QLineEdit>("codeEdit"); }
    QComboBox* standard() const { return child<QComboBox>("standardCombo"); }
    QComboBox* streaming() const { return child<QComboBox>("streamingCombo"); }
    QCheckBox* multi() const { return child<QCheckBox>("multiCheck"); }
    void click(const char* button) const { child<QPushButton>(button)->click(); }
    QStringList row(int number) const
    {
        QStringList texts;
        if (QTreeWidgetItem* item = list()->topLevelItem(number - 1))
            for (int column = 0; column < item->columnCount(); ++column)
                texts << item->text(column);
        return texts;
    }
    void select(int number) const { list()->setCurrentItem(list()->topLevelItem(number - 1)); }

    void open()
    {
        dlg->menuButton(CLauncherDlg::IDC_USER)->click();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }
    // Waits for the table the board sends back after a change.
    void waitForTableRead(qsizetype readsBefore)
    {
        ASSERT_TRUE(waitUntil([&] {
            return boardCountOf("1,9") > readsBefore && app->ibStore().userRegState == CIbStore::kCommitted && cmIdle();
        }));
        ASSERT_TRUE(boardGotSince(boardCount()).isEmpty()); // the table's answer is in
    }

    // Every line of every event log file written so far.
    QByteArray allLogs() const
    {
        // Joins all log files, so a check that a code is absent covers everything logged since
        // SetUp.
        QByteArray all;
        for (const QFileInfo& file : QDir(dir.path()).entryInfoList({QStringLiteral("*.log")}, QDir::Files)) {
            QFile f(file.filePath());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }

    // Borrowed from the main window, not owned here.
    CUserRegPage* page = nullptr;
};

TEST_F(UserRegPageTest, ListsTheFiftySlotsWithCodesMaskedAndARowFillsTheFields)
{
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 50);
    EXPECT_EQ(row(1), (QStringList{"1", "ADMIN", "CAPTAIN", "****", "Manual", "Manual", "Multi"}));
    EXPECT_EQ(row(2), (QStringList{"2", "GUEST", "CHIEF", "****", "INTERNET", "FLEETOPS", "Multi"}));
    EXPECT_EQ(row(5), QStringList{"5"});
    EXPECT_EQ(row(50).first(), QStringLiteral("50"));
    EXPECT_EQ(standard()->count(), 7);
    EXPECT_EQ(standard()->itemText(5), QStringLiteral("EMAIL"));
    EXPECT_EQ(code()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(code()->maxLength(), 4);
    EXPECT_EQ(name()->maxLength(), 10);

    select(3);
    EXPECT_EQ(number()->text(), QStringLiteral("3"));
    EXPECT_EQ(name()->text(), QStringLiteral("RADIO"));
    EXPECT_EQ(code()->text(), QStringLiteral("1357"));
    EXPECT_EQ(standard()->currentText(), QStringLiteral("Manual"));
    EXPECT_EQ(streaming()->currentText(), QStringLiteral("OFF"));
    EXPECT_FALSE(multi()->isChecked());

    // Two profiles of one name: the row's own setting is kept.
    app->ibStore().profiles[4].name = QStringLiteral("FLEETOPS");
    app->ibStore().users[2].streamingRight = 4;
    ++app->ibStore().profilesGeneration;
    ASSERT_TRUE(page->Refresh());
    select(2);
    EXPECT_EQ(streaming()->currentIndex(), 4);
}

TEST_F(UserRegPageTest, ARegisteredUserIsListedAndCanLogIn)
{
    open();
    select(5);
    name()->setText(QStringLiteral("BOSUN"));
    code()->setText(QStringLiteral("5555"));
    standard()->setCurrentIndex(2);  // SIMAPN
    streaming()->setCurrentIndex(6); // Manual
    multi()->setChecked(false);
    // Both counts come before the click: one tells the new table read from earlier ones, the other
    // is the index of the command the click sends.
    const qsizetype reads = boardCountOf("1,9");
    const qsizetype from = boardCount();
    click("setButton");
    waitForTableRead(reads);
    // Slot, name, code, standard right, streaming right and multi follow the command number. The
    // rights are the combo positions 2 and 6, and the unchecked box becomes 0.
    EXPECT_EQ(sim.board().received().at(from).text, QByteArray("22,5,BOSUN,5555,2,6,0"));
    const BoardUser& held = sim.board().model().users[4];
    EXPECT_TRUE(held.used);
    EXPECT_EQ(held.name, "BOSUN");
    EXPECT_EQ(held.code, "5555");
    EXPECT_EQ(row(5), (QStringList{"5", "GUEST", "BOSUN", "****", "SIMAPN", "Manual", "Single"}));

    // The new user logs in at once, with the rights just given.
    dlg->logoutButton()->click();
    ASSERT_FALSE(dlg->IsLoggedIn());
    logIn("BOSUN", "5555");
    ASSERT_TRUE(dlg->IsLoggedIn());
    // The same numbers come back at login: the rights are positions in the lists, not names.
    EXPECT_EQ(dlg->standardRight, 2);
    EXPECT_EQ(dlg->streamingRight, 6);
    EXPECT_FALSE(dlg->multiRight);
    const QByteArray logs = allLogs();
    EXPECT_TRUE(logs.contains("22,5,BOSUN,****,2,6,0"));
    // The code went out with the registration and was typed again at login, and neither may leave
    // it in a log.
    EXPECT_FALSE(logs.contains("5555"));

    // Deleted, the slot is a bare number again and the login is refused.
    dlg->logoutButton()->click();
    const qsizetype beforeLogin = boardCount();
    logIn("CAPTAIN", "1234");
    // The result isn't needed. The call lets the traffic of this login finish, so that the entry
    // at beforeDelete is the delete command.
    boardGotSince(beforeLogin);
    open();
    select(5);
    const qsizetype readsBeforeDelete = boardCountOf("1,9");
    const qsizetype beforeDelete = boardCount();
    click("deleteButton");
    waitForTableRead(readsBeforeDelete);
    // Deleting uses the registration command with nothing after the slot number.
    EXPECT_EQ(sim.board().received().at(beforeDelete).text, QByteArray("22,5"));
    EXPECT_FALSE(sim.board().model().users[4].used);
    EXPECT_EQ(row(5), QStringList{"5"});
    dlg->logoutButton()->click();
    logIn("BOSUN", "5555");
    EXPECT_FALSE(dlg->IsLoggedIn());
}

TEST_F(UserRegPageTest, IllegalInputGivesNoticeOneAndSendsNothing)
{
    open();
    // Each row breaks one rule and is otherwise acceptable. The comma in the last name would split
    // it into two fields of the comma-separated command: 22,5,BO,SUN,5555 and so on.
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"2468", "BOSUN"}, // CHIEF's code
        {"9000", "BOSUN"}, {"0000", "BOSUN"}, {"555", "BOSUN"}, {"5555", "BO,SUN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.name);
        select(5);
        code()->setText(QLatin1String(c.code));
        name()->setText(QLatin1String(c.name));
        const qsizetype from = boardCount();
        // Boxes add up over the loop, so each pass looks only at those after this count.
        const qsizetype boxesBefore = boxes.shown.size();
        click("setButton");
        ASSERT_TRUE(postedBoxesShown());
        EXPECT_TRUE(boardGotSince(from).isEmpty());
        EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{Notices::FormatNotice(Notice::IllegalInput)});
    }
}

TEST_F(UserRegPageTest, ARefusedRegistrationShowsNoticeAndTheTerminalsTable)
{
    open();
    select(5);
    name()->setText(QStringLiteral("BOSUN"));
    code()->setText(QStringLiteral("12ab")); // passes the page, the terminal wants digits
    // The launcher reads the table again after a refusal too. That is why the same wait works
    // here, and why the row goes back to a bare number in place of the rejected input.
    const qsizetype reads = boardCountOf("1,9");
    click("setButton");
    waitForTableRead(reads);
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_TRUE(boxes.shown.contains(Notices::FormatNotice(Notice::IbSettingRefused)));
    EXPECT_FALSE(sim.board().model().users[4].used);
    EXPECT_EQ(row(5), QStringList{"5"});
}

TEST_F(UserRegPageTest, FileWritesTheTableWithCodesMasked)
{
    open();
    const QString path = dir.filePath(QStringLiteral("users.txt"));
    fileDialogs.setNextFileName(path);
    click("fileButton");
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(fileDialogs.calls[0].save);
    EXPECT_EQ(fileDialogs.calls[0].defaultName, QStringLiteral("userreg"));
    EXPECT_EQ(fileDialogs.calls[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(fileDialogs.calls[0].filter, QStringLiteral("User data(*.txt)|*.txt||"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = ExportLines(file.readAll());
    EXPECT_TRUE(text.startsWith("USER REGISTRATION\nNO.\tLEVEL\tUSER\tCODE\tSTANDARD\tSTREAMING\tMULTI\n"
                                "1\tADMIN\tCAPTAIN\t****\tManual\tManual\tMulti\n"
                                "2\tGUEST\tCHIEF\t****\tINTERNET\tFLEETOPS\tMulti\n"
                                "3\tGUEST\tRADIO\t****\tManual\tOFF\tSingle\n"))
        << text.left(300).toStdString();
    // Unused slots are written as the number alone, without trailing tabs.
    EXPECT_TRUE(text.endsWith("\n49\n50\n"));
    // CAPTAIN's code, which the page holds in the clear while it writes the file.
    EXPECT_FALSE(text.contains("1234"));

    // Cancelled: nothing written.
    file.remove();
    // remove closes the file before deleting it, so if it exists after this click the cancelled
    // dialog must have written it. The scripted name was used up by the first click.
    click("fileButton");
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
