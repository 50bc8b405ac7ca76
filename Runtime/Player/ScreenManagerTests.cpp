#include "Runtime/Player/ScreenManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
// A window of a given size that records what the base asks of the platform.
class TestScreenManager : public ScreenManager
{
public:
    int32_t GetWidth() override { return m_Width; }
    int32_t GetHeight() override { return m_Height; }
    Resolution GetCurrentResolution() override { return Resolution{m_Width, m_Height, m_RefreshRate}; }
    bool SetResolutionImmediate(int32_t width, int32_t height, int32_t mode, int32_t refreshRate) override
    {
        m_Immediate.push_back({width, height, mode, refreshRate});
        return true;
    }
    bool GetCursorVisible() override { return m_CursorVisible; }
    void SetCursorVisible(bool visible) override { m_CursorVisible = visible; }
    void ApplyCursorLockMode(int32_t mode) override { m_AppliedLocks.push_back(mode); }
    void SetCurrentFullscreenMode(int32_t mode) { m_FullscreenMode = mode; }

    struct Call
    {
        int32_t width, height, mode, refreshRate;
        bool operator==(const Call& o) const
        {
            return width == o.width && height == o.height && mode == o.mode && refreshRate == o.refreshRate;
        }
    };
    int32_t m_Width = 1280;
    int32_t m_Height = 720;
    int32_t m_RefreshRate = 60;
    bool m_CursorVisible = true;
    std::vector<Call> m_Immediate;
    std::vector<int32_t> m_AppliedLocks;
};
} // namespace

TEST(ScreenManager, ConstructedState)
{
    TestScreenManager screen;
    EXPECT_EQ(-1, screen.GetRequestedWidth());
    EXPECT_EQ(-1, screen.GetRequestedFullscreenMode());
    EXPECT_EQ(-1, screen.GetFullscreenMode());
    EXPECT_TRUE(screen.GetFullscreen()); // -1 counts as full screen
    EXPECT_TRUE(screen.GetAllowCursorHide());
    EXPECT_FALSE(screen.GetMouseInsideWindow());
    EXPECT_EQ(1, screen.GetScreenOrientation());
    EXPECT_EQ(0.0f, screen.GetDPI());
    EXPECT_EQ(-1, screen.GetSleepTimeout());
    EXPECT_TRUE(screen.GetIsFocused());
    EXPECT_EQ(Rectf(0, 0, 1280, 720), screen.GetSafeArea());
    dynamic_array<Resolution> resolutions;
    resolutions.push_back(Resolution{1, 2, 3});
    screen.GetResolutions(resolutions);
    EXPECT_TRUE(resolutions.empty());
}

TEST(ScreenManager, PendingRequestsApplyOnce)
{
    TestScreenManager screen;
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    EXPECT_TRUE(screen.m_Immediate.empty());
    screen.RequestResolution(800, 600, 3, 0);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    EXPECT_FALSE(screen.ApplyRequestedResolution());
    ASSERT_EQ(1u, screen.m_Immediate.size());
    EXPECT_EQ((TestScreenManager::Call{800, 600, 3, 0}), screen.m_Immediate[0]);

    // Only a mode request: the current size and refresh rate are kept.
    screen.m_Immediate.clear();
    screen.SetCurrentFullscreenMode(1);
    screen.SetFullscreenMode(3);
    EXPECT_TRUE(screen.ApplyRequestedResolution());
    ASSERT_EQ(1u, screen.m_Immediate.size());
    EXPECT_EQ((TestScreenManager::Call{1280, 720, 3, 60}), screen.m_Immediate[0]);
}

