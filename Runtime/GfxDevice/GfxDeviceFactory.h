// Device creation and destruction: the renderer and threading-mode choice at start-up, the one place that
// constructs back-end devices, and the end-of-frame entry of graphics jobs.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"

// Constructs the real device of a renderer on the calling thread (recorded as the underlying thread): 4 the
// null device; the OpenGL and Vulkan renderers once their back ends exist; null for any other.
GfxDevice* CreateUnderlyingGfxDevice(int renderer);
// The real device directly (modes 0 and 4) or behind a threaded client, as the threading mode asks.
GfxDevice* CreateClientGfxDevice(int renderer, uint32_t flags);
// The forced renderer, else the build settings' list in order, else OpenGL core; null when none is created.
GfxDevice* CreateGfxDevice();
// Whether a Vulkan instance can be made here and lists at least one physical device.
bool IsVulkanRendererAvailable();
void DestroyGfxDevice();
void DestroyUnderlyingGfxDevice();
// Bit 4: textures upload again; bit 2: shaders cannot be reloaded (an error); bit 1: render targets bound again.
void ReloadGraphicsResources(uint32_t flags);
// "PreLateUpdate/EndGraphicsJobsLate".
void PlayerLoop_PreLateUpdate_EndGraphicsJobsLate();

// Lets tests construct their own device in place of a renderer's back end (null restores the back ends).
typedef GfxDevice* (*GfxDeviceConstructor)(int renderer);
void SetGfxDeviceConstructorForTests(GfxDeviceConstructor constructor);

// The client side's hold on the main device (released first when the device is destroyed).
struct ClientGfxDeviceRegistry
{
    static void Release(GfxDevice* mainDevice);
};

extern const char* const kForcingGfxDeviceFormat;       // "Forcing GfxDevice: %s\n"
extern const char* const kForcedGfxDeviceNotBuiltFormat; // "Forced GfxDevice '%s' was not built from editor, ..."
extern const char* const kCannotReloadShadersMessage;    // "Cannot reload shaders on this platform"
