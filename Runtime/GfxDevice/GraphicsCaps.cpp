#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
GraphicsCaps g_GraphicsCaps;

bool HasBit(const GraphicsCaps& caps, GfxFormat format, int bit)
{
    if (format < 0 || format >= kGfxFormatCount || bit < 0 || bit > 31)
        return false;
    return (caps.formatSupport.masks[format] >> bit) & 1u;
}

bool TestBit(const GraphicsCaps& caps, GfxFormat format, int bit, int fallbackMode)
{
    if (HasBit(caps, format, bit))
        return true;
    return fallbackMode == 1 && FindGfxFormatWithUsageBit(caps, format, bit) != kGfxFormatNone;
}

void SetBit(GraphicsCaps& caps, GfxFormat format, int bit)
{
    if (format > kGfxFormatNone && format < kGfxFormatCount)
        caps.formatSupport.masks[format] |= 1u << bit;
}
} // namespace

GraphicsCaps& GetGraphicsCaps()
{
    return g_GraphicsCaps;
}

GfxFormat FindGfxFormatWithUsageBit(const GraphicsCaps& caps, GfxFormat format, int bit)
{
    // The chain strictly ends in none; the step bound keeps a malformed table from looping.
    for (int step = 0; step < kGfxFormatCount && format != kGfxFormatNone; ++step)
    {
        if (HasBit(caps, format, bit))
            return format;
        format = GetGfxFormatFallback(format);
    }
    return kGfxFormatNone;
}

bool IsGfxFormatSupported(const GraphicsCaps& caps, GfxFormat format, int usageKind, int fallbackMode)
{
    const GfxFormatUsageCapsBit* usage = GetGfxFormatUsageCapsBit(usageKind);
    return usage != nullptr && TestBit(caps, format, usage->bitIndex, fallbackMode);
}

bool IsGfxFormatSampleable(const GraphicsCaps& caps, GfxFormat format, int fallbackMode)
{
    return TestBit(caps, format, kGfxFormatUsageBitSample, fallbackMode);
}

bool IsGfxFormatRandomWritable(const GraphicsCaps& caps, GfxFormat format, int fallbackMode)
{
    return TestBit(caps, format, kGfxFormatUsageBitRandomWrite, fallbackMode);
}

bool IsGfxFormatBlendable(const GraphicsCaps& caps, GfxFormat format, int fallbackMode)
{
    return TestBit(caps, format, kGfxFormatUsageBitBlend, fallbackMode);
}

GfxFormat FindSampleableGfxFormat(const GraphicsCaps& caps, GfxFormat format)
{
    return FindGfxFormatWithUsageBit(caps, format, kGfxFormatUsageBitSample);
}

GfxFormat FindRandomWritableGfxFormat(const GraphicsCaps& caps, GfxFormat format)
{
    return FindGfxFormatWithUsageBit(caps, format, kGfxFormatUsageBitRandomWrite);
}

GfxFormat FindBlendableGfxFormat(const GraphicsCaps& caps, GfxFormat format)
{
    return FindGfxFormatWithUsageBit(caps, format, kGfxFormatUsageBitBlend);
}

GfxFormat FindRenderableGfxFormat(const GraphicsCaps& caps, GfxFormat format, int usageKind)
{
    const GfxFormatUsageCapsBit* usage = GetGfxFormatUsageCapsBit(usageKind);
    return usage == nullptr ? kGfxFormatNone : FindGfxFormatWithUsageBit(caps, format, usage->bitIndex);
}

void MarkSupportedGfxFormats(GraphicsCaps& caps, const TextureFormat* textureFormats, int textureCount,
                             const RenderTextureFormat* renderTextureFormats, int renderTextureCount)
{
    for (int i = 0; i < textureCount; ++i)
    {
        SetBit(caps, GetGfxFormatForTextureFormat(textureFormats[i], false), kGfxFormatUsageBitSample);
        SetBit(caps, GetGfxFormatForTextureFormat(textureFormats[i], true), kGfxFormatUsageBitSample);
    }
    for (int i = 0; i < renderTextureCount; ++i)
    {
        SetBit(caps, GetGfxFormatForRenderTextureFormat(renderTextureFormats[i], false), kGfxFormatUsageBitRender);
        SetBit(caps, GetGfxFormatForRenderTextureFormat(renderTextureFormats[i], true), kGfxFormatUsageBitRender);
    }
}
