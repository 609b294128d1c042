/*
 * Checks the calculations behind the history charts on small lists of samples made by hand,
 * without a window. The helpers build samples and link events, and most tests run a table of
 * cases, each traced by name. Covered are time ranges, the runs a curve is split into, outages,
 * marks for lost registrations and beam changes, thinning to the chart's width, and time axis
 * labels. Samples are listed in time order, and kGapMs sets how far apart two may lie before they
 * no longer belong together.
 */
#include "app/HistoryFigures.h"

#include <gtest/gtest.h>

namespace {

using namespace HistoryFigures;

constexpr qint64 kHourMs = 3600 * 1000;

SignalSample rec(qint64 timeMs, std::optional<int> level, std::optional<double> eirp = std::nullopt)
{
    SignalSample sample;
    sample.timeMs = timeMs;
    sample.rec = level;
    sample.eirp = eirp;
    return sample;
}

SignalSample event(qint64 timeMs, LinkEvent what)
{
    return LinkEventSample(what, timeMs, SampleSource::Launcher);
}

// The fixed REC level of 60 is what a mark made from this sample shows as its value.
SignalSample registration(qint64 timeMs, std::optional<bool> cs, std::optional<bool> ps)
{
    SignalSample sample = rec(timeMs, 60);
    sample.csRegistered = cs;
    sample.psRegistered = ps;
    return sample;
}

TEST(HistoryFigures, RangesFromTenMinutesToSevenDaysAndFitToData)
{
    const qint64 now = 1715932800000;
    const struct {
        Range range;
        qint64 span;
        const char* name;
    } cases[] = {
        {Range::TenMinutes, kHourMs / 6, "10 min"},     {Range::OneHour, kHourMs, "1 h"},
        {Range::SixHours, 6 * kHourMs, "6 h"},          {Range::OneDay, 24 * kHourMs, "24 h"},
        {Range::SevenDays, 7 * 24 * kHourMs, "7 days"}, {Range::FitToData, 7 * 24 * kHourMs, "Fit to data"},
    };
    // Fit to data begins seven days back like the longest range, because the samples must be read
    // before their extent is known.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RangeName(c.range), QLatin1String(c.name));
        EXPECT_EQ(RangeStartMs(c.range, now), now - c.span);
    }
}

// The line breaks where nothing was received: across an outage, a gap in the
// recording, and samples whose value is unknown.
TEST(HistoryFigures, RunsBreakAtOutagesGapsAndUnknownValues)
{
    // The event at 3000 comes before the sample with the same time, so the list order puts that
    // sample after the outage. The step from 5000 is one millisecond longer than kGapMs, just
    // enough to break the line.
    const std::vector<SignalSample> samples = {
        rec(1000, 70, 16.0),
        rec(2000, 68),
        event(2500, LinkEvent::CmDown),
        event(3000, LinkEvent::CmUp),
        rec(3000, 12, 15.0),
        rec(4000, std::nullopt, 15.5), // the REC level unknown, EIRP known
        rec(5000, 13),
        rec(5000 + kGapMs + 1, 71), // nothing recorded for longer than a gap
        rec(5000 + kGapMs + 1001, 72),
    };
    const std::vector<PointRun> recRuns = RecRuns(samples);
    // The REC runs are 70 and 68, then 12 alone before the unknown level, 13 alone before the gap,
    // and 71 and 72.
    ASSERT_EQ(recRuns.size(), 4u);
    EXPECT_EQ(recRuns[0], (PointRun{{1000, 70}, {2000, 68}}));
    EXPECT_EQ(recRuns[1], (PointRun{{3000, 12}}));
    EXPECT_EQ(recRuns[2], (PointRun{{5000, 13}}));
    EXPECT_EQ(recRuns[3].size(), 2u);
    // EIRP runs through the REC level's unknown sample but not the outage.
    const std::vector<PointRun> eirpRuns = EirpRuns(samples);
    ASSERT_EQ(eirpRuns.size(), 2u);
    EXPECT_EQ(eirpRuns[1], (PointRun{{3000, 15.0}, {4000, 15.5}}));
}

TEST(HistoryFigures, OutagesRunFromDownToUpOrToTheEnd)
{
    const std::vector<SignalSample> samples = {
        rec(0, 70),
        event(1000, LinkEvent::CmDown),
        event(2000, LinkEvent::IbDown),
        event(36000, LinkEvent::CmUp),
        event(40000, LinkEvent::IbUp),
        event(50000, LinkEvent::CmUp), // an up with no down before it: no outage
        event(60000, LinkEvent::CmDown),
    };
    // The two channels are followed apart, so their outages may overlap: CM is down from 1000 to
    // 36000 and IB from 2000 to 40000. The flag is true for CM. The last outage has no up event
    // and ends at the 90000 passed in.
    EXPECT_EQ(Outages(samples, 90000),
              (std::vector<Outage>{{1000, 36000, true}, {2000, 40000, false}, {60000, 90000, true}}));
}

