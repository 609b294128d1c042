/*
 * Tests the signal history from single values up to the recorder. Relative bearing, CSV text and
 * the packed sample format are checked as plain functions; the store is checked on real SQLite
 * files in a temporary folder; the recorder is driven with a settable clock and virtual timers, so
 * that spacing, flushing and retention run without waiting. Data flows from reports through the
 * sampler into pending samples in memory, then on a flush into the store, which the tests read
 * back through a second store object to see what reached the disk.
 */
#include "core/EventLog.h"
#include "core/TimerIds.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryStore.h"
#include "history/SampleCodec.h"
#include "history/SignalSample.h"
#include "support/VirtualTimerService.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr qint64 kT0 = 1765800000000; // 2025-12-15T12:00:00Z

// Sets each measured value, so that a test can take away or alter just what it is about. Signal 0
// gives psRegistered false, and the source stays at its default, which the CSV test shows as
// launcher.
SignalSample Sample(qint64 timeMs, int signal, double heading = 90.0, double bearing = 200.0)
{
    SignalSample s;
    s.timeMs = timeMs;
    s.signal = signal;
    s.rec = 70;
    s.eirp = 16.5;
    s.spotBeam = 12;
    s.satellite = 143.5;
    s.positionFix = true;
    s.latitude = 34.5;
    s.longitude = -139.25;
    s.heading = heading;
    s.bearing = bearing;
    s.csRegistered = true;
    s.psRegistered = signal > 0;
    return s;
}

// The result is bearing less heading, brought into 0 up to but not including 360: 10 from 350 is
// -340, so 20. A negative bearing or heading counts as unknown and gives no value.
TEST(RelativeBearingTest, AcrossNorthAndWhenUnknown)
{
    const struct {
        double bearing;
        double heading;
        std::optional<double> relative;
    } cases[] = {
        {200.0, 90.0, 110.0}, {10.0, 350.0, 20.0},        {350.0, 10.0, 340.0},
        {90.0, 90.0, 0.0},    {0.0, 359.9, 0.1},          {359.9, 0.0, 359.9},
        {360.0, 0.0, 0.0},    {-1.0, 90.0, std::nullopt}, {200.0, -1.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bearing << " from " << c.heading);
        const std::optional<double> relative = RelativeBearing(c.bearing, c.heading);
        // Has to stop the case on a mismatch, because the lines below dereference both optionals.
        ASSERT_EQ(relative.has_value(), c.relative.has_value());
        if (relative) {
            EXPECT_NEAR(*relative, *c.relative, 1e-9);
            // The tolerance above would let a tiny negative pass for 0, so the range is checked
            // separately.
            EXPECT_GE(*relative, 0.0);
            EXPECT_LT(*relative, 360.0);
        }
    }
}

TEST(SamplesToCsvTest, HeaderRowsUnknownFieldsAndEvents)
{
    // Has only a time and a source, so twelve empty cells stand between them in its row.
    SignalSample unknown;
    unknown.timeMs = kT0 + 1500;
    unknown.source = SampleSource::Satctl;
    // A bearing less a heading that binary fractions cannot hold exactly.
    SignalSample noisy = Sample(kT0 + 2000, 50, 0.2, 109.8);
    // The relative bearing is worked out while writing: heading 350 and bearing 10 give 20, and
    // 109.8 less 0.2 gives 109.6 without a tail of digits. An event row leaves the measurements
    // empty and names the event in the last column. Lines end in CRLF, the last one too.
    EXPECT_EQ(SamplesToCsv({Sample(kT0, 100, 350.0, 10.0), unknown, noisy,
                            LinkEventSample(LinkEvent::CmDown, kT0 + 3000, SampleSource::Launcher)}),
              QByteArray("time,signal,rec,eirp,spot_beam,satellite,latitude,longitude,heading,bearing,"
                         "relative_bearing,cs_registered,ps_registered,source,event\r\n"
                         "2025-12-15T12:00:00.000Z,100,70,16.5,12,143.5,34.5,-139.25,350,10,20,1,1,launcher,\r\n"
                         "2025-12-15T12:00:01.500Z,,,,,,,,,,,,,satctl,\r\n"
                         "2025-12-15T12:00:02.000Z,50,70,16.5,12,143.5,34.5,-139.25,0.2,109.8,109.6,1,1,launcher,\r\n"
                         "2025-12-15T12:00:03.000Z,,,,,,,,,,,,,launcher,cm-down\r\n"));
}

