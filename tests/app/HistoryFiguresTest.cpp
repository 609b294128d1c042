/*
 * Checks the calculations behind the signal history charts, without a dialog: time ranges, curve
 * points, marks for lost registration and beam changes, and the blockage plot's sectors, means,
 * outline and thinned points. Most tests are tables of named cases, where SCOPED_TRACE tells which
 * case failed. Two rules run through them: -1 means unknown, and angles are bearings relative to
 * the bow, wrapped into 0 to 360.
 */
#include "app/HistoryFigures.h"

#include <gtest/gtest.h>

namespace {

using namespace HistoryFigures;

constexpr qint64 kHourMs = 3600 * 1000;

// The signal of 50 is a default so that cases can leave it out; it reappears as the height of the
// expected marks.
SignalSample registration(qint64 timeMs, bool cs, bool ps, int signal = 50)
{
    return SignalSample{.timeMs = timeMs, .signal = signal, .csRegistered = cs, .psRegistered = ps};
}

SignalSample beam(qint64 timeMs, int spotBeam, int signal = 50)
{
    return SignalSample{.timeMs = timeMs, .signal = signal, .spotBeam = spotBeam};
}

SignalSample atBearing(int signal, double heading, double bearing)
{
    return SignalSample{.signal = signal, .heading = heading, .bearing = bearing};
}

TEST(HistoryFigures, RangeEndsNowAndReachesBack)
{
    const qint64 now = 1715932800000; // 2024-05-17 08:00 UTC
    const struct {
        Range range;
        qint64 span;
    } cases[] = {
        {Range::OneHour, kHourMs},
        {Range::OneDay, 24 * kHourMs},
        {Range::SevenDays, 7 * 24 * kHourMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.range));
        EXPECT_EQ(RangeMs(c.range), c.span);
        EXPECT_EQ(RangeStartMs(c.range, now), now - c.span);
    }
    EXPECT_EQ(kDefaultRange, Range::OneDay);
}

// Signal and EIRP are filtered separately: the sample at 4000 appears in the signal curve only and
// the one at 5000 in the EIRP curve only. Zero is a reading and stays.
TEST(HistoryFigures, UnknownValuesStayOutOfTheCurves)
{
    const std::vector<SignalSample> samples = {
        {.timeMs = 1000, .signal = 60, .eirp = 15.2}, {.timeMs = 2000, .signal = -1, .eirp = -1.0},
        {.timeMs = 3000, .signal = 0, .eirp = 0.0}, // a blocked antenna still has a signal
        {.timeMs = 4000, .signal = 45, .eirp = -1.0}, {.timeMs = 5000, .signal = -1, .eirp = 12.5},
    };
    EXPECT_EQ(SignalPoints(samples), (std::vector<TimePoint>{{1000, 60}, {3000, 0}, {4000, 45}}));
    EXPECT_EQ(EirpPoints(samples), (std::vector<TimePoint>{{1000, 15.2}, {3000, 0.0}, {5000, 12.5}}));
    EXPECT_TRUE(SignalPoints({}).empty());
}

