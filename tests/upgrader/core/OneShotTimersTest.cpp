#include "core/OneShotTimers.h"
#include "support/VirtualOneShotTimers.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The real timers: one expiry per start, a restart moves the expiry, a stop
// cancels it.
TEST(OneShotTimersTest, FiresOncePerStartAndStopCancels)
{
    COneShotTimers timers;
    std::vector<int> fired;
    timers.setSink([&](int id) { fired.push_back(id); });
    timers.Start(1, 1);
    timers.Start(2, 1);
    timers.Stop(2);
    EXPECT_TRUE(timers.IsActive(1));
    EXPECT_FALSE(timers.IsActive(2));
    ASSERT_TRUE(waitUntil([&] { return !fired.empty(); }));
    settleEvents();
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_FALSE(timers.IsActive(1));
}

TEST(OneShotTimersTest, VirtualTimersFireInTimeOrderOnce)
{
    CVirtualOneShotTimers timers;
    std::vector<int> fired;
    timers.setSink([&](int id) { fired.push_back(id); });
    timers.Start(1, 5000);
    timers.Start(2, 1000);
    timers.advance(999);
    EXPECT_TRUE(fired.empty());
    timers.Start(1, 5000); // restarted at 999: due at 5999
    timers.advance(4999);
    EXPECT_EQ(fired, std::vector<int>{2});
    timers.advance(1);
    EXPECT_EQ(fired, (std::vector<int>{2, 1}));
    timers.advance(100000);
    EXPECT_EQ(fired.size(), 2u);
}

} // namespace
