#pragma once

#include "history/SignalSample.h"

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <vector>

// What blocks the satellite, from the samples: the REC level by where the
// satellite stood, in bins of a few degrees, clockwise from the bow (or from
// north), with the time each bin spent below the level that counts as
// obstructed.
namespace ObstructionMap {

enum class Reference {
    Bow,  // bearing less heading: the ship's own masts and funnels
    True, // the satellite's bearing itself: terrain, other vessels
};

struct Settings {
    Reference reference = Reference::Bow;
    int binDegrees = 5; // divides 360
    // A REC level below this is obstructed; a bin whose median is below is
    // shaded as an obstructed sector.
    int obstructedBelow = 40;
    // A sample stands for the time until the next one, at most this long:
    // the time across a gap (nothing recorded) is nobody's.
    qint64 maxHoldMs = 5000;
};

struct Bin {
    double fromDegrees = 0.0; // the bin covers [from, from + binDegrees)
    int count = 0;            // samples with a REC level seen here
    std::optional<double> medianRec;
    qint64 timeMs = 0;       // time the satellite stood here
    qint64 obstructedMs = 0; // of which below the level
    bool obstructed = false; // the median is below the level
    bool operator==(const Bin&) const = default;
};

struct Map {
    Settings settings;
    std::vector<Bin> bins; // 360 / binDegrees of them, from 0
    qint64 timeMs = 0;
    qint64 obstructedMs = 0;
};

// The bin of an angle; 360 (and anything past it, or below 0) wraps.
int BinOf(double degrees, int binDegrees);

// samples oldest first; event rows end the time of the sample before them.
Map Build(const std::vector<SignalSample>& samples, const Settings& settings);

// Runs of neighbouring obstructed bins (across 360 too, and across bins
// without samples), as the operator reads them: from, to in degrees and the
// time obstructed in them.
struct Sector {
    double fromDegrees = 0.0;
    double toDegrees = 0.0; // may be past 360 for a sector across the bow or north
    qint64 obstructedMs = 0;
    bool operator==(const Sector&) const = default;
};
std::vector<Sector> ObstructedSectors(const Map& map);

// The bins as CSV: from,to,samples,median_rec,time_s,obstructed_s,obstructed.
QByteArray ToCsv(const Map& map);

} // namespace ObstructionMap
