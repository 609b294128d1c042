#include "pages/status/CallLogPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "link/CMCtrl.h"
#include "support/ExportFileBytes.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// These are combo box positions, and the same numbers go out in the request: Standard and Send, 2
// and 1, ask with "1,2,2,1". Reordering them would break both uses.
enum { Voice = 0, Fax, Standard, Streaming, Sms, Udi, Rdi };
enum { Recv = 0, Send, Both };

const QByteArray kFileHeader = "NO.\tSTART TIME\tCALLED NO.\tSAT\tTIME/SIZE\tNAME\tCOM\tTERM\tQos\tCODE\n";

// SatSim's VOICE calls sent, newest first, as the page lists them.
const QStringList kVoiceSent[] = {
    {"1", "17/MAY/2024 08:15:44", "6565551234", "APAC E 143.5", "00s", "CHIEF", "SEND", "HS", "----", "0011"},
    {"2", "15/MAY/2024 07:12:03", "81354321234", "APAC E 143.5", "5m12s", "CAPTAIN", "SEND", "HS", "----", "0010"},
    {"3", "13/MAY/2024 20:00:05", "81312345678", "APAC E 143.5", "60m00s", "Unknown", "SEND", "TEL1", "----", "0010"},
};

// The CALL LOG page in the real main window against SatSim, logged in as the
// administrator. SatSim's clock stands still unless a test moves it.
class CallLogPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        // Time must not run on by itself: the call in progress ends as the clock moves and would
        // add a fourth row to the three VOICE calls expected.
        sim.board().setStatusInterval(0);
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
        page = static_cast<CCallLogPage*>(dlg->PageForButton(CLauncherDlg::IDC_CALL_LOG));
    }
    void TearDown() override { app.reset(); }

    template <typename T> T* child(const char* name) const
    {
        auto* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QTreeWidget* list() const { return child<QTreeWidget>("callList"); }
    QComboBox* service() const { return child<QComboBox>("serviceCombo"); }
    QComboBox* direction() const { return child<QComboBox>("directionCombo"); }
    void click(const char* button) const { child<QPushButton>(button)->click(); }
    void select(int serviceIndex, int directionIndex) const
    {
        service()->setCurrentIndex(serviceIndex);
        direction()->setCurrentIndex(directionIndex);
    }
    QStringList row(int index) const
    {
        QStringList texts;
        if (QTreeWidgetItem* item = list()->topLevelItem(index))
            for (int column = 0; column < item->columnCount(); ++column)
                texts << item->text(column);
        return texts;
    }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts << list()->topLevelItem(i)->text(c);
        return texts;
    }
    // What a click on the column's header does.
    void sortBy(int c) const { emit list()->header()->sectionClicked(c); }
    const CIbStore::CallLogList& heldList(int s, int d) const
    {
        return app->ibStore().callLog[size_t(CIbStore::CallLogIndex(s, d))];
    }

    // Opens the page from the menu and waits for it to come up.
    void open()
    {
        dlg->menuButton(CLauncherDlg::IDC_CALL_LOG)->click();
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    }
    // Clicks DISP on a list not held yet: the page goes away, asks for the
    // list and comes back with it.
    void dispAsking(const QByteArray& request)
    {
        const qsizetype from = boardCount();
        click("dispButton");
        // The click returns before the list has come, so the page must already be hidden here;
        // otherwise the wait that follows would pass at once.
        EXPECT_FALSE(page->isVisible());
        ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
        EXPECT_EQ(boardGotSince(from), QList<QByteArray>{request});
    }
    QByteArray readFile(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? ExportLines(file.readAll()) : QByteArray();
    }

    CCallLogPage* page = nullptr;
};

TEST_F(CallLogPageTest, OpeningAsksForTheSelectedListOnceAndListsIt)
{
    EXPECT_EQ(service()->count(), 7);
    EXPECT_EQ(service()->itemText(Rdi), QStringLiteral("RDI"));
    EXPECT_EQ(direction()->count(), 3);
    EXPECT_EQ(list()->property("controlId").toInt(), 1206);
    EXPECT_EQ(list()->headerItem()->text(8), QStringLiteral("Qos"));

    select(Voice, Send);
    const qsizetype from = boardCount();
    open();
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"1,2,0,1"});
    ASSERT_EQ(list()->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row(i), kVoiceSent[i]);

    // A list held is shown at once, without asking again.
    dlg->menuButton(CLauncherDlg::IDC_MES_CONT)->click();
    EXPECT_FALSE(page->isVisible());
    const qsizetype again = boardCount();
    dlg->menuButton(CLauncherDlg::IDC_CALL_LOG)->click();
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(boardGotSince(again).isEmpty());
    EXPECT_EQ(row(0), kVoiceSent[0]);

    // Another service through DISP: the address of a data call, its size in
    // bytes, and the access point name as far as the terminal keeps it.
    select(Standard, Send);
    dispAsking("1,2,2,1");
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"1", "16/MAY/2024 03:30:00", "ship-ops.fleetdata.apac.", "APAC E 143.5", "48213765",
                                   "192.168.128.20", "SEND", "ETH", "----", "0024"}));
}

