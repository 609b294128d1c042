#include "pages/status/MesContPage.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "support/LauncherUnderTest.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestDirs.h"
#include "support/VirtualTimerService.h"
#include "support/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(MesContFormat, PositionAndThousands)
{
    // .6917 of a degree is 41.502 minutes and shows as 42, so minutes are rounded, not cut off.
    // The sign picks the letter, zero takes the first one, and degrees are padded with blanks to
    // two places.
    EXPECT_EQ(CMesContPage::FormatPosition(35.6917, 'N', 'S'), QStringLiteral("N  35.42"));
    EXPECT_EQ(CMesContPage::FormatPosition(-139.5, 'E', 'W'), QStringLiteral("W  139.30"));
    EXPECT_EQ(CMesContPage::FormatPosition(0.0, 'N', 'S'), QStringLiteral("N   0.00"));
    // The values lie on both sides of the first comma (999 and 1000) and go up to the largest
    // quint32.
    const struct {
        quint32 value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {4294967295u, "4,294,967,295"}};
    for (const auto& c : cases)
        EXPECT_EQ(CMesContPage::WithThousands(c.value), QString::fromLatin1(c.text));
}

TEST(MesContFormat, HeadingTyped)
{
    const struct {
        const char* typed;
        std::optional<int> heading;
    } cases[] = {{"0", 0},     {"00", std::nullopt}, {"", std::nullopt},     {"abc", std::nullopt},  {"359", 359},
                 {"400", 400}, {"-5", -5},           {"12.5", std::nullopt}, {"123456789", 12345678}};
    for (const auto& c : cases)
        EXPECT_EQ(HeadingValueFrom(QString::fromLatin1(c.typed)), c.heading) << c.typed;
}

// The page in the real main window, against SatSim.
class MesContPageTest : public ::testing::Test, protected CLauncherUnderTest {
  protected:
    void SetUp() override
    {
        startSimAndLauncher();
        page = static_cast<CMesContPage*>(dlg->PageForButton(CLauncherDlg::IDC_MES_CONT));
    }
    // Ends the launcher here, while the inherited simulator it talks to still exists.
    void TearDown() override { app.reset(); }

    QString text(const char* name) const { return page->findChild<QLineEdit*>(QLatin1String(name))->text(); }
    template <typename T> T* control(const char* name) const { return page->findChild<T*>(QLatin1String(name)); }
    bool boardGot(const QByteArray& command)
    {
        // Searches everything the board has received since the start, so true means the command
        // came at some time, not that it followed the latest click. The wait is needed because
        // commands reach the board with a delay.
        return waitUntil([&] {
            for (const auto& c : sim.board().received())
                if (c.text == command)
                    return true;
            return false;
        });
    }

    CMesContPage* page = nullptr;
};

TEST_F(MesContPageTest, FreshStartShowsTheUnknowns)
{
    EXPECT_FALSE(page->Refresh());
    EXPECT_EQ(text("statusEdit"), QStringLiteral("--------"));
    EXPECT_EQ(text("dateEdit"), QStringLiteral("01/JAN/2010 00:00"));
    EXPECT_EQ(text("latitudeEdit"), QStringLiteral("Unknown"));
    EXPECT_EQ(text("satEdit"), QStringLiteral("Unknown"));
    EXPECT_EQ(text("eirpEdit"), QStringLiteral("Unknown"));
    EXPECT_EQ(text("bearingEdit"), QStringLiteral("----"));
    EXPECT_EQ(text("recEdit"), QStringLiteral("Unknown"));
    EXPECT_TRUE(control<QLineEdit>("headingInput")->isHidden());
    EXPECT_EQ(control<QComboBox>("satelliteCombo")->count(), 1);
    EXPECT_EQ(control<QComboBox>("satelliteCombo")->itemText(0), QStringLiteral("AUTO"));
}

