/*
 * Drives the signal history dialog through its child widgets, found by object name, and checks
 * what it asks of the store, draws and exports. The fixture replaces the store, the clock, the
 * file dialogs and the message boxes, so each test sets the samples and the time, calls open(),
 * and then reads the charts or the recorded calls. The dialog queries the store while it is being
 * opened, so samples have to be in place before open(); later changes show after a new range
 * choice or a refresh.
 */
#include "app/HistoryDlg.h"
#include "support/RecordingFileDialogs.h"
#include "support/RecordingMessageBoxes.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPolarChart>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXYSeries>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kHourMs = 3600 * 1000;
constexpr qint64 kNow = 1715932800000; // 2024-05-17 08:00 UTC

struct Interval {
    qint64 fromMs;
    qint64 toMs;
    bool operator==(const Interval&) const = default;
};

// The dialog against a fake store with a stopped clock: the store answers from
// a fixed list of samples and remembers each interval it was asked for.
class HistoryDlgTest : public ::testing::Test {
  protected:
    // The callbacks capture the fixture and read its members at each call, so a test can move the
    // clock or change the samples while the dialog is open.
    void open()
    {
        dlg = std::make_unique<CHistoryDlg>(
            [this](qint64 fromMs, qint64 toMs) {
                asked.push_back({fromMs, toMs});
                std::vector<SignalSample> found;
                // Both ends count as inside, so a sample taken exactly at the current time is
                // found.
                for (const SignalSample& sample : stored)
                    if (sample.timeMs >= fromMs && sample.timeMs <= toMs)
                        found.push_back(sample);
                return found;
            },
            [this] { return now; }, fileDialogs, messageBoxes, nullptr);
    }

    // A missing child is reported with EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    template <typename T> T* child(const char* name) const
    {
        auto* found = dlg->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QChart* chart(const char* view) const { return child<QChartView>(view)->chart(); }
    // The points of every series of that name, one after the other.
    QList<QPointF> points(const char* view, const QString& name) const
    {
        // A curve with gaps is drawn as several series sharing one name, so their points are
        // joined here in the order the chart holds them; seriesCount() tells how many pieces there
        // are.
        QList<QPointF> all;
        for (QAbstractSeries* series : chart(view)->series())
            if (series->name() == name)
                all += static_cast<QXYSeries*>(series)->points();
        return all;
    }
    int seriesCount(const char* view, const QString& name) const
    {
        int count = 0;
        for (QAbstractSeries* series : chart(view)->series())
            count += series->name() == name ? 1 : 0;
        return count;
    }
    // A file that cannot be opened gives an empty array, which differs from the expected CSV text,
    // so a missing export fails the comparison.
    QByteArray fileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::vector<SignalSample> stored;
    std::vector<Interval> asked;
    qint64 now = kNow;
    CRecordingFileDialogs fileDialogs;
    CRecordingMessageBoxes messageBoxes;
    // Declared after the fakes it refers to, so it is destroyed before them.
    std::unique_ptr<CHistoryDlg> dlg;
    QTemporaryDir dir;
};

const QString kMeanSeries = QStringLiteral("Mean per 5\u00b0");

TEST_F(HistoryDlgTest, RangeChoiceAsksForTheIntervalEndingNow)
{
    open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Signal history"));
    auto* range = child<QComboBox>("rangeCombo");
    ASSERT_EQ(range->count(), 3);
    EXPECT_EQ(range->itemText(0), QStringLiteral("1 h"));
    EXPECT_EQ(range->itemText(1), QStringLiteral("24 h"));
    EXPECT_EQ(range->itemText(2), QStringLiteral("7 days"));
    EXPECT_EQ(range->currentIndex(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), (Interval{kNow - 24 * kHourMs, kNow}));

    // The dialog opens on index 1, and a combo box signals only a real change, so the order 0, 2,
    // 1 makes each step a new choice and ends on 24 h.
    const struct {
        int index;
        qint64 span;
    } cases[] = {{0, kHourMs}, {2, 7 * 24 * kHourMs}, {1, 24 * kHourMs}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Moving the clock shows that the interval is worked out anew at each choice and not kept
        // from the opening.
        now += 1000;
        range->setCurrentIndex(c.index);
        EXPECT_EQ(asked.back(), (Interval{now - c.span, now}));
        // The time axis spans the whole range, in local time.
        auto* axis = static_cast<QDateTimeAxis*>(chart("signalChart")->axes(Qt::Horizontal).value(0));
        // value(0) gives null for an empty list, so a chart without a horizontal axis stops the
        // test here and is not dereferenced below.
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->min(), QDateTime::fromMSecsSinceEpoch(now - c.span));
        EXPECT_EQ(axis->max(), QDateTime::fromMSecsSinceEpoch(now));
        EXPECT_EQ(axis->min().timeSpec(), Qt::LocalTime);
    }
    // One query from opening and three from the choices: no choice asks the store twice.
    EXPECT_EQ(asked.size(), 4u);

