// The 145 GfxFormat descriptor rows and the two mapping tables, written once as data.
#include "Runtime/GfxDevice/GraphicsFormat.h"

#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
constexpr GfxFormatDesc D(int bytes, int blockWidth, int blockHeight, int blockDepth, std::array<int32_t, 4> swizzle,
                          int fallback, int alpha, int textureFormat, int renderTextureFormat, int colors, int alphas,
                          const char* baseName, uint32_t flags)
{
    return {uint8_t(bytes),
            uint8_t(blockWidth),
            uint8_t(blockHeight),
            uint8_t(blockDepth),
            {swizzle[0], swizzle[1], swizzle[2], swizzle[3]},
            GfxFormat(fallback),
            GfxFormat(alpha),
            TextureFormat(textureFormat),
            RenderTextureFormat(renderTextureFormat),
            uint8_t(colors),
            uint8_t(alphas),
            baseName,
            flags};
}

// Block bytes, block width x height x depth, swizzle, fallback, alpha format, texture format, render texture
// format (28 none), colour and alpha components, base name, flags.
constexpr GfxFormatDesc kDescs[kGfxFormatCount] = {
    D(0, 1, 1, 1, {4, 4, 4, 5}, 0, 0, 0, 28, 0, 0, "", 0x0), // 0 None
    D(1, 1, 1, 1, {0, 4, 4, 5}, 4, 4, 0, 28, 1, 0, "", 0x1c), // 1 R8 sRGB
    D(2, 1, 1, 1, {0, 1, 4, 5}, 4, 4, 0, 28, 2, 0, "", 0x1c), // 2 RG8 sRGB
    D(3, 1, 1, 1, {0, 1, 2, 5}, 4, 4, 3, 28, 3, 0, "", 0x1c), // 3 RGB8 sRGB
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 4, 4, 0, 3, 1, "", 0x1c), // 4 RGBA8 sRGB
    D(1, 1, 1, 1, {0, 4, 4, 5}, 8, 8, 63, 16, 1, 0, "", 0x18), // 5 R8 UNorm
    D(2, 1, 1, 1, {0, 1, 4, 5}, 8, 8, 62, 25, 2, 0, "", 0x18), // 6 RG8 UNorm
    D(3, 1, 1, 1, {0, 1, 2, 5}, 8, 8, 3, 28, 3, 0, "", 0x18), // 7 RGB8 UNorm
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 8, 4, 0, 3, 1, "", 0x18), // 8 RGBA8 UNorm
    D(1, 1, 1, 1, {0, 4, 4, 5}, 12, 12, 0, 28, 1, 0, "", 0x28), // 9 R8 SNorm
    D(2, 1, 1, 1, {0, 1, 4, 5}, 12, 12, 0, 28, 2, 0, "", 0x28), // 10 RG8 SNorm
    D(3, 1, 1, 1, {0, 1, 2, 5}, 12, 12, 0, 28, 3, 0, "", 0x28), // 11 RGB8 SNorm
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 12, 0, 28, 3, 1, "", 0x28), // 12 RGBA8 SNorm
    D(1, 1, 1, 1, {0, 4, 4, 5}, 16, 16, 0, 28, 1, 0, "", 0x50), // 13 R8 UInt
    D(2, 1, 1, 1, {0, 1, 4, 5}, 16, 16, 0, 28, 2, 0, "", 0x50), // 14 RG8 UInt
    D(3, 1, 1, 1, {0, 1, 2, 5}, 16, 16, 0, 28, 3, 0, "", 0x50), // 15 RGB8 UInt
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 16, 0, 28, 3, 1, "", 0x50), // 16 RGBA8 UInt
    D(1, 1, 1, 1, {0, 4, 4, 5}, 20, 20, 0, 28, 1, 0, "", 0x60), // 17 R8 SInt
    D(2, 1, 1, 1, {0, 1, 4, 5}, 20, 20, 0, 28, 2, 0, "", 0x60), // 18 RG8 SInt
    D(3, 1, 1, 1, {0, 1, 2, 5}, 20, 20, 0, 28, 3, 0, "", 0x60), // 19 RGB8 SInt
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 20, 0, 28, 3, 1, "", 0x60), // 20 RGBA8 SInt
    D(2, 1, 1, 1, {0, 4, 4, 5}, 24, 24, 0, 28, 1, 0, "", 0x18), // 21 R16 UNorm
    D(4, 1, 1, 1, {0, 1, 4, 5}, 24, 24, 0, 23, 2, 0, "", 0x18), // 22 RG16 UNorm
    D(6, 1, 1, 1, {0, 1, 2, 5}, 24, 24, 0, 28, 3, 0, "", 0x18), // 23 RGB16 UNorm
    D(8, 1, 1, 1, {0, 1, 2, 3}, 0, 24, 0, 10, 3, 1, "", 0x18), // 24 RGBA16 UNorm
    D(2, 1, 1, 1, {0, 4, 4, 5}, 28, 28, 0, 28, 1, 0, "", 0x28), // 25 R16 SNorm
    D(4, 1, 1, 1, {0, 1, 4, 5}, 28, 28, 0, 28, 2, 0, "", 0x28), // 26 RG16 SNorm
    D(6, 1, 1, 1, {0, 1, 2, 5}, 28, 28, 0, 28, 3, 0, "", 0x28), // 27 RGB16 SNorm
    D(8, 1, 1, 1, {0, 1, 2, 3}, 0, 28, 0, 28, 3, 1, "", 0x28), // 28 RGBA16 SNorm
    D(2, 1, 1, 1, {0, 4, 4, 5}, 32, 32, 0, 28, 1, 0, "", 0x50), // 29 R16 UInt
    D(4, 1, 1, 1, {0, 1, 4, 5}, 32, 32, 0, 28, 2, 0, "", 0x50), // 30 RG16 UInt
    D(6, 1, 1, 1, {0, 1, 2, 5}, 32, 32, 0, 28, 3, 0, "", 0x50), // 31 RGB16 UInt
    D(8, 1, 1, 1, {0, 1, 2, 3}, 0, 32, 0, 24, 3, 1, "", 0x50), // 32 RGBA16 UInt
    D(2, 1, 1, 1, {0, 4, 4, 5}, 36, 36, 0, 28, 1, 0, "", 0x60), // 33 R16 SInt
    D(4, 1, 1, 1, {0, 1, 4, 5}, 36, 36, 0, 28, 2, 0, "", 0x60), // 34 RG16 SInt
    D(6, 1, 1, 1, {0, 1, 2, 5}, 36, 36, 0, 28, 3, 0, "", 0x60), // 35 RGB16 SInt
    D(8, 1, 1, 1, {0, 1, 2, 3}, 0, 36, 0, 28, 3, 1, "", 0x60), // 36 RGBA16 SInt
    D(4, 1, 1, 1, {0, 4, 4, 5}, 0, 40, 0, 28, 1, 0, "", 0x50), // 37 R32 UInt
    D(8, 1, 1, 1, {0, 1, 4, 5}, 0, 40, 0, 28, 2, 0, "", 0x50), // 38 RG32 UInt
    D(12, 1, 1, 1, {0, 1, 2, 5}, 0, 40, 0, 28, 3, 0, "", 0x50), // 39 RGB32 UInt
    D(16, 1, 1, 1, {0, 1, 2, 3}, 0, 40, 0, 28, 3, 1, "", 0x50), // 40 RGBA32 UInt
    D(4, 1, 1, 1, {0, 4, 4, 5}, 0, 44, 0, 19, 1, 0, "", 0x60), // 41 R32 SInt
    D(8, 1, 1, 1, {0, 1, 4, 5}, 0, 44, 0, 18, 2, 0, "", 0x60), // 42 RG32 SInt
    D(12, 1, 1, 1, {0, 1, 2, 5}, 0, 44, 0, 28, 3, 0, "", 0x60), // 43 RGB32 SInt
    D(16, 1, 1, 1, {0, 1, 2, 3}, 0, 44, 0, 17, 3, 1, "", 0x60), // 44 RGBA32 SInt
    D(2, 1, 1, 1, {0, 4, 4, 5}, 48, 48, 15, 15, 1, 0, "", 0xa0), // 45 R16 SFloat
    D(4, 1, 1, 1, {0, 1, 4, 5}, 48, 48, 16, 13, 2, 0, "", 0xa0), // 46 RG16 SFloat
    D(6, 1, 1, 1, {0, 1, 2, 5}, 48, 48, 0, 28, 3, 0, "", 0xa0), // 47 RGB16 SFloat
    D(8, 1, 1, 1, {0, 1, 2, 3}, 52, 48, 17, 2, 3, 1, "", 0xa0), // 48 RGBA16 SFloat
    D(4, 1, 1, 1, {0, 4, 4, 5}, 52, 52, 18, 14, 1, 0, "", 0xa0), // 49 R32 SFloat
    D(8, 1, 1, 1, {0, 1, 4, 5}, 52, 52, 19, 12, 2, 0, "", 0xa0), // 50 RG32 SFloat
    D(12, 1, 1, 1, {0, 1, 2, 5}, 52, 52, 23, 28, 3, 0, "", 0xa0), // 51 RGB32 SFloat
    D(16, 1, 1, 1, {0, 1, 2, 3}, 0, 52, 20, 11, 3, 1, "", 0xa0), // 52 RGBA32 SFloat
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 53, 0, 8, 3, 1, "RGB10A2", 0x1a), // 53 RGB10A2 UNorm
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 54, 0, 28, 3, 1, "RGB10A2", 0x52), // 54 RGB10A2 UInt
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 55, 0, 28, 3, 1, "RGB10A2", 0x62), // 55 RGB10A2 SInt
    D(4, 1, 1, 1, {0, 1, 2, 5}, 47, 48, 22, 28, 3, 0, "RGB9E5", 0x92), // 56 RGB9E5 UFloat
    D(4, 1, 1, 1, {0, 1, 2, 5}, 47, 48, 0, 22, 3, 0, "RG11B10", 0x92), // 57 RG11B10 UFloat
    D(1, 1, 1, 1, {4, 4, 4, 0}, 8, 58, 1, 28, 0, 1, "", 0x18), // 58 Alpha8 UNorm
    D(2, 1, 1, 1, {4, 4, 4, 0}, 58, 59, 9, 28, 0, 1, "", 0x18), // 59 Alpha16 UNorm
    D(3, 1, 1, 1, {2, 1, 0, 5}, 3, 61, 8, 28, 3, 0, "", 0x1c), // 60 BGR8 sRGB
    D(4, 1, 1, 1, {2, 1, 0, 3}, 4, 61, 14, 20, 3, 1, "", 0x1c), // 61 BGRA8 sRGB
    D(3, 1, 1, 1, {2, 1, 0, 5}, 7, 63, 8, 28, 3, 0, "", 0x18), // 62 BGR8 UNorm
    D(4, 1, 1, 1, {2, 1, 0, 3}, 8, 63, 14, 20, 3, 1, "", 0x18), // 63 BGRA8 UNorm
    D(3, 1, 1, 1, {2, 1, 0, 5}, 11, 65, 0, 28, 3, 0, "", 0x28), // 64 BGR8 SNorm
    D(4, 1, 1, 1, {2, 1, 0, 3}, 12, 65, 0, 28, 3, 1, "", 0x28), // 65 BGRA8 SNorm
    D(3, 1, 1, 1, {2, 1, 0, 5}, 15, 67, 0, 28, 3, 0, "", 0x50), // 66 BGR8 UInt
    D(4, 1, 1, 1, {2, 1, 0, 3}, 16, 67, 0, 28, 3, 1, "", 0x50), // 67 BGRA8 UInt
    D(3, 1, 1, 1, {2, 1, 0, 5}, 19, 69, 0, 28, 3, 0, "", 0x60), // 68 BGR8 SInt
    D(4, 1, 1, 1, {2, 1, 0, 3}, 20, 69, 0, 28, 3, 1, "", 0x60), // 69 BGRA8 SInt
    D(4, 1, 1, 1, {2, 1, 0, 3}, 53, 70, 0, 8, 3, 1, "BGR10A2", 0x1a), // 70 BGR10A2 UNorm
    D(4, 1, 1, 1, {2, 1, 0, 3}, 54, 71, 0, 28, 3, 1, "BGR10A2", 0x52), // 71 BGR10A2 UInt
    D(4, 1, 1, 1, {2, 1, 0, 3}, 0, 72, 0, 28, 3, 1, "BGR10A2XR", 0x1e), // 72 BGR10A2XR sRGB
    D(4, 1, 1, 1, {2, 1, 0, 3}, 0, 73, 0, 28, 3, 1, "BGR10A2XR", 0x1a), // 73 BGR10A2XR UNorm
    D(4, 1, 1, 1, {2, 1, 0, 5}, 0, 76, 0, 28, 3, 0, "BGR10XR", 0x1e), // 74 BGR10XR sRGB
    D(4, 1, 1, 1, {2, 1, 0, 5}, 0, 77, 0, 27, 3, 0, "BGR10XR", 0x1a), // 75 BGR10XR UNorm
    D(8, 1, 1, 1, {2, 1, 0, 3}, 0, 76, 0, 28, 3, 1, "BGRA10XR", 0x1e), // 76 BGRA10XR sRGB
    D(8, 1, 1, 1, {2, 1, 0, 3}, 0, 77, 0, 26, 3, 1, "BGRA10XR", 0x1a), // 77 BGRA10XR UNorm
    D(2, 1, 1, 1, {2, 1, 0, 3}, 8, 78, 13, 28, 3, 1, "RGBA4", 0x1a), // 78 RGBA4 UNorm
    D(2, 1, 1, 1, {2, 1, 0, 3}, 78, 79, 2, 5, 3, 1, "BGRA4", 0x1a), // 79 BGRA4 UNorm
    D(2, 1, 1, 1, {0, 1, 2, 5}, 7, 78, 0, 28, 3, 0, "R5G6B5", 0x1a), // 80 R5G6B5 UNorm
    D(2, 1, 1, 1, {0, 1, 2, 5}, 80, 79, 7, 4, 3, 0, "B5G6B5", 0x1a), // 81 B5G6B5 UNorm
    D(2, 1, 1, 1, {0, 1, 2, 3}, 8, 78, 0, 28, 3, 1, "RGB5A1", 0x1a), // 82 RGB5A1 UNorm
    D(2, 1, 1, 1, {2, 1, 0, 3}, 82, 79, 0, 6, 3, 1, "BGR5A1", 0x1a), // 83 BGR5A1 UNorm
    D(2, 1, 1, 1, {0, 1, 2, 3}, 83, 78, 0, 28, 3, 1, "A1RGB5", 0x1a), // 84 A1RGB5 UNorm
    D(4, 1, 1, 1, {3, 0, 1, 2}, 4, 85, 5, 28, 3, 1, "", 0x1c), // 85 ARGB8 sRGB
    D(4, 1, 1, 1, {3, 0, 1, 2}, 8, 86, 5, 28, 3, 1, "", 0x18), // 86 ARGB8 UNorm
    D(16, 1, 1, 1, {3, 0, 1, 2}, 52, 87, 6, 28, 3, 1, "", 0xa0), // 87 ARGB32 SFloat
    D(2, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 0, 28, 1, 0, "D16 UInt", 0x142), // 88 D16 UInt
    D(3, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 0, 28, 1, 0, "D24 UInt", 0x142), // 89 D24 UInt
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 0, 28, 2, 0, "D24 UInt S8 UInt", 0x342), // 90 D24 UInt S8 UInt
    D(4, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 0, 28, 1, 0, "D32 SFloat", 0x182), // 91 D32 SFloat
    D(8, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 0, 28, 2, 0, "D32 SFloat S8 UInt", 0x382), // 92 D32 SFloat S8 UInt
    D(1, 1, 1, 1, {0, 1, 2, 3}, 0, 0, 0, 28, 1, 0, "S8 UInt", 0x242), // 93 S8 UInt
    D(8, 4, 4, 1, {0, 1, 2, 5}, 4, 98, 10, 28, 3, 0, "DXT1", 0x1d), // 94 RGB Compressed DXT1 sRGB
    D(8, 4, 4, 1, {0, 1, 2, 5}, 8, 99, 10, 28, 3, 0, "DXT1", 0x19), // 95 RGB Compressed DXT1 UNorm
    D(16, 4, 4, 1, {0, 1, 2, 3}, 4, 96, 11, 28, 3, 1, "DXT3", 0x1d), // 96 RGBA Compressed DXT3 sRGB
    D(16, 4, 4, 1, {0, 1, 2, 3}, 8, 97, 11, 28, 3, 1, "DXT3", 0x19), // 97 RGBA Compressed DXT3 UNorm
    D(16, 4, 4, 1, {0, 1, 2, 3}, 4, 98, 12, 28, 3, 1, "DXT5", 0x1d), // 98 RGBA Compressed DXT5 sRGB
    D(16, 4, 4, 1, {0, 1, 2, 3}, 8, 99, 12, 28, 3, 1, "DXT5", 0x19), // 99 RGBA Compressed DXT5 UNorm
    D(8, 4, 4, 1, {0, 4, 4, 5}, 8, 0, 26, 28, 1, 0, "BC4", 0x19), // 100 R Compressed BC4 UNorm
    D(8, 4, 4, 1, {0, 4, 4, 5}, 10, 0, 0, 28, 1, 0, "BC4", 0x29), // 101 R Compressed BC4 SNorm
    D(16, 4, 4, 1, {0, 1, 4, 5}, 8, 0, 27, 28, 2, 0, "BC5", 0x19), // 102 RG Compressed BC5 UNorm
    D(16, 4, 4, 1, {0, 1, 4, 5}, 12, 0, 0, 28, 2, 0, "BC5", 0x29), // 103 RG Compressed BC5 SNorm
    D(16, 4, 4, 1, {0, 1, 2, 5}, 48, 0, 24, 28, 3, 0, "BC6H", 0x91), // 104 RGB Compressed BC6H UFloat
    D(16, 4, 4, 1, {0, 1, 2, 5}, 48, 0, 0, 28, 3, 0, "BC6H", 0xa1), // 105 RGB Compressed BC6H SFloat
    D(16, 4, 4, 1, {0, 1, 2, 3}, 4, 106, 25, 28, 3, 1, "BC7", 0x1d), // 106 RGBA Compressed BC7 sRGB
    D(16, 4, 4, 1, {0, 1, 2, 3}, 8, 107, 25, 28, 3, 1, "BC7", 0x19), // 107 RGBA Compressed BC7 UNorm
    D(32, 16, 8, 1, {0, 1, 2, 5}, 4, 112, 30, 28, 3, 0, "PVRTC 2BPP", 0x41d), // 108 RGB Compressed PVRTC 2BPP sRGB
    D(32, 16, 8, 1, {0, 1, 2, 5}, 8, 113, 30, 28, 3, 0, "PVRTC 2BPP", 0x419), // 109 RGB Compressed PVRTC 2BPP UNorm
    D(32, 8, 8, 1, {0, 1, 2, 5}, 4, 114, 32, 28, 3, 0, "PVRTC 4BPP", 0x41d), // 110 RGB Compressed PVRTC 4BPP sRGB
    D(32, 8, 8, 1, {0, 1, 2, 5}, 8, 115, 32, 28, 3, 0, "PVRTC 4BPP", 0x419), // 111 RGB Compressed PVRTC 4BPP UNorm
    D(32, 16, 8, 1, {0, 1, 2, 3}, 4, 112, 31, 28, 3, 1, "PVRTC 2BPP", 0x41d), // 112 RGBA Compressed PVRTC 2BPP sRGB
    D(32, 16, 8, 1, {0, 1, 2, 3}, 8, 113, 31, 28, 3, 1, "PVRTC 2BPP", 0x419), // 113 RGBA Compressed PVRTC 2BPP UNorm
    D(32, 8, 8, 1, {0, 1, 2, 3}, 4, 114, 33, 28, 3, 1, "PVRTC 4BPP", 0x41d), // 114 RGBA Compressed PVRTC 4BPP sRGB
    D(32, 8, 8, 1, {0, 1, 2, 3}, 8, 115, 33, 28, 3, 1, "PVRTC 4BPP", 0x419), // 115 RGBA Compressed PVRTC 4BPP UNorm
    D(8, 4, 4, 1, {0, 1, 2, 5}, 8, 122, 34, 28, 3, 0, "ETC", 0x419), // 116 RGB Compressed ETC UNorm
    D(8, 4, 4, 1, {0, 1, 2, 5}, 4, 121, 45, 28, 3, 0, "ETC2", 0x41d), // 117 RGB Compressed ETC2 sRGB
    D(8, 4, 4, 1, {0, 1, 2, 5}, 8, 122, 45, 28, 3, 0, "ETC2", 0x419), // 118 RGB Compressed ETC2 UNorm
    D(8, 4, 4, 1, {0, 1, 2, 3}, 4, 121, 46, 28, 3, 1, "ETC2 punchthrough", 0x41d), // 119 ETC2 punchthrough sRGB
    D(8, 4, 4, 1, {0, 1, 2, 3}, 8, 122, 46, 28, 3, 1, "ETC2 punchthrough", 0x419), // 120 ETC2 punchthrough UNorm
    D(16, 4, 4, 1, {0, 1, 2, 3}, 4, 121, 47, 28, 3, 1, "ETC2", 0x41d), // 121 RGBA Compressed ETC2 sRGB
    D(16, 4, 4, 1, {0, 1, 2, 3}, 8, 122, 47, 28, 3, 1, "ETC2", 0x419), // 122 RGBA Compressed ETC2 UNorm
    D(8, 4, 4, 1, {0, 4, 4, 5}, 5, 0, 41, 28, 1, 0, "EAC", 0x419), // 123 R Compressed EAC UNorm
    D(8, 4, 4, 1, {0, 4, 4, 5}, 9, 0, 42, 28, 1, 0, "EAC", 0x429), // 124 R Compressed EAC SNorm
    D(16, 4, 4, 1, {0, 1, 4, 5}, 6, 0, 43, 28, 2, 0, "EAC", 0x419), // 125 RG Compressed EAC UNorm
    D(16, 4, 4, 1, {0, 1, 4, 5}, 10, 0, 44, 28, 2, 0, "EAC", 0x429), // 126 RG Compressed EAC SNorm
    D(16, 4, 4, 1, {0, 1, 2, 3}, 4, 127, 48, 28, 3, 1, "ASTC4X4", 0x1d), // 127 RGBA Compressed ASTC4X4 sRGB
    D(16, 4, 4, 1, {0, 1, 2, 3}, 8, 128, 48, 28, 3, 1, "ASTC4X4", 0x19), // 128 RGBA Compressed ASTC4X4 UNorm
    D(16, 5, 5, 1, {0, 1, 2, 3}, 4, 129, 49, 28, 3, 1, "ASTC5X5", 0x1d), // 129 RGBA Compressed ASTC5X5 sRGB
    D(16, 5, 5, 1, {0, 1, 2, 3}, 8, 130, 49, 28, 3, 1, "ASTC5X5", 0x19), // 130 RGBA Compressed ASTC5X5 UNorm
    D(16, 6, 6, 1, {0, 1, 2, 3}, 4, 131, 50, 28, 3, 1, "ASTC6X6", 0x1d), // 131 RGBA Compressed ASTC6X6 sRGB
    D(16, 6, 6, 1, {0, 1, 2, 3}, 8, 132, 50, 28, 3, 1, "ASTC6X6", 0x19), // 132 RGBA Compressed ASTC6X6 UNorm
    D(16, 8, 8, 1, {0, 1, 2, 3}, 4, 133, 51, 28, 3, 1, "ASTC8X8", 0x1d), // 133 RGBA Compressed ASTC8X8 sRGB
    D(16, 8, 8, 1, {0, 1, 2, 3}, 8, 134, 51, 28, 3, 1, "ASTC8X8", 0x19), // 134 RGBA Compressed ASTC8X8 UNorm
    D(16, 10, 10, 1, {0, 1, 2, 3}, 4, 135, 52, 28, 3, 1, "ASTC10X10", 0x1d), // 135 RGBA Compressed ASTC10X10 sRGB
    D(16, 10, 10, 1, {0, 1, 2, 3}, 8, 136, 52, 28, 3, 1, "ASTC10X10", 0x19), // 136 RGBA Compressed ASTC10X10 UNorm
    D(16, 12, 12, 1, {0, 1, 2, 3}, 4, 137, 53, 28, 3, 1, "ASTC12X12", 0x1d), // 137 RGBA Compressed ASTC12X12 sRGB
    D(16, 12, 12, 1, {0, 1, 2, 3}, 8, 138, 53, 28, 3, 1, "ASTC12X12", 0x19), // 138 RGBA Compressed ASTC12X12 UNorm
    D(2, 2, 2, 2, {4, 4, 4, 5}, 0, 0, 21, 28, 3, 0, "YUV", 0x0), // 139 YUV
    D(2, 1, 1, 1, {0, 1, 2, 3}, 78, 140, 13, 7, 3, 1, "RGBA4", 0x1a), // 140 RGBA4 UNorm
    D(2, 1, 1, 1, {0, 1, 2, 3}, 78, 141, 13, 9, 3, 1, "RGBA4", 0x1a), // 141 RGBA4 UNorm
    D(2, 1, 1, 1, {0, 1, 2, 3}, 78, 0, 13, 1, 3, 1, "RGBA4", 0x11a), // 142 RGBA4
    D(2, 1, 1, 1, {0, 1, 2, 3}, 78, 0, 13, 3, 3, 1, "RGBA4", 0x11a), // 143 RGBA4
    D(2, 2, 2, 2, {4, 4, 4, 5}, 0, 0, 0, 21, 3, 0, "Video", 0x0), // 144 YUV
};

