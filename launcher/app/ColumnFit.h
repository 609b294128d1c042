#pragma once

#include <QModelIndex>
#include <QObject>
#include <QString>
#include <vector>

class QAbstractItemView;
class QHeaderView;
class QTableView;
class QTreeView;

// A list's columns kept within its width, so that none hides behind sideways
// scrolling: they share the width in the proportions of their design widths,
// none narrower than its rows' texts where those fit side by side, and never
// narrower than its title. A cell too narrow for its text shows the text
// elided, and the whole text as its tooltip.
class CColumnFit final : public QObject {
    Q_OBJECT
  public:
    static CColumnFit* install(QTreeView* list, std::vector<int> designWidths);
    static CColumnFit* install(QTableView* table, std::vector<int> designWidths);

    // The widths for an available width: the design widths scaled to fill
    // it while that leaves every column its contents' width; else the
    // contents' widths and the rest shared by the design; where even those do
    // not fit, the titles' widths and the rest shared by what each column's
    // contents want beyond its title.
    static std::vector<int> Fit(const std::vector<int>& design, const std::vector<int>& titles,
                                const std::vector<int>& contents, int available);
    // The full text of a cell whose text does not fit; empty when it fits.
    QString cutText(const QModelIndex& index) const;
    void refit();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    CColumnFit(QAbstractItemView* list, QHeaderView* header, std::vector<int> designWidths);

    QAbstractItemView* m_list;
    QHeaderView* m_header;
    QWidget* m_viewport;
    std::vector<int> m_design;
    bool m_refitPending = false;
};
