#include "HistoryDlg.h"

#include "app/FileDialogService.h"
#include "app/MessageBoxService.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPolarChart>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

using namespace HistoryFigures;

namespace {

const QColor kSignalColor(0x1f, 0x77, 0xb4);
const QColor kEirpColor(0xe6, 0x7e, 0x22);
const QColor kRegistrationLostColor(0xc0, 0x39, 0x2b);
const QColor kBeamChangeColor(0x27, 0xae, 0x60);
const QColor kBearingPointColor(0x1f, 0x77, 0xb4, 60);

// The board's EIRP byte tops out at 25.5 dBW.
constexpr double kEirpScaleTop = 30.0;

QList<QPointF> chartPoints(const std::vector<TimePoint>& points)
{
    QList<QPointF> list;
    list.reserve(qsizetype(points.size()));
    for (const TimePoint& point : points)
        list.append(QPointF(double(point.timeMs), point.value));
    return list;
}

QScatterSeries* markSeries(const QString& name, const QColor& color, QScatterSeries::MarkerShape shape)
{
    auto* series = new QScatterSeries;
    series->setName(name);
    series->setColor(color);
    series->setBorderColor(color.darker(130));
    series->setMarkerShape(shape);
    series->setMarkerSize(11);
    return series;
}

QString timeFormat(Range range)
{
    return range == Range::SevenDays ? QStringLiteral("dd/MM hh:mm") : QStringLiteral("hh:mm");
}

} // namespace

CHistoryDlg::CHistoryDlg(QueryFunction query, Clock clock, IFileDialogService& fileDialogs,
                         IMessageBoxService& messageBoxes, QWidget* parent)
    : QDialog(parent), m_query(std::move(query)), m_clock(std::move(clock)), m_fileDialogs(fileDialogs),
      m_messageBoxes(messageBoxes)
{
    setObjectName(QStringLiteral("historyDlg"));
    setWindowTitle(QStringLiteral("Signal history"));

    m_rangeCombo = new QComboBox(this);
    m_rangeCombo->setObjectName(QStringLiteral("rangeCombo"));
    m_rangeCombo->addItems({QStringLiteral("1 h"), QStringLiteral("24 h"), QStringLiteral("7 days")});
    m_rangeCombo->setCurrentIndex(int(kDefaultRange));
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("sampleCountLabel"));
    auto* exportButton = new QPushButton(QStringLiteral("Export CSV..."), this);
    exportButton->setObjectName(QStringLiteral("exportButton"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Range:"), this));
    top->addWidget(m_rangeCombo);
    top->addWidget(refresh);
    top->addSpacing(12);
    top->addWidget(m_countLabel);
    top->addStretch(1);
    top->addWidget(exportButton);

    buildSignalChart();
    buildBlockageChart();
    auto* charts = new QHBoxLayout;
    charts->addWidget(m_signalView, 3);
    charts->addWidget(m_blockageView, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(charts, 1);
    layout->addWidget(buttons);
    resize(1000, 540); // fits a 1024 x 768 screen

    connect(m_rangeCombo, &QComboBox::currentIndexChanged, this, &CHistoryDlg::Refresh);
    connect(refresh, &QPushButton::clicked, this, &CHistoryDlg::Refresh);
    connect(exportButton, &QPushButton::clicked, this, &CHistoryDlg::exportCsv);

    Refresh();
}

Range CHistoryDlg::range() const
{
    const int index = m_rangeCombo->currentIndex();
    return index >= int(Range::OneHour) && index <= int(Range::SevenDays) ? Range(index) : kDefaultRange;
}

void CHistoryDlg::Refresh()
{
    m_toMs = m_clock();
    m_fromMs = RangeStartMs(range(), m_toMs);
    m_samples = m_query(m_fromMs, m_toMs);
    m_countLabel->setText(m_samples.empty() ? QStringLiteral("No samples in this range")
                                            : QStringLiteral("%1 samples").arg(m_samples.size()));
    showSignalChart();
    showBlockageChart();
}

void CHistoryDlg::buildSignalChart()
{
    m_signalChart = new QChart;
    m_signalChart->setTitle(QStringLiteral("Signal and EIRP"));
    m_signalChart->legend()->setAlignment(Qt::AlignBottom);

    m_timeAxis = new QDateTimeAxis;
    m_timeAxis->setTitleText(QStringLiteral("Local time"));
    m_timeAxis->setTickCount(7);
    auto* signalAxis = new QValueAxis;
    signalAxis->setTitleText(QStringLiteral("Signal (%)"));
    signalAxis->setRange(0, 100);
    signalAxis->setTickCount(6);
    signalAxis->setLabelFormat(QStringLiteral("%d"));
    m_eirpAxis = new QValueAxis;
    m_eirpAxis->setTitleText(QStringLiteral("EIRP (dBW)"));
    m_eirpAxis->setRange(0, kEirpScaleTop);
    m_eirpAxis->setTickCount(7);
    m_eirpAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_eirpAxis->setGridLineVisible(false); // the signal's grid serves both
    m_signalChart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_signalChart->addAxis(signalAxis, Qt::AlignLeft);
    m_signalChart->addAxis(m_eirpAxis, Qt::AlignRight);

    m_signal = new QLineSeries;
    m_signal->setName(QStringLiteral("Signal"));
    m_signal->setPen(QPen(kSignalColor, 1.5));
    m_eirp = new QLineSeries;
    m_eirp->setName(QStringLiteral("EIRP"));
    m_eirp->setPen(QPen(kEirpColor, 1.5));
    m_registrationLost =
        markSeries(QStringLiteral("Registration lost"), kRegistrationLostColor, QScatterSeries::MarkerShapeTriangle);
    m_beamChange = markSeries(QStringLiteral("Beam change"), kBeamChangeColor, QScatterSeries::MarkerShapeRectangle);

    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(m_signal), static_cast<QAbstractSeries*>(m_eirp),
          static_cast<QAbstractSeries*>(m_registrationLost), static_cast<QAbstractSeries*>(m_beamChange)}) {
        m_signalChart->addSeries(series);
        series->attachAxis(m_timeAxis);
        series->attachAxis(series == m_eirp ? m_eirpAxis : signalAxis);
    }

    m_signalView = new QChartView(m_signalChart, this);
    m_signalView->setObjectName(QStringLiteral("signalChart"));
    m_signalView->setRenderHint(QPainter::Antialiasing);
    m_signalView->setMinimumSize(480, 360);
}

