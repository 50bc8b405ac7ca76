#include "Platform/Linux/SDL/SDLWindowTestSupport.h"
#include "Platform/Linux/Screen/ScreenManagerLinux.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

#include <dlfcn.h>

TEST(ScreenManagerLinux, WithoutGraphicsThereIsNoWindowAndNoChange)
{
    ScreenManagerLinux screen;
    EXPECT_TRUE(screen.InitializeWithoutWindow());
    EXPECT_EQ(640, screen.GetWidth());
    EXPECT_EQ(480, screen.GetHeight());
    EXPECT_FALSE(screen.GetFullscreen());
    EXPECT_EQ(nullptr, screen.GetMainWindow());
    EXPECT_FALSE(screen.SetResolutionImmediate(1024, 768, 3, 0));
    EXPECT_EQ(640, screen.GetWidth());
    // No window yet: mouse scaling never divides by zero.
    const Vector2f point = screen.WindowToScreenPoint(Vector2f(10.0f, 10.0f));
    EXPECT_EQ(0.0f, point.x);
    EXPECT_EQ(0.0f, point.y);
}

TEST(ScreenManagerLinux, ResolutionListHoldsTheStandardSizesThatFitTheDesktop)
{
    const struct
    {
        int32_t width, height;
        size_t count;
        Resolution last;
    } cases[] = {
        {1920, 1080, 31, {1920, 1080, 60}},
        {640, 480, 1, {640, 480, 60}},
        {1280, 1024, 23, {1280, 1024, 60}},
    };
    for (const auto& item : cases)
    {
        dynamic_array<Resolution> list;
        ScreenManagerLinux::BuildResolutionList(item.width, item.height, list);
        ASSERT_EQ(item.count, list.size()) << item.width;
        EXPECT_EQ(item.last, list.back());
        for (const Resolution& entry : list)
            EXPECT_TRUE(entry.width <= item.width && entry.height <= item.height);
    }
    dynamic_array<Resolution> none;
    ScreenManagerLinux::BuildResolutionList(639, 480, none);
    EXPECT_TRUE(none.empty());
}

// The screen manager with a real window on the test process's own Xvfb (1920 x 1080).
class ScreenManagerWindowTest : public SDLWindowTest
{
protected:
    void SetUp() override
    {
        SDLWindowTest::SetUp();
        m_Capture = std::make_unique<LogTestCapture>();
    }
    void TearDown() override
    {
        m_Screen.reset();
        m_Capture.reset();
        SDLWindowTest::TearDown();
    }
    ScreenManagerLinux& Open(int32_t width, int32_t height, bool fullscreen)
    {
        m_Screen = std::make_unique<ScreenManagerLinux>();
        m_Screen->Initialize(false, width, height, fullscreen, -1, -1, false);
        return *m_Screen;
    }
    void ExpectPreferences(int32_t width, int32_t height, int32_t mode, int32_t display)
    {
        EXPECT_EQ(width, PlayerPrefs::GetInt(CoreString("Screenmanager Resolution Width"), -9));
        EXPECT_EQ(height, PlayerPrefs::GetInt(CoreString("Screenmanager Resolution Height"), -9));
        EXPECT_EQ(mode, PlayerPrefs::GetInt(CoreString("Screenmanager Fullscreen mode"), -9));
        EXPECT_EQ(display, PlayerPrefs::GetInt(CoreString("TolvoSelectMonitor"), -9));
    }
    std::unique_ptr<LogTestCapture> m_Capture;
    std::unique_ptr<ScreenManagerLinux> m_Screen;
};

TEST_F(ScreenManagerWindowTest, StartSizeRulesAndWindowedResize)
{
    ScreenManagerLinux& screen = Open(99, 480, false);
    ASSERT_NE(nullptr, screen.GetMainWindow());
    EXPECT_TRUE(m_Capture->Contains("Desktop is 1920 x 1080 @"));
    EXPECT_TRUE(m_Capture->Contains("Invalid initial resolution 99 x 480 - forcing to 100 x 100"));
    EXPECT_EQ(100, screen.GetWidth());
    EXPECT_EQ(100, screen.GetHeight());
    EXPECT_EQ((Resolution{1920, 1080, screen.GetCurrentResolution().refreshRate}), screen.GetCurrentResolution());
    dynamic_array<Resolution> list;
    screen.GetResolutions(list);
    EXPECT_EQ(31u, list.size());

    EXPECT_TRUE(screen.SetResolutionImmediate(800, 600, kWindowed, 0));
    EXPECT_TRUE(m_Capture->Contains("resizing window to 800 x 600"));
    int width = 0, height = 0;
    GetSDLWindowSize(screen.GetMainWindow(), width, height);
    EXPECT_EQ(800, width);
    EXPECT_EQ(600, height);
    ExpectPreferences(800, 600, 3, -1);

    // A resize event in a window makes both sizes follow it.
    screen.OnWindowResized(1024, 700);
    EXPECT_EQ(1024, screen.GetWidth());
    EXPECT_EQ(1024, screen.GetWindowWidth());
    ExpectPreferences(1024, 700, 3, -1);

    // A fullscreen start of -1 x -1 takes the desktop size.
    ScreenManagerLinux& second = Open(-1, -1, true);
    EXPECT_EQ(1920, second.GetWidth());
    EXPECT_EQ(1080, second.GetHeight());
}