TEST_F(CallLogPageTest, DispReadsAHeldListAgainAndAsksOnlyForOneNeverRead)
{
    select(Voice, Send);
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 3);

    // The call in progress ends in the terminal: the board reports it into
    // the held list; DISP shows it without asking.
    sim.board().tick(115);
    ASSERT_TRUE(waitUntil([&] { return heldList(Voice, Send).entries[3].valid; }));
    EXPECT_EQ(list()->topLevelItemCount(), 3);
    const qsizetype from = boardCount();
    click("dispButton");
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(boardGotSince(from).isEmpty());
    ASSERT_EQ(list()->topLevelItemCount(), 4);
    EXPECT_EQ(row(0), (QStringList{"1", "17/MAY/2024 09:40:55", "81354321234", "APAC E 143.5", "3m10s", "CAPTAIN",
                                   "SEND", "HS", "----", "0010"}));
    EXPECT_EQ(row(1).mid(1), kVoiceSent[0].mid(1));
    EXPECT_EQ(row(1).first(), QStringLiteral("2"));

    // A list never read is asked for; it is partly received until it comes.
    select(Fax, Recv);
    const qsizetype beforeFax = boardCount();
    click("dispButton");
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(heldList(Fax, Recv).state, 1);
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardGotSince(beforeFax), QList<QByteArray>{"1,2,1,0"});
    EXPECT_EQ(heldList(Fax, Recv).state, CIbStore::kCommitted);
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"1", "16/MAY/2024 14:21:05", "81338765432", "APAC E 143.5", "1m35s", "----", "RECV",
                                   "TEL2", "----", "0010"}));

    // A list left partly received is not asked for again by DISP, and the
    // rows stay as they are.
    select(Sms, Send);
    app->ibStore().callLog[size_t(CIbStore::CallLogIndex(Sms, Send))].state = 1;
    const qsizetype beforeStuck = boardCount();
    click("dispButton");
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(boardGotSince(beforeStuck).isEmpty());
    EXPECT_EQ(row(0).at(2), QStringLiteral("81338765432"));
}

TEST_F(CallLogPageTest, ABadPartOrAnEmptyLogSaysWhatBecameOfTheList)
{
    // The board answers VOICE/SEND with a part whose call is a received one:
    // the list cannot be complete, the operator is told once.
    const auto call = [](char part, const char* type) {
        // part of 3, type byte, 17 May 2024 08:15:44, HS, 143.5 E, cause, 312 s, user 1234, QoS, number.
        return QByteArray("_IHIBINFO: \"7F000001,1,2,0,1,000") + part + "0003" + type +
               "180511080F2C030597001100000138000004D2006565551234\"\r\n";
    };
    sim.control(QStringLiteral("ib silent 1,2,0,1"));
    select(Voice, Send);
    const qsizetype boxesBefore = boxes.shown.size();
    const qsizetype from = boardCount();
    dlg->menuButton(CLauncherDlg::IDC_CALL_LOG)->click();
    ASSERT_TRUE(waitUntil([&] { return boardCount() > from && sim.board().received().last().text == "1,2,0,1"; }));
    sim.ib().sendToClients("\r\n" + call('1', "01") + call('2', "00") + call('3', "01") + "OK\r\n");
    ASSERT_TRUE(waitUntil([&] { return boxes.shown.size() > boxesBefore; }));
    EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{Notices::FormatNotice(Notice::ReadingFailure)});
    EXPECT_FALSE(page->isVisible());
    EXPECT_NE(heldList(Voice, Send).state, CIbStore::kCommitted);

    // An empty log is a complete list: the page shows it, with no rows.
    sim.control(QStringLiteral("ib clear"));
    sim.board().model().clearCallLog();
    select(Rdi, Send);
    open();
    EXPECT_EQ(heldList(Rdi, Send).state, CIbStore::kCommitted);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_EQ(boxes.shown.size(), boxesBefore + 1);
}

