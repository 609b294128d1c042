#include "HistoryFigures.h"

#include <array>
#include <cmath>

namespace HistoryFigures {

namespace {

constexpr qint64 kHourMs = 3600 * 1000;

double markLevel(const SignalSample& sample)
{
    return sample.signal >= 0 ? double(sample.signal) : 0.0;
}

} // namespace

qint64 RangeMs(Range range)
{
    switch (range) {
    case Range::OneHour:
        return kHourMs;
    case Range::OneDay:
        return 24 * kHourMs;
    case Range::SevenDays:
        return 7 * 24 * kHourMs;
    }
    return 24 * kHourMs;
}

qint64 RangeStartMs(Range range, qint64 nowMs)
{
    return nowMs - RangeMs(range);
}

std::vector<TimePoint> SignalPoints(const std::vector<SignalSample>& samples)
{
    std::vector<TimePoint> points;
    for (const SignalSample& sample : samples)
        if (sample.signal >= 0)
            points.push_back({sample.timeMs, double(sample.signal)});
    return points;
}

std::vector<TimePoint> EirpPoints(const std::vector<SignalSample>& samples)
{
    // The board reports EIRP in tenths of a dBW from an unsigned byte, so a
    // negative value can only be the unknown one.
    std::vector<TimePoint> points;
    for (const SignalSample& sample : samples)
        if (sample.eirp >= 0.0)
            points.push_back({sample.timeMs, sample.eirp});
    return points;
}

std::vector<TimePoint> RegistrationLosses(const std::vector<SignalSample>& samples)
{
    std::vector<TimePoint> marks;
    for (size_t i = 1; i < samples.size(); ++i) {
        const SignalSample& before = samples[i - 1];
        const SignalSample& sample = samples[i];
        if ((before.csRegistered && !sample.csRegistered) || (before.psRegistered && !sample.psRegistered))
            marks.push_back({sample.timeMs, markLevel(sample)});
    }
    return marks;
}

std::vector<BeamChange> BeamChanges(const std::vector<SignalSample>& samples)
{
    std::vector<BeamChange> changes;
    int lastBeam = -1;
    for (const SignalSample& sample : samples) {
        if (sample.spotBeam < 0)
            continue;
        if (lastBeam >= 0 && sample.spotBeam != lastBeam)
            changes.push_back({{sample.timeMs, markLevel(sample)}, lastBeam, sample.spotBeam});
        lastBeam = sample.spotBeam;
    }
    return changes;
}

int SectorOf(double relativeBearing)
{
    const int sector = int(std::floor(relativeBearing / kSectorDegrees)) % kSectors;
    return sector < 0 ? sector + kSectors : sector;
}

std::vector<SectorMean> SectorMeans(const std::vector<SignalSample>& samples)
{
    std::array<double, kSectors> sums{};
    std::array<int, kSectors> counts{};
    for (const SignalSample& sample : samples) {
        if (sample.signal < 0)
            continue;
        const std::optional<double> relative = RelativeBearing(sample.bearing, sample.heading);
        if (!relative)
            continue;
        const int sector = SectorOf(*relative);
        sums[size_t(sector)] += sample.signal;
        ++counts[size_t(sector)];
    }
    std::vector<SectorMean> means;
    for (int sector = 0; sector < kSectors; ++sector)
        if (counts[size_t(sector)] > 0)
            means.push_back({sector, sums[size_t(sector)] / counts[size_t(sector)], counts[size_t(sector)]});
    return means;
}

std::vector<std::vector<QPointF>> SectorOutline(const std::vector<SectorMean>& means)
{
    std::vector<std::vector<QPointF>> runs;
    int previous = -2;
    for (const SectorMean& mean : means) {
        if (runs.empty() || mean.sector != previous + 1)
            runs.emplace_back();
        const double start = mean.sector * kSectorDegrees;
        runs.back().push_back({start, mean.meanSignal});
        runs.back().push_back({start + kSectorDegrees, mean.meanSignal});
        previous = mean.sector;
    }
    // The last sector and the bow's are neighbours across 360.
    if (!means.empty() && means.front().sector == 0 && means.back().sector == kSectors - 1)
        runs.back().push_back({360.0, means.front().meanSignal});
    return runs;
}

std::vector<QPointF> BearingPoints(const std::vector<SignalSample>& samples, size_t maxPoints)
{
    std::vector<QPointF> all;
    for (const SignalSample& sample : samples) {
        if (sample.signal < 0)
            continue;
        if (const std::optional<double> relative = RelativeBearing(sample.bearing, sample.heading))
            all.push_back({*relative, double(sample.signal)});
    }
    if (all.size() <= maxPoints)
        return all;
    std::vector<QPointF> taken;
    taken.reserve(maxPoints);
    for (size_t i = 0; i < maxPoints; ++i)
        taken.push_back(all[i * all.size() / maxPoints]);
    return taken;
}

} // namespace HistoryFigures
