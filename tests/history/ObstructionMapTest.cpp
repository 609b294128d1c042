#include "history/ObstructionMap.h"

#include <gtest/gtest.h>

namespace {

using namespace ObstructionMap;

SignalSample at(qint64 timeMs, std::optional<int> rec, std::optional<double> heading, std::optional<double> bearing)
{
    SignalSample sample;
    sample.timeMs = timeMs;
    sample.rec = rec;
    sample.heading = heading;
    sample.bearing = bearing;
    return sample;
}

TEST(ObstructionMapTest, BinOfWrapsAtBothEnds)
{
    const struct {
        double degrees;
        int bin;
    } cases[] = {{0.0, 0}, {4.99, 0}, {5.0, 1}, {152.5, 30}, {359.99, 71}, {360.0, 0}, {-0.5, 71}, {725.0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(BinOf(c.degrees, 5), c.bin) << c.degrees;
}

// A ship heading east with the satellite at 200 degrees sees it 110 degrees
// from the bow; by true bearing it is at 200.
TEST(ObstructionMapTest, SamplesLandInTheirBinsByBowOrByTrueBearing)
{
    const struct {
        const char* what;
        Reference reference;
        std::vector<SignalSample> samples;
        int bin;
        int count;
        std::optional<double> median;
    } cases[] = {
        {"from the bow", Reference::Bow, {at(0, 70, 90, 200), at(1000, 60, 90, 201), at(2000, 10, 90, 202)}, 22, 3, 60},
        {"by true bearing", Reference::True, {at(0, 70, 90, 200), at(1000, 60, 180, 200)}, 40, 2, 65},
        {"across north from the bow", Reference::Bow, {at(0, 50, 350, 2), at(1000, 52, 359, 10)}, 2, 2, 51},
        {"unknown heading counts by true bearing only", Reference::True, {at(0, 30, std::nullopt, 200)}, 40, 1, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Map map = Build(c.samples, Settings{.reference = c.reference});
        ASSERT_EQ(map.bins.size(), 72u);
        int total = 0;
        for (const Bin& bin : map.bins)
            total += bin.count;
        EXPECT_EQ(total, c.count); // every sample in the one bin
        EXPECT_EQ(map.bins[size_t(c.bin)].count, c.count);
        EXPECT_EQ(map.bins[size_t(c.bin)].medianRec, c.median);
    }
}

TEST(ObstructionMapTest, WhatHasNoPlaceOrLevelIsLeftOut)
{
    const std::vector<SignalSample> samples = {
        at(0, 50, std::nullopt, std::nullopt),                            // no bearing
        at(1000, std::nullopt, 90.0, 200.0),                              // no level
        LinkEventSample(LinkEvent::CmDown, 2000, SampleSource::Launcher), // an event
        at(3000, 50, 90.0, std::nullopt),                                 // no bearing
    };
    for (Reference reference : {Reference::Bow, Reference::True}) {
        const Map map = Build(samples, Settings{.reference = reference});
        for (const Bin& bin : map.bins) {
            EXPECT_EQ(bin.count, 0);
            EXPECT_FALSE(bin.medianRec);
        }
        EXPECT_EQ(map.timeMs, 0);
    }
}

// Each sample holds until the next, at most maxHoldMs; an event (a link
// down) ends it. The time below the level is the time obstructed.
TEST(ObstructionMapTest, TimeObstructedPerBinAndInTotal)
{
    const std::vector<SignalSample> samples = {
        at(0, 70, 0, 100),     // clear at 100 for 1 s
        at(1000, 12, 0, 160),  // blocked at 160 for 1 s
        at(2000, 11, 0, 161),  // blocked at 160 for 2 s
        at(4000, 13, 0, 170),  // blocked at 170 until the gap: 5 s at most
        at(60000, 12, 0, 170), // blocked at 170 until the event: 0.5 s
        LinkEventSample(LinkEvent::CmDown, 60500, SampleSource::Launcher),
        at(70000, 70, 0, 300), // the last sample holds no time
    };
    const Map map = Build(samples, Settings{});
    EXPECT_EQ(map.bins[20].timeMs, 1000);
    EXPECT_EQ(map.bins[20].obstructedMs, 0);
    EXPECT_FALSE(map.bins[20].obstructed);
    EXPECT_EQ(map.bins[32].obstructedMs, 3000);
    EXPECT_EQ(map.bins[34].obstructedMs, 5500);
    EXPECT_TRUE(map.bins[32].obstructed);
    EXPECT_EQ(map.bins[60].count, 1);
    EXPECT_EQ(map.obstructedMs, 8500);
    EXPECT_EQ(map.timeMs, 9500);
    // Nothing was seen at 165..170 between them: one sector.
    EXPECT_EQ(ObstructedSectors(map), (std::vector<Sector>{{160, 175, 8500}}));
}

TEST(ObstructionMapTest, SectorsJoinNeighboursAndAcrossTheBow)
{
    const struct {
        const char* what;
        std::vector<int> blocked; // bins with a blocked median
        std::vector<int> unseen;  // bins without samples; the rest clear
        std::vector<std::pair<double, double>> sectors;
    } cases[] = {
        {"none", {}, {}, {}},
        {"the mast", {30, 31, 32, 33, 34, 35, 36, 37, 38, 39}, {}, {{150, 200}}},
        {"two apart", {2, 4}, {}, {{10, 15}, {20, 25}}},
        {"across the bow", {71, 0, 1}, {}, {{355, 370}}},
        {"past bins nobody saw", {30, 32, 34}, {31, 33, 35}, {{150, 175}}},
        {"after the bow", {1, 2}, {0}, {{5, 15}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SignalSample> samples;
        for (int bin = 0; bin < 72; ++bin) {
            const bool blocked = std::find(c.blocked.begin(), c.blocked.end(), bin) != c.blocked.end();
            const bool unseen = std::find(c.unseen.begin(), c.unseen.end(), bin) != c.unseen.end();
            if (unseen)
                continue;
            samples.push_back(at(bin * 1000, blocked ? 12 : 70, 0, bin * 5 + 2.5));
        }
        std::vector<std::pair<double, double>> found;
        for (const Sector& sector : ObstructedSectors(Build(samples, Settings{})))
            found.emplace_back(sector.fromDegrees, sector.toDegrees);
        EXPECT_EQ(found, c.sectors);
    }
}

// Nothing clear at all: the blocked bins and those nobody saw between them
// are one sector, not the whole circle.
TEST(ObstructionMapTest, OnlyBlockedBinsMakeTheirOwnSector)
{
    const Map map = Build({at(0, 12, 0, 152), at(1000, 12, 0, 162)}, Settings{});
    EXPECT_EQ(ObstructedSectors(map), (std::vector<Sector>{{150, 165, 1000}}));
}

TEST(ObstructionMapTest, BinsAsCsv)
{
    const Map map = Build({at(0, 12, 0, 152), at(1500, 14, 0, 153), at(2000, 70, 0, 10)}, Settings{.binDegrees = 90});
    EXPECT_EQ(ToCsv(map), QByteArray("from,to,samples,median_rec,time_s,obstructed_s,obstructed\r\n"
                                     "0,90,1,70,0,0,0\r\n"
                                     "90,180,2,13,2,2,1\r\n"
                                     "180,270,0,,0,0,0\r\n"
                                     "270,360,0,,0,0,0\r\n"));
}

} // namespace
