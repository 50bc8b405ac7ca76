// The decode blit's material slots: one per decode kind, each the pass to draw with and the material from
// "Hidden/VideoDecode", {-1, null} until first use and again after shutdown.
#pragma once

#include <cstdint>

class Material;

inline constexpr int32_t kVideoDecodeSlotCount = 13;

struct VideoDecodeSlot
{
    int32_t pass = -1;
    Material* material = nullptr;
};

// Null for an index outside 0..12.
VideoDecodeSlot* GetVideoDecodeSlot(int32_t index);
// Puts every slot back to {-1, null}.
void ResetVideoDecodeSlots();
