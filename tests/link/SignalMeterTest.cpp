#include "link/SignalMeter.h"

#include <gtest/gtest.h>

namespace {

// Each scale's low end reads empty and one above it the first step; its high
// end reads full and one below it the last step short of full.
TEST(SignalMeter, PercentOnBothSidesOfEachScaleEnd)
{
    const struct {
        const char* name;
        int level;
        int type;
        int percent;
        int meterClass;
    } cases[] = {
        {"T025Q at its low end", 40, 1, 0, 0},
        {"T025Q one above its low end", 41, 1, 11, 1},
        {"T025Q one below its high end", 48, 1, 88, 5},
        {"T025Q at its high end", 49, 1, 100, 6},
        {"T1Q at its low end", 46, 2, 0, 0},
        {"T1Q one above its low end", 47, 2, 12, 1},
        {"T1Q one below its high end", 53, 2, 87, 5},
        {"T1Q at its high end", 54, 2, 100, 6},
        {"T1X at its low end", 51, 3, 0, 0},
        {"T1X one above its low end", 52, 3, 11, 1},
        {"T1X one below its high end", 59, 3, 88, 5},
        {"T1X at its high end", 60, 3, 100, 6},
        {"T45X at its low end", 57, 4, 0, 0},
        {"T45X one above its low end", 58, 4, 10, 1},
        {"T45X one below its high end", 66, 4, 90, 5},
        {"T45X at its high end", 67, 4, 100, 6},
        {"rounded down in between", 47, 1, 77, 4},
        {"far below the scale", -200, 1, 0, 0},
        {"far above the scale", 200, 4, 100, 6},
        {"unknown type, strong level", 70, 0, 0, 0},
        {"type above the known ones", 70, 5, 0, 0},
        {"negative type", 70, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SignalMeter::Reading reading = SignalMeter::Read(c.level, c.type);
        EXPECT_EQ(reading.percent, c.percent);
        EXPECT_EQ(reading.meterClass, c.meterClass);
    }
}

TEST(SignalMeter, ClassOnBothSidesOfEachBand)
{
    const struct {
        int percent;
        int meterClass;
    } cases[] = {
        {0, 0}, {1, 1}, {20, 1}, {21, 2}, {40, 2}, {41, 3}, {60, 3}, {61, 4}, {80, 4}, {81, 5}, {99, 5}, {100, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignalMeter::ClassOf(c.percent), c.meterClass) << c.percent << "%";
}

} // namespace