    // The last case left the range at 24 h, so the refresh has to ask for 24 h ending at the moved
    // clock.
    now += 60000;
    child<QPushButton>("refreshButton")->click();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked.back(), (Interval{now - 24 * kHourMs, now}));
}

TEST_F(HistoryDlgTest, SignalChartDrawsKnownValuesAndMarksLossesAndBeamChanges)
{
    const qint64 t = kNow - 2 * kHourMs;
    // A value of -1 stands for unknown. The beam goes 3, unknown, 5, so the change is marked at
    // the third sample, the first where the new beam is known, at that sample's signal of 55.
    stored = {
        {.timeMs = t, .signal = 62, .eirp = 15.2, .spotBeam = 3, .csRegistered = true, .psRegistered = true},
        {.timeMs = t + 1000, .signal = -1, .eirp = -1.0, .spotBeam = -1, .csRegistered = true},
        {.timeMs = t + 2000, .signal = 55, .eirp = 14.8, .spotBeam = 5, .csRegistered = true},
        {.timeMs = t + 3000, .signal = 58, .eirp = -1.0, .spotBeam = 5},
        {.timeMs = kNow - 30 * 24 * kHourMs, .signal = 99, .eirp = 20.0}, // outside every range
    };
    open();

    EXPECT_EQ(points("signalChart", "Signal"),
              (QList<QPointF>{{double(t), 62}, {double(t + 2000), 55}, {double(t + 3000), 58}}));
    EXPECT_EQ(points("signalChart", "EIRP"), (QList<QPointF>{{double(t), 15.2}, {double(t + 2000), 14.8}}));
    // PS went at the second sample (signal unknown: at the bottom), CS at the fourth.
    EXPECT_EQ(points("signalChart", "Registration lost"),
              (QList<QPointF>{{double(t + 1000), 0}, {double(t + 3000), 58}}));
    EXPECT_EQ(points("signalChart", "Beam change"), (QList<QPointF>{{double(t + 2000), 55}}));
    // Guards against an unknown value of -1 being drawn as if it were a reading.
    for (QAbstractSeries* series : chart("signalChart")->series())
        for (const QPointF& point : static_cast<QXYSeries*>(series)->points())
            EXPECT_GE(point.y(), 0) << series->name().toStdString();
    // Four of the five samples: the one from 30 days ago lies outside the 24 h interval, so the
    // store does not return it.
    EXPECT_EQ(child<QLabel>("sampleCountLabel")->text(), QStringLiteral("4 samples"));

    // An hour back holds none of them: the curves empty out.
    child<QComboBox>("rangeCombo")->setCurrentIndex(0);
    for (QAbstractSeries* series : chart("signalChart")->series())
        EXPECT_EQ(static_cast<QXYSeries*>(series)->count(), 0) << series->name().toStdString();
    EXPECT_EQ(child<QLabel>("sampleCountLabel")->text(), QStringLiteral("No samples in this range"));
}

