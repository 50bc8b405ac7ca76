#include "Runtime/Player/SystemInfoBindings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Player/BuildSettings.h"

namespace
{
// GetGfxFormatUsageCapsBit's kind for a render target with one sample.
constexpr int kSingleSampleRenderTarget = 0;
// IsGfxFormat*'s fallback modes.
constexpr int kNoFallback = 0;
constexpr int kWalkFallbackChain = 1;

// The graphics format of a script's render-texture format; none for a value outside the enumeration.
GfxFormat RenderTextureGfxFormat(int32_t renderTextureFormat)
{
    if (renderTextureFormat < 0 || renderTextureFormat >= kRTFormatCount)
        return kGfxFormatNone;
    return GetGfxFormatForRenderTextureFormat(static_cast<RenderTextureFormat>(renderTextureFormat), false);
}
} // namespace

std::optional<CoreString> PlatformTextOrNull(const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return std::nullopt;
    return CoreString(text);
}

int32_t GetCurrentGfxDeviceRenderer()
{
    GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? static_cast<int32_t>(device->GetRenderer()) : static_cast<int32_t>(kGfxRendererNull);
}

bool BuildHasShadows()
{
    const BuildSettings* settings = GetBuildSettingsOrNull();
    return settings == nullptr || settings->hasShadows;
}

bool SupportsMotionVectorsOnDevice()
{
    return false;
}

bool HasRenderTextureNative(int32_t renderTextureFormat)
{
    const GfxFormat format = RenderTextureGfxFormat(renderTextureFormat);
    return format != kGfxFormatNone &&
           IsGfxFormatSupported(GetGraphicsCaps(), format, kSingleSampleRenderTarget, kNoFallback);
}

bool SupportsBlendingOnRenderTextureFormatNative(int32_t renderTextureFormat)
{
    const GfxFormat format = RenderTextureGfxFormat(renderTextureFormat);
    return HasRenderTextureNative(renderTextureFormat) && IsGfxFormatBlendable(GetGraphicsCaps(), format, kNoFallback);
}

bool SupportsTextureFormatNative(int32_t textureFormat)
{
    if (textureFormat < 0 || textureFormat >= kTexFormatTotalCount)
        return false;
    const TextureFormat texture = static_cast<TextureFormat>(textureFormat);
    const GfxFormat format = GetGfxFormatForTextureFormat(texture, false);
    if (format == kGfxFormatNone)
        return false;
    // Float and compressed formats have no equivalent to fall back to without changing what is stored.
    const bool mayFallBack = !IsFloatTextureFormat(texture) && !IsHalfTextureFormat(texture) &&
                             !IsCompressedTextureFormat(texture);
    return IsGfxFormatSampleable(GetGraphicsCaps(), format, mayFallBack ? kWalkFallbackChain : kNoFallback);
}
