/*
 * Shows where reception is blocked, from a run of signal samples. Build sorts the REC levels into
 * bins by angle and gives each bin its time and median; ObstructedSectors joins obstructed bins
 * into ranges, and ToCsv writes the bins out. Both read the finished Map, taking the bin width
 * from the settings Build copied into it.
 */
#include "history/ObstructionMap.h"

#include <algorithm>
#include <cmath>

namespace ObstructionMap {

// Rounds down before wrapping, so an angle just below 0 lands in the last bin: with 5 degree bins
// -0.5 gives -1, then 71, while 360 gives 72, then 0. binDegrees must lie in 1..360, or a division
// by zero follows.
int BinOf(double degrees, int binDegrees)
{
    const int bins = 360 / binDegrees;
    const int bin = int(std::floor(degrees / binDegrees)) % bins;
    return bin < 0 ? bin + bins : bin;
}

namespace {
std::optional<double> AngleOf(const SignalSample& sample, Reference reference)
{
    if (reference == Reference::Bow)
        return RelativeBearing(sample);
    if (!sample.bearing)
        return std::nullopt;
    // A heading of 0 keeps the bearing but still applies the range check and the wrap.
    return RelativeBearing(*sample.bearing, 0.0);
}

double Median(std::vector<int>& levels)
{
    const size_t middle = levels.size() / 2;
    std::nth_element(levels.begin(), levels.begin() + qsizetype(middle), levels.end());
    const double upper = levels[middle];
    if (levels.size() % 2 == 1)
        return upper;
    // nth_element leaves nothing greater before the middle, so the largest there is the other
    // middle value: 50, 30, 40, 20 gives 40 and 30, thus 35.
    const int lower = *std::max_element(levels.begin(), levels.begin() + qsizetype(middle));
    return (lower + upper) / 2.0;
}
} // namespace

Map Build(const std::vector<SignalSample>& samples, const Settings& settings)
{
    Map map;
    map.settings = settings;
    const int binCount = 360 / settings.binDegrees;
    map.bins.resize(size_t(binCount));
    std::vector<std::vector<int>> levels(static_cast<size_t>(binCount));
    for (int i = 0; i < binCount; ++i)
        map.bins[size_t(i)].fromDegrees = double(i * settings.binDegrees);
    for (size_t i = 0; i < samples.size(); ++i) {
        const SignalSample& sample = samples[i];
        if (sample.isEvent() || !sample.rec)
            continue;
        const std::optional<double> angle = AngleOf(sample, settings.reference);
        if (!angle)
            continue;
        Bin& bin = map.bins[size_t(BinOf(*angle, settings.binDegrees))];
        levels[size_t(BinOf(*angle, settings.binDegrees))].push_back(*sample.rec);
        ++bin.count;
        // Whatever row comes next ends the time, even one skipped above. Rows 1000 ms apart give
        // 1000, a gap of 60000 gives the default 5000, a clock set back gives 0.
        const qint64 held = i + 1 < samples.size()
                                ? std::clamp(samples[i + 1].timeMs - sample.timeMs, qint64(0), settings.maxHoldMs)
                                : 0;
        bin.timeMs += held;
        map.timeMs += held;
        // Time is judged sample by sample, the bin by its median: levels 30, 50, 60 against 40
        // leave a bin clear, yet with obstructed time.
        if (*sample.rec < settings.obstructedBelow) {
            bin.obstructedMs += held;
            map.obstructedMs += held;
        }
    }
    for (int i = 0; i < binCount; ++i) {
        Bin& bin = map.bins[size_t(i)];
        // Median needs at least one level.
        if (bin.count == 0)
            continue;
        bin.medianRec = Median(levels[size_t(i)]);
        bin.obstructed = *bin.medianRec < settings.obstructedBelow;
    }
    return map;
}

std::vector<Sector> ObstructedSectors(const Map& map)
{
    std::vector<Sector> sectors;
    const int count = int(map.bins.size());
    const auto clear = [&](int i) { return map.bins[size_t(i)].count > 0 && !map.bins[size_t(i)].obstructed; };
    // Start at a clear bin, so a run across 0 is one sector; without one,
    // at a bin without samples; with neither, everything is obstructed.
    int start = 0;
    while (start < count && !clear(start))
        ++start;
    if (start == count) {
        start = 0;
        while (start < count && map.bins[size_t(start)].count > 0)
            ++start;
    }
    if (start == count) {
        qint64 total = 0;
        for (const Bin& bin : map.bins)
            total += bin.obstructedMs;
        return count == 0 ? sectors : std::vector<Sector>{{0.0, 360.0, total}};
    }
    const double width = map.settings.binDegrees;
    // Bins nobody saw between obstructed ones do not break a sector: the
    // satellite passed them between two samples.
    bool open = false;
    // The walk ends on the start bin, which is not obstructed, so no run is cut in two.
    for (int step = 1; step <= count; ++step) {
        const int index = (start + step) % count;
        const Bin& bin = map.bins[size_t(index)];
        if (clear(index)) {
            open = false;
            continue;
        }
        if (!bin.obstructed)
            continue;
        // Bins past the wrap count on from 360: with 5 degree bins, 355 and 0 obstructed give one
        // sector from 355 to 365.
        const double from = start + step >= count ? bin.fromDegrees + 360.0 : bin.fromDegrees;
        if (open) {
            sectors.back().toDegrees = from + width;
            sectors.back().obstructedMs += bin.obstructedMs;
        } else {
            sectors.push_back({from, from + width, bin.obstructedMs});
            open = true;
        }
    }
    // Sectors are told from their first bin, within 0..360.
    for (Sector& sector : sectors) {
        // Happens when the whole sector lies past the wrap: 370 to 375 becomes 10 to 15.
        if (sector.fromDegrees >= 360.0) {
            sector.fromDegrees -= 360.0;
            sector.toDegrees -= 360.0;
        }
    }
    return sectors;
}

QByteArray ToCsv(const Map& map)
{
    QByteArray csv = "from,to,samples,median_rec,time_s,obstructed_s,obstructed\r\n";
    const auto seconds = [](qint64 ms) { return NumberText(double(ms) / 1000.0, 3); };
    for (const Bin& bin : map.bins) {
        // A bin without samples gets an empty median field, not 0.
        csv += NumberText(bin.fromDegrees, 1) + ',' + NumberText(bin.fromDegrees + map.settings.binDegrees, 1) + ',' +
               QByteArray::number(bin.count) + ',' + (bin.medianRec ? NumberText(*bin.medianRec, 1) : QByteArray()) +
               ',' + seconds(bin.timeMs) + ',' + seconds(bin.obstructedMs) + ',' + (bin.obstructed ? "1" : "0") +
               "\r\n";
    }
    return csv;
}

} // namespace ObstructionMap
