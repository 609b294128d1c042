/*
 * Sizes a list's columns to its viewport and shows cut texts as tooltips. refit measures titles
 * and cells, Fit chooses the widths from those figures alone, and refit applies them to the
 * header. It runs at construction, on every viewport resize and, deferred, after model changes.
 * The list needs its model before install, because the constructor connects to the model it finds
 * then.
 */
#include "app/ColumnFit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <algorithm>
#include <numeric>

namespace {
// What a cell or a header section draws around its text.
int textMargins(const QWidget* widget)
{
    // The style's focus margin plus one pixel on both sides, and 6 to spare: a margin of 2 gives 2
    // * 3 + 6 = 12.
    return 2 * (widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1) + 6;
}
} // namespace

CColumnFit::CColumnFit(QAbstractItemView* list, QHeaderView* header, std::vector<int> designWidths)
    : QObject(list), m_list(list), m_header(header), m_viewport(list->viewport()), m_design(std::move(designWidths))
{
    // With fixed sections and no stretched last one, neither the user nor Qt changes the widths
    // that refit sets.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setTextElideMode(Qt::ElideRight);
    list->setTextElideMode(Qt::ElideRight);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_viewport->installEventFilter(this);
    // New rows may need other widths: fitted once the change is over (and
    // not while the list itself is being destroyed, which changes the model).
    QAbstractItemModel* model = list->model();
    // Several changes in one go set the flag once and so cost one refit. The timer has this object
    // as its context, so nothing fires after its destruction.
    const auto later = [this] {
        if (!m_refitPending) {
            m_refitPending = true;
            QTimer::singleShot(0, this, [this] {
                m_refitPending = false;
                refit();
            });
        }
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::modelReset, this, later);
    connect(model, &QAbstractItemModel::dataChanged, this, later);
    refit();
}

CColumnFit* CColumnFit::install(QTreeView* list, std::vector<int> designWidths)
{
    // The new object is a child of the list, which deletes it.
    return new CColumnFit(list, list->header(), std::move(designWidths));
}

CColumnFit* CColumnFit::install(QTableView* table, std::vector<int> designWidths)
{
    return new CColumnFit(table, table->horizontalHeader(), std::move(designWidths));
}

namespace {
// Each column's floor, and what is left of the width shared in proportion to
// what each column wants beyond its floor, up to that.
std::vector<int> share(const std::vector<int>& floor, const std::vector<int>& wanted, int available, bool capped)
{
    const size_t n = floor.size();
    const long base = std::accumulate(floor.begin(), floor.end(), 0L);
    long beyond = 0;
    for (size_t i = 0; i < n; ++i)
        beyond += std::max(0, wanted[i] - floor[i]);
    // Floors that already exceed the width leave no room, and the columns then get just their
    // floors.
    const long room = std::max(0L, available - base);
    std::vector<int> widths(n);
    int used = 0;
    // Floors 50 and 50, wants 100 and 200, width 200: 100 is left for 200 wanted, so the columns
    // get 25 and 75 more, 75 and 125 in all.
    for (size_t i = 0; i < n; ++i) {
        const long more = std::max(0, wanted[i] - floor[i]);
        widths[i] =
            floor[i] + int(beyond > 0 ? (capped ? std::min(more, more * room / beyond) : more * room / beyond) : 0);
        used += widths[i];
    }
    // This also hands the last column all the spare width when no column wants more than its
    // floor.
    if (!capped && n > 0 && used < available)
        widths[n - 1] += available - used; // the rounding to the last column
    return widths;
}
} // namespace

