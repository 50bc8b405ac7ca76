// The per-format rows behind the TextureFormat queries, written once as data.
#include "Runtime/GfxDevice/TextureFormatInfo.h"

#include <cstdint>

namespace
{
enum : uint16_t
{
    kAlpha = 1 << 0,
    kFloat = 1 << 1,
    kHalf = 1 << 2,
    kHDR = 1 << 3,
    kBlock = 1 << 4,   // block-compressed or crunched
    kMultiple4 = 1 << 5 // sizes round up to multiples of 4
};

struct TextureFormatRow
{
    uint8_t bytesPerPixel;
    uint8_t minMipSize;
    uint16_t flags;
    const char* displayName;
    const char* compressionName;
};

constexpr const char* kUnsupported = "Unsupported";
constexpr const char* kUncompressed = "Uncompressed";
constexpr TextureFormatRow kUnassigned = {0, 1, 0, kUnsupported, kUncompressed};

constexpr TextureFormatRow kRows[kTexFormatTotalCount] = {
    kUnassigned,                                                                       // 0
    {1, 1, kAlpha, "Alpha 8", kUncompressed},                                          // 1
    {2, 1, kAlpha, "ARGB 16 bit", kUncompressed},                                      // 2
    {3, 1, 0, "RGB 24 bit", kUncompressed},                                            // 3
    {4, 1, kAlpha, "RGBA 32 bit", kUncompressed},                                      // 4
    {4, 1, kAlpha, "ARGB 32 bit", kUncompressed},                                      // 5
    {16, 1, kAlpha | kFloat | kHDR, "ARGB float", kUncompressed},                      // 6
    {2, 1, 0, "RGB 16 bit", kUncompressed},                                            // 7
    {3, 1, 0, "BGR 24 bit", kUncompressed},                                            // 8
    {2, 1, kAlpha, "Alpha 16 bit", kUncompressed},                                     // 9
    {0, 4, kBlock | kMultiple4, "RGB Compressed DXT1", "DXT1"},                        // 10
    {0, 4, kAlpha | kBlock | kMultiple4, "RGBA Compressed DXT3", "DXT3"},              // 11
    {0, 4, kAlpha | kBlock | kMultiple4, "RGBA Compressed DXT5", "DXT5"},              // 12
    {2, 1, kAlpha, "RGBA 16 bit", kUncompressed},                                      // 13
    {4, 1, kAlpha, "BGRA 32 bit", kUncompressed},                                      // 14
    {2, 1, kHalf | kHDR, "R Half", kUncompressed},                                     // 15
    {4, 1, kHalf | kHDR, "RG Half", kUncompressed},                                    // 16
    {8, 1, kAlpha | kHalf | kHDR, "RGBA Half", kUncompressed},                         // 17
    {4, 1, kFloat | kHDR, "R Float", kUncompressed},                                   // 18
    {8, 1, kFloat | kHDR, "RG Float", kUncompressed},                                  // 19
    {16, 1, kAlpha | kFloat | kHDR, "RGBA Float", kUncompressed},                      // 20
    {2, 1, 0, kUnsupported, kUncompressed},                                            // 21
    {4, 1, kHDR, kUnsupported, kUncompressed},                                         // 22
    {12, 1, kFloat | kHDR, kUnsupported, kUncompressed},                               // 23
    {0, 4, kHDR | kBlock | kMultiple4, "RGB HDR Compressed BC6H", "BC6H"},             // 24
    {0, 4, kAlpha | kBlock | kMultiple4, "RGB(A) Compressed BC7", "BC7"},              // 25
    {0, 4, kBlock | kMultiple4, "R Compressed BC4", "BC4"},                            // 26
    {0, 4, kBlock | kMultiple4, "RG Compressed BC5", "BC5"},                           // 27
    {0, 1, kBlock | kMultiple4, "RGB Crunched DXT1", "Crunch"},                        // 28
    {0, 1, kAlpha | kBlock | kMultiple4, "RGBA Crunched DXT5", "Crunch"},              // 29
    {0, 16, kBlock, "RGB Compressed PVRTC 2 bits", "PVRTC"},                           // 30
    {0, 16, kAlpha | kBlock, "RGBA Compressed PVRTC 2 bits", "PVRTC"},                 // 31
    {0, 8, kBlock, "RGB Compressed PVRTC 4 bits", "PVRTC"},                            // 32
    {0, 8, kAlpha | kBlock, "RGBA Compressed PVRTC 4 bits", "PVRTC"},                  // 33
    {0, 4, kBlock | kMultiple4, "RGB Compressed ETC 4 bits", "ETC1"},                  // 34
    kUnassigned, kUnassigned, kUnassigned, kUnassigned, kUnassigned, kUnassigned,      // 35-40
    {0, 4, kBlock | kMultiple4, "R Compressed EAC 4 bit", "EAC"},                      // 41
    {0, 4, kBlock | kMultiple4, "signed R Compressed EAC 4 bit", "EAC"},               // 42
    {0, 4, kBlock | kMultiple4, "RG Compressed EAC 8 bit", "EAC"},                     // 43
    {0, 4, kBlock | kMultiple4, "signed RG Compressed EAC 8 bit", "EAC"},              // 44
    {0, 4, kBlock | kMultiple4, "RGB Compressed ETC2 4 bits", "ETC2"},                 // 45
    {0, 4, kAlpha | kBlock | kMultiple4, "RGB + 1-bit Alpha Compressed ETC2 4 bits", "ETC2"}, // 46
    {0, 4, kAlpha | kBlock | kMultiple4, "RGBA Compressed ETC2 8 bits", "ETC2"},       // 47
    {0, 1, kBlock, "RGB Compressed ASTC 4x4 block", "ASTC"},                           // 48
    {0, 1, kBlock, "RGB Compressed ASTC 5x5 block", "ASTC"},                           // 49
    {0, 1, kBlock, "RGB Compressed ASTC 6x6 block", "ASTC"},                           // 50
    {0, 1, kBlock, "RGB Compressed ASTC 8x8 block", "ASTC"},                           // 51
    {0, 1, kBlock, "RGB Compressed ASTC 10x10 block", "ASTC"},                         // 52
    {0, 1, kBlock, "RGB Compressed ASTC 12x12 block", "ASTC"},                         // 53
    {0, 1, kAlpha | kBlock, "RGBA Compressed ASTC 4x4 block", "ASTC"},                 // 54
    {0, 1, kAlpha | kBlock, "RGBA Compressed ASTC 5x5 block", "ASTC"},                 // 55
    {0, 1, kAlpha | kBlock, "RGBA Compressed ASTC 6x6 block", "ASTC"},                 // 56
    {0, 1, kAlpha | kBlock, "RGBA Compressed ASTC 8x8 block", "ASTC"},                 // 57
    {0, 1, kAlpha | kBlock, "RGBA Compressed ASTC 10x10 block", "ASTC"},               // 58
    {0, 1, kAlpha | kBlock, "RGBA Compressed ASTC 12x12 block", "ASTC"},               // 59
    {0, 8, kBlock, "RGB Compressed ETC 4 bits (3DS)", "ETC1 (3DS)"},                   // 60
    {0, 8, kAlpha | kBlock, "RGBA Compressed ETC 8 bits (3DS)", "ETC1 (3DS)"},         // 61
    {2, 1, 0, kUnsupported, kUncompressed},                                            // 62
    {1, 1, 0, "R 8", kUncompressed},                                                   // 63
    {0, 4, kBlock | kMultiple4, "RGB Crunched ETC", "Crunch"},                         // 64
    {0, 4, kAlpha | kBlock | kMultiple4, "RGBA Crunched ETC2", "Crunch"},              // 65
};

const TextureFormatRow& Row(TextureFormat format)
{
    if (format < 0 || format >= kTexFormatTotalCount)
        return kUnassigned;
    return kRows[format];
}

bool HasFlag(TextureFormat format, uint16_t flag)
{
    return (Row(format).flags & flag) != 0;
}
} // namespace

