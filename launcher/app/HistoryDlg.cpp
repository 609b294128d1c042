#include "HistoryDlg.h"

#include "app/FileDialogService.h"
#include "app/MessageBoxService.h"
#include "app/ObstructionMapView.h"

#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using namespace HistoryFigures;

namespace {

const QColor kRecColor(0x1f, 0x77, 0xb4);
const QColor kEirpColor(0xe6, 0x7e, 0x22);
const QColor kClassColor(0x1f, 0x77, 0xb4, 22);
const QColor kOutageColor(0x70, 0x70, 0x70, 70);
const QColor kRegistrationLostColor(0xc0, 0x39, 0x2b);
const QColor kBeamChangeColor(0x27, 0xae, 0x60);

// The module's REC level runs up to the seventies; the board's EIRP byte
// tops out at 25.5 dBW.
constexpr double kRecScaleTop = 80.0;
constexpr double kEirpScaleTop = 30.0;
constexpr qint64 kShortestViewMs = 60 * 1000;

QList<QPointF> chartPoints(const PointRun& points)
{
    QList<QPointF> list;
    list.reserve(qsizetype(points.size()));
    for (const TimePoint& point : points)
        list.append(QPointF(double(point.timeMs), point.value));
    return list;
}

// The meter class as steps: each value holds until the next.
QList<QPointF> stepPoints(const PointRun& points)
{
    QList<QPointF> list;
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            list.append(QPointF(double(points[i].timeMs), points[i - 1].value));
        list.append(QPointF(double(points[i].timeMs), points[i].value));
    }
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

} // namespace

// The chart with the mouse and the keyboard: the wheel zooms about the
// pointer, a drag pans, + and - zoom, the arrows pan, Home shows the range.
class CHistoryChartView final : public QChartView {
  public:
    CHistoryChartView(QChart* chart, CHistoryDlg& dialog, QWidget* parent) : QChartView(chart, parent), m_dialog(dialog)
    {
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    qint64 timeAt(double x) const
    {
        const QRectF area = chart()->plotArea();
        const double share = area.width() > 0 ? std::clamp((x - area.left()) / area.width(), 0.0, 1.0) : 0.5;
        return m_dialog.viewFromMs() + qint64(share * double(m_dialog.viewToMs() - m_dialog.viewFromMs()));
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            m_dialog.Zoom(std::pow(0.8, steps), timeAt(event->position().x()));
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragX = event->position().x();
        QChartView::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragX && (event->buttons() & Qt::LeftButton)) {
            const double width = chart()->plotArea().width();
            if (width > 0)
                m_dialog.Pan((*m_dragX - event->position().x()) / width);
            m_dragX = event->position().x();
        }
        QChartView::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_dragX.reset();
        QChartView::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const qint64 middle = (m_dialog.viewFromMs() + m_dialog.viewToMs()) / 2;
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            m_dialog.Zoom(0.5, middle);
            break;
        case Qt::Key_Minus:
            m_dialog.Zoom(2.0, middle);
            break;
        case Qt::Key_Left:
            m_dialog.Pan(-0.2);
            break;
        case Qt::Key_Right:
            m_dialog.Pan(0.2);
            break;
        case Qt::Key_Home:
        case Qt::Key_0:
            m_dialog.ResetView();
            break;
        default:
            QChartView::keyPressEvent(event);
            return;
        }
        event->accept();
    }

  private:
    CHistoryDlg& m_dialog;
    std::optional<double> m_dragX;
};