// Rounds to the given decimals, then drops trailing zeros: 16.0 becomes 16 and 359.96 becomes 360.
// What rounds to zero loses its minus sign, so -0.04 is 0.
TEST(SamplesToCsvTest, NumbersWithoutFloatNoise)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {109.8 - 0.2, 1, "109.6"},  {0.1 + 0.2, 1, "0.3"}, {-0.04, 1, "0"},
        {34.123456, 5, "34.12346"}, {16.0, 1, "16"},       {359.96, 1, "360"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value, c.decimals), QByteArray(c.text)) << c.value;
}

// The size shows the layout: two bytes for a sample with nothing known, then bytes for the values
// that are present. The time is not packed; Unpack gets it as an argument.
TEST(SampleCodecTest, SamplesComeBackAsTheyWereAtTheirResolution)
{
    SignalSample nothing;
    nothing.timeMs = kT0;
    // Finer than the format keeps: heading and bearing come back to one decimal, latitude to five.
    SignalSample coarse = Sample(kT0, 100, 123.456, 200.04);
    coarse.latitude = 34.123456;
    SignalSample coarseBack = coarse;
    coarseBack.heading = 123.5;
    coarseBack.bearing = 200.0;
    coarseBack.latitude = 34.12346;
    // A value that does not fit is dropped to unknown, not clamped, and the rest of the sample
    // survives. Losing rec, latitude and longitude takes the size from 22 to 13 bytes.
    SignalSample outOfRange = Sample(kT0, 100);
    outOfRange.rec = 300;           // not a REC level
    outOfRange.positionFix = false; // a position without a fix is none
    SignalSample outOfRangeBack = outOfRange;
    outOfRangeBack.rec.reset();
    outOfRangeBack.latitude.reset();
    outOfRangeBack.longitude.reset();
    // Known false and unknown are different states and both must survive. The size stays 22, so
    // the registration flags take no bytes of their own.
    SignalSample unregistered = Sample(kT0, 0);
    unregistered.csRegistered = false;
    unregistered.psRegistered.reset();
    const struct {
        const char* what;
        SignalSample sample;
        SignalSample back;
        qsizetype size;
    } cases[] = {
        {"every value", Sample(kT0, 100), Sample(kT0, 100), 22},
        {"nothing known", nothing, nothing, 2},
        {"an event of satctl", LinkEventSample(LinkEvent::IbUp, kT0, SampleSource::Satctl),
         LinkEventSample(LinkEvent::IbUp, kT0, SampleSource::Satctl), 3},
        {"rounded", coarse, coarseBack, 22},
        {"out of range", outOfRange, outOfRangeBack, 13},
        {"unregistered and unknown", unregistered, unregistered, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray packed = SampleCodec::Pack(c.sample);
        EXPECT_EQ(packed.size(), c.size);
        const std::optional<SignalSample> back = SampleCodec::Unpack(kT0, packed);
        ASSERT_TRUE(back.has_value());
        // Latitude is compared with a tolerance, then overwritten in a copy with the expected
        // value, so that one equality check covers the other fields exactly.
        ASSERT_EQ(back->latitude.has_value(), c.back.latitude.has_value());
        if (c.back.latitude) {
            EXPECT_NEAR(*back->latitude, *c.back.latitude, 1e-9);
        }
        SignalSample compared = *back;
        compared.latitude = c.back.latitude;
        EXPECT_EQ(compared, c.back);
    }
}

// The length must match what the mask announces, neither shorter nor longer, and unknown bits or
// event numbers refuse the whole record instead of giving a partial sample.
TEST(SampleCodecTest, WhatIsNotASampleIsRefused)
{
    // Packed from a valid sample, so the cut and the extra byte are the sole reason those two
    // cases fail.
    const QByteArray full = SampleCodec::Pack(Sample(kT0, 100));
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"half a mask", QByteArray(1, '\x01')},
        {"an unknown bit", QByteArray::fromHex("0080")},
        {"a field cut short", full.left(full.size() - 1)},
        {"a byte too many", full + '\0'},
        {"no such event", QByteArray::fromHex("002009")},
        {"event zero", QByteArray::fromHex("002000")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(SampleCodec::Unpack(kT0, c.bytes).has_value()) << c.what;
}

// GoogleTest builds a new fixture for each test, so each starts with an empty folder. Stores local
// to a test body are destroyed before the folder is removed.
class HistoryStoreTest : public ::testing::Test {
  protected:
    QString path() const { return dir.filePath(QString::fromLatin1(CHistoryStore::kFileName)); }
    QTemporaryDir dir;
};

TEST_F(HistoryStoreTest, AppendQueryAndPrune)
{
    CHistoryStore store(path());
    ASSERT_TRUE(store.Open());
    SignalSample unknown; // nothing known but the time: NULLs, read back as unknown
    unknown.timeMs = kT0 + 5000;
    unknown.source = SampleSource::Satctl;
    const std::vector<SignalSample> samples{Sample(kT0, 80), unknown,
                                            LinkEventSample(LinkEvent::IbDown, kT0 + 10000, SampleSource::Launcher)};
    ASSERT_TRUE(store.Append(samples));
    // Both ends of the range are included: the event at exactly kT0 + 10000 is returned.
    EXPECT_EQ(store.Query(kT0, kT0 + 10000), samples); // every field back as written
    EXPECT_EQ(store.Query(kT0 + 1, kT0 + 5000), std::vector<SignalSample>{samples[1]});
    // The limit itself is kept. Of the rows at 0, 5000 and 10000 just the first goes, which leaves
    // two.
    ASSERT_TRUE(store.PruneBefore(kT0 + 5000));
    EXPECT_EQ(store.Query(0, kT0 + 20000).size(), 2u);

    // A second store over the same file (satctl beside the launcher) sees it.
    CHistoryStore other(path());
    // Query works without a call to Open first.
    EXPECT_EQ(other.Query(0, kT0 + 20000).size(), 2u);
}

// A file written before unknown values were NULL and rows had a source
// opens, reads its -1 and 999 as unknown, and takes new rows.
TEST_F(HistoryStoreTest, AnOlderFileOpensWithItsMarkersOfUnknownReadAsUnknown)
{
    {
        // A named connection of its own, kept in this block: Qt wants the QSqlDatabase and
        // QSqlQuery objects gone before removeDatabase is called with the name.
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        old.setDatabaseName(path());
        ASSERT_TRUE(old.open());
        QSqlQuery query(old);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TABLE samples (time_ms INTEGER NOT NULL, signal INTEGER, rec INTEGER, eirp REAL, spot_beam "
            "INTEGER, satellite REAL, position_fix INTEGER, latitude REAL, longitude REAL, heading REAL, bearing "
            "REAL, cs_registered INTEGER, ps_registered INTEGER)")));
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE INDEX samples_time ON samples (time_ms)")));
        // Nothing known, in the older markers. Besides -1 and 999, a satellite longitude of 200.0
        // has to read back as unknown too.
        ASSERT_TRUE(query.exec(
            QStringLiteral(
                "INSERT INTO samples VALUES (%1, -1, -1, -1.0, -1, 200.0, 0, 999.0, 999.0, -1.0, -1.0, 0, 0)")
                .arg(kT0)));
        ASSERT_TRUE(query.exec(
            QStringLiteral(
                "INSERT INTO samples VALUES (%1, 55, 56, 16.5, 12, 143.5, 1, 34.5, -139.25, 90.0, 200.0, 1, 1)")
                .arg(kT0 + 1000)));
        old.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    CHistoryStore store(path());
    ASSERT_TRUE(store.Open());
    std::vector<SignalSample> rows = store.Query(0, kT0 + 10000);
    ASSERT_EQ(rows.size(), 2u);
    SignalSample unknown;
    unknown.timeMs = kT0;
    // The older columns hold 0 both for not registered and for not known, so the row reads as
    // false, not as unknown.
    unknown.csRegistered = false; // an older row knew no better
    unknown.psRegistered = false;
    EXPECT_EQ(rows[0], unknown);
    // The older table has no source column; the row must compare equal to a sample with the
    // default source.
    SignalSample known = Sample(kT0 + 1000, 55, 90.0, 200.0);
    known.rec = 56;
    EXPECT_EQ(rows[1], known);

    // Event and source have no column in the older table, so this append works only if opening the
    // file has brought it up to date.
    ASSERT_TRUE(store.Append({LinkEventSample(LinkEvent::CmDown, kT0 + 2000, SampleSource::Satctl)}));
    rows = CHistoryStore(path()).Query(0, kT0 + 10000);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].event, LinkEvent::CmDown);
    EXPECT_EQ(rows[2].source, SampleSource::Satctl);
}

