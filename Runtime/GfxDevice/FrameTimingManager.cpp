// The global null frame-timing manager.
#include "Runtime/GfxDevice/FrameTimingManager.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
FrameTimingManager* s_FrameTimingManager = nullptr;
}

FrameTimingManager* CreateFrameTimingManager()
{
    if (s_FrameTimingManager == nullptr)
        s_FrameTimingManager = TOLVO_NEW(FrameTimingManager, kMemGfxDevice)();
    return s_FrameTimingManager;
}

void DestroyFrameTimingManager()
{
    TOLVO_DELETE(s_FrameTimingManager, kMemGfxDevice);
    s_FrameTimingManager = nullptr;
}

FrameTimingManager* GetFrameTimingManager()
{
    return s_FrameTimingManager;
}
