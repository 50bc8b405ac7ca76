#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/SystemInfo.h"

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

GfxCapsFormatSupport::GfxCapsFormatSupport()
{
    for (uint32_t& mask : masks)
        mask = 0x84;
    masks[140] = 0x7E;
    masks[141] = 0x7E;
}

GraphicsCaps::GraphicsCaps() = default;

void GraphicsCaps::DeriveRenderLoopFlags(int physicalMemoryMB)
{
    const bool enoughMemory = physicalMemoryMB >= 450 || physicalMemoryMB == 0;
    hasPrePassRenderLoop = HasShaderCaps(kShaderCapsDeferred) && enoughMemory &&
                           HasBit(*this, GfxFormat(142), kGfxFormatUsageBitRender);
    hasDeferredRenderLoop = hasPrePassRenderLoop && maxMRTs >= 4;
}

void GraphicsCaps::FinishInitialization()
{
    DeriveRenderLoopFlags(GetPhysicalMemoryMB());
    GetEngineCallbacks().graphicsCapabilitiesSetup.Invoke();
}

void GraphicsCaps::ReleaseStrings()
{
    CoreString* strings[] = {&rendererString, &vendorString, &driverVersionString, &fixedVersionString,
                             &driverLibraryString};
    for (CoreString* text : strings)
        *text = CoreString();
}

int ShaderCapsToLevel(uint32_t caps)
{
    static const int kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    auto all = [caps](uint32_t mask) { return (caps & mask) == mask; };
    int level = all(0x21) ? 1 : (caps & 1) != 0 ? 0 : -1;
    if (all(0xE3))
        level = 2;
    if (all(0xEEB))
        level = 3;
    if (all(0x1EEB))
    {
        if (all(0x13DEEB))
            return kLevels[7];
        level = 4;
    }
    else
    {
        if (all(0x13DEEB))
            return kLevels[7];
        if (level != 4 && all(0x10CEEB))
            level = 5;
    }
    if (all(0x131EEB))
        level = 6;
    if (all(0x24000) || all(0x13CEEB))
        return kLevels[7];
    if (level <= 1 && (caps & 0x8) != 0)
        level = 2;
    if (level <= 2 && (caps & 0xC00) != 0)
        level = 3;
    if (level <= 3 && (caps & 0x1000) != 0)
        level = 4;
    if (level <= 4 && (caps & 0x104000) != 0)
        level = 5;
    if (level <= 5 && (caps & 0x20000) != 0)
        return kLevels[(caps & 0x40000) != 0 ? 7 : 6];
    if (level <= 6 && (caps & 0x40000) != 0)
        return kLevels[7];
    if (level < 0)
        level = 2;
    return kLevels[level];
}

CoreString CheckGraphicsRequirements(const GraphicsCaps& caps, int renderer, bool linearColorSpace)
{
    const char* name = caps.rendererString.c_str();
    if (!caps.hasSRGBReadWrite && linearColorSpace && renderer != 4)
        return Format("Your GPU (%s) or driver doesn't support linear rendering", name);
    const int major = caps.gles.majorVersion, minor = caps.gles.minorVersion;
    const int version = major * 10 + minor;
    if (renderer == 17 && version < 32)
        return Format("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", name,
                      major, minor);
    if (renderer != 8 && renderer != 11 && renderer != 17)
        return CoreString();
    switch (caps.gles.contextLevel)
    {
        case 1:
            if (version <= 19)
                return Format("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL "
                              "%i.%i",
                              name, major, minor);
            break;
        case 2:
            if (version == 0)
                return Format("Your GPU (%s) or driver doesn't support OpenGL ES 3", name);
            if (version <= 29)
                return Format("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL "
                              "%i.%i",
                              name, major, minor);
            break;
        case 3:
        case 4:
            if (version <= 30)
                return Format("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL "
                              "%i.%i",
                              name, major, minor);
            break;
        default: break;
    }
    return CoreString();
}

CoreString GetVendorString(int vendorID)
{
    static const struct
    {
        uint32_t id;
        const char* name;
    } kVendors[] = {{0x0, "REFERENCE"},
                    {0x3D3D, "3dLabs"},
                    {0x102B, "Matrox"},
                    {0x5333, "S3"},
                    {0x1039, "SIS"},
                    {0x18CA, "XGI"},
                    {0x8086, "Intel"},
                    {0x1002, "ATI"},
                    {0x10DE, "NVIDIA"},
                    {0x1023, "Trident"},
                    {0x104A, "Imagination Technologies"},
                    {0x1106, "VIA/S3"},
                    {0x121A, "3dfx"},
                    {0x1AB8, "Parallels"},
                    {0x1414, "Microsoft"},
                    {0x15AD, "VMWare"},
                    {0x80EE, "VirtualBox"},
                    {0x5143, "Qualcomm"},
                    {0x4D4F4351, "Qualcomm"},
                    {0x4144564E, "NVIDIA"},
                    {0x13B5, "ARM"},
                    {0x1010, "Imagination Technologies"}};
    for (const auto& vendor : kVendors)
        if (vendor.id == uint32_t(vendorID))
            return CoreString(vendor.name);
    return Format("Unknown (ID=%x)", uint32_t(vendorID));
}
