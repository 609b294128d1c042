#pragma once

#include "history/SignalSample.h"

#include <QPointF>
#include <QtGlobal>
#include <vector>

// What the history window draws, worked out from the samples (oldest first)
// without a widget in sight.
namespace HistoryFigures {

// The time ranges the window offers, in the order of its choice.
enum class Range { OneHour, OneDay, SevenDays };
constexpr Range kDefaultRange = Range::OneDay;

qint64 RangeMs(Range range);
// The start of the range that ends at nowMs.
qint64 RangeStartMs(Range range, qint64 nowMs);

// A value over time: x is the sample's time in UTC milliseconds.
struct TimePoint {
    qint64 timeMs = 0;
    double value = 0.0;
    bool operator==(const TimePoint&) const = default;
};

// The samples whose signal (percent) is known.
std::vector<TimePoint> SignalPoints(const std::vector<SignalSample>& samples);
// The samples whose EIRP (dBW) is known.
std::vector<TimePoint> EirpPoints(const std::vector<SignalSample>& samples);

// Marks sit on the signal scale: at their sample's signal, or at the bottom
// while that is unknown.

// The samples where the CS or the PS registration is gone that the sample
// before still had.
std::vector<TimePoint> RegistrationLosses(const std::vector<SignalSample>& samples);

struct BeamChange {
    TimePoint mark;
    int fromBeam = -1;
    int toBeam = -1;
    bool operator==(const BeamChange&) const = default;
};
// The samples whose spot beam differs from the last one known before them;
// samples without a beam neither mark nor forget the last beam.
std::vector<BeamChange> BeamChanges(const std::vector<SignalSample>& samples);

// The blockage plot: the signal by where the satellite stands from the bow,
// in sectors of kSectorDegrees starting at the bow.
constexpr int kSectorDegrees = 5;
constexpr int kSectors = 360 / kSectorDegrees;

// The sector of a relative bearing; 360 (and anything past it) wraps to the bow.
int SectorOf(double relativeBearing);

struct SectorMean {
    int sector = 0; // 0 .. kSectors-1, clockwise from the bow
    double meanSignal = 0.0;
    int count = 0;
    bool operator==(const SectorMean&) const = default;
};
// The mean signal of each sector that has samples with a known signal, heading
// and bearing, in sector order; sectors without samples are left out.
std::vector<SectorMean> SectorMeans(const std::vector<SignalSample>& samples);

// The outline of the sector means on the polar plot: x the angle from the bow
// in degrees, y the mean signal. Each sector is a flat step across its width;
// neighbouring sectors join with a radial step, and a run that ends at 360
// steps down (or up) to the bow's sector when that has samples too. A sector
// without samples breaks the outline, so each run is drawn on its own.
std::vector<std::vector<QPointF>> SectorOutline(const std::vector<SectorMean>& means);

// The samples themselves on the polar plot (angle from the bow, signal), at
// most maxPoints of them, taken evenly across the range.
std::vector<QPointF> BearingPoints(const std::vector<SignalSample>& samples, size_t maxPoints);

} // namespace HistoryFigures
