#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
GfxDevice* s_Device = nullptr;
}

GfxDevice* GetGfxDevicePtr()
{
    return s_Device;
}

bool HasGfxDevice()
{
    return s_Device != nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *s_Device;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Device = device;
}