TEST_F(CallLogPageTest, DataServicesAreAlwaysSentCalls)
{
    select(Voice, Recv);
    service()->setCurrentIndex(Streaming);
    EXPECT_EQ(direction()->currentIndex(), int(Send));
    EXPECT_FALSE(direction()->isEnabled());
    service()->setCurrentIndex(Voice);
    EXPECT_TRUE(direction()->isEnabled());
    // Going back to VOICE frees the direction but does not bring back RECV, which was chosen
    // before.
    EXPECT_EQ(direction()->currentIndex(), int(Send));
    direction()->setCurrentIndex(Both);
    service()->setCurrentIndex(Standard);
    EXPECT_EQ(direction()->currentIndex(), int(Send));
    EXPECT_FALSE(direction()->isEnabled());

    service()->setCurrentIndex(Streaming);
    const qsizetype from = boardCount();
    dlg->menuButton(CLauncherDlg::IDC_CALL_LOG)->click();
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"1,2,3,1"});
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"1", "16/MAY/2024 09:00:12", "video.seanet-carrier.com", "APAC E 143.5", "30m15s",
                                   "192.168.128.30", "SEND", "ETH", "64k", "0024"}));
}

TEST_F(CallLogPageTest, TheSmallerTerminalHasNoUdiOrRdi)
{
    select(Udi, Send);
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"1", "14/MAY/2024 10:05:00", "81354329876", "APAC E 143.5", "7m01s", "RADIO", "SEND",
                                   "ISDN", "----", "0010"}));

    app->cmStore().model = ModelMeraS1;
    select(Rdi, Recv);
    const qsizetype from = boardCount();
    dlg->menuButton(CLauncherDlg::IDC_CALL_LOG)->click();
    EXPECT_EQ(service()->count(), 5);
    EXPECT_EQ(service()->currentText(), QStringLiteral("SMS"));
    EXPECT_EQ(service()->itemText(4), QStringLiteral("SMS"));
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"1,2,4,0"});
    ASSERT_EQ(list()->topLevelItemCount(), 1);
    EXPECT_EQ(row(0), (QStringList{"1", "16/MAY/2024 18:45:30", "6591234567", "APAC E 143.5", "00s", "----", "RECV",
                                   "HS", "----", "0000"}));

    // Later refreshes leave the five services alone.
    service()->setCurrentIndex(Voice);
    dispAsking("1,2,0,0");
    EXPECT_EQ(service()->count(), 5);
    EXPECT_EQ(service()->currentIndex(), int(Voice));
    EXPECT_EQ(column(2), QStringList{"870772112233"});
}

TEST_F(CallLogPageTest, AColumnSortsUpThenDownEachColumnOnItsOwn)
{
    select(Voice, Both);
    open();
    ASSERT_EQ(list()->topLevelItemCount(), 4);
    EXPECT_TRUE(list()->header()->sectionsClickable());
    EXPECT_EQ(column(1), (QStringList{"17/MAY/2024 08:15:44", "15/MAY/2024 11:40:27", "15/MAY/2024 07:12:03",
                                      "13/MAY/2024 20:00:05"}));

    sortBy(4); // TIME/SIZE
    EXPECT_EQ(column(4), (QStringList{"00s", "48s", "5m12s", "60m00s"}));
    EXPECT_EQ(column(0), (QStringList{"1", "2", "3", "4"}));
    // The first sort of this column runs upwards although another was sorted before it. The rows
    // move as a whole, so NO. reads 4 to 1 with the oldest call on top.
    sortBy(1); // START TIME, its first sort
    EXPECT_EQ(column(1), (QStringList{"13/MAY/2024 20:00:05", "15/MAY/2024 07:12:03", "15/MAY/2024 11:40:27",
                                      "17/MAY/2024 08:15:44"}));
    EXPECT_EQ(column(0), (QStringList{"4", "3", "2", "1"}));
    // The second sort by TIME/SIZE runs downwards although START TIME came in between, so the
    // direction is kept per column. The third runs upwards again and leaves the rows as 1, 2, 3, 4
    // for the TERM check.
    sortBy(4);
    EXPECT_EQ(column(4), (QStringList{"60m00s", "5m12s", "48s", "00s"}));
    sortBy(4);
    EXPECT_EQ(column(4), (QStringList{"00s", "48s", "5m12s", "60m00s"}));

    // TERM in its own order, the handset first; equal cells keep their order.
    sortBy(7);
    EXPECT_EQ(column(7), (QStringList{"HS", "HS", "TEL1", "TEL1"}));
    EXPECT_EQ(column(0), (QStringList{"1", "3", "2", "4"}));
    // Sorting down keeps equal cells in their order too: from 1, 3, 2, 4 the TEL1 rows stay 2, 4
    // and the HS rows 1, 3. Simply reversing the list would give 4, 2, 3, 1.
    sortBy(7);
    EXPECT_EQ(column(7), (QStringList{"TEL1", "TEL1", "HS", "HS"}));
    EXPECT_EQ(column(0), (QStringList{"2", "4", "1", "3"}));
}

