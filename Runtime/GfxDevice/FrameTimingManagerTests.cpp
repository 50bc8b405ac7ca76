#include "Runtime/GfxDevice/FrameTimingManager.h"

#include <gtest/gtest.h>

TEST(FrameTimingManager, TheNullManagerReportsZeroAndIsDestroyedOnce)
{
    EXPECT_EQ(nullptr, GetFrameTimingManager());
    FrameTimingManager* manager = CreateFrameTimingManager();
    ASSERT_EQ(manager, GetFrameTimingManager());
    manager->CaptureFrameTimings();
    EXPECT_EQ(0.0f, manager->GetVSyncsPerSecond());
    EXPECT_EQ(0u, manager->GetGpuTimerFrequency());
    EXPECT_EQ(0u, manager->GetCpuTimerFrequency());
    DestroyFrameTimingManager();
    EXPECT_EQ(nullptr, GetFrameTimingManager());
    DestroyFrameTimingManager(); // the shutdown's second call finds nothing
}
