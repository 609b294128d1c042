#include "CallLogPage.h"

#include "app/ColumnFit.h"
#include "app/FileDialogService.h"
#include "app/Growth.h"
#include "app/LauncherApp.h"
#include "app/LauncherDlg.h"
#include "app/MessageBoxService.h"
#include "app/PageWidgets.h"
#include "core/Notices.h"
#include "data/CmStore.h"
#include "data/IbStore.h"
#include "ibproto/IBCtrl.h"
#include "util/TextFile.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

namespace {
using PageWidgets::button;
using PageWidgets::label;
using PageWidgets::setId;
constexpr int kDispId = 1203;
constexpr int kFileId = 1204;
constexpr int kAllClearId = 1205;
constexpr int kListId = 1206;
constexpr int kServiceId = 1207;
constexpr int kDirectionId = 1208;
constexpr int kSelectorsHeight = 40; // the list starts below the drop-downs and DISP
constexpr int kListHeight = 400;

} // namespace

CCallLogPage::CCallLogPage(CLauncherApp& app, CIBCtrl& ib, QWidget* parent)
    : CPage(131, QStringLiteral("CALL LOG"), parent), m_app(app), m_ib(ib)
{
    m_ascending.fill(true);
    buildControls();
    buildList();
}

void CCallLogPage::buildControls()
{
    const int y = kBodyTop;
    label(this, QStringLiteral("SERVICE TYPE"), 8, y + 2, 88);
    m_service = new QComboBox(this);
    setId(m_service, "serviceCombo", kServiceId);
    m_service->addItems(CallLogTexts::ServiceNames());
    m_service->setCurrentIndex(CallLogTexts::Voice);
    m_service->setGeometry(98, y, 110, 26);

    label(this, QStringLiteral("COMM DIRECT"), 220, y + 2, 90);
    m_direction = new QComboBox(this);
    setId(m_direction, "directionCombo", kDirectionId);
    m_direction->addItems(CallLogTexts::DirectionNames());
    m_direction->setCurrentIndex(CallLogTexts::Recv);
    m_direction->setGeometry(316, y, 80, 26);

    m_disp = button(this, QStringLiteral("DISP"), "dispButton", kDispId, 412, y);
    const int bottom = kBodyTop + kSelectorsHeight + kListHeight + 12;
    m_file = button(this, QStringLiteral("FILE"), "fileButton", kFileId, kWidth - 176, bottom);
    m_allClear = button(this, QStringLiteral("ALL CLEAR"), "allClearButton", kAllClearId, kWidth - 88, bottom);
    CGrowth::of(this)
        .follow(m_file, CGrowth::MoveRight | CGrowth::MoveDown)
        .follow(m_allClear, CGrowth::MoveRight | CGrowth::MoveDown);

    connect(m_service, &QComboBox::currentIndexChanged, this, &CCallLogPage::onServiceChanged);
    connect(m_disp, &QPushButton::clicked, this, &CCallLogPage::onDisp);
    connect(m_file, &QPushButton::clicked, this, &CCallLogPage::onFile);
    connect(m_allClear, &QPushButton::clicked, this, &CCallLogPage::onAllClear);
}

void CCallLogPage::buildList()
{
    m_list = new QTreeWidget(this);
    setId(m_list, "callList", kListId);
    m_list->setGeometry(8, kBodyTop + kSelectorsHeight, kWidth - 16, kListHeight);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setHeaderLabels(CallLogTexts::ColumnTitles());
    const auto widths = CallLogTexts::ColumnWidths();
    CColumnFit::install(m_list, {widths.begin(), widths.end()});
    CGrowth::of(this).follow(m_list, CGrowth::Wider | CGrowth::Taller);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSectionsMovable(false);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, &CCallLogPage::sortByColumn);
}

int CCallLogPage::selectedService() const
{
    return std::max(0, m_service->currentIndex());
}

int CCallLogPage::selectedDirection() const
{
    return std::max(0, m_direction->currentIndex());
}

