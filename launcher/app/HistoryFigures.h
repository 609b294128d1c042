#pragma once

#include "history/SignalSample.h"

#include <QString>
#include <QtGlobal>
#include <vector>

// What the history window draws, worked out from the samples (oldest first)
// without a widget in sight.
namespace HistoryFigures {

// The time ranges the window offers, in the order of its choice. FitToData
// spans the samples of the longest range.
enum class Range { TenMinutes, OneHour, SixHours, OneDay, SevenDays, FitToData };
constexpr Range kDefaultRange = Range::FitToData;
constexpr int kRangeCount = 6;
QString RangeName(Range range);

qint64 RangeMs(Range range);
// The start of the range that ends at nowMs.
qint64 RangeStartMs(Range range, qint64 nowMs);

// Samples further apart than this have nothing recorded between them: the
// line breaks there.
constexpr qint64 kGapMs = 15000;

// A value over time: x is the sample's time in UTC milliseconds.
struct TimePoint {
    qint64 timeMs = 0;
    double value = 0.0;
    bool operator==(const TimePoint&) const = default;
};
using PointRun = std::vector<TimePoint>;

// The known REC levels (EIRP, meter class) in runs: a run ends where a link
// went down or nothing was recorded for longer than kGapMs.
std::vector<PointRun> RecRuns(const std::vector<SignalSample>& samples);
std::vector<PointRun> EirpRuns(const std::vector<SignalSample>& samples);
std::vector<PointRun> MeterClassRuns(const std::vector<SignalSample>& samples);

// A link down: from its down event to its return (or endMs while it has
// not returned).
struct Outage {
    qint64 fromMs = 0;
    qint64 toMs = 0;
    bool cm = true; // the module's channel, else the board's
    bool operator==(const Outage&) const = default;
};
std::vector<Outage> Outages(const std::vector<SignalSample>& samples, qint64 endMs);

// Marks sit at their sample's REC level, or at the bottom while that is
// unknown, and say what happened.
struct Mark {
    TimePoint at;
    QString text;
    bool operator==(const Mark&) const = default;
};
// Where the CS or the PS registration known before is known to be gone.
// After an outage or a gap the registration is learnt afresh: its first
// value is no loss.
std::vector<Mark> RegistrationLosses(const std::vector<SignalSample>& samples);
// Where the spot beam differs from the last one known before; samples
// without a beam neither mark nor forget it.
std::vector<Mark> BeamChanges(const std::vector<SignalSample>& samples);

// At most two points per pixel column (the lowest and the highest, in time
// order) of points within [fromMs, toMs] drawn across columns pixels, plus
// the nearest point outside on each side so the line runs to the edge.
PointRun Decimate(const PointRun& points, qint64 fromMs, qint64 toMs, int columns);

// The time axis: a label format that fits the span, and how many ticks.
struct TimeAxis {
    QString format;
    int ticks = 7;
};
TimeAxis TimeAxisFor(qint64 spanMs, int widthPixels);

} // namespace HistoryFigures
