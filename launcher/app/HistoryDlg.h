#pragma once

#include "app/HistoryFigures.h"
#include "history/SignalSample.h"

#include <QDialog>
#include <functional>
#include <vector>

class IFileDialogService;
class IMessageBoxService;
class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPolarChart;
class QScatterSeries;
class QValueAxis;

// "Signal history": the signal and EIRP over the chosen range with the
// registration losses and beam changes marked, the signal by where the
// satellite stands from the bow (a mast or a funnel shows as a dip), and the
// range's samples as a CSV file.
class CHistoryDlg final : public QDialog {
    Q_OBJECT
  public:
    // The samples from fromMs up to toMs (UTC milliseconds), oldest first.
    using QueryFunction = std::function<std::vector<SignalSample>(qint64 fromMs, qint64 toMs)>;
    // UTC milliseconds now.
    using Clock = std::function<qint64()>;

    // More samples than this thin out on the blockage plot; the means use all.
    static constexpr size_t kMaxBearingPoints = 3000;

    CHistoryDlg(QueryFunction query, Clock clock, IFileDialogService& fileDialogs, IMessageBoxService& messageBoxes,
                QWidget* parent);

    // Asks again for the chosen range, ending now.
    void Refresh();

    HistoryFigures::Range range() const;
    const std::vector<SignalSample>& samples() const { return m_samples; }

  private:
    void buildSignalChart();
    void buildBlockageChart();
    void showSignalChart();
    void showBlockageChart();
    void exportCsv();

    QueryFunction m_query;
    Clock m_clock;
    IFileDialogService& m_fileDialogs;
    IMessageBoxService& m_messageBoxes;

    qint64 m_fromMs = 0;
    qint64 m_toMs = 0;
    std::vector<SignalSample> m_samples;

    QComboBox* m_rangeCombo = nullptr;
    QLabel* m_countLabel = nullptr;

    QChartView* m_signalView = nullptr;
    QChart* m_signalChart = nullptr;
    QDateTimeAxis* m_timeAxis = nullptr;
    QValueAxis* m_eirpAxis = nullptr;
    QLineSeries* m_signal = nullptr;
    QLineSeries* m_eirp = nullptr;
    QScatterSeries* m_registrationLost = nullptr;
    QScatterSeries* m_beamChange = nullptr;

    QChartView* m_blockageView = nullptr;
    QPolarChart* m_blockageChart = nullptr;
    QValueAxis* m_angleAxis = nullptr;
    QValueAxis* m_radiusAxis = nullptr;
    QScatterSeries* m_bearingPoints = nullptr;
    std::vector<QLineSeries*> m_sectorOutline;
};
