// `ThreadableGfxDevice`: the base of the real back ends (OpenGL, Vulkan, null), the devices that may sit behind
// a threaded client and be driven from the graphics worker. It appends two slots after the GfxDevice ones.
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"

class ThreadableGfxDevice : public GfxDevice
{
public:
    explicit ThreadableGfxDevice(MemoryLabel label = kMemGfxDevice) : GfxDevice(label) {}

    // Programs are bound from prebuilt parameter blocks (SetShadersThreadable) on these devices.
    void SetShadersMainThread(const GfxShaderPrograms* programs, const ShaderPropertyTable* properties) override;

    TOLVO_THREADABLE_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_DECLARE_SLOT)
};

// "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"
extern const char* const kSetShadersMainThreadOnThreadableMessage;