// The launcher and satctl --record (or a sample and an event) in the same
// millisecond: both rows are kept, in order.
TEST_F(HistoryStoreTest, RowsOfTheSameMillisecondAreAllKept)
{
    CHistoryStore store(path());
    // Append, like Query, works on a store that was not opened explicitly.
    ASSERT_TRUE(store.Append({Sample(kT0, 10), LinkEventSample(LinkEvent::CmDown, kT0, SampleSource::Launcher)}));
    CHistoryStore other(path());
    ASSERT_TRUE(other.Append({Sample(kT0, 30)}));
    // The range reaches past kT0 because rows that collide are moved on in time.
    const std::vector<SignalSample> rows = store.Query(kT0, kT0 + 10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].signal, 10);
    EXPECT_EQ(rows[1].event, LinkEvent::CmDown);
    EXPECT_EQ(rows[2].signal, 30);
    // kT0 was taken by the first sample and kT0 + 1 by the event, so the row from the other store
    // lands on the next free millisecond.
    EXPECT_EQ(rows[2].timeMs, kT0 + 2);
}

// Failures come back as false or an empty result with a text in error, so a caller that must tell
// a broken file from an empty one has to look at the text.
TEST_F(HistoryStoreTest, WhatIsNotADatabaseIsReportedNotThrown)
{
    QFile junk(path());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    CHistoryStore store(path());
    QString error;
    EXPECT_FALSE(store.Append({Sample(kT0, 1)}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(store.Query(0, kT0, &error).empty());

    // Open does not create missing folders.
    CHistoryStore nowhere(dir.filePath(QStringLiteral("no/such/folder/history.sqlite")));
    EXPECT_FALSE(nowhere.Open(&error));
}

// Holds the recorder's surroundings: a folder, a clock the test sets, a log and virtual timers. A
// recorder made in a test body is destroyed before the log and timers it refers to.
class HistoryRecorderTest : public ::testing::Test {
  protected:
    std::unique_ptr<CHistoryRecorder> recorder(const QString& file, int retentionDays = 30)
    {
        HistorySettings settings;
        settings.path = file;
        settings.retentionDays = retentionDays;
        // The clock reads the fixture's now at each call, so a test moves time by assigning to it.
        // Advancing the virtual timers is a separate step.
        auto made = std::make_unique<CHistoryRecorder>(log, timers, settings, [this] { return now; });
        // The sink keeps a plain pointer: the recorder must stay alive while timers are advanced,
        // and making a second one takes the ticks away from the first.
        timers.setSink([recorder = made.get()](int id) { recorder->OnTimer(id); });
        return made;
    }
    QString path() const { return dir.filePath(QString::fromLatin1(CHistoryStore::kFileName)); }
    QStringList logLines() const
    {
        QStringList lines;
        // Matches by extension, so the tests need not know how the log names its files.
        for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.log")})) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                lines << QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return lines;
    }
    qsizetype logCount(const QString& text) const
    {
        qsizetype count = 0;
        for (const QString& line : logLines())
            count += line.contains(text) ? 1 : 0;
        return count;
    }
    // Reads through a fresh store, so samples still waiting in the recorder's memory are not
    // counted.
    size_t rowsOnDisk() const { return CHistoryStore(path()).Query(0, std::numeric_limits<qint64>::max()).size(); }

    // Declared before log, which takes its path: members are initialised in order of declaration.
    QTemporaryDir dir;
    qint64 now = kT0;
    // The log has a fixed clock of its own, so moving now does not change the dates in it.
    CEventLog log{dir.path(), [] { return QDateTime(QDate(2025, 12, 15), QTime(12, 0)); }};
    CVirtualTimerService timers;
};

TEST_F(HistoryRecorderTest, SamplesWaitInMemoryAndGoToDiskTogetherOnTheTimer)
{
    auto history = recorder(path());
    // Record takes finished samples and skips the sampler and the spacing that OnReport applies,
    // so fifty calls make fifty pending samples.
    for (int i = 0; i < 50; ++i)
        history->Record(Sample(kT0 + i * 100, i));
    EXPECT_EQ(history->pendingCount(), 50u);
    EXPECT_EQ(timers.period(TimerIds::HistoryFlush), HistorySettings::kFlushMs);
    EXPECT_EQ(rowsOnDisk(), 0u); // nothing written on the report path

    timers.advance(HistorySettings::kFlushMs);
    EXPECT_EQ(history->pendingCount(), 0u);
    EXPECT_EQ(rowsOnDisk(), 50u);
    EXPECT_FALSE(timers.isRunning(TimerIds::HistoryFlush)); // idle until the next sample
}

// Reports within the spacing are one instant: one sample at the time of the
// first, holding the state after the last of them (the module's position
// report and the board's status record of one tick make one row).
TEST_F(HistoryRecorderTest, ReportsOfOneInstantMakeOneSample)
{
    auto history = recorder(path());
    int level = 0;
    double latitude = 0;
    // The sampler captures level and latitude by reference and reads them when it is called; the
    // test changes the state simply by assigning.
    history->setSampler([&](qint64 timeMs) {
        SignalSample s = Sample(timeMs, level);
        s.latitude = latitude;
        return s;
    });
    for (int i = 0; i < 1000; ++i) {
        level = i % 100;
        latitude = i / 100.0;
        // The last report comes at kT0 + 499 with i = 999, so the one row must hold signal 99 and
        // latitude 9.99 but the time of the first report.
        now = kT0 + i / 2; // a thousand reports within half a second
        history->OnReport();
    }
    EXPECT_EQ(history->pendingCount(), 0u); // the instant is still open
    // Flush also closes the open instant, sampling the state as it is now.
    ASSERT_TRUE(history->Flush());          // written as the last report left it
    std::vector<SignalSample> written = CHistoryStore(path()).Query(0, kT0 + 10000);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].timeMs, kT0);
    EXPECT_EQ(written[0].signal, 99);
    EXPECT_EQ(written[0].latitude, 9.99);

    // The next tick opens the next instant. A report in its last moments is
    // not sampled on its own: the tick after samples the data it left (here
    // changed again by that tick).
    now = kT0 + HistorySettings::kSampleSpacingMs;
    level = 77;
    history->OnReport();
    // Within kResampleMs of the sample of 77, so 78 is not sampled. When the next report closes
    // the instant the data already reads 88, and the row keeps 77.
    now += HistorySettings::kResampleMs / 2;
    level = 78;
    history->OnReport();
    now = kT0 + 2 * HistorySettings::kSampleSpacingMs;
    level = 88;
    history->OnReport();
    ASSERT_TRUE(history->Flush());
    written = CHistoryStore(path()).Query(0, kT0 + 10000);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1].timeMs, kT0 + HistorySettings::kSampleSpacingMs);
    EXPECT_EQ(written[1].signal, 77);
    EXPECT_EQ(written[2].timeMs, kT0 + 2 * HistorySettings::kSampleSpacingMs);
    EXPECT_EQ(written[2].signal, 88);

    // The open instant is closed before the data is cleared (a lost link),
    // with what the last report left.
    now += HistorySettings::kSampleSpacingMs;
    level = 50;
    history->OnReport();
    now += 10;
    level = 55;
    history->OnReport();
    // Must come before the data changes: Flush would otherwise sample the open instant itself and
    // store -1 instead of 55.
    history->TakeWaitingSample();
    level = -1;
    ASSERT_TRUE(history->Flush());
    const std::vector<SignalSample> all = CHistoryStore(path()).Query(0, kT0 + 10000);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].signal, 55);
}

