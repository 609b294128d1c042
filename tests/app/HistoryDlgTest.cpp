/*
 * Drives the history dialog through its widgets and checks the chart, the obstruction map and the
 * exported files. A test fills the list of samples, calls open(), then changes combo boxes, clicks
 * buttons or sends keys and reads the result back from the dialog. The clock stands still at kNow,
 * so ranges, axis ends and file names can be compared exactly. File and message dialogs are
 * replaced by recorders, which supply a scripted path and keep what they were asked to show.
 */
#include "app/HistoryDlg.h"
#include "app/ObstructionMapView.h"
#include "support/RecordingFileDialogs.h"
#include "support/RecordingMessageBoxes.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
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
    // Fill stored before calling this: the dialog already queries the store while it opens. Both
    // ends of the interval count as inside, so a sample exactly at kNow is found.
    void open()
    {
        dlg = std::make_unique<CHistoryDlg>(
            [this](qint64 fromMs, qint64 toMs) {
                asked.push_back({fromMs, toMs});
                std::vector<SignalSample> found;
                for (const SignalSample& sample : stored)
                    if (sample.timeMs >= fromMs && sample.timeMs <= toMs)
                        found.push_back(sample);
                return found;
            },
            [this] { return now; }, fileDialogs, messageBoxes, nullptr);
    }

    // Finds a widget by its object name, so renaming one in the dialog breaks these tests.
    // EXPECT_NE reports the missing name but does not end the test.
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
    // Declared after the recorders and the sample list, so it is destroyed before them; the dialog
    // is handed the recorders and callbacks that read this fixture.
    std::unique_ptr<CHistoryDlg> dlg;
    QTemporaryDir dir;
};

SignalSample at(qint64 timeMs, std::optional<int> rec, double heading = 90.0, double bearing = 200.0)
{
    SignalSample sample;
    sample.timeMs = timeMs;
    // The signal follows from the REC level: above 50 it is 100, otherwise 0, and an unknown level
    // leaves it unknown too. So 70 gives 100, and 12 gives 0.
    sample.signal = rec ? std::optional<int>(*rec > 50 ? 100 : 0) : std::nullopt;
    sample.rec = rec;
    sample.spotBeam = 12;
    sample.heading = heading;
    sample.bearing = bearing;
    sample.csRegistered = true;
    sample.psRegistered = true;
    return sample;
}

SignalSample event(qint64 timeMs, LinkEvent what)
{
    return LinkEventSample(what, timeMs, SampleSource::Launcher);
}