CHistoryDlg::CHistoryDlg(QueryFunction query, Clock clock, IFileDialogService& fileDialogs,
                         IMessageBoxService& messageBoxes, QWidget* parent)
    : QDialog(parent), m_query(std::move(query)), m_clock(std::move(clock)), m_fileDialogs(fileDialogs),
      m_messageBoxes(messageBoxes)
{
    setObjectName(QStringLiteral("historyDlg"));
    setWindowTitle(QStringLiteral("Signal history"));

    m_rangeCombo = new QComboBox(this);
    m_rangeCombo->setObjectName(QStringLiteral("rangeCombo"));
    for (int i = 0; i < kRangeCount; ++i)
        m_rangeCombo->addItem(RangeName(Range(i)));
    m_rangeCombo->setCurrentIndex(int(kDefaultRange));
    auto* refresh = new QPushButton(QStringLiteral("Refresh"), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("sampleCountLabel"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Range:"), this));
    top->addWidget(m_rangeCombo);
    top->addWidget(refresh);
    top->addSpacing(12);
    top->addWidget(m_countLabel);
    top->addStretch(1);

    buildChart();
    auto* chartPage = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartPage);
    chartLayout->addWidget(m_chartView, 1);
    auto* chartButtons = new QHBoxLayout;
    auto* hint = new QLabel(QStringLiteral("Wheel or +/- to zoom, drag or arrow keys to pan, Home for the whole range"),
                            chartPage);
    auto* exportButton = new QPushButton(QStringLiteral("Export CSV..."), chartPage);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    auto* chartPng = new QPushButton(QStringLiteral("Save chart as PNG..."), chartPage);
    chartPng->setObjectName(QStringLiteral("chartPngButton"));
    chartButtons->addWidget(hint);
    chartButtons->addStretch(1);
    chartButtons->addWidget(exportButton);
    chartButtons->addWidget(chartPng);
    chartLayout->addLayout(chartButtons);

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("historyTabs"));
    tabs->addTab(chartPage, QStringLiteral("&Signal"));
    tabs->addTab(buildMapPage(), QStringLiteral("&Obstruction map"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabs, 1);
    layout->addWidget(buttons);
    resize(1000, 640);

    connect(m_rangeCombo, &QComboBox::currentIndexChanged, this, &CHistoryDlg::Refresh);
    connect(refresh, &QPushButton::clicked, this, &CHistoryDlg::Refresh);
    connect(exportButton, &QPushButton::clicked, this, &CHistoryDlg::exportCsv);
    connect(chartPng, &QPushButton::clicked, this, [this] { savePng(m_chartView, QStringLiteral("signal-chart")); });

    Refresh();
}

QWidget* CHistoryDlg::buildMapPage()
{
    auto* page = new QWidget(this);
    m_mapView = new CObstructionMapView(page);
    m_referenceCombo = new QComboBox(page);
    m_referenceCombo->setObjectName(QStringLiteral("referenceCombo"));
    m_referenceCombo->addItems({QStringLiteral("Bearing from the bow"), QStringLiteral("True bearing")});
    m_binCombo = new QComboBox(page);
    m_binCombo->setObjectName(QStringLiteral("binCombo"));
    for (int degrees : {5, 10, 15, 30})
        m_binCombo->addItem(QStringLiteral("%1\u00b0").arg(degrees), degrees);
    m_thresholdSpin = new QSpinBox(page);
    m_thresholdSpin->setObjectName(QStringLiteral("thresholdSpin"));
    m_thresholdSpin->setRange(1, 99);
    m_thresholdSpin->setValue(ObstructionMap::Settings{}.obstructedBelow);
    m_sectorsLabel = new QLabel(page);
    m_sectorsLabel->setObjectName(QStringLiteral("sectorsLabel"));
    m_sectorsLabel->setWordWrap(true);
    m_sectorsLabel->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* mapPng = new QPushButton(QStringLiteral("Save map as PNG..."), page);
    mapPng->setObjectName(QStringLiteral("mapPngButton"));
    auto* binsCsv = new QPushButton(QStringLiteral("Export bins CSV..."), page);
    binsCsv->setObjectName(QStringLiteral("binsCsvButton"));

    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("View:"), page));
    side->addWidget(m_referenceCombo);
    side->addWidget(new QLabel(QStringLiteral("Bins of:"), page));
    side->addWidget(m_binCombo);
    side->addWidget(new QLabel(QStringLiteral("Obstructed below REC:"), page));
    side->addWidget(m_thresholdSpin);
    side->addSpacing(8);
    side->addWidget(m_sectorsLabel, 1);
    side->addWidget(mapPng);
    side->addWidget(binsCsv);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_mapView, 3);
    layout->addLayout(side, 1);

    connect(m_referenceCombo, &QComboBox::currentIndexChanged, this, &CHistoryDlg::updateMap);
    connect(m_binCombo, &QComboBox::currentIndexChanged, this, &CHistoryDlg::updateMap);
    connect(m_thresholdSpin, &QSpinBox::valueChanged, this, &CHistoryDlg::updateMap);
    connect(mapPng, &QPushButton::clicked, this, [this] { savePng(m_mapView, QStringLiteral("obstruction-map")); });
    connect(binsCsv, &QPushButton::clicked, this, &CHistoryDlg::exportBins);
    return page;
}