int GetBytesPerPixel(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatABGR32: return 4;
        case kTexFormatL8: return 1;
        case kTexFormatARGB1555: return 2;
        default: return Row(format).bytesPerPixel;
    }
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    // Widths come from files and scripts: a row that does not fit an int is refused as 0, never wrapped.
    const int64_t rowBytes = int64_t(width) * GetBytesPerPixel(format);
    return rowBytes > INT32_MAX || rowBytes < INT32_MIN ? 0 : int(rowBytes);
}

bool IsValidTextureFormat(TextureFormat format)
{
    return (format >= 1 && format <= 34) || (format >= 41 && format <= 65);
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return HasFlag(format, kBlock);
}

bool IsCrunchedTextureFormat(TextureFormat format)
{
    return GetUncrunchedTextureFormat(format) != format;
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    return HasFlag(format, kAlpha);
}

bool IsFloatTextureFormat(TextureFormat format)
{
    return HasFlag(format, kFloat);
}

bool IsHalfTextureFormat(TextureFormat format)
{
    return HasFlag(format, kHalf);
}

bool IsHDRTextureFormat(TextureFormat format)
{
    return HasFlag(format, kHDR);
}

TextureFormat GetUncrunchedTextureFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatDXT1Crunched: return kTexFormatDXT1;
        case kTexFormatDXT5Crunched: return kTexFormatDXT5;
        case kTexFormatETC_RGB4Crunched: return kTexFormatETC_RGB4;
        case kTexFormatETC2_RGBA8Crunched: return kTexFormatETC2_RGBA8;
        default: return format;
    }
}