TEST_F(HistoryDlgTest, RangesFromTenMinutesToSevenDaysAndFitToTheData)
{
    // The samples lie 9 and 4 minutes back. The dialog has to read all seven days to find them,
    // yet the view may begin at most a minute before the first and end at most a minute after the
    // last.
    stored = {at(kNow - 9 * 60000, 70), at(kNow - 4 * 60000, 65)};
    open();
    auto* range = child<QComboBox>("rangeCombo");
    ASSERT_EQ(range->count(), 6);
    EXPECT_EQ(range->itemText(0), QStringLiteral("10 min"));
    EXPECT_EQ(range->itemText(5), QStringLiteral("Fit to data"));
    // Fit to data is the first view: the samples fill the chart, not a sliver.
    EXPECT_EQ(dlg->range(), HistoryFigures::Range::FitToData);
    EXPECT_EQ(asked.back(), (Interval{kNow - 7 * 24 * kHourMs, kNow}));
    EXPECT_LE(dlg->viewFromMs(), kNow - 9 * 60000);
    EXPECT_GE(dlg->viewFromMs(), kNow - 10 * 60000);
    EXPECT_GE(dlg->viewToMs(), kNow - 4 * 60000);
    EXPECT_LE(dlg->viewToMs(), kNow - 3 * 60000);

    // The index is the row in the combo box. One sixth of an hour is 600000 ms, the ten-minute
    // range, and it is the one here whose labels show seconds.
    const struct {
        int index;
        qint64 span;
        const char* format;
    } cases[] = {{0, kHourMs / 6, "HH:mm:ss"}, {1, kHourMs, "HH:mm"}, {4, 7 * 24 * kHourMs, "dd/MM HH:mm"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        range->setCurrentIndex(c.index);
        // A new choice asks the store again for just its own span, and the axis covers that span
        // even where no samples exist.
        EXPECT_EQ(asked.back(), (Interval{kNow - c.span, kNow}));
        EXPECT_EQ(dlg->timeAxis()->min().toMSecsSinceEpoch(), kNow - c.span);
        EXPECT_EQ(dlg->timeAxis()->max().toMSecsSinceEpoch(), kNow);
        EXPECT_EQ(dlg->timeAxis()->format(), QLatin1String(c.format));
    }
}

// The REC level itself, with a line break and a shade where the link was
// down, and marks that say what happened.
TEST_F(HistoryDlgTest, ChartShowsTheRecLevelWithOutagesShadedAndMarksExplained)
{
    const qint64 t0 = kNow - 5 * 60000;
    // Two samples, a 35-second outage, then two more samples, the last of them at index 5. Only
    // that one gets beam 14 and a lost PS registration, so both changes fall between two samples
    // on the same side of the outage.
    stored = {
        at(t0, 70),         at(t0 + 1000, 12), event(t0 + 1500, LinkEvent::CmDown), event(t0 + 36500, LinkEvent::CmUp),
        at(t0 + 37000, 71), at(t0 + 38000, 70)};
    stored[5].spotBeam = 14;
    stored[5].psRegistered = false;
    open();
    ASSERT_EQ(dlg->recSeries().size(), 2u); // no line across the outage
    EXPECT_EQ(dlg->recSeries()[0]->points(), (QList<QPointF>{{double(t0), 70}, {double(t0 + 1000), 12}}));
    EXPECT_EQ(dlg->recSeries()[1]->points().size(), 2);
    ASSERT_EQ(dlg->outageShades().size(), 1u);
    const QList<QPointF> shade = dlg->outageShades()[0]->upperSeries()->points();
    // The shade takes its ends from the down and up events, not from the samples around them at t0
    // + 1000 and t0 + 37000.
    EXPECT_EQ(shade.front().x(), double(t0 + 1500));
    EXPECT_EQ(shade.back().x(), double(t0 + 36500));

    ASSERT_EQ(dlg->registrationMarks()->points().size(), 1);
    ASSERT_EQ(dlg->beamMarks()->points().size(), 1);
    // The mark stands on the curve, at the time and REC level of the sample that brought the
    // change. The beam mark and the registration mark share this point, so its text has to tell of
    // both.
    const QPointF mark = dlg->beamMarks()->points()[0];
    EXPECT_EQ(mark, QPointF(double(t0 + 38000), 70));
    const QString text = dlg->markText(mark);
    EXPECT_TRUE(text.contains(QStringLiteral("PS registration lost"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Spot beam 12 to 14"))) << text.toStdString();
}

TEST_F(HistoryDlgTest, ZoomAndPanStayWithinTheRangeAndDrawOnlyWhatIsInView)
{
    // One sample a second from ten minutes back to one second before kNow, with levels that climb
    // from 40 to 69 and start over.
    for (int i = 0; i < 600; ++i)
        stored.push_back(at(kNow - 600000 + i * 1000, 40 + i % 30));
    open();
    child<QComboBox>("rangeCombo")->setCurrentIndex(0); // 10 min
    const qint64 middle = kNow - 300000;
    dlg->Zoom(0.1, middle);
    // A tenth of 600000 ms is 60000 ms, which is also the narrowest view; the second zoom below
    // would otherwise give 6000 ms.
    EXPECT_EQ(dlg->viewToMs() - dlg->viewFromMs(), 60000);
    EXPECT_LE(dlg->viewFromMs(), middle);
    EXPECT_GE(dlg->viewToMs(), middle);
    // A minute holds at most 61 samples one second apart, both ends counted, and a neighbour on
    // each side makes 63.
    const QList<QPointF> shown = dlg->recSeries().front()->points();
    // The points in view and one neighbour either side.
    EXPECT_LE(shown.size(), 63);
    EXPECT_GE(shown.front().x(), double(dlg->viewFromMs() - 1000));
    dlg->Zoom(0.1, middle); // not narrower than a minute
    EXPECT_EQ(dlg->viewToMs() - dlg->viewFromMs(), 60000);

    for (int i = 0; i < 40; ++i)
        dlg->Pan(0.5); // stops at the end of the range
    EXPECT_EQ(dlg->viewToMs(), kNow);
    // The keyboard: Home shows the whole range again, minus zooms out.
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the view can be checked on the next line.
    // Each key starts from the view the one before it left.
    QCoreApplication::sendEvent(child<QChartView>("signalChart"), &home);
    EXPECT_EQ(dlg->viewFromMs(), kNow - 600000);
    EXPECT_EQ(dlg->viewToMs(), kNow);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier);
    QCoreApplication::sendEvent(child<QChartView>("signalChart"), &plus);
    // Plus halves the ten minutes around their middle, which leaves kNow - 450000 to kNow -
    // 150000.
    EXPECT_EQ(dlg->viewToMs() - dlg->viewFromMs(), 300000);
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(child<QChartView>("signalChart"), &left);
    // Left moves the view back by a fifth of its width: 60000 of 300000 ms.
    EXPECT_EQ(dlg->viewFromMs(), kNow - 450000 - 60000);
}

// The ship turns through the mast's shadow: the map shows the sector from
// the bow, and by true bearing the same samples stand at one bearing.
TEST_F(HistoryDlgTest, ObstructionMapShadesTheMastSectorFromTheBow)
{
    for (int i = 0; i < 360; ++i) {
        const double relative = i; // the satellite goes round the ship once
        const bool mast = relative >= 150 && relative < 200;
        // The bearing stays at 200 and the heading turns, so bearing minus heading is i degrees.
        // Adding 360 keeps the operand of fmod() positive: at i = 359 the heading is 201, not
        // -159.
        stored.push_back(
            at(kNow - 360000 + i * 1000, mast ? 12 : 70, std::fmod(200.0 - relative + 360.0, 360.0), 200.0));
    }
    open();
    const ObstructionMap::Map& map = dlg->mapView()->map();
    // The mast hides 150 to 199 degrees, 50 samples of one second each, hence 50000 ms. The
    // sector's end is the first clear degree, 200.
    EXPECT_EQ(ObstructionMap::ObstructedSectors(map), (std::vector<ObstructionMap::Sector>{{150, 200, 50000}}));
    EXPECT_EQ(map.obstructedMs, 50000);
    const QString sectors = child<QLabel>("sectorsLabel")->text();
    EXPECT_TRUE(sectors.contains(QStringLiteral("150\u00b0\u2013200\u00b0: 50 s"))) << sectors.toStdString();
    // Bins are 5 degrees wide at first, so bin 31 covers 155 to 159 degrees and holds five
    // samples, all at level 12.
    EXPECT_TRUE(dlg->mapView()->binText(31).contains(QStringLiteral("median REC 12, 5 samples")));

    child<QComboBox>("referenceCombo")->setCurrentIndex(1);
    const ObstructionMap::Map& byTrue = dlg->mapView()->map();
    EXPECT_EQ(byTrue.settings.reference, ObstructionMap::Reference::True);
    // By true bearing all 360 samples fall at 200 degrees, which is bin 40 at 5 degrees each. Of
    // them 310 have level 70 and 50 have level 12, so the median is 70.
    EXPECT_EQ(byTrue.bins[40].count, 360);
    EXPECT_FALSE(byTrue.bins[40].obstructed); // its median is clear
    // With the threshold at 80 the median of 70 falls below it, and the same bin turns obstructed
    // without any new samples.
    child<QSpinBox>("thresholdSpin")->setValue(80);
    EXPECT_TRUE(dlg->mapView()->map().bins[40].obstructed);
    child<QComboBox>("binCombo")->setCurrentIndex(1);
    EXPECT_EQ(dlg->mapView()->map().bins.size(), 36u);
    // Bins of 10 degrees move bearing 200 from bin 40 to bin 20; no sample may get lost on the
    // way.
    EXPECT_EQ(dlg->mapView()->map().bins[20].count, 360);
}

TEST_F(HistoryDlgTest, ExportsCarryTheTimeInTheirNames)
{
    stored = {at(kNow - 60000, 61), at(kNow - 59000, 12, 0, 160)};
    open();
    // Built after open() because the expected bins come from the map on show. The names carry kNow
    // in UTC, and the suffix is checked apart from the name.
    const struct {
        const char* button;
        const char* name;
        const char* suffix;
        QByteArray expected; // empty: a PNG image
    } cases[] = {
        {"exportButton", "history-20240517-080000Z", "csv", SamplesToCsv(stored)},
        {"binsCsvButton", "obstruction-bins-20240517-080000Z", "csv", ObstructionMap::ToCsv(dlg->mapView()->map())},
        {"chartPngButton", "signal-chart-20240517-080000Z", "png", {}},
        {"mapPngButton", "obstruction-map-20240517-080000Z", "png", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        const QString path = dir.filePath(QLatin1String(c.name) + QLatin1Char('.') + QLatin1String(c.suffix));
        // The path must be set before the click, since the click runs the whole export, file
        // dialog included.
        fileDialogs.setNextFileName(path);
        child<QPushButton>(c.button)->click();
        EXPECT_EQ(fileDialogs.calls.back().defaultName, QLatin1String(c.name));
        EXPECT_EQ(fileDialogs.calls.back().defaultSuffix, QLatin1String(c.suffix));
        // Images are only checked for being readable, while CSV files must match byte for byte.
        if (c.expected.isEmpty())
            EXPECT_FALSE(QImage(path).isNull());
        else
            EXPECT_EQ(fileBytes(path), c.expected);
    }
    EXPECT_TRUE(messageBoxes.shown.isEmpty());
}

TEST_F(HistoryDlgTest, CancelWritesNothingAndAFailedWriteSaysSo)
{
    stored = {at(kNow - 1000, 50)};
    open();
    child<QPushButton>("exportButton")->click(); // nothing scripted: the operator cancels
    EXPECT_EQ(fileDialogs.calls.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(messageBoxes.shown.isEmpty());

    // The folder "missing" is never created, so the file cannot be opened for writing.
    const QString unwritable = dir.filePath(QStringLiteral("missing/history.csv"));
    fileDialogs.setNextFileName(unwritable);
    child<QPushButton>("exportButton")->click();
    ASSERT_EQ(messageBoxes.shown.size(), 1);
    EXPECT_TRUE(messageBoxes.shown[0].contains(unwritable)) << messageBoxes.shown[0].toStdString();
    // The style also holds the button flags, so only its icon bits are compared.
    EXPECT_EQ(messageBoxes.styles[0] & MB_ICON_MASK, MB_ICONERROR);
    EXPECT_FALSE(QFile::exists(unwritable));
}

} // namespace
