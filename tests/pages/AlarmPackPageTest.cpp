#include "pages/status/AlarmPackPage.h"
#include "SimBoardRecords.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/LoginPage.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "link/CMCtrl.h"
#include "pages/status/SelfTestPage.h"
#include "support/ExportFileBytes.h"
#include "support/LauncherUnderTest.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The real main window against SatSim, logged in as the administrator once
// the login's own requests (versions and alarm pack among them) are answered.
class StatusPageFixture : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        prepareSim();
        startSimAndLauncher();
        ASSERT_TRUE(terminalReady());
        ASSERT_TRUE(logInAndSettle("CAPTAIN", "1234"));
    }
    void TearDown() override { app.reset(); }
    // Changes to the terminal before it is started.
    virtual void prepareSim() {}

    void clickMenu(int buttonId) { dlg->menuButton(buttonId)->click(); }
    template <typename T> T* control(QWidget* page, const char* name) const
    {
        auto* found = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

QStringList rowTexts(QTreeWidget* list, int row)
{
    QStringList texts;
    if (QTreeWidgetItem* item = list->topLevelItem(row))
        for (int column = 0; column < item->columnCount(); ++column)
            texts << item->text(column);
    return texts;
}

QStringList itemTexts(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// ---- ALARM PACK ------------------------------------------------------------------

class AlarmPackPageTest : public StatusPageFixture {
  protected:
    void SetUp() override
    {
        StatusPageFixture::SetUp();
        page = static_cast<CAlarmPackPage*>(dlg->PageForButton(CLauncherDlg::IDC_ALARM_PACK));
    }
    QTreeWidget* versions() const { return control<QTreeWidget>(page, "versionList"); }
    QTreeWidget* parameters() const { return control<QTreeWidget>(page, "parameterList"); }
    QComboBox* snapshots() const { return control<QComboBox>(page, "snapshotCombo"); }
    // Opens the page and waits for the alarm pack that shows it; what the
    // board received on the way.
    QList<QByteArray> open()
    {
        const qsizetype from = boardCount();
        clickMenu(CLauncherDlg::IDC_ALARM_PACK);
        EXPECT_FALSE(page->isVisible()) << "shown before the record arrived";
        EXPECT_TRUE(waitUntil([&] { return page->isVisible(); }));
        return boardGotSince(from);
    }
    // Another page, and whatever it asked the board answered.
    void leaveFor(int buttonId)
    {
        clickMenu(buttonId);
        boardGotSince(boardCount());
        ASSERT_FALSE(page->isVisible());
    }
    QString value(const char* parameter) const
    {
        const QList<QTreeWidgetItem*> rows = parameters()->findItems(QLatin1String(parameter), Qt::MatchExactly);
        EXPECT_EQ(rows.size(), 1) << parameter;
        return rows.isEmpty() ? QString() : rows.first()->text(1);
    }

    CAlarmPackPage* page = nullptr;
};

TEST_F(AlarmPackPageTest, ControlsCarryTheirIdsAndColumns)
{
    EXPECT_EQ(page->templateId(), 133);
    EXPECT_EQ(versions()->property("controlId").toInt(), 1218);
    EXPECT_EQ(snapshots()->property("controlId").toInt(), 1219);
    EXPECT_EQ(control<QPushButton>(page, "fileButton")->property("controlId").toInt(), 1204);
    EXPECT_EQ(control<QPushButton>(page, "fileButton")->text(), QStringLiteral("FILE"));
    EXPECT_EQ(parameters()->property("controlId").toInt(), 1220);
    EXPECT_EQ(control<QLabel>(page, "versionsLabel")->text(), QStringLiteral("SERIAL NO. & MAINTENANCE NO."));
    // Built hidden, before any record: the drop-down's first entry.
    CAlarmPackPage fresh(*app, dlg->ibCtrl(), nullptr);
    EXPECT_EQ(itemTexts(fresh.findChild<QComboBox*>(QStringLiteral("snapshotCombo"))), QStringList{"CURRENT"});
    for (QTreeWidget* list : {versions(), parameters()}) {
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("PARAMETER"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("VALUE"));
        EXPECT_EQ(list->columnWidth(0), 300);
        EXPECT_EQ(list->columnWidth(1), 200);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    }
}

TEST_F(AlarmPackPageTest, FirstOpeningReadsVersionsAndEverySnapshotLaterOnlyTheCurrentOne)
{
    // As after a lost interface board: nothing held.
    app->ibStore().alarmPackState = NotReceived;
    EXPECT_EQ(open(), (QList<QByteArray>{"1,13", "1,4,0"}));

    leaveFor(CLauncherDlg::IDC_SELF_TEST);
    EXPECT_EQ(open(), QList<QByteArray>{"1,4,1"});
    // The logged snapshots read before are still offered.
    EXPECT_EQ(snapshots()->count(), 4);
}

TEST_F(AlarmPackPageTest, ListsTheVersionsAndSwitchesBetweenSnapshots)
{
    open();
    ASSERT_EQ(versions()->topLevelItemCount(), 13);
    EXPECT_EQ(rowTexts(versions(), 0), (QStringList{"IMEI NO.", "356938035643809"}));
    EXPECT_EQ(rowTexts(versions(), 1), (QStringList{"KRO NO.", "KRO24017"}));
    EXPECT_EQ(rowTexts(versions(), 8), (QStringList{"SYS", "V2.10.045"}));
    EXPECT_EQ(rowTexts(versions(), 12), (QStringList{"OIU-MAIN", "2.6.11"}));

    EXPECT_EQ(itemTexts(snapshots()),
              (QStringList{"CURRENT    - 17/MAY/2024 09:42:10", "LOGGING  1 - 16/MAY/2024 22:03:41",
                           "LOGGING  2 - 12/MAY/2024 04:17:09", "LOGGING  3 - 30/APR/2024 15:55:00"}));
    EXPECT_EQ(snapshots()->currentIndex(), 0);
    ASSERT_EQ(parameters()->topLevelItemCount(), 57);
    EXPECT_EQ(rowTexts(parameters(), 0), (QStringList{"DATE", "17/MAY/2024 09:42:10"}));
    EXPECT_EQ(value("BDE Status"), QStringLiteral("CS PS READY"));
    EXPECT_EQ(value("ATT"), app->ibStore().alarmPackCurrent.texts[47]);
    EXPECT_FALSE(value("BUZZER1").isEmpty());

    snapshots()->setCurrentIndex(2);
    EXPECT_EQ(rowTexts(parameters(), 0), (QStringList{"DATE", "12/MAY/2024 04:17:09"}));
    EXPECT_EQ(value("BDE Status"), QStringLiteral("SAT SEARCH"));
    EXPECT_EQ(value("ADE ALARM"), QStringLiteral("BURST "));
    const auto& second = app->ibStore().alarmPackLogged[1].texts;
    for (int i = 0; i < 57; ++i)
        EXPECT_EQ(parameters()->topLevelItem(i)->text(1), second[size_t(i)]) << i;

    snapshots()->setCurrentIndex(0);
    EXPECT_EQ(value("BDE Status"), QStringLiteral("CS PS READY"));
}

TEST_F(AlarmPackPageTest, AnEmptyAlarmPackLeavesOnlyTheCurrentSnapshot)
{
    open();
    // The board's log is cleared; asked for its current entry it has none and
    // sends part 0 of 0.
    sim.board().model().clearAlarmPack();
    leaveFor(CLauncherDlg::IDC_MES_CONT);
    EXPECT_EQ(open(), QList<QByteArray>{"1,4,1"});
    EXPECT_EQ(itemTexts(snapshots()), QStringList{"CURRENT    - 17/MAY/2024 09:42:10"});
    EXPECT_EQ(rowTexts(parameters(), 0), (QStringList{"DATE", "17/MAY/2024 09:42:10"}));
}

TEST_F(AlarmPackPageTest, FileWritesVersionsAndEverySnapshot)
{
    open();
    const QString path = dir.filePath(QStringLiteral("alarm.txt"));
    fileDialogs.setNextFileName(path);
    control<QPushButton>(page, "fileButton")->click();
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(fileDialogs.calls[0].save);
    EXPECT_EQ(fileDialogs.calls[0].defaultName, QStringLiteral("alarmpack"));
    EXPECT_EQ(fileDialogs.calls[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(fileDialogs.calls[0].filter, QStringLiteral("Alarmpack data(*.txt)|*.txt||"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = ExportLines(file.readAll());
    EXPECT_TRUE(text.startsWith("ALARMPACK\nIMEI NO.\t356938035643809\nKRO NO.\tKRO24017\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nSYS\tV2.10.045\n"));
    EXPECT_TRUE(text.contains("\nOIU-MAIN\t2.6.11\n\tCURRENT\tLOGGING 1\tLOGGING 2\tLOGGING 3\n"
                              "DATE\t17/MAY/2024 09:42:10\t16/MAY/2024 22:03:41\t12/MAY/2024 04:17:09\t"
                              "30/APR/2024 15:55:00\n"));
    EXPECT_TRUE(text.contains("\nBDE Status\tCS PS READY\tHEADING?\tSAT SEARCH\tADE?\n"));
    EXPECT_TRUE(text.endsWith("\n"));

    // Cancelled: nothing written.
    file.close();
    file.remove();
    control<QPushButton>(page, "fileButton")->click();
    EXPECT_FALSE(QFile::exists(path));
}

// A MERA-S1 terminal whose system version is longer than the main window shows.
class AlarmPackPageSmallTerminalTest : public AlarmPackPageTest {
  protected:
    void prepareSim() override
    {
        sim.commModule().setModel("MERA-S1");
        sim.commModule().setSystemVersion("V2.10.045-rc1");
        sim.board().model().modelName = "MERA-S1";
    }
};

TEST_F(AlarmPackPageSmallTerminalTest, ListsNineVersionsAndBlanksWhatTheTerminalLacks)
{
    ASSERT_EQ(app->cmStore().model, ModelMeraS1);
    open();
    ASSERT_EQ(versions()->topLevelItemCount(), 9);
    EXPECT_EQ(rowTexts(versions(), 8), (QStringList{"SYS", "V2.10.045"}));
    EXPECT_EQ(parameters()->topLevelItemCount(), 57);
    EXPECT_EQ(rowTexts(parameters(), 47), (QStringList{"ADE TEMP", app->ibStore().alarmPackCurrent.texts[47]}));
    for (int row : {22, 23, 24, 25, 26, 27, 49, 50}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(app->ibStore().alarmPackCurrent.texts[size_t(row)].isEmpty()) << "the record carries it";
        EXPECT_EQ(parameters()->topLevelItem(row)->text(1), QString());
    }

    const QString path = dir.filePath(QStringLiteral("small.txt"));
    fileDialogs.setNextFileName(path);
    control<QPushButton>(page, "fileButton")->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = ExportLines(file.readAll());
    EXPECT_TRUE(text.contains("\nSYS\tV2.10.045\nOIU-BOOT\tUnknown\nOIU-KERNEL\tUnknown\nOIU-RFS\tUnknown\n"
                              "OIU-MAIN\tUnknown\n\tCURRENT\tLOGGING 1\tLOGGING 2\tLOGGING 3\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nADE TEMP\t"));
    for (const char* absent : {"BUZZER", "BUTTON", "Ext GPS", "\nATT\t"})
        EXPECT_FALSE(text.contains(absent)) << absent;
    EXPECT_EQ(text.count('\n'), 1 + 13 + 1 + 49);
}

// ---- SELF TEST -------------------------------------------------------------------

class SelfTestPageTest : public StatusPageFixture {
  protected:
    void SetUp() override
    {
        StatusPageFixture::SetUp();
        page = static_cast<CSelfTestPage*>(dlg->PageForButton(CLauncherDlg::IDC_SELF_TEST));
    }
    QString ade() const { return control<QLineEdit>(page, "adeCommEdit")->text(); }
    QString handset() const { return control<QLineEdit>(page, "handsetCommEdit")->text(); }

    CSelfTestPage* page = nullptr;
};

TEST_F(SelfTestPageTest, FirstOpeningRequestsTheResultAndItsArrivalShowsThePage)
{
    EXPECT_EQ(page->templateId(), 132);
    EXPECT_EQ(control<QLineEdit>(page, "adeCommEdit")->property("controlId").toInt(), 1196);
    EXPECT_EQ(control<QLineEdit>(page, "handsetCommEdit")->property("controlId").toInt(), 1197);
    EXPECT_TRUE(control<QLineEdit>(page, "adeCommEdit")->isReadOnly());
    EXPECT_EQ(ade(), QStringLiteral("Unknown"));
    EXPECT_EQ(handset(), QStringLiteral("Unknown"));
    EXPECT_FALSE(page->Refresh());

    // The operator breaks the antenna link at the terminal's console.
    EXPECT_TRUE(sim.control(QStringLiteral("board selftest ade fail")).startsWith(QStringLiteral("self test:")));
    const qsizetype from = boardCount();
    clickMenu(CLauncherDlg::IDC_SELF_TEST);
    EXPECT_FALSE(page->isVisible());
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(boardGotSince(from), QList<QByteArray>{"1,3"});
    EXPECT_EQ(ade(), QStringLiteral("failure detected"));
    EXPECT_EQ(handset(), QStringLiteral("success"));

    // Held: shown at once, nothing asked.
    clickMenu(CLauncherDlg::IDC_MES_CONT);
    const qsizetype again = boardCount();
    clickMenu(CLauncherDlg::IDC_SELF_TEST);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(boardGotSince(again).isEmpty());
}

TEST_F(SelfTestPageTest, EachResultByteNamesTheFailedLink)
{
    clickMenu(CLauncherDlg::IDC_SELF_TEST);
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    const struct {
        int byte;
        const char* ade;
        const char* handset;
    } cases[] = {
        {0x00, "success", "success"},
        {0x01, "failure detected", "success"},
        {0xF0, "success", "failure detected"},
        {0x11, "failure detected", "failure detected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        page->findChild<QLineEdit*>(QStringLiteral("adeCommEdit"))->clear();
        sim.board().broadcastReport("1,3," + SimBoardRecords::header(1, 1) + SimBoardRecords::byteField(c.byte));
        ASSERT_TRUE(waitUntil([&] { return !ade().isEmpty(); }));
        EXPECT_EQ(ade(), QLatin1String(c.ade));
        EXPECT_EQ(handset(), QLatin1String(c.handset));
    }

    // Forgotten with the rest of the terminal's data: unknown again.
    app->cmStore().ResetAll();
    app->ibStore().ResetAll();
    EXPECT_FALSE(page->Refresh());
    EXPECT_EQ(ade(), QStringLiteral("Unknown"));
    EXPECT_EQ(handset(), QStringLiteral("Unknown"));
}

} // namespace