TEST(HistoryFigures, RegistrationLossesOnlyFromAKnownRegistration)
{
    // A mark carries the time of the first sample without the registration, so a loss between 0
    // and 1000 is marked at 1000. Getting a registration back makes no mark.
    const struct {
        const char* what;
        std::vector<SignalSample> samples;
        std::vector<qint64> marks;
    } cases[] = {
        {"CS lost", {registration(0, true, true), registration(1000, false, true)}, {1000}},
        {"PS lost then back",
         {registration(0, true, true), registration(1000, true, false), registration(2000, true, true)},
         {1000}},
        {"never registered", {registration(0, false, false), registration(1000, false, false)}, {}},
        // The channel was down: unknown is not lost, and after the outage the
        // first value is learnt, not compared.
        {"unknown between",
         {registration(0, true, true), registration(1000, std::nullopt, std::nullopt), registration(2000, true, true)},
         {}},
        {"across an outage",
         {registration(0, true, true), event(500, LinkEvent::CmDown), event(900, LinkEvent::CmUp),
          registration(1000, false, false), registration(2000, true, true)},
         {}},
        {"across a gap", {registration(0, true, true), registration(kGapMs + 1, false, false)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qint64> times;
        for (const Mark& mark : RegistrationLosses(c.samples))
            times.push_back(mark.at.timeMs);
        EXPECT_EQ(times, c.marks);
    }
    // Two registrations lost in the same sample give one mark with a joint text, not two on the
    // same spot.
    const std::vector<Mark> both = RegistrationLosses({registration(0, true, true), registration(1000, false, false)});
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0], (Mark{{1000, 60}, QStringLiteral("CS and PS registration lost")}));
}

TEST(HistoryFigures, BeamChangesSayFromWhichToWhich)
{
    auto beam = [](qint64 timeMs, std::optional<int> level, std::optional<int> spotBeam) {
        SignalSample sample = rec(timeMs, level);
        sample.spotBeam = spotBeam;
        return sample;
    };
    // The unknown beam at 1000 is passed over, so 12 before it and 12 after it are no change. The
    // sample at 3000 is compared with 12, and as its REC level is unknown the mark stands at 0.
    const std::vector<SignalSample> samples = {
        beam(0, 70, 12),
        beam(1000, 70, std::nullopt),
        beam(2000, 66, 12),
        beam(3000, std::nullopt, 14),
    };
    EXPECT_EQ(BeamChanges(samples), (std::vector<Mark>{{{3000, 0}, QStringLiteral("Spot beam 12 to 14")}}));
}

// Min and max per pixel column, in time order, the neighbours outside the
// view kept so the line reaches its edges.
TEST(HistoryFigures, DecimationKeepsTheExtremesOfEachColumn)
{
    // With two columns over 0 to 80, the first holds the values 5, 1, 9, 4 and keeps 1 and 9; the
    // second holds 4, 7, 2, 8 and keeps 2 and 8. A column whose values are equal keeps its first
    // point only.
    const PointRun line = {{0, 5}, {10, 1}, {20, 9}, {30, 4}, {40, 4}, {50, 7}, {60, 2}, {70, 8}};
    const struct {
        const char* what;
        qint64 from;
        qint64 to;
        int columns;
        PointRun expected;
    } cases[] = {
        {"one column per point", 0, 80, 8, line},
        {"two columns", 0, 80, 2, {{10, 1}, {20, 9}, {60, 2}, {70, 8}}},
        {"a flat column is one point", 30, 45, 1, {{20, 9}, {30, 4}, {50, 7}}},
        {"view inside keeps the neighbours", 25, 45, 4, {{20, 9}, {30, 4}, {40, 4}, {50, 7}}},
        {"nothing in view but both sides", 41, 49, 10, {{40, 4}, {50, 7}}},
        {"no columns", 0, 80, 0, {}},
        {"an empty span", 40, 40, 10, {}},
    };
    // With no columns or an empty span the result is empty, neighbours included, so there is no
    // division by zero to meet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decimate(line, c.from, c.to, c.columns), c.expected);
    }
    EXPECT_TRUE(Decimate({}, 0, 100, 10).empty());
}

TEST(HistoryFigures, DecimationOfAWeekStaysWithinTwoPointsPerColumn)
{
    PointRun week;
    const qint64 weekMs = 7 * 24 * kHourMs;
    // One sample a second makes 604800 points, with values that run from 0 to 60 and start over
    // every 61 seconds.
    for (qint64 t = 0; t < weekMs; t += 1000)
        week.push_back({t, double((t / 1000) % 61)});
    // Each of the 1000 columns spans about 605 seconds, several full cycles, so both extremes
    // occur in it. Two points per column give the upper limit of 2000.
    const PointRun shown = Decimate(week, 0, weekMs, 1000);
    EXPECT_LE(shown.size(), 2000u);
    EXPECT_GE(shown.size(), 1000u);
    // The minimum may come before or after the maximum in a column, so the pair has to be put in
    // time order or the line would run backwards.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const TimePoint& a, const TimePoint& b) { return a.timeMs < b.timeMs; }));
    EXPECT_EQ(std::min_element(shown.begin(), shown.end(), [](auto& a, auto& b) { return a.value < b.value; })->value,
              0);
    EXPECT_EQ(std::max_element(shown.begin(), shown.end(), [](auto& a, auto& b) { return a.value < b.value; })->value,
              60);
}

TEST(HistoryFigures, AxisLabelsFitTheSpanAndTheWidth)
{
    const struct {
        qint64 span;
        int width;
        const char* format;
    } cases[] = {
        {10 * 60 * 1000, 800, "HH:mm:ss"},
        {kHourMs, 800, "HH:mm"},
        {24 * kHourMs, 800, "HH:mm"},
        {7 * 24 * kHourMs, 800, "dd/MM HH:mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // At 800 pixels a label of 8 characters needs 8 * 8 + 30 = 94 pixels, which allows 8
        // steps; the 11 characters of the week's format need 118 and allow 6.
        const TimeAxis axis = TimeAxisFor(c.span, c.width);
        EXPECT_EQ(axis.format, QLatin1String(c.format));
        // Every label has room: the format's characters at 8 pixels each.
        EXPECT_LE((axis.ticks - 1) * (axis.format.size() * 8 + 30), c.width);
        // Both ends and at least one tick between them.
        EXPECT_GE(axis.ticks, 3);
    }
}

} // namespace
