#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Keeps a container's children where its smallest size puts them and lets
// the chosen ones follow its right and bottom edges as it grows: a list
// widens and lengthens, the buttons under it move down with it.
class CGrowth final : public QObject {
    Q_OBJECT
  public:
    enum Edge : int {
        Wider = 1,     // the right side follows the container's
        Taller = 2,    // the bottom follows the container's
        MoveRight = 4, // the whole control moves with the right edge
        MoveDown = 8,  // the whole control moves with the bottom edge
    };

    // The container's size at the first call is the one its children were
    // placed for.
    static CGrowth& of(QWidget* container);
    // The child's geometry now is its place at that size.
    // A child already following adds the edges to its own.
    CGrowth& follow(QWidget* child, int edges);
    // Every child placed at or below y moves down with the bottom edge (the
    // controls under a list that grows taller).
    CGrowth& moveDownFrom(int y);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit CGrowth(QWidget* container);
    void apply();

    struct Entry {
        QPointer<QWidget> widget;
        QRect base;
        int edges;
    };
    QWidget* m_container;
    QSize m_design;
    std::vector<Entry> m_entries;
};