// An outage is a link-down and a link-up row; while both links are down
// nothing is sampled; a link that was never up has no outage to mark.
TEST_F(HistoryRecorderTest, OutagesAreEventsAndNothingIsSampledWithoutALink)
{
    // Events follow changes of each link's state. The first down has no up before it and the
    // repeated down changes nothing, so neither makes a row.
    auto history = recorder(path());
    bool anyLink = true;
    history->setSampler([&](qint64 timeMs) {
        SignalSample s;
        s.timeMs = timeMs;
        // With both links down the sample carries just its time, and the thirty reports made in
        // that state must leave no rows.
        if (anyLink)
            s.rec = 70;
        return s;
    });
    history->OnCmLinkState(false); // connecting, not yet up
    history->OnCmLinkState(true);
    history->OnIbLinkState(true);
    history->OnReport();
    now += 1000;
    history->OnCmLinkState(false);
    history->OnCmLinkState(false); // a failed reconnect says it again
    history->OnIbLinkState(false);
    anyLink = false;
    for (int i = 0; i < 30; ++i) {
        now += 1000;
        history->OnReport();
    }
    // The outage began at 1000 and thirty reports a second apart followed, so the links return at
    // 1000 + 30000 + 1000 = 32000.
    now += 1000;
    history->OnCmLinkState(true);
    history->OnIbLinkState(true);
    anyLink = true;
    history->OnReport();
    ASSERT_TRUE(history->Flush());
    const std::vector<SignalSample> rows = CHistoryStore(path()).Query(0, kT0 + 100000);
    std::vector<std::pair<qint64, LinkEvent>> seen;
    for (const SignalSample& row : rows)
        seen.emplace_back(row.timeMs - kT0, row.event);
    // Rows of one millisecond keep their order a millisecond apart.
    EXPECT_EQ(seen, (std::vector<std::pair<qint64, LinkEvent>>{{0, LinkEvent::None},
                                                               {1000, LinkEvent::CmDown},
                                                               {1001, LinkEvent::IbDown},
                                                               {32000, LinkEvent::CmUp},
                                                               {32001, LinkEvent::IbUp},
                                                               {32002, LinkEvent::None}}));
}

