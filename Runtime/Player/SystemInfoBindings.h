// The engine side of TolvoEngine.SystemInfo (SystemInfo.bindings): the platform's texts (null when it has
// none), the renderer of the calling thread's device, and the format queries, which answer false for a value
// outside their enumeration rather than read past the format tables.
#pragma once

#include <cstdint>
#include <optional>

#include "Runtime/Camera/ShadowSupport.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/RuntimePlatform.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/DeviceIdentifier.h"
#include "Runtime/Utilities/SystemInfo.h"

// Null for a missing or empty platform text.
std::optional<CoreString> PlatformTextOrNull(const char* text);
// The renderer of the calling thread's device; the null renderer (4) without a device.
int32_t GetCurrentGfxDeviceRenderer();
// The build settings' hasShadows (true without build settings, as a new build has it).
bool BuildHasShadows();
// False until the graphics settings keep the built-in motion-vector shader.
bool SupportsMotionVectorsOnDevice();

bool HasRenderTextureNative(int32_t renderTextureFormat);
bool SupportsBlendingOnRenderTextureFormatNative(int32_t renderTextureFormat);
bool SupportsTextureFormatNative(int32_t textureFormat);
