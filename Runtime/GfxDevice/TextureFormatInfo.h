// Table-driven queries on TextureFormat, RenderTextureFormat and the texture colour space: pixel sizes, the
// format sets (alpha, float, half, HDR, crunched), block size rules and display names. Every query accepts
// any value: values outside the tables answer 0, false, the value itself or "Unsupported".
#pragma once

#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstdint>

// The render-target formats. The device maps each to a GfxFormat (GraphicsFormat.h).
enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatARGB2101010 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatARGBInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA32 = 20,
    kRTFormatVideo = 21,
    kRTFormatRGB111110Float = 22,
    kRTFormatRG32 = 23,
    kRTFormatRGBAUShort = 24,
    kRTFormatRG16 = 25,
    kRTFormatBGRA10101010_XR = 26,
    kRTFormatBGR101010_XR = 27,
    kRTFormatCount = 28, // also "no render texture format"
};

enum TextureColorSpace : int32_t
{
    kTexColorSpaceLinear = 0,
    kTexColorSpaceSRGB = 1,
};

int GetBytesPerPixel(TextureFormat format);
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool IsCrunchedTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);
bool IsHDRTextureFormat(TextureFormat format);
TextureFormat GetUncrunchedTextureFormat(TextureFormat format);
TextureFormat GetTextureFormatWithAlpha(TextureFormat format);
int GetTextureFormatSizeMultiple(TextureFormat format);
// The block edge the image code rounds rectangles to: the size multiple under the name the image code uses.
inline int GetTextureFormatBlockSize(TextureFormat format)
{
    return GetTextureFormatSizeMultiple(format);
}
int GetTextureFormatMinMipSize(TextureFormat format);
int GetTextureFormatMinMipWidth(TextureFormat format);
int GetTextureFormatMinMipHeight(TextureFormat format);
bool IsReadPixelsTextureFormat(TextureFormat format, int rendererKind);
const char* GetTextureFormatDisplayName(TextureFormat format);
const char* GetTextureCompressionName(TextureFormat format);
const char* GetTextureColorSpaceName(TextureColorSpace colorSpace);

bool IsDepthRenderTextureFormat(RenderTextureFormat format);
bool IsHalfRenderTextureFormat(RenderTextureFormat format);
bool IsFloat32RenderTextureFormat(RenderTextureFormat format);
bool IsFloatRenderTextureFormat(RenderTextureFormat format);

// Zeroed bytes that image buffers carry past their last row, so row converters may read a little ahead.
constexpr int GetImageAllocationPadding()
{
    return 16;
}