TEST(HistoryFigures, RegistrationLossIsMarkedWhereItHappens)
{
    // Each sample is compared with the one before it, and a mark is due when CS or PS goes from
    // registered to not. In the swap case CS is lost at 2 while PS is gained, which still counts
    // as a loss.
    const struct {
        const char* name;
        std::vector<SignalSample> samples;
        std::vector<TimePoint> marks;
    } cases[] = {
        {"CS lost", {registration(1, true, true), registration(2, false, true)}, {{2, 50}}},
        {"PS lost", {registration(1, true, true), registration(2, true, false, 30)}, {{2, 30}}},
        {"both lost at once: one mark", {registration(1, true, true), registration(2, false, false)}, {{2, 50}}},
        {"staying lost marks once",
         {registration(1, true, false), registration(2, false, false), registration(3, false, false)},
         {{2, 50}}},
        {"never registered", {registration(1, false, false), registration(2, false, false)}, {}},
        {"registering is no loss", {registration(1, false, false), registration(2, true, true)}, {}},
        {"one domain swaps for the other",
         {registration(1, true, false), registration(2, false, true), registration(3, false, true)},
         {{2, 50}}},
        {"lost, back, lost again",
         {registration(1, true, true), registration(2, false, true), registration(3, true, true),
          registration(4, true, false)},
         {{2, 50}, {4, 50}}},
        {"an unknown signal puts the mark at the bottom",
         {registration(1, true, true), registration(2, false, false, -1)},
         {{2, 0}}},
        {"a first sample unregistered is no loss", {registration(1, false, false)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegistrationLosses(c.samples), c.marks);
    }
}

TEST(HistoryFigures, BeamChangeComparesWithTheLastKnownBeam)
{
    // An expected change holds the mark's time and height, then the old and the new beam. Unknown
    // beams are passed over: 3, -1, 5 gives one change from 3 to 5 at the third sample, while 3,
    // -1, 3 gives none.
    const struct {
        const char* name;
        std::vector<SignalSample> samples;
        std::vector<BeamChange> changes;
    } cases[] = {
        {"same beam", {beam(1, 3), beam(2, 3)}, {}},
        {"new beam", {beam(1, 3), beam(2, 5, 40)}, {{{2, 40}, 3, 5}}},
        {"an unknown beam between the same beams", {beam(1, 3), beam(2, -1), beam(3, 3)}, {}},
        {"an unknown beam between two beams", {beam(1, 3), beam(2, -1), beam(3, 5)}, {{{3, 50}, 3, 5}}},
        {"the first beam known is no change", {beam(1, -1), beam(2, 4)}, {}},
        {"there and back", {beam(1, 3), beam(2, 5), beam(3, 3)}, {{{2, 50}, 3, 5}, {{3, 50}, 5, 3}}},
        {"beam 0 is a beam", {beam(1, 0), beam(2, 1)}, {{{2, 50}, 0, 1}}},
        {"an unknown signal puts the mark at the bottom", {beam(1, 3), beam(2, 4, -1)}, {{{2, 0}, 3, 4}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BeamChanges(c.samples), c.changes);
    }
}

TEST(HistoryFigures, SectorsStartAtTheBowAndWrapAt360)
{
    // The angle is wrapped into 0 to 360 and divided by the 5 degree width, rounding down: 182.5 /
    // 5 = 36.5 gives sector 36, and -0.5 becomes 359.5, which falls in sector 71.
    const struct {
        double relative;
        int sector;
    } cases[] = {
        {0.0, 0}, {4.999, 0}, {5.0, 1}, {182.5, 36}, {359.999, 71}, {360.0, 0}, {365.0, 1}, {-0.5, 71},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(SectorOf(c.relative), c.sector);
    }
}

TEST(HistoryFigures, SectorMeansFollowTheBearingFromTheBow)
{
    // An expected mean holds the sector, the mean signal and the number of samples. Across north,
    // 3 - 350 = -347 wraps to 13, which is sector 2. In the averaging case the relative bearings
    // 1, 4 and 4.9 share sector 0, giving (40 + 60 + 90) / 3.
    const struct {
        const char* name;
        std::vector<SignalSample> samples;
        std::vector<SectorMean> means;
    } cases[] = {
        {"bearing less heading", {atBearing(80, 90.0, 100.0)}, {{2, 80.0, 1}}},
        {"just port of the bow is the last sector", {atBearing(40, 10.0, 8.0)}, {{71, 40.0, 1}}},
        {"across north: 350 heading, 3 bearing", {atBearing(70, 350.0, 3.0)}, {{2, 70.0, 1}}},
        {"samples of one sector average",
         {atBearing(40, 10.0, 11.0), atBearing(60, 200.0, 204.0), atBearing(90, 0.0, 4.9)},
         {{0, 190.0 / 3, 3}}},
        {"either side of the bow stays apart",
         {atBearing(40, 0.0, 359.0), atBearing(80, 0.0, 1.0), atBearing(60, 0.0, 357.0)},
         {{0, 80.0, 1}, {71, 50.0, 2}}},
        {"unknown signal, heading or bearing is skipped",
         {atBearing(-1, 10.0, 20.0), atBearing(50, -1.0, 20.0), atBearing(50, 10.0, -1.0), atBearing(30, 0.0, 90.0)},
         {{18, 30.0, 1}}},
        {"no samples", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SectorMeans(c.samples), c.means);
    }
}

TEST(HistoryFigures, SectorOutlineBreaksAtEmptySectorsAndClosesAcrossTheBow)
{
    using Runs = std::vector<std::vector<QPointF>>;
    // A mean for each sector, alternating between 50 and 51, so that neighbours differ and sector
    // 71, with 51, differs from the bow's 50.
    std::vector<SectorMean> all;
    for (int sector = 0; sector < kSectors; ++sector)
        all.push_back({sector, 50.0 + sector % 2, 1});
    // Sector 3 covers 15 to 20 degrees, so its mean of 40 becomes the points (15, 40) and (20,
    // 40). Neighbours share a run, and a missing sector starts a new one. The closing point at 360
    // needs both sector 71 and sector 0.
    const struct {
        const char* name;
        std::vector<SectorMean> means;
        Runs runs;
    } cases[] = {
        {"one sector", {{3, 40.0, 1}}, {{{15, 40}, {20, 40}}}},
        {"neighbours join with a radial step",
         {{3, 40.0, 1}, {4, 60.0, 2}},
         {{{15, 40}, {20, 40}, {20, 60}, {25, 60}}}},
        {"an empty sector is a gap", {{3, 40.0, 1}, {5, 60.0, 2}}, {{{15, 40}, {20, 40}}, {{25, 60}, {30, 60}}}},
        {"the last sector steps to the bow's",
         {{0, 70.0, 1}, {1, 65.0, 1}, {71, 30.0, 4}},
         {{{0, 70}, {5, 70}, {5, 65}, {10, 65}}, {{355, 30}, {360, 30}, {360, 70}}}},
        {"the last sector alone stays open", {{71, 30.0, 4}}, {{{355, 30}, {360, 30}}}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SectorOutline(c.means), c.runs);
    }

    // A full circle is one run: two points for each sector and one closing point at 360, which
    // takes the bow's 50 and not the 51 of the last sector.
    const Runs ring = SectorOutline(all);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].size(), size_t(2 * kSectors + 1));
    EXPECT_EQ(ring[0].front(), QPointF(0, 50));
    EXPECT_EQ(ring[0].back(), QPointF(360, 50));
}

