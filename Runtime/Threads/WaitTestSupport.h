// Test helper: the one way tests wait for another thread. It polls a condition until it holds, with a bound
// generous enough for a sanitizer build sharing the cores with a parallel ctest; the bound only decides how
// long a broken test takes to fail, never whether a working one passes. Used by every area's tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// How long a wait may take before the test fails.
inline constexpr double kTestWaitBoundSeconds = 60.0;

// Polls condition until it holds and returns true; on time-out the test fails with what was awaited and for
// how long, and false is returned (so ASSERT_TRUE(WaitUntil(...)) also stops the test).
template <class Condition>
bool WaitUntil(Condition&& condition, const char* what = "the condition", double boundSeconds = kTestWaitBoundSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto bound = std::chrono::duration<double>(boundSeconds);
    for (int round = 0;; ++round)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() - start > bound)
        {
            ADD_FAILURE() << "timed out after " << boundSeconds << " s waiting for " << what;
            return false;
        }
        // Yield at first (the other thread is usually about to finish), then sleep so a starved core is freed.
        if (round < 64)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