TEST(ScreenManager, FullscreenSetters)
{
    EnsureSerializedFileTests();
    TestManagers managers;
    PlayerSettings* settings = managers.Make<PlayerSettings>();
    settings->fullscreenMode = 3;
    SetGameManagerByIndex(kPlayerSettingsSlot, settings);

    TestScreenManager screen;
    screen.SetFullscreen(true); // -1 already counts as full screen
    EXPECT_EQ(-1, screen.GetRequestedFullscreenMode());
    screen.SetFullscreen(false);
    EXPECT_EQ(3, screen.GetRequestedFullscreenMode());
    screen.SetFullscreen(true); // the settings' mode 3 is no full-screen kind: mode 1
    EXPECT_EQ(1, screen.GetRequestedFullscreenMode());
    settings->fullscreenMode = 2;
    screen.SetFullscreen(false);
    screen.SetFullscreen(true);
    EXPECT_EQ(2, screen.GetRequestedFullscreenMode());

    // The mode setter compares with the current mode, not with a pending request.
    TestScreenManager other;
    other.SetCurrentFullscreenMode(2);
    other.SetFullscreen(false);
    EXPECT_EQ(3, other.GetRequestedFullscreenMode());
    other.SetFullscreenMode(2);
    EXPECT_EQ(3, other.GetRequestedFullscreenMode());

    SetGameManagerByIndex(kPlayerSettingsSlot, nullptr);
}

TEST(ScreenManager, RefreshResolutionReRequestsModeOne)
{
    TestScreenManager screen;
    screen.SetCurrentFullscreenMode(0);
    screen.RefreshResolution();
    EXPECT_EQ(1280, screen.GetRequestedWidth());
    EXPECT_EQ(720, screen.GetRequestedHeight());
    EXPECT_EQ(1, screen.GetRequestedFullscreenMode());
    EXPECT_EQ(60, screen.GetRequestedRefreshRate());

    TestScreenManager windowed;
    windowed.SetCurrentFullscreenMode(1);
    windowed.RequestResolution(640, -1, 3, -1);
    windowed.RefreshResolution();
    EXPECT_EQ(640, windowed.GetRequestedWidth());
    EXPECT_EQ(720, windowed.GetRequestedHeight());
    EXPECT_EQ(3, windowed.GetRequestedFullscreenMode());
}

TEST(ScreenManager, CursorLockWithSuspendMask)
{
    TestScreenManager screen;
    screen.SetCursorLockAllowed(false, kCursorLockSuspendNoFocus);
    screen.SetCursorLockMode(1);
    EXPECT_EQ(1, screen.GetCursorLockMode()); // what scripts read back
    EXPECT_EQ(0, screen.GetAppliedCursorLockMode());
    EXPECT_TRUE(screen.m_AppliedLocks.empty());
    screen.SetCursorLockAllowed(false, kCursorLockSuspendPaused);
    screen.SetCursorLockAllowed(true, kCursorLockSuspendNoFocus);
    EXPECT_EQ(0, screen.GetAppliedCursorLockMode()); // still paused
    screen.SetCursorLockAllowed(true, kCursorLockSuspendPaused);
    EXPECT_EQ(1, screen.GetAppliedCursorLockMode());
    EXPECT_EQ(std::vector<int32_t>{1}, screen.m_AppliedLocks);
    screen.SetCursorLockMode(2);
    screen.SetCursorLockMode(2);
    EXPECT_EQ((std::vector<int32_t>{1, 2}), screen.m_AppliedLocks);
}

TEST(ScreenManager, MouseInWindowHidesALockedCursor)
{
    TestScreenManager screen;
    const struct
    {
        float x, y;
        bool inside;
    } kCases[] = {{0, 0, true}, {1279.5f, 719.5f, true}, {1280, 10, false}, {10, 720, false}, {-0.5f, 10, false}};
    for (const auto& c : kCases)
    {
        screen.UpdateMouseInWindow(Vector2f(c.x, c.y));
        EXPECT_EQ(c.inside, screen.GetMouseInsideWindow()) << c.x << "," << c.y;
    }
    EXPECT_TRUE(screen.m_CursorVisible);
    screen.SetCursorLockMode(1);
    screen.SetMouseInsideWindow(true);
    EXPECT_FALSE(screen.m_CursorVisible);
}

