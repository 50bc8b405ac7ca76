#include "Runtime/Utilities/TimeSinceStartup.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(TimeSinceStartupDeathTest, FirstCallOfTheProcessIsExactlyZero)
{
    // A fresh process (re-executed, not forked) makes sure no earlier test fixed the origin.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const double first = GetTimeSinceStartup();
            const double second = GetTimeSinceStartup();
            std::exit(first == 0.0 && second >= 0.0 && second < 1.0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(TimeSinceStartup, NeverRunsBackwards)
{
    double previous = GetTimeSinceStartup();
    for (int i = 0; i < 10000; ++i)
    {
        const double now = GetTimeSinceStartup();
        ASSERT_GE(now, previous);
        previous = now;
    }
}
