#include "Modules/Video/VideoDecodeSlots.h"

namespace
{
VideoDecodeSlot g_Slots[kVideoDecodeSlotCount];
} // namespace

VideoDecodeSlot* GetVideoDecodeSlot(int32_t index)
{
    if (index < 0 || index >= kVideoDecodeSlotCount)
        return nullptr;
    return &g_Slots[index];
}

void ResetVideoDecodeSlots()
{
    for (VideoDecodeSlot& slot : g_Slots)
        slot = VideoDecodeSlot();
}
