// The slot list as a table: names, command ids and routes for logs, the threaded device and tests.
#include "Runtime/GfxDevice/GfxDeviceSlots.h"

namespace
{
#define TOLVO_GFX_SLOT_INFO(slot, command, route, base, value, Result, Name, Parameters, Arguments)             \
    {slot, command, kGfxSlotRoute##route, #Name},
const GfxDeviceSlotInfo kSlots[] = {TOLVO_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_SLOT_INFO)
                                        TOLVO_THREADABLE_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_SLOT_INFO)};
#undef TOLVO_GFX_SLOT_INFO
const int32_t kFirstSlot = 2;
} // namespace

const GfxDeviceSlotInfo* GetGfxDeviceSlotInfo(int32_t slot)
{
    if (slot < kFirstSlot || slot >= kFirstSlot + int32_t(sizeof(kSlots) / sizeof(kSlots[0])))
        return nullptr;
    return &kSlots[slot - kFirstSlot];
}

const char* GetGfxCommandName(uint32_t command)
{
    if (command == 0)
        return nullptr;
    // Two slots share 10094 (PresentFrame and PresentFrameWithArgument): the first row names it.
    for (const GfxDeviceSlotInfo& info : kSlots)
        if (info.command == command)
            return info.name;
    return nullptr;
}