struct FormatPair
{
    GfxFormat linear;
    GfxFormat sRGB;
};

constexpr FormatPair Pair(int linear, int sRGB = 0)
{
    return {GfxFormat(linear), GfxFormat(sRGB)};
}

// Crunched formats map to the blocks that decrunching produces; ETC has no sRGB row of its own and borrows
// the ETC2 one.
constexpr FormatPair kTextureFormatMap[kTexFormatTotalCount] = {
    Pair(0), Pair(58), Pair(79), Pair(7, 3), Pair(8, 4), Pair(86, 85), Pair(87), Pair(81), Pair(62, 60), // 0-8
    Pair(59), Pair(95, 94), Pair(97, 96), Pair(99, 98), Pair(78), Pair(63, 61), Pair(45), Pair(46),        // 9-16
    Pair(48), Pair(49), Pair(50), Pair(52), Pair(139), Pair(56), Pair(51), Pair(104), Pair(107, 106),     // 17-25
    Pair(100), Pair(102), Pair(95, 94), Pair(99, 98), Pair(109, 108), Pair(113, 112), Pair(111, 110),     // 26-32
    Pair(115, 114), Pair(116, 117), Pair(0), Pair(0), Pair(0), Pair(0), Pair(0), Pair(0),                 // 33-40
    Pair(123), Pair(124), Pair(125), Pair(126), Pair(118, 117), Pair(120, 119), Pair(122, 121),           // 41-47
    Pair(128, 127), Pair(130, 129), Pair(132, 131), Pair(134, 133), Pair(136, 135), Pair(138, 137),       // 48-53
    Pair(128, 127), Pair(130, 129), Pair(132, 131), Pair(134, 133), Pair(136, 135), Pair(138, 137),       // 54-59
    Pair(116), Pair(122), Pair(6), Pair(5), Pair(116, 117), Pair(122, 121),                               // 60-65
};

