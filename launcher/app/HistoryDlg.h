#pragma once

#include "app/HistoryFigures.h"
#include "history/ObstructionMap.h"
#include "history/SignalSample.h"

#include <QDialog>
#include <functional>
#include <vector>

class IFileDialogService;
class IMessageBoxService;
class CHistoryChartView;
class CObstructionMapView;
class QAbstractSeries;
class QAreaSeries;
class QChart;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QScatterSeries;
class QSpinBox;
class QValueAxis;

// "Signal history": the REC level (and EIRP) over the chosen range, the
// meter class behind it, outages shaded, registration losses and beam
// changes marked; an obstruction map of the REC level by where the
// satellite stood; the range's samples, the chart, the map and its bins as
// files.
class CHistoryDlg final : public QDialog {
    Q_OBJECT
  public:
    // The samples from fromMs up to toMs (UTC milliseconds), oldest first.
    using QueryFunction = std::function<std::vector<SignalSample>(qint64 fromMs, qint64 toMs)>;
    // UTC milliseconds now.
    using Clock = std::function<qint64()>;

    // Outages beyond this many in a range are not shaded one by one.
    static constexpr size_t kMaxOutageShades = 400;

    CHistoryDlg(QueryFunction query, Clock clock, IFileDialogService& fileDialogs, IMessageBoxService& messageBoxes,
                QWidget* parent);

    // Asks again for the chosen range, ending now.
    void Refresh();

    HistoryFigures::Range range() const;
    const std::vector<SignalSample>& samples() const { return m_samples; }
    // The time span the chart shows (zoomed and panned within the range).
    qint64 viewFromMs() const { return m_viewFromMs; }
    qint64 viewToMs() const { return m_viewToMs; }
    void setView(qint64 fromMs, qint64 toMs);
    // Zooms by factor (below 1 in) about the time atMs; pans by a share of the span.
    void Zoom(double factor, qint64 atMs);
    void Pan(double share);
    void ResetView();

    const std::vector<QLineSeries*>& recSeries() const { return m_recSeries; }
    const std::vector<QAreaSeries*>& outageShades() const { return m_outageShades; }
    QScatterSeries* registrationMarks() const { return m_registrationLost; }
    QScatterSeries* beamMarks() const { return m_beamChange; }
    // The hover text of a mark at the point of one of the mark series.
    QString markText(const QPointF& point) const;
    QDateTimeAxis* timeAxis() const { return m_timeAxis; }
    CObstructionMapView* mapView() const { return m_mapView; }

  private:
    void buildChart();
    QWidget* buildMapPage();
    void drawChart();
    void clearChart();
    void updateMap();
    void exportCsv();
    void exportBins();
    void savePng(QWidget* what, const QString& baseName);
    bool writeFile(const QString& path, const QByteArray& bytes);
    QString defaultName(const QString& base) const;

    QueryFunction m_query;
    Clock m_clock;
    IFileDialogService& m_fileDialogs;
    IMessageBoxService& m_messageBoxes;

    qint64 m_fromMs = 0;
    qint64 m_toMs = 0;
    qint64 m_viewFromMs = 0;
    qint64 m_viewToMs = 0;
    std::vector<SignalSample> m_samples;
    std::vector<HistoryFigures::PointRun> m_recRuns;
    std::vector<HistoryFigures::PointRun> m_eirpRuns;
    std::vector<HistoryFigures::PointRun> m_classRuns;
    std::vector<HistoryFigures::Outage> m_outages;
    std::vector<HistoryFigures::Mark> m_losses;
    std::vector<HistoryFigures::Mark> m_beams;

    QComboBox* m_rangeCombo = nullptr;
    QLabel* m_countLabel = nullptr;

    CHistoryChartView* m_chartView = nullptr;
    QChart* m_chart = nullptr;
    QDateTimeAxis* m_timeAxis = nullptr;
    QValueAxis* m_recAxis = nullptr;
    QValueAxis* m_eirpAxis = nullptr;
    QValueAxis* m_classAxis = nullptr;
    std::vector<QAbstractSeries*> m_drawn; // rebuilt at each draw
    int m_drawnWidth = -100;               // the plot area's width at the last draw
    std::vector<QLineSeries*> m_recSeries;
    std::vector<QAreaSeries*> m_outageShades;
    QScatterSeries* m_registrationLost = nullptr;
    QScatterSeries* m_beamChange = nullptr;

    CObstructionMapView* m_mapView = nullptr;
    QComboBox* m_referenceCombo = nullptr;
    QComboBox* m_binCombo = nullptr;
    QSpinBox* m_thresholdSpin = nullptr;
    QLabel* m_sectorsLabel = nullptr;
};