TEST_F(HistoryRecorderTest, RowsSayWhoWroteThem)
{
    HistorySettings settings;
    settings.path = path();
    settings.source = SampleSource::Satctl;
    // Built directly because the fixture's helper does not set a source. The sample carries the
    // default source, and the recorder replaces it with the one from its settings.
    CHistoryRecorder history(log, timers, settings, [this] { return now; });
    history.Record(Sample(kT0, 50));
    ASSERT_TRUE(history.Flush());
    const std::vector<SignalSample> rows = CHistoryStore(path()).Query(0, kT0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].source, SampleSource::Satctl);
}

// With two days kept and now at kT0, the row three days old goes, while the one half a day old
// stays beside the new one.
TEST_F(HistoryRecorderTest, RetentionRemovesWhatIsOlderThanItsDays)
{
    {
        // Written through a store of its own, in a block so that it is closed before the recorder
        // uses the file.
        CHistoryStore old(path());
        ASSERT_TRUE(old.Append({Sample(kT0 - 3 * kDayMs, 10), Sample(kT0 - kDayMs / 2, 20)}));
    }
    auto history = recorder(path(), 2);
    history->Record(Sample(kT0, 30));
    ASSERT_TRUE(history->Flush());
    const std::vector<SignalSample> kept = CHistoryStore(path()).Query(0, kT0);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].signal, 20);
    EXPECT_EQ(kept[1].signal, 30);
}