constexpr FormatPair kRenderTextureFormatMap[kRTFormatCount] = {
    Pair(8, 4), Pair(142), Pair(48), Pair(143), Pair(81), Pair(79), Pair(83), Pair(140), Pair(53), Pair(141),
    Pair(24), Pair(52), Pair(50), Pair(46), Pair(49), Pair(45), Pair(5), Pair(44), Pair(42), Pair(41),
    Pair(63, 61), Pair(144), Pair(57), Pair(22), Pair(32), Pair(6), Pair(77, 76), Pair(75, 74),
};

constexpr GfxFormatUsageCapsBit kUsageCapsBits[4] = {{3, 1}, {4, 2}, {5, 4}, {6, 8}};

bool HasFlags(GfxFormat format, uint32_t flags)
{
    return (GetGfxFormatDesc(format).flags & flags) == flags;
}

GfxFormat Choose(const FormatPair& pair, bool sRGB)
{
    return sRGB && pair.sRGB != kGfxFormatNone ? pair.sRGB : pair.linear;
}

int LargestBlockDimension(const GfxFormatDesc& desc)
{
    return std::max({int(desc.blockWidth), int(desc.blockHeight), int(desc.blockDepth)});
}

uint64_t Multiply(uint64_t a, uint64_t b)
{
    return MultiplyImageSize(a, b);
}
} // namespace

