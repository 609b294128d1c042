#include "pages/messaging/PhoneBookPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "link/CMCtrl.h"
#include "support/LauncherUnderTest.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

TEST(PhoneBookChecks, EachEditHasItsRule)
{
    enum Field { Position, Name, Number };
    const struct {
        Field field;
        const char16_t* text;
        bool valid;
    } cases[] = {
        {Position, u"1", true},    {Position, u"254", true},
        {Position, u"0", false},   {Position, u"255", false},
        {Position, u"", false},    {Position, u"3a", false},
        {Position, u"-3", false},  {Name, u"Tom-2", true},
        {Name, u"A b,c.9", true},  {Name, u"Tom_2", false},
        {Name, u"", false},        {Name, u"Zo\u00e9", false},
        {Name, u"a+b", false},     {Number, u"+4412", true},
        {Number, u"0123", true},   {Number, u"", false},
        {Number, u"44+12", false}, {Number, u"++44", false},
        {Number, u"12 34", false}, {Number, u"\u0661\u0662", false}, // Arabic-Indic digits
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        switch (c.field) {
        case Position:
            EXPECT_EQ(CPhoneBookPage::IsValidPosition(text), c.valid);
            break;
        case Name:
            EXPECT_EQ(CPhoneBookPage::IsValidName(text), c.valid);
            break;
        case Number:
            EXPECT_EQ(CPhoneBookPage::IsValidNumber(text), c.valid);
            break;
        }
    }
}

// The page in the real main window against SatSim, logged in.
class PhoneBookPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        sim.commModule().setReportInterval(0);
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
        page = static_cast<CPhoneBookPage*>(dlg->PageForButton(CLauncherDlg::IDC_PHONE_BOOK));
    }
    void TearDown() override { app.reset(); }

    // Selects the page and waits until the phonebook has been read and shown.
    void open()
    {
        dlg->menuButton(CLauncherDlg::IDC_PHONE_BOOK)->click();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible() && cmIdle(); }));
    }
    QTreeWidget* list() const { return page->findChild<QTreeWidget*>(QStringLiteral("phonebookList")); }
    QLineEdit* edit(const char* name) const { return page->findChild<QLineEdit*>(QLatin1String(name)); }
    QPushButton* button(const char* name) const { return page->findChild<QPushButton*>(QLatin1String(name)); }
    QStringList row(int index) const
    {
        const QTreeWidgetItem* item = list()->topLevelItem(index);
        return item ? QStringList{item->text(0), item->text(1), item->text(2)} : QStringList{};
    }
    QStringList edits() const
    {
        return {edit("numberEdit")->text(), edit("addressEdit")->text(), edit("phoneNumberEdit")->text()};
    }
    int selectedRow() const
    {
        const QList<QTreeWidgetItem*> selected = list()->selectedItems();
        return selected.size() == 1 ? list()->indexOfTopLevelItem(selected.first()) : -1;
    }
    int topRow() const { return list()->indexAt(QPoint(1, 1)).row(); }
    void clickRow(int index)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualItemRect(list()->topLevelItem(index)).center());
    }
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    const QMap<int, CSimSimCard::Entry>& simPhonebook() { return sim.commModule().simCard().phonebook(); }

    CPhoneBookPage* page = nullptr;
};

TEST_F(PhoneBookPageTest, ShownOnlyOnceReadAndWhileSelected)
{
    sim.commModule().simCard().addPhonebookEntry(2, "0123", "Alice");

    dlg->menuButton(CLauncherDlg::IDC_PHONE_BOOK)->click();
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(list()->topLevelItemCount(), 250);
    EXPECT_EQ(row(1), (QStringList{"2", "Alice", "0123"}));
    // The first row is selected and copied into the edits.
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(edits(), (QStringList{"1", "", ""}));
    EXPECT_FALSE(button("setButton")->isEnabled());
    EXPECT_TRUE(button("delButton")->isEnabled());

    // Another page selected before the next read ends: that read leaves the
    // phonebook hidden.
    dlg->menuButton(CLauncherDlg::IDC_PHONE_BOOK)->click();
    EXPECT_TRUE(page->isVisible());
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    ASSERT_TRUE(waitUntil([&] { return sim.modem().received().count("AT+CPBS=\"SM\";+CPBR=1,250") == 2 && cmIdle(); }));
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(dlg->PageForButton(CLauncherDlg::IDC_MES_CONT)->isVisible());
}

TEST_F(PhoneBookPageTest, ButtonsFollowTheChecksOfTheEdits)
{
    open();
    const struct {
        const char* position;
        const char* name;
        const char* number;
        bool set;
        bool del;
    } cases[] = {
        {"3", "Tom-2", "+4412", true, true},     {"3", "Tom_2", "+4412", false, true},
        {"255", "Tom-2", "+4412", false, false}, {"3", "Tom-2", "", false, true},
        {"3", "Tom-2", "44+12", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.name + " " + c.number);
        type(edit("numberEdit"), QLatin1String(c.position));
        type(edit("addressEdit"), QLatin1String(c.name));
        type(edit("phoneNumberEdit"), QLatin1String(c.number));
        EXPECT_EQ(button("setButton")->isEnabled(), c.set);
        EXPECT_EQ(button("delButton")->isEnabled(), c.del);
    }
}