Range CHistoryDlg::range() const
{
    const int index = m_rangeCombo->currentIndex();
    return index >= 0 && index < kRangeCount ? Range(index) : kDefaultRange;
}

void CHistoryDlg::Refresh()
{
    m_toMs = m_clock();
    m_fromMs = RangeStartMs(range(), m_toMs);
    m_samples = m_query(m_fromMs, m_toMs);
    if (range() == Range::FitToData && !m_samples.empty()) {
        const qint64 first = m_samples.front().timeMs;
        const qint64 last = m_samples.back().timeMs;
        // A little room either side, and never shorter than a minute.
        const qint64 margin = std::max<qint64>((last - first) / 50, 1000);
        const qint64 widen = std::max<qint64>(0, kShortestViewMs - (last - first + 2 * margin)) / 2;
        m_fromMs = first - margin - widen;
        m_toMs = last + margin + widen;
    }
    m_countLabel->setText(m_samples.empty() ? QStringLiteral("No samples in this range")
                                            : QStringLiteral("%1 samples").arg(m_samples.size()));
    m_recRuns = RecRuns(m_samples);
    m_eirpRuns = EirpRuns(m_samples);
    m_classRuns = MeterClassRuns(m_samples);
    m_outages = Outages(m_samples, m_toMs);
    m_losses = RegistrationLosses(m_samples);
    m_beams = BeamChanges(m_samples);
    double highest = 0.0;
    for (const PointRun& run : m_eirpRuns)
        for (const TimePoint& point : run)
            highest = std::max(highest, point.value);
    m_eirpAxis->setRange(0, std::max(kEirpScaleTop, std::ceil(highest / 5.0) * 5.0));
    m_viewFromMs = m_fromMs;
    m_viewToMs = m_toMs;
    drawChart();
    updateMap();
}

void CHistoryDlg::setView(qint64 fromMs, qint64 toMs)
{
    const qint64 span = std::clamp(toMs - fromMs, kShortestViewMs, std::max(kShortestViewMs, m_toMs - m_fromMs));
    fromMs = std::clamp(fromMs, m_fromMs, std::max(m_fromMs, m_toMs - span));
    m_viewFromMs = fromMs;
    m_viewToMs = fromMs + span;
    drawChart();
}

void CHistoryDlg::Zoom(double factor, qint64 atMs)
{
    const double from = double(atMs) - double(atMs - m_viewFromMs) * factor;
    const double to = double(atMs) + double(m_viewToMs - atMs) * factor;
    setView(qint64(from), qint64(to));
}

void CHistoryDlg::Pan(double share)
{
    const qint64 shift = qint64(share * double(m_viewToMs - m_viewFromMs));
    setView(m_viewFromMs + shift, m_viewToMs + shift);
}

void CHistoryDlg::ResetView()
{
    setView(m_fromMs, m_toMs);
}