GfxFormat GetGfxFormatForTextureFormat(TextureFormat format, bool sRGB)
{
    if (format < 0 || format >= kTexFormatTotalCount)
        return kGfxFormatNone;
    return Choose(kTextureFormatMap[format], sRGB);
}

GfxFormat GetGfxFormatForRenderTextureFormat(RenderTextureFormat format, bool sRGB)
{
    if (format < 0 || format >= kRTFormatCount)
        return kGfxFormatNone;
    return Choose(kRenderTextureFormatMap[format], sRGB);
}

TextureFormat GfxFormatToTextureFormat(GfxFormat format)
{
    return GetGfxFormatDesc(format).textureFormat;
}

RenderTextureFormat GfxFormatToRenderTextureFormat(GfxFormat format)
{
    return GetGfxFormatDesc(format).renderTextureFormat;
}

const GfxFormatDesc& GetGfxFormatDesc(GfxFormat format)
{
    if (format < 0 || format >= kGfxFormatCount)
        return kDescs[kGfxFormatNone];
    return kDescs[format];
}

int GetGfxFormatColorComponents(GfxFormat format)
{
    return GetGfxFormatDesc(format).colorComponents;
}

int GetGfxFormatAlphaComponents(GfxFormat format)
{
    return GetGfxFormatDesc(format).alphaComponents;
}