TEST(HistoryFigures, BearingPointsThinEvenlyAndSkipUnknowns)
{
    std::vector<SignalSample> samples;
    for (int i = 0; i < 10; ++i)
        samples.push_back(atBearing(10 * i, 0.0, 10.0 * i));
    // One sample with an unknown signal and one with an unknown heading are put among the ten good
    // ones, to show that they do not disturb the spacing of the points kept.
    samples.insert(samples.begin() + 3, atBearing(-1, 0.0, 45.0));
    samples.insert(samples.begin() + 6, atBearing(50, -1.0, 45.0));

    EXPECT_EQ(BearingPoints(samples, 100).size(), 10u);
    EXPECT_EQ(BearingPoints(samples, 10).size(), 10u);
    // Thinning works on the ten usable samples: steps of 10 / 4 = 2.5, rounded down, pick numbers
    // 0, 2, 5 and 7. Counting the two unknown ones as well would shift the choice.
    EXPECT_EQ(BearingPoints(samples, 4), (std::vector<QPointF>{{0, 0}, {20, 20}, {50, 50}, {70, 70}}));
    // The x value is the bearing from the bow: 90 - 270 = -180 wraps to 180.
    EXPECT_EQ(BearingPoints({atBearing(50, 270.0, 90.0)}, 10), (std::vector<QPointF>{{180, 50}}));
    EXPECT_TRUE(BearingPoints(samples, 0).empty());
}

} // namespace