void CHistoryDlg::buildChart()
{
    m_chart = new QChart;
    m_chart->setTitle(QStringLiteral("REC level and EIRP"));
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    m_timeAxis = new QDateTimeAxis;
    m_timeAxis->setTitleText(QStringLiteral("Local time"));
    m_recAxis = new QValueAxis;
    m_recAxis->setTitleText(QStringLiteral("REC level"));
    m_recAxis->setRange(0, kRecScaleTop);
    m_recAxis->setTickCount(9);
    m_recAxis->setLabelFormat(QStringLiteral("%d"));
    m_eirpAxis = new QValueAxis;
    m_eirpAxis->setTitleText(QStringLiteral("EIRP (dBW)"));
    m_eirpAxis->setRange(0, kEirpScaleTop);
    m_eirpAxis->setTickCount(7);
    m_eirpAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_eirpAxis->setGridLineVisible(false); // the REC level's grid serves all
    m_classAxis = new QValueAxis;
    m_classAxis->setTitleText(QStringLiteral("Meter class"));
    m_classAxis->setRange(0, 6);
    m_classAxis->setTickCount(7);
    m_classAxis->setLabelFormat(QStringLiteral("%d"));
    m_classAxis->setGridLineVisible(false);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_recAxis, Qt::AlignLeft);
    m_chart->addAxis(m_eirpAxis, Qt::AlignRight);
    m_chart->addAxis(m_classAxis, Qt::AlignRight);

    // Decimation and ticks follow the width the chart has on the screen.
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        if (std::abs(int(area.width()) - m_drawnWidth) > 8)
            drawChart();
    });

    m_chartView = new CHistoryChartView(m_chart, *this, this);
    m_chartView->setObjectName(QStringLiteral("signalChart"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(560, 380);
}

void CHistoryDlg::clearChart()
{
    for (QAbstractSeries* series : m_drawn) {
        m_chart->removeSeries(series);
        delete series;
    }
    m_drawn.clear();
    m_recSeries.clear();
    m_outageShades.clear();
    m_registrationLost = nullptr;
    m_beamChange = nullptr;
}

void CHistoryDlg::drawChart()
{
    clearChart();
    m_drawnWidth = int(m_chart->plotArea().width());
    const int columns = std::max(100, m_drawnWidth);
    const auto add = [this](QAbstractSeries* series, QValueAxis* axis, bool inLegend) {
        m_chart->addSeries(series);
        series->attachAxis(m_timeAxis);
        series->attachAxis(axis);
        m_drawn.push_back(series);
        if (!inLegend)
            for (QLegendMarker* marker : m_chart->legend()->markers(series))
                marker->setVisible(false);
    };

    // Behind everything: outages, then the meter class.
    size_t shaded = 0;
    for (const Outage& outage : m_outages) {
        if (outage.toMs < m_viewFromMs || outage.fromMs > m_viewToMs || shaded == kMaxOutageShades)
            continue;
        auto* upper = new QLineSeries;
        upper->append(double(outage.fromMs), kRecScaleTop);
        upper->append(double(outage.toMs), kRecScaleTop);
        auto* area = new QAreaSeries(upper);
        upper->setParent(area);
        area->setName(QStringLiteral("Link down"));
        area->setColor(kOutageColor);
        area->setBorderColor(Qt::transparent);
        add(area, m_recAxis, shaded == 0);
        m_outageShades.push_back(area);
        ++shaded;
    }
    bool first = true;
    for (const PointRun& run : m_classRuns) {
        const PointRun shown = Decimate(run, m_viewFromMs, m_viewToMs, columns);
        if (shown.empty())
            continue;
        auto* upper = new QLineSeries;
        upper->replace(stepPoints(shown));
        auto* area = new QAreaSeries(upper);
        upper->setParent(area);
        area->setName(QStringLiteral("Meter class"));
        area->setColor(kClassColor);
        area->setBorderColor(Qt::transparent);
        add(area, m_classAxis, first);
        first = false;
    }
    first = true;
    for (const PointRun& run : m_eirpRuns) {
        const PointRun shown = Decimate(run, m_viewFromMs, m_viewToMs, columns);
        if (shown.empty())
            continue;
        auto* series = new QLineSeries;
        series->setName(QStringLiteral("EIRP"));
        series->setPen(QPen(kEirpColor, 1.5));
        series->replace(chartPoints(shown));
        add(series, m_eirpAxis, first);
        first = false;
    }
    first = true;
    for (const PointRun& run : m_recRuns) {
        const PointRun shown = Decimate(run, m_viewFromMs, m_viewToMs, columns);
        if (shown.empty())
            continue;
        auto* series = new QLineSeries;
        series->setName(QStringLiteral("REC level"));
        series->setPen(QPen(kRecColor, 2.0));
        series->replace(chartPoints(shown));
        add(series, m_recAxis, first);
        m_recSeries.push_back(series);
        first = false;
    }
    m_registrationLost =
        markSeries(QStringLiteral("Registration lost"), kRegistrationLostColor, QScatterSeries::MarkerShapeTriangle);
    m_beamChange = markSeries(QStringLiteral("Beam change"), kBeamChangeColor, QScatterSeries::MarkerShapeRectangle);
    for (const auto& [series, marks] : {std::pair{m_registrationLost, &m_losses}, std::pair{m_beamChange, &m_beams}}) {
        PointRun points;
        for (const Mark& mark : *marks)
            if (mark.at.timeMs >= m_viewFromMs && mark.at.timeMs <= m_viewToMs)
                points.push_back(mark.at);
        series->replace(chartPoints(points));
        add(series, m_recAxis, true);
        connect(series, &QScatterSeries::hovered, this, [this](const QPointF& point, bool state) {
            if (state)
                QToolTip::showText(QCursor::pos(), markText(point), m_chartView);
            else
                QToolTip::hideText();
        });
    }

    const TimeAxis axis = TimeAxisFor(m_viewToMs - m_viewFromMs, int(m_chart->plotArea().width()));
    m_timeAxis->setFormat(axis.format);
    m_timeAxis->setTickCount(axis.ticks);
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(m_viewFromMs), QDateTime::fromMSecsSinceEpoch(m_viewToMs));
}