int GetGfxFormatComponentCount(GfxFormat format)
{
    return GetGfxFormatColorComponents(format) + GetGfxFormatAlphaComponents(format);
}

int GetGfxFormatBlockBytes(GfxFormat format)
{
    return GetGfxFormatDesc(format).blockBytes;
}

GfxFormat GetGfxFormatWithAlpha(GfxFormat format)
{
    return GetGfxFormatDesc(format).alphaFormat;
}

GfxFormat GetGfxFormatFallback(GfxFormat format)
{
    return GetGfxFormatDesc(format).fallbackFormat;
}

bool IsCompressedGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagCompressed); }
bool IsPackedGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagPacked); }
bool IsSRGBGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagSRGB); }
bool IsNormalizedGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagNormalized); }
bool IsUnsignedGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagUnsigned); }
bool IsSignedGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagSigned); }
bool IsFloatGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagFloat); }
bool IsDepthGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagDepth); }
bool IsStencilGfxFormat(GfxFormat format) { return HasFlags(format, kGfxFormatFlagStencil); }

bool IsUNormGfxFormat(GfxFormat format)
{
    return HasFlags(format, kGfxFormatFlagNormalized | kGfxFormatFlagUnsigned);
}

bool IsNonNormalizedGfxFormat(GfxFormat format)
{
    return !IsNormalizedGfxFormat(format) || HasFlags(format, kGfxFormatFlagInteger);
}