TEST_F(HistoryRecorderTest, ALockedFileIsLoggedOnceAndWrittenOnceItIsFree)
{
    // The tests that count log lines switch the log on first.
    log.Enable(1);
    auto history = recorder(path());
    history->Record(Sample(kT0, 1));
    ASSERT_TRUE(history->Flush()); // creates the file

    // Another program holds the file in an exclusive transaction.
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
        other.setDatabaseName(path());
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // SQLite gives the exclusive lock to one connection at a time, so the recorder's writes
        // fail until the rollback below.
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        history->Record(Sample(kT0 + 1000, 2));
        timers.advance(HistorySettings::kFlushMs);
        history->Record(Sample(kT0 + 2000, 3));
        timers.advance(HistorySettings::kFlushMs);
        // A failed flush puts nothing on disk and loses nothing: both samples stay pending and the
        // timer keeps running to try again.
        EXPECT_EQ(history->pendingCount(), 2u); // kept for the next try
        EXPECT_TRUE(timers.isRunning(TimerIds::HistoryFlush));
        // Two flushes failed but one line was logged; the message marks the change to failing, not
        // each attempt.
        EXPECT_EQ(logCount(QStringLiteral("History not recorded: ")), 1);
        ASSERT_TRUE(lock.exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    // After the block, when the database and query objects that used the connection are gone.
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));

    timers.advance(HistorySettings::kFlushMs);
    EXPECT_EQ(history->pendingCount(), 0u);
    // One row from before the lock and the two that waited.
    EXPECT_EQ(rowsOnDisk(), 3u);
    EXPECT_EQ(logCount(QStringLiteral("History recorded again")), 1);
}

