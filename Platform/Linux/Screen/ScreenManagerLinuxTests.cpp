#include "Platform/Linux/Screen/ScreenManagerLinux.h"

#include <gtest/gtest.h>

TEST(ScreenManagerLinux, HeadlessScreenIs640By480WithoutAWindow)
{
    InstallLinuxScreenManager();
    InitScreenManager();
    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_TRUE(screen.SetResolutionImmediate(1024, 768, 3, 0));
    EXPECT_EQ(screen.GetWidth(), 1024);
    EXPECT_EQ(screen.GetFullscreenMode(), 3);
    // The desktop size (-1) leaves the size as it is.
    EXPECT_TRUE(screen.SetResolutionImmediate(-1, -1, 1, 0));
    EXPECT_EQ(screen.GetHeight(), 768);
    static_cast<ScreenManagerLinux&>(screen).SetupHeadless();
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_FALSE(screen.GetFullscreen());
    ReleaseScreenManager();
    SetScreenManagerFactory(nullptr);
}
