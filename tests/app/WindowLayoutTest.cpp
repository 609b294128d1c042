/*
 * Measures the launcher's real window: columns and drop-downs at the smallest size, the main lists
 * when the window grows and shrinks back, and the place of a message box. Each test reaches its
 * page through open(), which clicks the menu button, waits until the page is visible and lets
 * pending events settle, because sizes read earlier could still change. GrowingListTest adds a
 * page and list name as parameter and runs one resize test for each pair. The tests compare
 * widgets with each other or with their earlier sizes, not with fixed pixel positions, so they do
 * not hang on one font.
 */
#include "app/ColumnFit.h"
#include "app/MessageBoxService.h"
#include "pages/network/NetworkPage.h"
#include "support/LoggedInPageFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class WindowLayoutTest : public CLoggedInPageFixture {
  protected:
    // A page that does not show up in time is recorded as a failure, but the function still
    // returns it and the caller goes on.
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
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(), so the signal is sent by hand as if the operator had picked the
        // sub-page.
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
        // A fatal assertion leaves only this function; the calling test carries on after it.
        ASSERT_NE(fit, nullptr);
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            for (int c = 0; c < header->count(); ++c) {
                const QModelIndex index = list->model()->index(r, c);
                const QString text = index.data().toString();
                // The comparison is strict: a text exactly as wide as its column counts as cut,
                // and then cutText() has to return the full text.
                const bool whole = list->fontMetrics().horizontalAdvance(text) < header->sectionSize(c);
                EXPECT_TRUE(whole || fit->cutText(index) == text) << r << "," << c << " " << text.toStdString();
            }
    }
};

TEST_F(WindowLayoutTest, CallLogAndPacketFilterColumnsAllVisibleAtTheSmallestSize)
{
    // The test means something only at the smallest size; in a larger window the columns could fit
    // for lack of pressure.
    ASSERT_EQ(dlg->size(), dlg->minimumSize());
    QWidget* page = open(CLauncherDlg::IDC_CALL_LOG);
    auto* calls = childOf<QTreeWidget>(page, "callList");
    ASSERT_TRUE(waitUntil([&] { return calls->topLevelItemCount() > 0; }));
    settleEvents();
    {
        // The inner block ends this trace, so that failures in the packet filter are not labelled
        // "call log" as well.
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
        // The port number becomes part of the object name: port 3 looks for
        // "tel3CallReceptionCombo" and "tel3MinutesEdit".
        auto* reception = childOf<QComboBox>(page, QStringLiteral("tel%1CallReceptionCombo").arg(port).toLatin1());
        SCOPED_TRACE(port);
        EXPECT_GE(reception->width(), reception->sizeHint().width());
        // Its neighbours do not cover it.
        auto* minutes = childOf<QWidget>(page, QStringLiteral("tel%1MinutesEdit").arg(port).toLatin1());
        // QRect::right() is left + width - 1, so touching is allowed but sharing a pixel column is
        // not. A box at 10 with width 50 has its right edge at 59, and a neighbour starting at 60
        // passes.
        EXPECT_LT(reception->geometry().right(), minutes->geometry().left());
    }
}

