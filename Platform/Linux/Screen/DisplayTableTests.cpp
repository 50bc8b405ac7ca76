#include "Platform/Linux/SDL/SDLWindowTestSupport.h"
#include "Platform/Linux/Screen/DisplayTable.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Platform/Linux/Screen/ScreenManagerLinux.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

#include <string>

// Ten displays of SDL's answer through the facade seam: only 8 are kept, names are cut to 31 characters.
class DisplayTableStubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadSDLFunctions());
        m_Saved = GetSDLFunctions();
        SDLFunctions& sdl = GetSDLFunctions();
        sdl.SDL_GetNumVideoDisplays = [] { return 10; };
        sdl.SDL_GetDesktopDisplayMode = [](int display, SDL_DisplayMode* mode) {
            *mode = SDL_DisplayMode{0, 1000 + display, 500 + display, 50 + display, nullptr};
            return 0;
        };
        sdl.SDL_GetDisplayBounds = [](int display, SDL_Rect* rect) {
            *rect = SDL_Rect{display * 1000, 7, 1000 + display, 500 + display};
            return 0;
        };
        sdl.SDL_GetDisplayName = [](int display) -> const char* {
            static const std::string longName(40, 'n');
            return display == 1 ? longName.c_str() : (display == 2 ? nullptr : "Screen");
        };
    }
    void TearDown() override
    {
        GetSDLFunctions() = m_Saved;
        ResetDisplays();
        SetForcedGfxRenderer(-1);
    }

private:
    SDLFunctions m_Saved;
};

TEST_F(DisplayTableStubTest, KeepsEightDisplaysAndCutsNames)
{
    ASSERT_TRUE(InitializeDisplays());
    EXPECT_EQ(8, GetDisplayCount());
    EXPECT_EQ(nullptr, GetDisplayInfo(8));
    EXPECT_EQ(nullptr, GetDisplayInfo(-1));
    const DisplayInfo* second = GetDisplayInfo(1);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(std::string(31, 'n'), second->name);
    EXPECT_STREQ("", GetDisplayInfo(2)->name);
    EXPECT_EQ(1001, second->systemWidth);
    EXPECT_EQ(501, second->renderingHeight);
    EXPECT_EQ(1000, second->systemX);
    EXPECT_EQ(51, second->refreshRate);
    EXPECT_TRUE(GetDisplayInfo(0)->primary && GetDisplayInfo(0)->active);
    EXPECT_FALSE(second->primary || second->active);
    EXPECT_TRUE(IsDisplayConnected(7));
    EXPECT_FALSE(IsDisplayConnected(8));
    int32_t width = -5, height = -5;
    GetDisplaySystemSize(9, width, height);
    EXPECT_EQ(-5, width);
    GetDisplaySystemSize(3, width, height);
    EXPECT_EQ(1003, width);
    // No screen manager: the first display cannot be brought up, so nothing activates.
    EXPECT_FALSE(ActivateDisplay(0));
    EXPECT_FALSE(ActivateDisplay(8));
}

TEST_F(DisplayTableStubTest, NoGraphicsLeavesTheTableEmpty)
{
    SetForcedGfxRenderer(kRendererNull);
    EXPECT_FALSE(InitializeDisplays());
    EXPECT_EQ(0, GetDisplayCount());
    EXPECT_FALSE(IsDisplayConnected(0));
    EXPECT_TRUE(IsDisplayActive(0));
    EXPECT_FALSE(IsDisplayActive(1));
}

class DisplayTableWindowTest : public SDLWindowTest
{
protected:
    void TearDown() override
    {
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        ResetDisplays();
        SDLWindowTest::TearDown();
    }
};

TEST_F(DisplayTableWindowTest, OneScreenActivationAndAnExtraWindow)
{
    ASSERT_TRUE(InitializeDisplays());
    EXPECT_EQ(1, GetDisplayCount());
    EXPECT_TRUE(IsDisplayActive(0));
    EXPECT_FALSE(IsDisplayActive(1));
    EXPECT_EQ(nullptr, GetDisplayInfo(1));
    EXPECT_EQ(1920, GetDisplayInfo(0)->systemWidth);

    InstallLinuxScreenManager();
    InitScreenManager();
    auto& screen = static_cast<ScreenManagerLinux&>(GetScreenManager());
    screen.Initialize(false, 320, 200, false, -1, -1, false);
    int32_t width = 0, height = 0;
    GetDisplayRenderingSize(0, width, height);
    EXPECT_EQ(320, width);
    // Display 0: the screen manager goes fullscreen on the first display, and its answer is the result.
    EXPECT_TRUE(ActivateDisplay(0));
    EXPECT_TRUE(screen.IsFirstDisplayActivated());
    EXPECT_EQ(1920, screen.GetWidth());
    EXPECT_FALSE(ActivateDisplay(1));

    // An extra display's window with its own GL context.
    SetGLAttributes(false);
    SetGLContextVersion(kGLLevelCore45);
    DisplayWindow extra;
    ASSERT_TRUE(extra.Create(*GetDisplayInfo(0), 0));
    EXPECT_EQ(1920, extra.width);
    EXPECT_TRUE(extra.Create(*GetDisplayInfo(0), 0)); // exists already
    extra.MakeCurrent();
    EXPECT_EQ(extra.context->context, GetCurrentGLContext());
    EXPECT_TRUE(extra.Present());
    DisplayWindow none;
    EXPECT_FALSE(none.Present());
}