TEST_F(CallLogPageTest, FileWritesTheHeldListAndNeedsItComplete)
{
    select(Voice, Send);
    open();

    // A list not held: notice 2 and no dialog.
    const qsizetype boxesBefore = boxes.shown.size();
    select(Fax, Send);
    // The rows on the page are still the VOICE calls. FILE goes by the list selected in the boxes
    // and stops before the dialog, as that FAX list was not read.
    click("fileButton");
    ASSERT_TRUE(postedBoxesShown());
    EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{Notices::FormatNotice(Notice::StatusError)});
    EXPECT_TRUE(fileDialogs.calls.empty());

    // The rows sorted on the page; the file keeps the terminal's order.
    select(Voice, Send);
    sortBy(1);
    // Makes sure the page order really differs from the held order, which starts with 1, before
    // the file is compared.
    ASSERT_EQ(row(0).at(0), QStringLiteral("3"));
    const QString path = dir.filePath(QStringLiteral("calls.txt"));
    fileDialogs.setNextFileName(path);
    click("fileButton");
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(fileDialogs.calls[0].save);
    EXPECT_EQ(fileDialogs.calls[0].defaultName, QStringLiteral("calllog"));
    EXPECT_EQ(fileDialogs.calls[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(fileDialogs.calls[0].filter, QStringLiteral("Calllog data(*.txt)|*.txt||"));
    const QByteArray expected =
        "CALL LOG\nSERVICE TYPE : VOICE\nCOMM DIRECT  : SEND\n" + kFileHeader +
        "1\t17/MAY/2024 08:15:44\t6565551234\tAPAC E 143.5\t00s\tCHIEF\tSEND\tHS\t----\t0011\n"
        "2\t15/MAY/2024 07:12:03\t81354321234\tAPAC E 143.5\t5m12s\tCAPTAIN\tSEND\tHS\t----\t0010\n"
        "3\t13/MAY/2024 20:00:05\t81312345678\tAPAC E 143.5\t60m00s\tUnknown\tSEND\tTEL1\t----\t0010\n";
    EXPECT_EQ(readFile(path), expected);

    // The same list again gives the same file.
    const QString again = dir.filePath(QStringLiteral("calls2.txt"));
    fileDialogs.setNextFileName(again);
    click("fileButton");
    EXPECT_EQ(readFile(again), expected);

    // Cancelled: nothing written.
    QFile::remove(path);
    // No file name was set for this third dialog, which then ends as cancelled. The dialog still
    // counts, and since the file was removed first, finding it would mean it had been written.
    click("fileButton");
    EXPECT_EQ(fileDialogs.calls.size(), 3u);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(postedBoxesShown());
    // The one added box is the FAX notice: neither saving nor cancelling shows a message.
    EXPECT_EQ(boxes.shown.size(), boxesBefore + 1);
}

TEST_F(CallLogPageTest, AllClearAsksFirstAndEmptiesEveryList)
{
    select(Voice, Send);
    open();

    boxes.answers.push_back(IDCANCEL);
    const qsizetype boxesBefore = boxes.shown.size();
    const qsizetype beforeCancel = boardCount();
    click("allClearButton");
    EXPECT_EQ(boxes.shown.mid(boxesBefore), QStringList{"Sure ?"});
    EXPECT_EQ(boxes.styles.back(), MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(boardGotSince(beforeCancel).isEmpty());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(list()->topLevelItemCount(), 3);

    boxes.answers.push_back(IDOK);
    const qsizetype beforeOk = boardCount();
    click("allClearButton");
    EXPECT_FALSE(page->isVisible());
    // The acknowledgement shows the page again, emptied; the board's event
    // marks every list as held.
    ASSERT_TRUE(waitUntil([&] {
        if (!page->isVisible())
            return false;
        for (const auto& held : app->ibStore().callLog)
            if (held.state != CIbStore::kCommitted)
                return false;
        return true;
    }));
    EXPECT_EQ(boardGotSince(beforeOk), QList<QByteArray>{"14"});
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(sim.board().model().callLog(Voice, Both).isEmpty());

    // Every list is now known to be empty: DISP asks for nothing.
    select(Fax, Recv);
    const qsizetype beforeDisp = boardCount();
    click("dispButton");
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(boardGotSince(beforeDisp).isEmpty());
    EXPECT_EQ(list()->topLevelItemCount(), 0);
}

} // namespace
