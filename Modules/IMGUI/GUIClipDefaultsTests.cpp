#include "Modules/IMGUI/GUIClipDefaults.h"

#include <gtest/gtest.h>

namespace
{
TEST(GUIClipDefaults, EmptyStackShowsTheWholeUnclippedArea)
{
    EXPECT_EQ(kGUIClipUnclippedRect.x, -10000.0f);
    EXPECT_EQ(kGUIClipUnclippedRect.y, -10000.0f);
    EXPECT_EQ(kGUIClipUnclippedRect.width, 40000.0f);
    EXPECT_EQ(kGUIClipUnclippedRect.height, 40000.0f);
    EXPECT_EQ(kGUIClipDefaultRecord.renderRect.x, -10000.0f);
    EXPECT_EQ(kGUIClipDefaultRecord.scrollOffset, Vector2f(10000, 10000));
    EXPECT_EQ(kGUIClipDefaultRecord.renderOffset, Vector2f::zero);
    EXPECT_EQ(kGUIStyleCachedRectStart.width, 1.0f);
}
} // namespace
