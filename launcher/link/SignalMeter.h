#pragma once

// The signal meter the console shows for a "_ISIG" level. Each satellite
// type has its own scale: at or below its low end the meter is empty, at or
// above its high end full, linear (rounded down) in between. The meter class
// picks the bitmap: 0 empty, 1..5 in bands of twenty percent, 6 full.
namespace SignalMeter {

struct Reading {
    int percent = 0;    // 0..100
    int meterClass = 0; // 0..6
};

// satelliteType 1..4 as "_ISIG" names them; any other type reads empty.
Reading Read(int level, int satelliteType);

// The meter class of a percentage.
int ClassOf(int percent);

} // namespace SignalMeter