TEST_F(HistoryRecorderTest, AStoreThatNeverOpensKeepsTheNewestSamplesOnly)
{
    log.Enable(1);
    auto history = recorder(dir.filePath(QStringLiteral("missing/folder/history.sqlite")));
    // Five more than the pending limit, so five samples are dropped and counted while memory use
    // stays bounded.
    const size_t total = HistorySettings::kMaxPending + 5;
    for (size_t i = 0; i < total; ++i)
        history->Record(Sample(kT0 + static_cast<qint64>(i), 1));
    timers.advance(HistorySettings::kFlushMs);
    EXPECT_EQ(history->pendingCount(), HistorySettings::kMaxPending);
    EXPECT_EQ(history->droppedCount(), 5u);
    EXPECT_EQ(logCount(QStringLiteral("History not recorded: cannot open")), 1);
}

// A missing file, a zero and a text that is no number all fall back to 30 days, so a retention of
// 0 does not mean keeping nothing.
TEST(HistorySettingsTest, RetentionFromTheProgramsSettings)
{
    QTemporaryDir empty;
    EXPECT_EQ(HistorySettings::Load(empty.path(), QStringLiteral("h")).retentionDays, 30);
    for (const auto& [text, days] : {std::pair{"7", 7}, std::pair{"0", 30}, std::pair{"soon", 30}}) {
        QTemporaryDir dir; // one file each: settings files are cached by name
        QFile ini(QDir(dir.path()).filePath(QStringLiteral("SatLauncher.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[History]\nRetentionDays=") + text + "\n");
        // Closed before loading, so that the buffered text is in the file when it is read.
        ini.close();
        EXPECT_EQ(HistorySettings::Load(dir.path(), QStringLiteral("h")).retentionDays, days) << text;
    }
}

} // namespace