TEST_F(MesContPageTest, ShowsStatusAndContexts)
{
    ASSERT_TRUE(waitUntil([&] { return app->ibLinkUp; }));
    CCmStore& cmStore = app->cmStore();
    CIbStore& ibStore = app->ibStore();
    ibStore.status.state = Complete;
    ibStore.status.satelliteLongitude = -98.0;
    ibStore.status.satellites = {-98.0, 25.0, 100.0, 200.0};
    ibStore.status.satelliteCount = 3;
    ibStore.status.heading = 215.3;
    ibStore.status.txAlarm = 1;
    ibStore.status.positionFix = true;
    ibStore.status.latitude = 35.6917;
    ibStore.status.longitude = 139.5;
    ibStore.status.csCall = {true, 0, 3, 0x1F, 2, 5};
    cmStore.contexts[2].active = true;
    cmStore.contexts[2].trafficClass = 3;
    cmStore.contexts[2].lanAddress = QStringLiteral("192.168.1.20");
    cmStore.contexts[2].uplinkBytes = 1234567;
    cmStore.contexts[4].active = true;
    cmStore.contexts[4].trafficClass = 1;
    ibStore.status.downlinkSaturated[2] = true;
    EXPECT_TRUE(page->Refresh());
    EXPECT_EQ(text("satEdit"), QStringLiteral("AMER W 98.0"));
    EXPECT_EQ(text("latitudeEdit"), QStringLiteral("N  35.42"));
    EXPECT_EQ(text("headingEdit"), QStringLiteral("215.3"));
    auto* combo = control<QComboBox>("satelliteCombo");
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(2), QStringLiteral("EMEA E 25.0"));
    EXPECT_EQ(combo->itemText(3), QStringLiteral("---- E 100.0"));
    EXPECT_FALSE(control<QLineEdit>("headingInput")->isHidden());
    EXPECT_TRUE(control<QPushButton>("resetButton")->isEnabled());
    auto* list = control<QTableWidget>("commStatusList");
    EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("CS"));
    EXPECT_EQ(list->item(0, 2)->text(), QStringLiteral("Handset"));
    EXPECT_EQ(list->item(0, 3)->text(), QStringLiteral("002m05s"));
    EXPECT_EQ(list->item(0, 4)->text(), QStringLiteral("001F"));
    EXPECT_EQ(list->item(1, 1)->text(), QStringLiteral("Standard"));
    EXPECT_EQ(list->item(1, 3)->text(), QStringLiteral("1,234,567 / 4,294,967,295"));
    EXPECT_EQ(list->item(2, 1)->text(), QStringLiteral("Streaming"));
    EXPECT_EQ(list->item(2, 3)->text(), QStringLiteral("---"));
    EXPECT_TRUE(list->item(3, 0)->text().isEmpty());

    // The satellite and heading settings go to the board.
    combo->setCurrentIndex(1);
    QTest::mouseClick(control<QPushButton>("setSatelliteButton"), Qt::LeftButton);
    EXPECT_TRUE(boardGot("12,-98.0"));
    combo->setCurrentIndex(0);
    QTest::mouseClick(control<QPushButton>("setSatelliteButton"), Qt::LeftButton);
    EXPECT_TRUE(boardGot("12,+0.0"));
}

TEST_F(MesContPageTest, HeadingInputAndAlarmReset)
{
    // The link's first reading is over: whatever reaches the board from here
    // on comes from the page.
    ASSERT_TRUE(terminalReady());
    CIbStore& ibStore = app->ibStore();
    ibStore.status.state = Complete;
    ibStore.status.heading = 10.0;
    page->Refresh();
    auto* input = control<QLineEdit>("headingInput");
    auto* set = control<QPushButton>("setHeadingButton");
    const struct {
        const char* typed;
        const char* notice; // nullptr: sent to the board
    } cases[] = {{"abc", "[0001] Illegal input value"}, {"400", "[9999] Error"}, {"0", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes.shown.clear();
        const qsizetype before = boardCount();
        input->setText(QString::fromLatin1(c.typed));
        QTest::mouseClick(set, Qt::LeftButton);
        const QList<QByteArray> sent = boardGotSince(before);
        ASSERT_TRUE(postedBoxesShown());
        if (c.notice) {
            EXPECT_EQ(boxes.shown, QStringList{QString::fromLatin1(c.notice)});
            EXPECT_TRUE(sent.isEmpty()) << sent.join(' ').constData();
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
            EXPECT_EQ(sent, QList<QByteArray>{"11,0"});
        }
    }

    // RESET does nothing while the alarm box is clear; the box only displays.
    const qsizetype before = boardCount();
    auto* alarm = control<QCheckBox>("txAlarmCheck");
    QTest::mouseClick(alarm, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_FALSE(alarm->isChecked());
    QMetaObject::invokeMethod(control<QPushButton>("resetButton"), "click");
    EXPECT_TRUE(boardGotSince(before).isEmpty());
}

} // namespace
