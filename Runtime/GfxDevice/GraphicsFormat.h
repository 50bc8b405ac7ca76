// GfxFormat, the device-level pixel format, with its constant descriptor table, the mappings from texture and
// render texture formats, the name builder, flag and family queries, image sizes and the fallback chain. Every
// query accepts any value: values outside 0..144 read the row of "None".
#pragma once

#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Strings/CoreString.h"

#include <cstdint>

enum GfxFormat : int32_t
{
    kGfxFormatNone = 0,
    kGfxFormatR8_SRGB = 1,
    kGfxFormatRGBA8_SRGB = 4,
    kGfxFormatR8_UNorm = 5,
    kGfxFormatRGBA8_UNorm = 8,
    kGfxFormatRGBA16_SFloat = 48,
    kGfxFormatRGBA32_SFloat = 52,
    kGfxFormatLastUncompressed = 93,
    kGfxFormatYUV = 139,
    kGfxFormatVideo = 144,
    kGfxFormatCount = 145,
};

enum GfxFormatFlags : uint32_t
{
    kGfxFormatFlagCompressed = 0x1,
    kGfxFormatFlagPacked = 0x2,
    kGfxFormatFlagSRGB = 0x4,
    kGfxFormatFlagNormalized = 0x8,
    kGfxFormatFlagUnsigned = 0x10,
    kGfxFormatFlagSigned = 0x20,
    kGfxFormatFlagInteger = 0x40,
    kGfxFormatFlagFloat = 0x80,
    kGfxFormatFlagDepth = 0x100,
    kGfxFormatFlagStencil = 0x200,
    kGfxFormatFlagMinimumOneBlock = 0x400,
};

// Swizzle entries 0..3 name the channels R, G, B, A; these two stand for constants.
enum : int32_t
{
    kGfxSwizzleZero = 4,
    kGfxSwizzleOne = 5,
};

struct GfxFormatDesc
{
    uint8_t blockBytes;
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t blockDepth;
    int32_t swizzle[4];
    GfxFormat fallbackFormat;
    GfxFormat alphaFormat;
    TextureFormat textureFormat;
    RenderTextureFormat renderTextureFormat;
    uint8_t colorComponents;
    uint8_t alphaComponents;
    const char* baseName;
    uint32_t flags;
};

GfxFormat GetGfxFormatForTextureFormat(TextureFormat format, bool sRGB);
GfxFormat GetGfxFormatForRenderTextureFormat(RenderTextureFormat format, bool sRGB);
TextureFormat GfxFormatToTextureFormat(GfxFormat format);
RenderTextureFormat GfxFormatToRenderTextureFormat(GfxFormat format);

const GfxFormatDesc& GetGfxFormatDesc(GfxFormat format);
int GetGfxFormatColorComponents(GfxFormat format);
int GetGfxFormatAlphaComponents(GfxFormat format);
int GetGfxFormatComponentCount(GfxFormat format);
int GetGfxFormatBlockBytes(GfxFormat format);
GfxFormat GetGfxFormatWithAlpha(GfxFormat format);
GfxFormat GetGfxFormatFallback(GfxFormat format);

bool IsCompressedGfxFormat(GfxFormat format);
bool IsPackedGfxFormat(GfxFormat format);
bool IsSRGBGfxFormat(GfxFormat format);
bool IsNormalizedGfxFormat(GfxFormat format);
bool IsUnsignedGfxFormat(GfxFormat format);
bool IsSignedGfxFormat(GfxFormat format);
bool IsFloatGfxFormat(GfxFormat format);
bool IsDepthGfxFormat(GfxFormat format);
bool IsStencilGfxFormat(GfxFormat format);
bool IsUNormGfxFormat(GfxFormat format);
bool IsNonNormalizedGfxFormat(GfxFormat format);
bool IsFloat32GfxFormat(GfxFormat format);
bool IsHalfGfxFormat(GfxFormat format);
bool IsAlphaOnlyGfxFormat(GfxFormat format);
bool GfxFormatHasAlpha(GfxFormat format);
bool Is16BitPackedColorGfxFormat(GfxFormat format);
bool IsSwizzledGfxFormat(GfxFormat format);
bool IsPVRTCGfxFormat(GfxFormat format);
bool IsETCGfxFormat(GfxFormat format);
bool IsEACGfxFormat(GfxFormat format);
int GetGfxFormatMinMipSize(GfxFormat format);
int GetGfxFormatRowBytes(int width, GfxFormat format);

// Byte sizes are computed in 64 bits; a size that does not fit is 0, never a wrapped value.
uint64_t ComputeGfxFormatImageSize(int width, int height, GfxFormat format);
uint64_t ComputeGfxFormatVolumeSize(int width, int height, int depth, GfxFormat format);
uint64_t ComputeGfxFormatMipChainSize(int width, int height, int depth, GfxFormat format, int mipCount,
                                      int arraySize, bool cube);

CoreString GetGfxFormatName(GfxFormat format);
// Console line written before a texture the device cannot sample is decompressed in software.
constexpr const char* kGfxFormatNotSupportedMessage =
    "WARNING: %s texture format is not supported, decompressing texture\n";
void WarnGfxFormatNotSupported(GfxFormat format);

struct GfxFormatUsageCapsBit
{
    int bitIndex;
    int usageFlag;
};
// Usage kinds 0..3 (render target by sample count); null for any other kind.
const GfxFormatUsageCapsBit* GetGfxFormatUsageCapsBit(int usage);