CIbStore::CallLogList& CCallLogPage::selectedList() const
{
    return m_app.ibStore().callLog[size_t(CIbStore::CallLogIndex(selectedService(), selectedDirection()))];
}

const CallLogTexts::Users* CCallLogPage::completeUserTable() const
{
    const CIbStore& ibStore = m_app.ibStore();
    return ibStore.userRegState == CIbStore::kCommitted ? &ibStore.users : nullptr;
}

void CCallLogPage::dropServicesTheSmallerTerminalLacks()
{
    if (m_app.cmStore().model != ModelMeraS1 || m_service->count() != CIbStore::kCallLogServices)
        return;
    if (m_service->currentIndex() == CallLogTexts::Udi || m_service->currentIndex() == CallLogTexts::Rdi)
        m_service->setCurrentIndex(CallLogTexts::Sms);
    m_service->removeItem(CallLogTexts::Rdi);
    m_service->removeItem(CallLogTexts::Udi);
}

bool CCallLogPage::Refresh()
{
    dropServicesTheSmallerTerminalLacks();
    const CIbStore::CallLogList& list = selectedList();
    if (list.state != CIbStore::kCommitted)
        return false;

    const int service = selectedService();
    const CallLogTexts::Users* users = completeUserTable();
    QList<QTreeWidgetItem*> rows;
    const int count = CallLogTexts::ShownCount(list);
    for (int i = 0; i < count; ++i)
        rows << new QTreeWidgetItem(CallLogTexts::RowTexts(i + 1, service, list.entries[size_t(i)], users));
    m_list->clear();
    m_list->addTopLevelItems(rows);
    return true;
}

void CCallLogPage::Open()
{
    if (Refresh())
        show();
    else
        m_ib.RequestCallLog(selectedService(), selectedDirection());
}

void CCallLogPage::onServiceChanged()
{
    const int service = selectedService();
    const bool dataCall = service == CallLogTexts::Standard || service == CallLogTexts::Streaming;
    if (dataCall)
        m_direction->setCurrentIndex(CallLogTexts::Send);
    m_direction->setEnabled(!dataCall);
}

void CCallLogPage::onDisp()
{
    CIbStore::CallLogList& list = selectedList();
    if (list.state != 0) {
        // A list left partly received is asked for again only when the page
        // is opened from the menu.
        Refresh();
        return;
    }
    list.state = 1;
    m_ib.RequestCallLog(selectedService(), selectedDirection());
    hide(); // the list's arrival shows the page again
}

void CCallLogPage::onFile()
{
    const CIbStore::CallLogList& list = selectedList();
    if (list.state != CIbStore::kCommitted) {
        m_app.mainWindow()->PostNotice(Notice::StatusError);
        return;
    }
    const QString path = m_app.fileDialogs().SaveFileName(this, QStringLiteral("calllog"), QStringLiteral("txt"),
                                                          QStringLiteral("Calllog data(*.txt)|*.txt||"));
    if (path.isEmpty())
        return;
    // A file that cannot be created is skipped without a word.
    TextFile::Write(path, CallLogTexts::ExportText(selectedService(), selectedDirection(), list, completeUserTable()));
}

void CCallLogPage::onAllClear()
{
    if (m_app.messageBoxes().Show(this, QStringLiteral("Sure ?"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_ib.ClearCallLog();
    hide();
}

void CCallLogPage::sortByColumn(int column)
{
    if (column < 0 || column >= CallLogTexts::kColumns)
        return;
    QList<QTreeWidgetItem*> rows = m_list->invisibleRootItem()->takeChildren();
    const bool ascending = m_ascending[size_t(column)];
    // Stable: rows that compare equal keep their current order.
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const int order = CallLogTexts::Compare(column, a->text(column), b->text(column));
        return ascending ? order < 0 : order > 0;
    });
    m_list->addTopLevelItems(rows);
    m_ascending[size_t(column)] = !ascending;
}
