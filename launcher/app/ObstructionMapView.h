#pragma once

#include "history/ObstructionMap.h"

#include <QWidget>

// The obstruction map drawn as a compass rose: 0 at the top ("bow", or "N"
// by true bearing), clockwise; each bin a wedge coloured by its median REC
// level (grey without samples), obstructed sectors hatched, and the time
// obstructed written beside. Hovering a bin tells its figures.
class CObstructionMapView final : public QWidget {
    Q_OBJECT
  public:
    explicit CObstructionMapView(QWidget* parent = nullptr);

    void setMap(ObstructionMap::Map map);
    const ObstructionMap::Map& map() const { return m_map; }
    // The text a hover over the bin at index shows.
    QString binText(int index) const;
    // The bin under a point of the widget, or -1.
    int binAt(const QPoint& point) const;

    QSize sizeHint() const override { return {420, 420}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QRectF dial() const;

    ObstructionMap::Map m_map;
};

// "1 h 2 min", "35 s": a duration for the operator.
QString DurationText(qint64 ms);
