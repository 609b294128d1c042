/*
 * Checks with a table of listed context ids that FirstFreeContext gives the lowest id from 1 to 11
 * not listed, or 0 when none is left.
 */
#include "link/CmConnectionSequence.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CmConnectionSequence, ConnectTakesTheLowestContextNotListed)
{
    const struct {
        const char* name;
        std::vector<int> listed;
        int expected;
    } cases[] = {
        {"none listed", {}, 1},
        {"1 and 2 listed", {1, 2}, 3},
        {"a gap is used first", {1, 3, 4}, 2},
        {"only the last free", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11},
        {"all eleven listed: none", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Indexed by context id, so slot 0 goes unused; listing 1, 3 and 4 leaves slot 2 free.
        std::array<int, CmConnectionSequence::kContextSlots + 1> listed{};
        for (int cid : c.listed)
            listed[cid] = 1;
        EXPECT_EQ(CmConnectionSequence::FirstFreeContext(listed), c.expected);
    }
}

} // namespace
