#include "Platform/Linux/Events/PlatformEvents.h"

#include <gtest/gtest.h>

#include <csignal>

#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Platform/Linux/SDL/SDLWindowTestSupport.h"
#include "Platform/Linux/Screen/ScreenManagerLinux.h"
#include "Runtime/Player/ApplicationPause.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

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

// With a window on the test's own Xvfb: a size change reaches the screen manager, a close asks the game to quit.
class PlatformWindowEventsTest : public SDLWindowTest
{
protected:
    void TearDown() override
    {
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetQuitFlags(false, false);
        SDLWindowTest::TearDown();
    }
};

TEST_F(PlatformWindowEventsTest, ResizeAndCloseEventsReachTheScreenAndTheQuitFlags)
{
    InstallLinuxScreenManager();
    InitScreenManager();
    auto& screen = static_cast<ScreenManagerLinux&>(GetScreenManager());
    screen.Initialize(false, 320, 200, false, -1, -1, false);
    PumpPlatformEvents(); // the window's own start-up events
    SetQuitFlags(false, false);

    SDL_Event resize = {};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 500;
    resize.window.data2 = 400;
    ASSERT_EQ(1, GetSDLFunctions().SDL_PushEvent(&resize));
    PumpPlatformEvents();
    EXPECT_EQ(500, screen.GetWidth());
    EXPECT_EQ(400, screen.GetHeight());
    EXPECT_FALSE(IsQuitRequested());

    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(1, GetSDLFunctions().SDL_PushEvent(&quit));
    PumpPlatformEvents();
    EXPECT_TRUE(IsQuitRequested());
}
