#include "Modules/Video/VideoDecodeSlots.h"

#include <gtest/gtest.h>

namespace
{
TEST(VideoDecodeSlots, ThirteenSlotsStartEmptyAndReset)
{
    for (int32_t i = 0; i < kVideoDecodeSlotCount; ++i)
    {
        ASSERT_NE(GetVideoDecodeSlot(i), nullptr);
        EXPECT_EQ(GetVideoDecodeSlot(i)->pass, -1);
        EXPECT_EQ(GetVideoDecodeSlot(i)->material, nullptr);
    }
    EXPECT_EQ(GetVideoDecodeSlot(13), nullptr);
    EXPECT_EQ(GetVideoDecodeSlot(-1), nullptr);
    GetVideoDecodeSlot(12)->pass = 3;
    GetVideoDecodeSlot(12)->material = reinterpret_cast<Material*>(GetVideoDecodeSlot(0));
    ResetVideoDecodeSlots();
    EXPECT_EQ(GetVideoDecodeSlot(12)->pass, -1);
    EXPECT_EQ(GetVideoDecodeSlot(12)->material, nullptr);
}
} // namespace