// Each page's main list, by the button that opens the page and the list's
// name; NETWORK's is on its packet-filter sub-page, SMS's on the inbox it
// opens with.
struct GrowingList {
    int button;
    const char* list;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GrowingList. It makes a failed parameter readable where a dump of its bytes would be printed
// otherwise.
void PrintTo(const GrowingList& row, std::ostream* os)
{
    *os << row.list << " of page " << row.button;
}

class GrowingListTest : public WindowLayoutTest, public ::testing::WithParamInterface<GrowingList> {
  protected:
    QAbstractItemView* openList()
    {
        if (GetParam().button == CLauncherDlg::IDC_NETWORK)
            return packetFilterList();
        QWidget* page = open(GetParam().button);
        // A page may hold more than one view of the same name, so the one now visible is taken. If
        // there is none, a failure is recorded and null returned, which the caller must check.
        for (auto* view : page->findChildren<QAbstractItemView*>(QLatin1String(GetParam().list)))
            if (view->isVisible())
                return view;
        ADD_FAILURE() << "no visible " << GetParam().list;
        return nullptr;
    }
    // QTreeWidget and QTableWidget derive from the two views tested here, so they are covered too.
    // Any other kind of view gives null, which columnsWidth() counts as width 0.
    static QHeaderView* columnsOf(QAbstractItemView* view)
    {
        if (auto* tree = qobject_cast<QTreeView*>(view))
            return tree->header();
        if (auto* table = qobject_cast<QTableView*>(view))
            return table->horizontalHeader();
        return nullptr;
    }
    static int columnsWidth(QAbstractItemView* view)
    {
        QHeaderView* header = columnsOf(view);
        int sum = 0;
        for (int c = 0; header && c < header->count(); ++c)
            sum += header->sectionSize(c);
        return sum;
    }
    // The controls beside the list and beside each box holding it on the
    // page: where each was, which of them did not overlap it.
    static std::vector<std::pair<QWidget*, QWidget*>> clearOf(QAbstractItemView* list, QWidget* page)
    {
        // The walk climbs from the list to the page, so the page must be an ancestor of the list,
        // or the loop would run past the top-level window into a null parent. Holder and sibling
        // have the same parent, which is what makes their geometries comparable. Pairs that
        // overlap from the start are left out, since they say nothing about whether resizing
        // pushed one over the other.
        std::vector<std::pair<QWidget*, QWidget*>> pairs;
        for (QWidget* holder = list; holder != page; holder = holder->parentWidget())
            for (auto* sibling : holder->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (sibling != holder && sibling->isVisible() && !sibling->geometry().intersects(holder->geometry()))
                    pairs.emplace_back(holder, sibling);
        return pairs;
    }
};

TEST_P(GrowingListTest, GrowingTheWindowGrowsThePageAndItsList)
{
    QAbstractItemView* list = openList();
    ASSERT_NE(list, nullptr);
    QWidget* page = dlg->PageForButton(GetParam().button);
    const QSize pageBefore = page->size();
    const QSize listBefore = list->size();
    const int columnsBefore = columnsWidth(list);
    const auto clear = clearOf(list, page);
    // With no pairs the loop further down would pass without having checked anything.
    ASSERT_FALSE(clear.empty());
    dlg->resize(1600, 1000);
    settleEvents();
    EXPECT_GT(page->width(), pageBefore.width());
    EXPECT_GT(page->height(), pageBefore.height());
    // The list has to take the whole gain: if the page becomes 300 wider, so does the list, and
    // nothing beside it takes a share.
    EXPECT_EQ(list->width() - listBefore.width(), page->width() - pageBefore.width());
    EXPECT_EQ(list->height() - listBefore.height(), page->height() - pageBefore.height());
    // The controls around it moved out of its way and stayed on the page.
    for (const auto& [holder, sibling] : clear) {
        SCOPED_TRACE(sibling->objectName().toStdString() + " " + sibling->metaObject()->className());
        EXPECT_FALSE(sibling->geometry().intersects(holder->geometry()));
        EXPECT_TRUE(sibling->parentWidget()->rect().contains(sibling->geometry()));
    }
    // Only a list with a CColumnFit is expected to widen its columns with the window, and even
    // then they must not outgrow the viewport.
    if (list->findChild<CColumnFit*>()) {
        EXPECT_GT(columnsWidth(list), columnsBefore);
        EXPECT_LE(columnsWidth(list), list->viewport()->width());
    }
    // Back at the smallest size, back in place.
    dlg->resize(dlg->minimumSize());
    settleEvents();
    EXPECT_EQ(list->size(), listBefore);
}

// "connectionList" appears for two pages, so the list name alone would not tell the cases apart.
INSTANTIATE_TEST_SUITE_P(Pages, GrowingListTest,
                         ::testing::Values(GrowingList{CLauncherDlg::IDC_CALL_LOG, "callList"},
                                           GrowingList{CLauncherDlg::IDC_NETWORK, "filterList"},
                                           GrowingList{CLauncherDlg::IDC_PHONE_BOOK, "phonebookList"},
                                           GrowingList{CLauncherDlg::IDC_USER, "userList"},
                                           GrowingList{CLauncherDlg::IDC_SMS, "messageList"},
                                           GrowingList{CLauncherDlg::IDC_ALARM_PACK, "parameterList"},
                                           GrowingList{CLauncherDlg::IDC_IMPORT, "progressList"},
                                           GrowingList{CLauncherDlg::IDC_MES_CONT, "commStatusList"},
                                           GrowingList{CLauncherDlg::IDC_STANDARD, "connectionList"},
                                           GrowingList{CLauncherDlg::IDC_STREAMING, "connectionList"}),
                         [](const ::testing::TestParamInfo<GrowingList>& info) {
                             // googletest needs unique names made of letters, digits and
                             // underscores, hence the button number after the list name.
                             return std::string(info.param.list) + "_" + std::to_string(info.param.button);
                         });

TEST_F(WindowLayoutTest, NoticeBoxIsATitledDialogOfTheMainWindowCentredOnIt)
{
    // Moved away from the screen's corner, so that a box left at a default position is less likely
    // to pass as centred.
    dlg->move(100, 80);
    QWidget* page = open(CLauncherDlg::IDC_CALL_LOG);
    // The page is handed in, yet the parent expected below is the main window. The box is a child
    // of dlg and also held by the unique_ptr; this works because it is destroyed at the end of the
    // test body, before dlg, and a QObject takes itself off its parent's list when it is deleted.
    const std::unique_ptr<QMessageBox> box =
        CQtMessageBoxService::Build(page, QStringLiteral("BDE is disconnected"), MB_OK | MB_ICONERROR);
    EXPECT_EQ(box->parentWidget(), dlg);
    EXPECT_TRUE(box->isWindow());
    EXPECT_FALSE(box->windowTitle().isEmpty());
    EXPECT_FALSE(box->windowFlags() & Qt::FramelessWindowHint);
    const QPoint offset = box->frameGeometry().center() - dlg->frameGeometry().center();
    // Centres are whole pixels, so odd and even sizes can differ by rounding; the limit of 2
    // allows one pixel in each direction.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

} // namespace