TEST_F(PhoneBookPageTest, SetAndDelKeepTheOperatorsPlace)
{
    open();
    list()->scrollToItem(list()->topLevelItem(100), QAbstractItemView::PositionAtTop);
    ASSERT_EQ(topRow(), 100);
    clickRow(104);
    ASSERT_EQ(edits(), (QStringList{"105", "", ""}));
    type(edit("addressEdit"), QStringLiteral("Tom-2"));
    type(edit("phoneNumberEdit"), QStringLiteral("+4412"));
    QTest::mouseClick(button("setButton"), Qt::LeftButton);
    list()->scrollToTop(); // the operator scrolls while the module writes

    // The module holds the entry, and the re-read list shows it where the
    // operator pressed SET.
    ASSERT_TRUE(waitUntil([&] { return row(104) == QStringList{"105", "Tom-2", "+4412"} && cmIdle(); }));
    ASSERT_TRUE(simPhonebook().contains(105));
    EXPECT_EQ(simPhonebook()[105].text, QByteArray("Tom-2"));
    EXPECT_EQ(simPhonebook()[105].number, QByteArray("+4412"));
    EXPECT_EQ(simPhonebook()[105].type, 145);
    EXPECT_EQ(selectedRow(), 104);
    EXPECT_EQ(topRow(), 100);
    EXPECT_EQ(edits(), (QStringList{"105", "Tom-2", "+4412"}));
    EXPECT_TRUE(button("setButton")->isEnabled());

    QTest::mouseClick(button("delButton"), Qt::LeftButton);
    list()->scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return row(104) == QStringList{"105", "", ""} && cmIdle(); }));
    EXPECT_FALSE(simPhonebook().contains(105));
    EXPECT_EQ(selectedRow(), 104);
    EXPECT_EQ(topRow(), 100);
    EXPECT_EQ(edits(), (QStringList{"105", "", ""}));
    EXPECT_FALSE(button("setButton")->isEnabled());

    // Selecting the page again starts from the top.
    dlg->menuButton(CLauncherDlg::IDC_PHONE_BOOK)->click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(topRow(), 0);
    ASSERT_TRUE(waitUntil([&] { return cmIdle(); }));
}

TEST_F(PhoneBookPageTest, FileSavesTheListByteExact)
{
    CSimSimCard& card = sim.commModule().simCard();
    card.setPhonebookCapacity(4);
    card.addPhonebookEntry(1, "0123", "Alice");
    card.addPhonebookEntry(2, "+4477", "Bob");
    card.addPhonebookEntry(4, "99", "Zo\xe9");
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 4);
    EXPECT_EQ(row(3), (QStringList{"4", QStringLiteral("Zo\u00e9"), "99"}));

    // A longer file already there is replaced, not overwritten in part.
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(300, 'x'));
    old.close();
    fileDialogs.setNextFileName(path);
    QTest::mouseClick(button("fileButton"), Qt::LeftButton);

    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    const CRecordingFileDialogs::Call& call = fileDialogs.calls.front();
    EXPECT_TRUE(call.save);
    EXPECT_EQ(call.defaultName, QStringLiteral("phonebook"));
    EXPECT_EQ(call.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(call.filter, QStringLiteral("Phonebook data(*.txt)|*.txt||"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("No.\tAddress\tNumber\r\n"
                                          "1\tAlice\t0123\r\n"
                                          "2\tBob\t+4477\r\n"
                                          "3\t\t\r\n"
                                          "4\tZo\xe9\t99\r\n"));
}

TEST_F(PhoneBookPageTest, ControlCharactersOfANameAreShownAndSavedReplaced)
{
    CSimSimCard& card = sim.commModule().simCard();
    card.setPhonebookCapacity(2);
    card.addPhonebookEntry(1, "0123", "Al\tice\x1b");
    card.addPhonebookEntry(2, "99", "Zo\xe9, Bob");
    open();
    const QString r(QChar(0xFFFD));
    EXPECT_EQ(row(0), (QStringList{"1", "Al" + r + "ice" + r, "0123"}));
    EXPECT_EQ(row(1), (QStringList{"2", QStringLiteral("Zo\u00e9, Bob"), "99"}));

    // A tab of the terminal's no longer splits the file's columns.
    const QString path = dir.filePath(QStringLiteral("book.txt"));
    fileDialogs.setNextFileName(path);
    QTest::mouseClick(button("fileButton"), Qt::LeftButton);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("No.\tAddress\tNumber\r\n"
                                          "1\tAl?ice?\t0123\r\n"
                                          "2\tZo\xe9, Bob\t99\r\n"));
}

TEST_F(PhoneBookPageTest, CancelledOrUncreatableFileWritesNothing)
{
    sim.commModule().simCard().addPhonebookEntry(1, "0123", "Alice");
    open();
    const QString missingFolder = dir.filePath(QStringLiteral("missing"));
    const struct {
        const char* name;
        QString answer; // empty: cancelled
    } cases[] = {{"cancelled", QString()}, {"folder missing", missingFolder + QStringLiteral("/book.txt")}};
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fileDialogs.calls.clear();
        if (!c.answer.isEmpty())
            fileDialogs.setNextFileName(c.answer);
        QTest::mouseClick(button("fileButton"), Qt::LeftButton);
        settleEvents();
        EXPECT_EQ(fileDialogs.calls.size(), 1u);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
        EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("phonebook.txt"))));
        EXPECT_FALSE(QFile::exists(missingFolder));
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
}

} // namespace
