// The signal history at the scale of a voyage: 30 days at one sample a
// second on disk (bytes per sample), the hourly retention prune, and the
// history window drawing 7 days against Qt Charts drawing the same number
// of points from memory. Offscreen; no terminal involved.
//
//   bench_history [--days N]   (default 30)
#include "BenchReport.h"
#include "BenchSupport.h"
#include "QuietMessageBoxes.h"

#include "app/FileDialogService.h"
#include "app/HistoryDlg.h"
#include "history/HistoryStore.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kDayMs = 24 * 3600 * kSecondMs;
constexpr qint64 kT0 = 1767225600000; // 2026-01-01T00:00:00Z
const QSize kWindow(1000, 640);

class CNoFileDialogs final : public IFileDialogService {
  public:
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString OpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

// A ship turning slowly, the mast's shadow once a turn, the board's and the
// module's values at the resolution they are reported with.
SignalSample VoyageSample(qint64 second)
{
    const double heading = std::fmod(double(second) * 0.05, 360.0);
    const double relative = std::fmod(200.0 - heading + 360.0, 360.0);
    const bool shadow = relative >= 150 && relative < 200;
    SignalSample s;
    s.timeMs = kT0 + second * kSecondMs;
    s.rec = shadow ? 12 + int(second % 3) : 68 + int(second % 5);
    s.signal = *s.rec >= 54 ? 100 : 0;
    s.eirp = 16.5;
    s.spotBeam = 12;
    s.satellite = 143.5;
    s.positionFix = true;
    s.latitude = std::round((34.5 + double(second) * 1e-6) * 1e5) / 1e5;
    s.longitude = std::round((139.25 + double(second) * 2e-6) * 1e5) / 1e5;
    s.heading = std::round(heading * 10) / 10;
    s.bearing = 200.0;
    s.csRegistered = true;
    s.psRegistered = true;
    return s;
}

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// Draws the view into an image as the screen would.
void Draw(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&image);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    int days = 30;
    const QStringList args = QApplication::arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--days")); at >= 0 && at + 1 < args.size())
        days = std::max(8, args[at + 1].toInt());

    CBenchDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    CHistoryStore store(path);
    if (!store.Open()) {
        std::fprintf(stderr, "bench_history: cannot open %s\n", qPrintable(path));
        return 1;
    }
    // An hour's samples a transaction: the rows and their order are what
    // the recorder's writes every 5 s leave, in a tenth of the time.
    const qint64 total = qint64(days) * kDayMs / kSecondMs;
    QElapsedTimer timer;
    timer.start();
    std::vector<SignalSample> batch;
    for (qint64 second = 0; second < total; ++second) {
        batch.push_back(VoyageSample(second));
        if (batch.size() == 3600 || second + 1 == total) {
            if (!store.Append(batch)) {
                std::fprintf(stderr, "bench_history: write failed\n");
                return 1;
            }
            batch.clear();
        }
    }
    const double writeSeconds = Seconds(timer);
    const qint64 bytes = QFileInfo(path).size();
    const double perSample = double(bytes) / double(total);
    std::printf("%d days at 1 sample/s: %lld samples, %.1f MB on disk, %.1f bytes per sample, written in %.1f s\n",
                days, static_cast<long long>(total), double(bytes) / 1e6, perSample, writeSeconds);
    const double thirtyDaysMb = perSample * 30.0 * 86400.0 / 1e6;

    // Retention as the recorder runs it: once an hour, what is older than
    // the setting goes: an hour's rows.
    const qint64 endMs = kT0 + total * kSecondMs;
    timer.restart();
    store.PruneBefore(endMs - (days - 1) * kDayMs - 23 * 3600 * kSecondMs);
    const double pruneFirst = Seconds(timer);
    timer.restart();
    store.PruneBefore(endMs - (days - 1) * kDayMs - 22 * 3600 * kSecondMs);
    const double pruneHour = Seconds(timer);
    std::printf("retention: the hourly prune of an hour's samples takes %.1f ms (%.1f ms the first)\n", pruneHour * 1e3,
                pruneFirst * 1e3);

    // The window over the last 7 days against Qt Charts drawing as many
    // points from memory.
    const qint64 weekFrom = endMs - 7 * kDayMs;
    timer.restart();
    const std::vector<SignalSample> week = store.Query(weekFrom, endMs);
    const double querySeconds = Seconds(timer);

    timer.restart();
    {
        QChart* chart = new QChart;
        auto* series = new QLineSeries;
        QList<QPointF> points;
        points.reserve(qsizetype(week.size()));
        for (const SignalSample& s : week)
            points.append(QPointF(double(s.timeMs), double(s.rec.value_or(0))));
        series->replace(points);
        chart->addSeries(series);
        auto* time = new QDateTimeAxis;
        auto* level = new QValueAxis;
        chart->addAxis(time, Qt::AlignBottom);
        chart->addAxis(level, Qt::AlignLeft);
        series->attachAxis(time);
        series->attachAxis(level);
        QChartView view(chart);
        view.resize(kWindow);
        view.show();
        QApplication::processEvents();
        Draw(view);
    }
    const double qtChartsSeconds = Seconds(timer);

    CNoFileDialogs files;
    CQuietMessageBoxes boxes;
    timer.restart();
    {
        CHistoryDlg window([&](qint64 fromMs, qint64 toMs) { return store.Query(fromMs, toMs); }, [&] { return endMs; },
                           files, boxes, nullptr);
        // Its first view fits the data of the last 7 days.
        window.resize(kWindow);
        window.show();
        QApplication::processEvents();
        Draw(window);
    }
    const double windowSeconds = Seconds(timer);
    std::printf("7 days (%zu samples): the history window opens and draws in %.2f s (its query alone %.2f s); "
                "Qt Charts draws the points from memory in %.2f s\n",
                week.size(), windowSeconds, querySeconds, qtChartsSeconds);

    std::printf("%s30 days at 1 sample/s: %.1f MB (%.1f bytes per sample; limit 100 MB)\n", kSummaryTag, thirtyDaysMb,
                perSample);
    std::printf("%sretention prune of an hour: %.1f ms\n", kSummaryTag, pruneHour * 1e3);
    std::printf("%s7-day window %.2f s vs Qt Charts from memory %.2f s: %.2fx (limit 1.5x)\n", kSummaryTag,
                windowSeconds, qtChartsSeconds, windowSeconds / qtChartsSeconds);
    return 0;
}