// Sectors are 5 degrees wide. Bearings 91 and 93 average to (40 + 60) / 2 = 50 in the bow's
// sector, 100 gives 80 in the sector from 10 to 15, and 89 wraps to 359 and gives 70 in the last.
// The two samples with an unknown signal or heading count nowhere.
TEST_F(HistoryDlgTest, BlockagePlotShowsSectorMeansFromTheBow)
{
    const qint64 t = kNow - kHourMs / 2;
    // Heading 90: bearings 91 and 93 stand 1 and 3 degrees from the bow, 89 is
    // just port of it; 100 is in the third sector; nothing in the second.
    stored = {
        {.timeMs = t, .signal = 40, .heading = 90.0, .bearing = 91.0},
        {.timeMs = t + 1, .signal = 60, .heading = 90.0, .bearing = 93.0},
        {.timeMs = t + 2, .signal = 70, .heading = 90.0, .bearing = 89.0},
        {.timeMs = t + 3, .signal = 80, .heading = 90.0, .bearing = 100.0},
        {.timeMs = t + 4, .signal = -1, .heading = 90.0, .bearing = 120.0},
        {.timeMs = t + 5, .signal = 90, .heading = -1.0, .bearing = 150.0},
    };
    open();

    auto* polar = qobject_cast<QPolarChart*>(chart("blockageChart"));
    ASSERT_NE(polar, nullptr);
    auto* angle = qobject_cast<QCategoryAxis*>(polar->axes(QPolarChart::PolarOrientationAngular).value(0));
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->min(), 0);
    EXPECT_EQ(angle->max(), 360);
    // The top of the plot, where 0 and 360 meet, is the bow.
    EXPECT_EQ(angle->endValue(QStringLiteral("Bow")), 360);

    // Three runs: the bow's sector, the third sector, and the last one that
    // closes onto the bow's across 360.
    EXPECT_EQ(seriesCount("blockageChart", kMeanSeries), 3);
    // Each sector adds its mean at both of its edges. The last run has a third point, (360, 50),
    // which steps from its own mean of 70 to the bow's 50.
    EXPECT_EQ(points("blockageChart", kMeanSeries),
              (QList<QPointF>{{0, 50}, {5, 50}, {10, 80}, {15, 80}, {355, 70}, {360, 70}, {360, 50}}));
    // The raw samples keep the order of the store, which is why 359 comes before 10.
    EXPECT_EQ(points("blockageChart", "Samples"), (QList<QPointF>{{1, 40}, {3, 60}, {359, 70}, {10, 80}}));

    // Another range draws its own outline in place of the old one.
    child<QComboBox>("rangeCombo")->setCurrentIndex(0);
    // Only the sample at 1 degree with signal 40 is left. The last sector is now empty, so the
    // outline is the bow's sector alone, with no closing step.
    stored.resize(1);
    child<QPushButton>("refreshButton")->click();
    EXPECT_EQ(seriesCount("blockageChart", kMeanSeries), 1);
    EXPECT_EQ(points("blockageChart", kMeanSeries), (QList<QPointF>{{0, 40}, {5, 40}}));
}

TEST_F(HistoryDlgTest, ExportWritesTheShownRangeAsCsv)
{
    // The first sample is three hours old and the second ten minutes, so the 24 h range holds both
    // and the 1 h range only the second.
    stored = {
        {.timeMs = kNow - 3 * kHourMs, .signal = 61, .eirp = 15.0, .spotBeam = 3},
        {.timeMs = kNow - 10 * 60000, .signal = 64, .eirp = -1.0, .spotBeam = 3, .csRegistered = true},
    };
    open();
    const QString dayFile = dir.filePath(QStringLiteral("day.csv"));
    const QString hourFile = dir.filePath(QStringLiteral("hour.csv"));
    fileDialogs.setNextFileName(dayFile);
    child<QPushButton>("exportButton")->click();
    ASSERT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(fileDialogs.calls[0].save);
    EXPECT_EQ(fileDialogs.calls[0].defaultName, QStringLiteral("history"));
    EXPECT_EQ(fileDialogs.calls[0].defaultSuffix, QStringLiteral("csv"));
    EXPECT_EQ(fileDialogs.calls[0].filter, QStringLiteral("CSV files(*.csv)|*.csv||"));
    // The expected text comes from SamplesToCsv itself, so this checks which samples are exported
    // and not the CSV format.
    EXPECT_EQ(fileBytes(dayFile), SamplesToCsv(stored));

    child<QComboBox>("rangeCombo")->setCurrentIndex(0);
    fileDialogs.setNextFileName(hourFile);
    child<QPushButton>("exportButton")->click();
    EXPECT_EQ(fileBytes(hourFile), SamplesToCsv({stored[1]}));
    EXPECT_TRUE(messageBoxes.shown.isEmpty());
}

TEST_F(HistoryDlgTest, CancelWritesNothingAndAFailedWriteSaysSo)
{
    stored = {{.timeMs = kNow - 1000, .signal = 50}};
    open();
    child<QPushButton>("exportButton")->click(); // nothing scripted: the operator cancels
    // The file dialog was shown once, so the empty folder results from cancelling and not from a
    // button that does nothing.
    EXPECT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(messageBoxes.shown.isEmpty());

    // The folder "missing" is never created, so opening the file for writing fails.
    const QString unwritable = dir.filePath(QStringLiteral("missing/history.csv"));
    fileDialogs.setNextFileName(unwritable);
    child<QPushButton>("exportButton")->click();
    ASSERT_EQ(messageBoxes.shown.size(), 1);
    EXPECT_TRUE(messageBoxes.shown[0].contains(unwritable)) << messageBoxes.shown[0].toStdString();
    // The style also carries the button flags; the mask leaves the icon bits for the comparison.
    EXPECT_EQ(messageBoxes.styles[0] & MB_ICON_MASK, MB_ICONERROR);
    EXPECT_FALSE(QFile::exists(unwritable));
}

} // namespace