std::vector<int> CColumnFit::Fit(const std::vector<int>& design, const std::vector<int>& titles,
                                 const std::vector<int>& contents, int available)
{
    const size_t n = design.size();
    const long total = std::accumulate(design.begin(), design.end(), 0L);
    // Without columns, design widths or a visible width there is nothing to scale by, and the
    // division below needs a total above zero.
    if (n == 0 || total <= 0 || available <= 0)
        return design;
    std::vector<int> scaled(n);
    int used = 0;
    bool contentsFit = true;
    // Design widths 100, 200, 100 in 801 pixels become 200, 400, 200. Rounding down loses one
    // pixel, which the last column gets if the contents fit.
    for (size_t i = 0; i < n; ++i) {
        scaled[i] = int(long(design[i]) * available / total);
        used += scaled[i];
        contentsFit = contentsFit && scaled[i] >= contents[i];
    }
    if (contentsFit) {
        scaled[n - 1] += available - used;
        return scaled;
    }
    if (std::accumulate(contents.begin(), contents.end(), 0L) <= available)
        return share(contents, design, available, false);
    if (std::accumulate(titles.begin(), titles.end(), 0L) >= available)
        return titles; // the titles come first; the list scrolls
    // The contents are too wide together here, so each column gets part of what it lacks; pixels
    // lost to rounding stay unused.
    return share(titles, contents, available, true);
}

void CColumnFit::refit()
{
    QHeaderView* header = m_header;
    const QAbstractItemModel* model = m_list->model();
    // Header columns beyond the design widths keep the size they have.
    const int columns = std::min<int>(int(m_design.size()), header->count());
    const int available = m_list->viewport()->width();
    std::vector<int> design(m_design.begin(), m_design.begin() + columns);
    std::vector<int> titles(size_t(columns), 0);
    std::vector<int> contents(size_t(columns), 0);
    const QFontMetrics metrics(header->font());
    const QFontMetrics cellMetrics(m_list->font());
    // Only top-level rows are counted, so a tree's child rows do not influence the widths. Every
    // cell of these rows is measured, which makes a refit dearer as the list grows.
    const int rows = model ? model->rowCount() : 0;
    for (int c = 0; c < columns; ++c) {
        // The widest text counts only up to the design width: a 400 pixel text in a column
        // designed for 120 asks for 120, or for the title's width if that is larger.
        int widest = 0;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, cellMetrics.horizontalAdvance(model->index(r, c).data().toString()));
        const QString title = model ? model->headerData(c, Qt::Horizontal).toString() : QString();
        titles[size_t(c)] = metrics.horizontalAdvance(title) + textMargins(header);
        // What the rows hold, as far as the design width goes.
        contents[size_t(c)] = std::max(titles[size_t(c)], std::min(design[size_t(c)], widest + textMargins(m_list)));
    }
    const std::vector<int> widths = Fit(design, titles, contents, available);
    for (int c = 0; c < columns; ++c)
        if (header->sectionSize(c) != widths[size_t(c)])
            header->resizeSection(c, widths[size_t(c)]);
    // With the titles first the width may still not do: scroll then.
    const int sum = std::accumulate(widths.begin(), widths.end(), 0);
    m_list->setHorizontalScrollBarPolicy(sum > available ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

QString CColumnFit::cutText(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    // Text and margins are measured as in refit, so a column fitted to its contents reports no cut
    // text.
    const int room = m_header->sectionSize(index.column());
    const int needed = QFontMetrics(m_list->font()).horizontalAdvance(text) + textMargins(m_list);
    return needed > room ? text : QString();
}

bool CColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by the pointer kept: the list may be half destroyed when its
    // viewport's last events come.
    if (watched != m_viewport)
        return QObject::eventFilter(watched, event);
    // The event still goes on to the viewport afterwards.
    if (event->type() == QEvent::Resize) {
        refit();
    } else if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Outside any cell the index is invalid; cutText then returns nothing and an open tooltip
        // is hidden.
        const QModelIndex index = m_list->indexAt(help->pos());
        if (index.data(Qt::ToolTipRole).isValid())
            return QObject::eventFilter(watched, event); // the cell's own tooltip
        const QString text = cutText(index);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, m_list->viewport(), m_list->visualRect(index));
        // Handled here, so the view does not act on the same tooltip event.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