bool IsFloat32GfxFormat(GfxFormat format)
{
    const int components = GetGfxFormatComponentCount(format);
    return IsFloatGfxFormat(format) && components != 0 && GetGfxFormatBlockBytes(format) / components == 4;
}

bool IsHalfGfxFormat(GfxFormat format)
{
    const int components = GetGfxFormatComponentCount(format);
    return IsFloatGfxFormat(format) && components != 0 && GetGfxFormatBlockBytes(format) / components == 2;
}

bool IsAlphaOnlyGfxFormat(GfxFormat format)
{
    return GetGfxFormatColorComponents(format) == 0 && GetGfxFormatAlphaComponents(format) == 1;
}

bool GfxFormatHasAlpha(GfxFormat format)
{
    return GetGfxFormatAlphaComponents(format) != 0;
}

bool Is16BitPackedColorGfxFormat(GfxFormat format)
{
    return GetGfxFormatColorComponents(format) > 2 && GetGfxFormatBlockBytes(format) == 2 && format <= 138;
}

bool IsSwizzledGfxFormat(GfxFormat format)
{
    const int32_t* s = GetGfxFormatDesc(format).swizzle;
    const bool identity = (s[0] == 0 || s[0] == kGfxSwizzleZero) && (s[1] == 1 || s[1] == kGfxSwizzleZero) &&
                          (s[2] == 2 || s[2] == kGfxSwizzleZero) && (s[3] == 3 || s[3] == kGfxSwizzleOne);
    return !identity;
}