QString CHistoryDlg::markText(const QPointF& point) const
{
    const qint64 timeMs = qint64(std::llround(point.x()));
    QStringList texts;
    for (const std::vector<Mark>* marks : {&m_losses, &m_beams})
        for (const Mark& mark : *marks)
            if (mark.at.timeMs == timeMs)
                texts << mark.text;
    if (texts.isEmpty())
        return {};
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(": ") + texts.join(QStringLiteral("; "));
}

void CHistoryDlg::updateMap()
{
    ObstructionMap::Settings settings;
    settings.reference =
        m_referenceCombo->currentIndex() == 1 ? ObstructionMap::Reference::True : ObstructionMap::Reference::Bow;
    settings.obstructedBelow = m_thresholdSpin->value();
    settings.binDegrees = m_binCombo->currentData().toInt();
    ObstructionMap::Map map = ObstructionMap::Build(m_samples, settings);
    QStringList lines;
    for (const ObstructionMap::Sector& sector : ObstructionMap::ObstructedSectors(map))
        lines << QStringLiteral("%1\u00b0\u2013%2\u00b0: %3")
                     .arg(sector.fromDegrees)
                     .arg(std::fmod(sector.toDegrees, 360.0) == 0 && sector.toDegrees > 0
                              ? 360.0
                              : std::fmod(sector.toDegrees, 360.0))
                     .arg(DurationText(sector.obstructedMs));
    m_sectorsLabel->setText((lines.isEmpty()
                                 ? QStringLiteral("No obstructed sector.")
                                 : QStringLiteral("Obstructed sectors:\n") + lines.join(QLatin1Char('\n'))) +
                            QStringLiteral("\n\nTime obstructed in total: %1").arg(DurationText(map.obstructedMs)));
    m_mapView->setMap(std::move(map));
}

QString CHistoryDlg::defaultName(const QString& base) const
{
    return base + QLatin1Char('-') +
           QDateTime::fromMSecsSinceEpoch(m_clock(), Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QLatin1Char('Z');
}

bool CHistoryDlg::writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    m_messageBoxes.Show(this,
                        QStringLiteral("Cannot write %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()),
                        MB_OK | MB_ICONERROR);
    return false;
}

void CHistoryDlg::exportCsv()
{
    const QString path = m_fileDialogs.SaveFileName(this, defaultName(QStringLiteral("history")), QStringLiteral("csv"),
                                                    QStringLiteral("CSV files(*.csv)|*.csv||"));
    if (!path.isEmpty())
        writeFile(path, SamplesToCsv(m_samples));
}

void CHistoryDlg::exportBins()
{
    const QString path = m_fileDialogs.SaveFileName(this, defaultName(QStringLiteral("obstruction-bins")),
                                                    QStringLiteral("csv"), QStringLiteral("CSV files(*.csv)|*.csv||"));
    if (!path.isEmpty())
        writeFile(path, ObstructionMap::ToCsv(m_mapView->map()));
}

void CHistoryDlg::savePng(QWidget* what, const QString& baseName)
{
    const QString path = m_fileDialogs.SaveFileName(this, defaultName(baseName), QStringLiteral("png"),
                                                    QStringLiteral("PNG images(*.png)|*.png||"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    what->grab().save(&buffer, "PNG");
    writeFile(path, bytes);
}
