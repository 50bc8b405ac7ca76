#include "Platform/Linux/Events/PlatformEvents.h"

#include <gtest/gtest.h>

#include <csignal>

#include "Runtime/Player/ApplicationPause.h"

// The handler only counts; the pump asks the game on the first signal and forces the quit on the second.
TEST(PlatformEvents, FirstSignalAsksTheGameSecondForcesTheQuit)
{
    ResetPlatformEventsForTests();
    SetQuitFlags(false, false);
    ASSERT_TRUE(StartPlatform());
    PumpPlatformEvents();
    EXPECT_FALSE(IsQuitRequested());

    raise(SIGTERM);
    EXPECT_EQ(GetReceivedQuitSignalCount(), 1);
    EXPECT_FALSE(IsQuitRequested()); // nothing happens inside the handler
    PumpPlatformEvents();
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_TRUE(IsQuitting());
    EXPECT_FALSE(IsForcedQuitRequested());

    // The game cancelled: the same signal is not turned into a second request.
    SetQuitFlags(false, false);
    PumpPlatformEvents();
    EXPECT_FALSE(IsQuitRequested());

    raise(SIGINT);
    raise(SIGINT);
    EXPECT_EQ(GetReceivedQuitSignalCount(), 2); // saturates
    PumpPlatformEvents();
    EXPECT_TRUE(IsForcedQuitRequested());

    ShutdownPlatform();
    ResetPlatformEventsForTests();
    SetQuitFlags(false, false);
}