bool IsPVRTCGfxFormat(GfxFormat format) { return format >= 108 && format <= 115; }
bool IsETCGfxFormat(GfxFormat format) { return format >= 116 && format <= 122; }
bool IsEACGfxFormat(GfxFormat format) { return format >= 123 && format <= 126; }

int GetGfxFormatMinMipSize(GfxFormat format)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    return (desc.flags & kGfxFormatFlagMinimumOneBlock) ? LargestBlockDimension(desc) : 1;
}

int GetGfxFormatRowBytes(int width, GfxFormat format)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    const int64_t rowBytes = int64_t(width) * desc.blockBytes / desc.blockWidth;
    return rowBytes > INT32_MAX || rowBytes < INT32_MIN ? 0 : int(rowBytes);
}

uint64_t ComputeGfxFormatImageSize(int width, int height, GfxFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    if (desc.flags & kGfxFormatFlagMinimumOneBlock)
    {
        const int minimum = LargestBlockDimension(desc);
        width = std::max(width, minimum);
        height = std::max(height, minimum);
    }
    if (format >= 108 && format <= 126)
    {
        // PVRTC, ETC and EAC are sized by bits per pixel over the whole image.
        const uint64_t bitsPerPixel = uint64_t(desc.blockBytes) * 8 / desc.blockWidth / desc.blockHeight;
        const uint64_t w = uint64_t(std::max(width, int(desc.blockWidth)));
        const uint64_t h = uint64_t(std::max(height, int(desc.blockHeight)));
        const uint64_t bits = Multiply(Multiply(w, bitsPerPixel), h);
        return bits == 0 ? 0 : (bits + 7) / 8;
    }
    if (desc.flags & kGfxFormatFlagCompressed)
    {
        const uint64_t blocksX = (uint64_t(width) + desc.blockWidth - 1) / desc.blockWidth;
        const uint64_t blocksY = (uint64_t(height) + desc.blockHeight - 1) / desc.blockHeight;
        return Multiply(Multiply(blocksX, blocksY), desc.blockBytes);
    }
    return Multiply(Multiply(uint64_t(width), uint64_t(height)), desc.blockBytes);
}