TEST_F(ScreenManagerWindowTest, NativeAndDownscaledFullscreenWithMouseScaling)
{
    ScreenManagerLinux& screen = Open(640, 480, false);
    // Larger than the desktop: native, not a clamp.
    EXPECT_TRUE(screen.SetResolutionImmediate(4000, 3000, kFullscreenWindow, 0));
    EXPECT_TRUE(m_Capture->Contains("Using native desktop resolution 1920 x 1080"));
    EXPECT_TRUE(screen.IsNativeResolution());
    EXPECT_FALSE(screen.IsDownscaled());
    EXPECT_EQ(1920, screen.GetWidth());
    ExpectPreferences(1920, 1080, 1, -1);

    // Smaller: rendered at 1280 x 720 and stretched onto the 1920 x 1080 window.
    EXPECT_TRUE(screen.SetResolutionImmediate(1280, 720, kFullscreenWindow, 0));
    EXPECT_TRUE(m_Capture->Contains("requesting fullscreen 1280 x 720 at 0 Hz"));
    EXPECT_FALSE(screen.IsNativeResolution());
    EXPECT_TRUE(screen.IsDownscaled());
    EXPECT_EQ(1280, screen.GetWidth());
    EXPECT_EQ(720, screen.GetHeight());
    EXPECT_EQ(1920, screen.GetWindowWidth());
    EXPECT_EQ(1080, screen.GetWindowHeight());
    ExpectPreferences(1280, 720, 1, -1);
    const Vector2f point = screen.WindowToScreenPoint(Vector2f(960.0f, 540.0f));
    EXPECT_FLOAT_EQ(640.0f, point.x);
    EXPECT_FLOAT_EQ(360.0f, point.y);

    // While waiting for the switch, a window resize to the render size is ignored (the window size is kept).
    screen.OnWindowResized(1280, 720);
    EXPECT_TRUE(
        m_Capture->Contains("Ignoring window size change to 1280x720 : waiting for fullscreen at 1280x720"));
    EXPECT_EQ(1280, screen.GetWindowWidth());
    // The real fullscreen size arrives: a downscale again.
    screen.OnWindowResized(1920, 1080);
    EXPECT_TRUE(m_Capture->Contains("Changing real window size to 1920 x 1080"));
    EXPECT_TRUE(screen.IsDownscaled());
    EXPECT_EQ(1280, screen.GetWidth());

    // Back to a window.
    EXPECT_TRUE(screen.SetResolutionImmediate(640, 480, kWindowed, 0));
    EXPECT_FALSE(screen.IsDownscaled());
    EXPECT_FALSE(screen.GetFullscreen());

    // A display move re-reads the desktop and stores the display.
    screen.SetCurrentDisplay(0);
    EXPECT_EQ(0, screen.GetDisplayIndex());
    EXPECT_EQ(0, PlayerPrefs::GetInt(CoreString("TolvoSelectMonitor"), -9));
}

TEST_F(ScreenManagerWindowTest, CursorHidingDependsOnTheMode)
{
    ScreenManagerLinux& screen = Open(320, 240, false);
    screen.SetCursorVisible(false);
    EXPECT_FALSE(screen.GetCursorVisible());
    EXPECT_TRUE(screen.IsCursorShown()); // windowed cursor hiding is off
    screen.SetWindowedCursorHiding(true);
    screen.SetCursorVisible(false);
    EXPECT_FALSE(screen.IsCursorShown());
    screen.SetWindowedCursorHiding(false);
    EXPECT_TRUE(screen.SetResolutionImmediate(320, 240, kFullscreenWindow, 0));
    EXPECT_FALSE(screen.IsCursorShown()); // re-applied after the change: fullscreen hides
    screen.SetCursorVisible(true);
    EXPECT_TRUE(screen.IsCursorShown());
    for (int mode : {1, 2, 0, 7})
        screen.ApplyCursorLockMode(mode);
}