TEST(ScreenManager, Orientation)
{
    TestScreenManager screen;
    screen.SetOrientationEnabled(1 | 4, true);
    EXPECT_TRUE(screen.IsOrientationEnabled(4));
    EXPECT_FALSE(screen.IsOrientationEnabled(2));
    screen.SetOrientationEnabled(1, false);
    EXPECT_FALSE(screen.IsOrientationEnabled(1));
    EXPECT_TRUE(screen.IsOrientationEnabled(1 | 4));
    screen.RequestOrientation(3);
    EXPECT_EQ(3, screen.GetRequestedOrientation());
    screen.SetScreenOrientation(2);
    EXPECT_EQ(2, screen.GetScreenOrientation());
}

TEST(ScreenManager, FindClosestResolutionIndex)
{
    dynamic_array<Resolution> resolutions;
    EXPECT_EQ(-1, FindClosestResolutionIndex(resolutions, 800, 600));
    resolutions.push_back(Resolution{640, 480, 60});
    resolutions.push_back(Resolution{800, 600, 60});
    resolutions.push_back(Resolution{1024, 768, 60});
    EXPECT_EQ(1, FindClosestResolutionIndex(resolutions, 900, 650));
    EXPECT_EQ(0, FindClosestResolutionIndex(resolutions, 720, 540)); // a tie: the first
    EXPECT_EQ(2, FindClosestResolutionIndex(resolutions, 0x7FFFFFFF, 0x7FFFFFFF));
}

namespace
{
int s_TexturesMade = 0;
int s_MaterialsMade = 0;
float s_TexelWidth = 0;
int s_Texture = 0;
int s_Material = 0;
const ScreenBlitOperations kTestBlit = {
    [] { ++s_TexturesMade; return static_cast<void*>(&s_Texture); },
    [](void*, int32_t, int32_t, float texelWidth, float) { s_TexelWidth = texelWidth; },
    [](void*) { ++s_MaterialsMade; return static_cast<void*>(&s_Material); },
    [](void*) { return 0; },
};
bool TestDisplaySize(int32_t index, int32_t& width, int32_t& height)
{
    if (index != 1)
        return false;
    width = 1920;
    height = 1200;
    return true;
}
} // namespace

TEST(ScreenManager, BlitIsCreatedOnFirstUseAndNeedsAScreenArea)
{
    TestScreenManager screen;
    EXPECT_EQ(-1, screen.SetupBlitToScreen()); // nothing installed
    SetScreenBlitOperations(&kTestBlit);
    screen.m_Width = 0;
    EXPECT_EQ(-1, screen.SetupBlitToScreen());
    EXPECT_FALSE(screen.HasBlitTexture());
    screen.m_Width = 800;
    EXPECT_EQ(0, screen.SetupBlitToScreen());
    EXPECT_EQ(0, screen.SetupBlitToScreen());
    EXPECT_TRUE(screen.HasBlitTexture());
    EXPECT_EQ(1, s_TexturesMade);
    EXPECT_EQ(1, s_MaterialsMade);
    EXPECT_EQ(1.0f / 800.0f, s_TexelWidth);
    SetScreenBlitOperations(nullptr);
}

TEST(ScreenManager, DisplayRectGuardsTheIndex)
{
    TestScreenManager screen;
    ScreenManager::SetDisplaySizeFunction(&TestDisplaySize);
    EXPECT_EQ(Rectf(0, 0, 1280, 720), screen.GetDisplayRect(0));
    EXPECT_EQ(Rectf(0, 0, 1920, 1200), screen.GetDisplayRect(1));
    EXPECT_EQ(Rectf(0, 0, 1280, 720), screen.GetDisplayRect(7));
    EXPECT_EQ(Rectf(0, 0, 1280, 720), screen.GetDisplayRect(-5));
    ScreenManager::SetDisplaySizeFunction(nullptr);
}

TEST(ScreenManager, Singleton)
{
    EXPECT_EQ(nullptr, GetScreenManagerOrNull());
    SetScreenManagerFactory([]() -> ScreenManager* { return new TestScreenManager(); });
    InitScreenManager();
    ASSERT_NE(nullptr, GetScreenManagerOrNull());
    EXPECT_EQ(1280, GetScreenManager().GetWidth());
    ReleaseScreenManager();
    EXPECT_EQ(nullptr, GetScreenManagerOrNull());
    SetScreenManagerFactory(nullptr);
}
