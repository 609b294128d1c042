#include "app/ColumnFit.h"
#include "app/MessageBoxService.h"
#include "pages/network/NetworkPage.h"
#include "support/LoggedInPageFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class WindowLayoutTest : public CLoggedInPageFixture {
  protected:
    QWidget* open(int buttonId)
    {
        dlg->menuButton(buttonId)->click();
        QWidget* page = dlg->PageForButton(buttonId);
        EXPECT_TRUE(waitUntil([&] { return page->isVisible(); }));
        settleEvents();
        return page;
    }
    QTreeWidget* packetFilterList()
    {
        auto* network = static_cast<CNetworkPage*>(open(CLauncherDlg::IDC_NETWORK));
        network->selector()->setCurrentIndex(CLauncherDlg::kPacketFilterSubPage);
        emit network->selector()->activated(CLauncherDlg::kPacketFilterSubPage);
        auto* list = childOf<QTreeWidget>(network, "filterList");
        EXPECT_TRUE(waitUntil([&] { return list->isVisible() && list->topLevelItemCount() > 0; }));
        settleEvents();
        return list;
    }
    // Every column inside the list's width, none narrower than its title, and
    // a cell's text either whole or offered as its tooltip.
    static void expectAllColumnsReadable(QTreeWidget* list)
    {
        QHeaderView* header = list->header();
        int sum = 0;
        for (int c = 0; c < header->count(); ++c) {
            SCOPED_TRACE(list->headerItem()->text(c).toStdString());
            sum += header->sectionSize(c);
            EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(list->headerItem()->text(c)));
        }
        EXPECT_LE(sum, list->viewport()->width());
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        auto* fit = list->findChild<CColumnFit*>();
        ASSERT_NE(fit, nullptr);
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            for (int c = 0; c < header->count(); ++c) {
                const QModelIndex index = list->model()->index(r, c);
                const QString text = index.data().toString();
                const bool whole = list->fontMetrics().horizontalAdvance(text) < header->sectionSize(c);
                EXPECT_TRUE(whole || fit->cutText(index) == text) << r << "," << c << " " << text.toStdString();
            }
    }
};

TEST_F(WindowLayoutTest, CallLogAndPacketFilterColumnsAllVisibleAtTheSmallestSize)
{
    ASSERT_EQ(dlg->size(), dlg->minimumSize());
    QWidget* page = open(CLauncherDlg::IDC_CALL_LOG);
    auto* calls = childOf<QTreeWidget>(page, "callList");
    ASSERT_TRUE(waitUntil([&] { return calls->topLevelItemCount() > 0; }));
    settleEvents();
    {
        SCOPED_TRACE("call log");
        expectAllColumnsReadable(calls);
    }
    SCOPED_TRACE("packet filter");
    expectAllColumnsReadable(packetFilterList());
}

TEST_F(WindowLayoutTest, OptionDropDownsShowTheirLongestChoice)
{
    QWidget* page = open(CLauncherDlg::IDC_OPTION);
    for (int port = 3; port <= 6; ++port) {
        auto* reception = childOf<QComboBox>(page, QStringLiteral("tel%1CallReceptionCombo").arg(port).toLatin1());
        SCOPED_TRACE(port);
        EXPECT_GE(reception->width(), reception->sizeHint().width());
        // Its neighbours do not cover it.
        auto* minutes = childOf<QWidget>(page, QStringLiteral("tel%1MinutesEdit").arg(port).toLatin1());
        EXPECT_LT(reception->geometry().right(), minutes->geometry().left());
    }
}

TEST_F(WindowLayoutTest, GrowingTheWindowGrowsThePageAndItsList)
{
    QWidget* page = open(CLauncherDlg::IDC_CALL_LOG);
    auto* calls = childOf<QTreeWidget>(page, "callList");
    const QSize pageBefore = page->size();
    const QSize listBefore = calls->size();
    const int lastColumnBefore = calls->header()->sectionSize(calls->header()->count() - 1);
    dlg->resize(1600, 1000);
    settleEvents();
    EXPECT_GT(page->width(), pageBefore.width());
    EXPECT_GT(page->height(), pageBefore.height());
    EXPECT_EQ(calls->width() - listBefore.width(), page->width() - pageBefore.width());
    EXPECT_EQ(calls->height() - listBefore.height(), page->height() - pageBefore.height());
    EXPECT_GT(calls->header()->sectionSize(calls->header()->count() - 1), lastColumnBefore);
    // Back at the smallest size, back in place.
    dlg->resize(dlg->minimumSize());
    settleEvents();
    EXPECT_EQ(calls->size(), listBefore);
}

TEST_F(WindowLayoutTest, NoticeBoxIsATitledDialogOfTheMainWindowCentredOnIt)
{
    dlg->move(100, 80);
    QWidget* page = open(CLauncherDlg::IDC_CALL_LOG);
    const std::unique_ptr<QMessageBox> box =
        CQtMessageBoxService::Build(page, QStringLiteral("BDE is disconnected"), MB_OK | MB_ICONERROR);
    EXPECT_EQ(box->parentWidget(), dlg);
    EXPECT_TRUE(box->isWindow());
    EXPECT_FALSE(box->windowTitle().isEmpty());
    EXPECT_FALSE(box->windowFlags() & Qt::FramelessWindowHint);
    const QPoint offset = box->frameGeometry().center() - dlg->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

} // namespace