TextureFormat GetTextureFormatWithAlpha(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatRGB24:
        case kTexFormatBGR24: return kTexFormatARGB32;
        case kTexFormatRGB565:
        case kTexFormatETC_RGB4: return kTexFormatARGB4444;
        case kTexFormatDXT1: return kTexFormatDXT5;
        case kTexFormatPVRTC_RGB2: return kTexFormatPVRTC_RGBA2;
        case kTexFormatPVRTC_RGB4: return kTexFormatPVRTC_RGBA4;
        case kTexFormatETC2_RGB: return kTexFormatETC2_RGBA8;
        case kTexFormatETC_RGB4_3DS: return kTexFormatETC_RGBA8_3DS;
        default: return format;
    }
}

int GetTextureFormatSizeMultiple(TextureFormat format)
{
    return HasFlag(format, kMultiple4) ? 4 : 1;
}

int GetTextureFormatMinMipSize(TextureFormat format)
{
    return Row(format).minMipSize;
}

int GetTextureFormatMinMipWidth(TextureFormat format)
{
    return GetTextureFormatMinMipSize(format);
}

int GetTextureFormatMinMipHeight(TextureFormat format)
{
    // PVRTC 2 bits per pixel blocks are 16 wide but only 8 high.
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 8;
    return GetTextureFormatMinMipSize(format);
}

bool IsReadPixelsTextureFormat(TextureFormat format, int rendererKind)
{
    switch (format)
    {
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatARGBFloat:
        case kTexFormatRGBAHalf:
        case kTexFormatRGBAFloat:
        case kTexFormatRG16: return true;
        case kTexFormatAlpha8: return rendererKind == 8 || rendererKind == 11 || rendererKind == 16;
        default: return false;
    }
}

const char* GetTextureFormatDisplayName(TextureFormat format)
{
    return Row(format).displayName;
}

const char* GetTextureCompressionName(TextureFormat format)
{
    return Row(format).compressionName;
}

const char* GetTextureColorSpaceName(TextureColorSpace colorSpace)
{
    switch (colorSpace)
    {
        case kTexColorSpaceLinear: return "Linear";
        case kTexColorSpaceSRGB: return "sRGB";
        default: return kUnsupported;
    }
}

bool IsDepthRenderTextureFormat(RenderTextureFormat format)
{
    return format == kRTFormatDepth || format == kRTFormatShadowMap;
}

bool IsHalfRenderTextureFormat(RenderTextureFormat format)
{
    return format == kRTFormatARGBHalf || format == kRTFormatRGHalf || format == kRTFormatRHalf;
}

bool IsFloat32RenderTextureFormat(RenderTextureFormat format)
{
    return format == kRTFormatARGBFloat || format == kRTFormatRGFloat || format == kRTFormatRFloat;
}

bool IsFloatRenderTextureFormat(RenderTextureFormat format)
{
    return IsHalfRenderTextureFormat(format) || IsFloat32RenderTextureFormat(format) ||
           format == kRTFormatRGB111110Float;
}