void CHistoryDlg::buildBlockageChart()
{
    m_blockageChart = new QPolarChart;
    m_blockageChart->setTitle(QStringLiteral("Signal by bearing from the bow"));
    m_blockageChart->legend()->setAlignment(Qt::AlignBottom);

    // Labelled categories: a value axis passes its label format through
    // Latin-1, which loses the degree sign.
    auto* angleAxis = new QCategoryAxis;
    angleAxis->setRange(0, 360);
    angleAxis->setStartValue(0);
    angleAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int degrees = 45; degrees < 360; degrees += 45)
        angleAxis->append(QStringLiteral("%1\u00b0").arg(degrees), degrees);
    angleAxis->append(QStringLiteral("Bow"), 360);
    m_angleAxis = angleAxis;
    m_radiusAxis = new QValueAxis;
    m_radiusAxis->setRange(0, 100);
    m_radiusAxis->setTickCount(5);
    m_radiusAxis->setLabelFormat(QStringLiteral("%d%%"));
    // The polar chart puts 0 of the angular axis at the top: the bow.
    m_blockageChart->addAxis(m_angleAxis, QPolarChart::PolarOrientationAngular);
    m_blockageChart->addAxis(m_radiusAxis, QPolarChart::PolarOrientationRadial);

    m_bearingPoints = new QScatterSeries;
    m_bearingPoints->setName(QStringLiteral("Samples"));
    m_bearingPoints->setColor(kBearingPointColor);
    m_bearingPoints->setBorderColor(Qt::transparent);
    m_bearingPoints->setMarkerSize(5);
    m_blockageChart->addSeries(m_bearingPoints);
    m_bearingPoints->attachAxis(m_angleAxis);
    m_bearingPoints->attachAxis(m_radiusAxis);

    m_blockageView = new QChartView(m_blockageChart, this);
    m_blockageView->setObjectName(QStringLiteral("blockageChart"));
    m_blockageView->setRenderHint(QPainter::Antialiasing);
    m_blockageView->setMinimumSize(360, 360);
}

void CHistoryDlg::showSignalChart()
{
    m_signal->replace(chartPoints(SignalPoints(m_samples)));
    const std::vector<TimePoint> eirp = EirpPoints(m_samples);
    m_eirp->replace(chartPoints(eirp));
    m_registrationLost->replace(chartPoints(RegistrationLosses(m_samples)));
    std::vector<TimePoint> beamMarks;
    for (const BeamChange& change : BeamChanges(m_samples))
        beamMarks.push_back(change.mark);
    m_beamChange->replace(chartPoints(beamMarks));

    m_timeAxis->setFormat(timeFormat(range()));
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(m_fromMs), QDateTime::fromMSecsSinceEpoch(m_toMs));
    double highest = 0.0;
    for (const TimePoint& point : eirp)
        highest = std::max(highest, point.value);
    m_eirpAxis->setRange(0, std::max(kEirpScaleTop, std::ceil(highest / 5.0) * 5.0));
}

void CHistoryDlg::showBlockageChart()
{
    const std::vector<QPointF> points = BearingPoints(m_samples, kMaxBearingPoints);
    m_bearingPoints->replace(QList<QPointF>(points.begin(), points.end()));
    for (QLineSeries* series : m_sectorOutline) {
        m_blockageChart->removeSeries(series);
        delete series;
    }
    m_sectorOutline.clear();
    for (const std::vector<QPointF>& run : SectorOutline(SectorMeans(m_samples))) {
        auto* series = new QLineSeries;
        series->setName(QStringLiteral("Mean per %1\u00b0").arg(kSectorDegrees));
        series->setPen(QPen(kSignalColor.darker(120), 2.5));
        series->replace(QList<QPointF>(run.begin(), run.end()));
        m_blockageChart->addSeries(series);
        series->attachAxis(m_angleAxis);
        series->attachAxis(m_radiusAxis);
        // One entry in the legend for the whole outline.
        if (!m_sectorOutline.empty())
            for (QLegendMarker* marker : m_blockageChart->legend()->markers(series))
                marker->setVisible(false);
        m_sectorOutline.push_back(series);
    }
}

void CHistoryDlg::exportCsv()
{
    const QString path = m_fileDialogs.SaveFileName(this, QStringLiteral("history"), QStringLiteral("csv"),
                                                    QStringLiteral("CSV files(*.csv)|*.csv||"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    const QByteArray csv = SamplesToCsv(m_samples);
    if (file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size() && file.commit())
        return;
    m_messageBoxes.Show(this,
                        QStringLiteral("Cannot write %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()),
                        MB_OK | MB_ICONERROR);
}