uint64_t ComputeGfxFormatVolumeSize(int width, int height, int depth, GfxFormat format)
{
    if (depth < 1)
        return 0;
    return Multiply(uint64_t(depth), ComputeGfxFormatImageSize(width, height, format));
}

uint64_t ComputeGfxFormatMipChainSize(int width, int height, int depth, GfxFormat format, int mipCount,
                                      int arraySize, bool cube)
{
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    // Three-byte formats are stored four bytes per pixel on the device.
    if (desc.blockBytes == 3 && desc.colorComponents == 3 && desc.alphaComponents == 0)
        format = kGfxFormatRGBA8_UNorm;
    if (arraySize < 1 || depth < 1)
        return 0;
    const int levels = std::min(mipCount, CalculateMipCount(width, height, depth));
    const uint64_t images = Multiply(uint64_t(cube ? 6 : 1), uint64_t(arraySize));
    uint64_t total = 0;
    for (int level = 0; level < levels; ++level)
    {
        const uint64_t levelSize = Multiply(Multiply(images, uint64_t(depth)),
                                            ComputeGfxFormatImageSize(width, height, format));
        if (levelSize == 0 || __builtin_add_overflow(total, levelSize, &total))
            return 0;
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        depth = std::max(1, depth / 2);
    }
    return total;
}

CoreString GetGfxFormatName(GfxFormat format)
{
    if (format <= kGfxFormatNone || format >= kGfxFormatCount)
        return CoreString("None");
    if (format == kGfxFormatYUV || format == kGfxFormatVideo)
        return CoreString("YUV");
    const GfxFormatDesc& desc = GetGfxFormatDesc(format);
    CoreString name;
    if (desc.flags & kGfxFormatFlagPacked)
        name += desc.baseName;
    else if (desc.colorComponents == 0 && desc.alphaComponents == 1)
        name += "Alpha";
    else
    {
        static const char* const kLetters[] = {"R", "G", "B", "A", "", ""};
        for (int32_t entry : desc.swizzle)
            name += kLetters[entry];
    }

    if (desc.flags & kGfxFormatFlagCompressed)
    {
        name += " Compressed ";
        name += desc.baseName;
    }
    else if (!(desc.flags & kGfxFormatFlagPacked))
    {
        const int components = desc.colorComponents + desc.alphaComponents;
        char bits[16];
        std::snprintf(bits, sizeof(bits), "%d", components != 0 ? desc.blockBytes * 8 / components : 0);
        name += bits;
    }

    if (desc.flags & (kGfxFormatFlagDepth | kGfxFormatFlagStencil))
        return name;
    const uint32_t f = desc.flags;
    if (f & kGfxFormatFlagSRGB)
        name += " sRGB";
    else if ((f & kGfxFormatFlagUnsigned) && (f & kGfxFormatFlagFloat))
        name += " UFloat";
    else if ((f & kGfxFormatFlagSigned) && (f & kGfxFormatFlagFloat))
        name += " SFloat";
    else if ((f & kGfxFormatFlagNormalized) && (f & kGfxFormatFlagUnsigned))
        name += " UNorm";
    else if ((f & kGfxFormatFlagNormalized) && (f & kGfxFormatFlagSigned))
        name += " SNorm";
    else if ((f & kGfxFormatFlagNormalized) && !(f & kGfxFormatFlagInteger))
        ;
    else if (f & kGfxFormatFlagUnsigned)
        name += " UInt";
    else if (f & kGfxFormatFlagSigned)
        name += " SInt";
    return name;
}

void WarnGfxFormatNotSupported(GfxFormat format)
{
    const CoreString name = GetGfxFormatName(format);
    ConsolePrintf(kGfxFormatNotSupportedMessage, name.c_str());
}

const GfxFormatUsageCapsBit* GetGfxFormatUsageCapsBit(int usage)
{
    if (usage < 0 || usage > 3)
        return nullptr;
    return &kUsageCapsBits[usage];
}
