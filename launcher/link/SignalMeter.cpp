#include "SignalMeter.h"

namespace SignalMeter {

namespace {
struct Scale {
    int low;
    int high;
};
// Indexed by satellite type; type 0 is unknown.
constexpr Scale kScales[] = {{0, 0}, {40, 49}, {46, 54}, {51, 60}, {57, 67}};

int percentOf(int level, int satelliteType)
{
    if (satelliteType < 1 || satelliteType > 4)
        return 0;
    const Scale& s = kScales[satelliteType];
    if (level <= s.low)
        return 0;
    return level >= s.high ? 100 : (level - s.low) * 100 / (s.high - s.low);
}

} // namespace

int ClassOf(int percent)
{
    return percent >= 100  ? 6
           : percent >= 81 ? 5
           : percent >= 61 ? 4
           : percent >= 41 ? 3
           : percent >= 21 ? 2
           : percent >= 1  ? 1
                           : 0;
}

Reading Read(int level, int satelliteType)
{
    const int percent = percentOf(level, satelliteType);
    return Reading{percent, ClassOf(percent)};
}

} // namespace SignalMeter
