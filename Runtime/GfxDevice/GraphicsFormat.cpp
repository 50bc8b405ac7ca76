// The 145 GfxFormat descriptor rows and the two mapping tables, written once as data.
#include "Runtime/GfxDevice/GraphicsFormat.h"

#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr GfxFormatDesc kDescs[kGfxFormatCount] = {
    {0, 1, 1, 1, {4, 4, 4, 5}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 0, 0, "", 0x0}, // 0 None
    {1, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(4), GfxFormat(4), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x1c}, // 1 R8 sRGB
    {2, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(4), GfxFormat(4), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x1c}, // 2 RG8 sRGB
    {3, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(4), GfxFormat(4), TextureFormat(3), RenderTextureFormat(28), 3, 0, "", 0x1c}, // 3 RGB8 sRGB
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(4), TextureFormat(4), RenderTextureFormat(0), 3, 1, "", 0x1c}, // 4 RGBA8 sRGB
    {1, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(8), GfxFormat(8), TextureFormat(63), RenderTextureFormat(16), 1, 0, "", 0x18}, // 5 R8 UNorm
    {2, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(8), GfxFormat(8), TextureFormat(62), RenderTextureFormat(25), 2, 0, "", 0x18}, // 6 RG8 UNorm
    {3, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(8), GfxFormat(8), TextureFormat(3), RenderTextureFormat(28), 3, 0, "", 0x18}, // 7 RGB8 UNorm
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(8), TextureFormat(4), RenderTextureFormat(0), 3, 1, "", 0x18}, // 8 RGBA8 UNorm
    {1, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(12), GfxFormat(12), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x28}, // 9 R8 SNorm
    {2, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(12), GfxFormat(12), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x28}, // 10 RG8 SNorm
    {3, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(12), GfxFormat(12), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x28}, // 11 RGB8 SNorm
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(12), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x28}, // 12 RGBA8 SNorm
    {1, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(16), GfxFormat(16), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x50}, // 13 R8 UInt
    {2, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(16), GfxFormat(16), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x50}, // 14 RG8 UInt
    {3, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(16), GfxFormat(16), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x50}, // 15 RGB8 UInt
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(16), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x50}, // 16 RGBA8 UInt
    {1, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(20), GfxFormat(20), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x60}, // 17 R8 SInt
    {2, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(20), GfxFormat(20), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x60}, // 18 RG8 SInt
    {3, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(20), GfxFormat(20), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x60}, // 19 RGB8 SInt
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(20), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x60}, // 20 RGBA8 SInt
    {2, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(24), GfxFormat(24), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x18}, // 21 R16 UNorm
    {4, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(24), GfxFormat(24), TextureFormat(0), RenderTextureFormat(23), 2, 0, "", 0x18}, // 22 RG16 UNorm
    {6, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(24), GfxFormat(24), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x18}, // 23 RGB16 UNorm
    {8, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(24), TextureFormat(0), RenderTextureFormat(10), 3, 1, "", 0x18}, // 24 RGBA16 UNorm
    {2, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(28), GfxFormat(28), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x28}, // 25 R16 SNorm
    {4, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(28), GfxFormat(28), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x28}, // 26 RG16 SNorm
    {6, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(28), GfxFormat(28), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x28}, // 27 RGB16 SNorm
    {8, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(28), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x28}, // 28 RGBA16 SNorm
    {2, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(32), GfxFormat(32), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x50}, // 29 R16 UInt
    {4, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(32), GfxFormat(32), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x50}, // 30 RG16 UInt
    {6, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(32), GfxFormat(32), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x50}, // 31 RGB16 UInt
    {8, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(32), TextureFormat(0), RenderTextureFormat(24), 3, 1, "", 0x50}, // 32 RGBA16 UInt
    {2, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(36), GfxFormat(36), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x60}, // 33 R16 SInt
    {4, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(36), GfxFormat(36), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x60}, // 34 RG16 SInt
    {6, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(36), GfxFormat(36), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x60}, // 35 RGB16 SInt
    {8, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(36), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x60}, // 36 RGBA16 SInt
    {4, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(0), GfxFormat(40), TextureFormat(0), RenderTextureFormat(28), 1, 0, "", 0x50}, // 37 R32 UInt
    {8, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(0), GfxFormat(40), TextureFormat(0), RenderTextureFormat(28), 2, 0, "", 0x50}, // 38 RG32 UInt
    {12, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(0), GfxFormat(40), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x50}, // 39 RGB32 UInt
    {16, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(40), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x50}, // 40 RGBA32 UInt
    {4, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(0), GfxFormat(44), TextureFormat(0), RenderTextureFormat(19), 1, 0, "", 0x60}, // 41 R32 SInt
    {8, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(0), GfxFormat(44), TextureFormat(0), RenderTextureFormat(18), 2, 0, "", 0x60}, // 42 RG32 SInt
    {12, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(0), GfxFormat(44), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x60}, // 43 RGB32 SInt
    {16, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(44), TextureFormat(0), RenderTextureFormat(17), 3, 1, "", 0x60}, // 44 RGBA32 SInt
    {2, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(48), GfxFormat(48), TextureFormat(15), RenderTextureFormat(15), 1, 0, "", 0xa0}, // 45 R16 SFloat
    {4, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(48), GfxFormat(48), TextureFormat(16), RenderTextureFormat(13), 2, 0, "", 0xa0}, // 46 RG16 SFloat
    {6, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(48), GfxFormat(48), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0xa0}, // 47 RGB16 SFloat
    {8, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(52), GfxFormat(48), TextureFormat(17), RenderTextureFormat(2), 3, 1, "", 0xa0}, // 48 RGBA16 SFloat
    {4, 1, 1, 1, {0, 4, 4, 5}, GfxFormat(52), GfxFormat(52), TextureFormat(18), RenderTextureFormat(14), 1, 0, "", 0xa0}, // 49 R32 SFloat
    {8, 1, 1, 1, {0, 1, 4, 5}, GfxFormat(52), GfxFormat(52), TextureFormat(19), RenderTextureFormat(12), 2, 0, "", 0xa0}, // 50 RG32 SFloat
    {12, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(52), GfxFormat(52), TextureFormat(23), RenderTextureFormat(28), 3, 0, "", 0xa0}, // 51 RGB32 SFloat
    {16, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(52), TextureFormat(20), RenderTextureFormat(11), 3, 1, "", 0xa0}, // 52 RGBA32 SFloat
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(53), TextureFormat(0), RenderTextureFormat(8), 3, 1, "RGB10A2", 0x1a}, // 53 RGB10A2 UNorm
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(54), TextureFormat(0), RenderTextureFormat(28), 3, 1, "RGB10A2", 0x52}, // 54 RGB10A2 UInt
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(55), TextureFormat(0), RenderTextureFormat(28), 3, 1, "RGB10A2", 0x62}, // 55 RGB10A2 SInt
    {4, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(47), GfxFormat(48), TextureFormat(22), RenderTextureFormat(28), 3, 0, "RGB9E5", 0x92}, // 56 RGB9E5 UFloat
    {4, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(47), GfxFormat(48), TextureFormat(0), RenderTextureFormat(22), 3, 0, "RG11B10", 0x92}, // 57 RG11B10 UFloat
    {1, 1, 1, 1, {4, 4, 4, 0}, GfxFormat(8), GfxFormat(58), TextureFormat(1), RenderTextureFormat(28), 0, 1, "", 0x18}, // 58 Alpha8 UNorm
    {2, 1, 1, 1, {4, 4, 4, 0}, GfxFormat(58), GfxFormat(59), TextureFormat(9), RenderTextureFormat(28), 0, 1, "", 0x18}, // 59 Alpha16 UNorm
    {3, 1, 1, 1, {2, 1, 0, 5}, GfxFormat(3), GfxFormat(61), TextureFormat(8), RenderTextureFormat(28), 3, 0, "", 0x1c}, // 60 BGR8 sRGB
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(4), GfxFormat(61), TextureFormat(14), RenderTextureFormat(20), 3, 1, "", 0x1c}, // 61 BGRA8 sRGB
    {3, 1, 1, 1, {2, 1, 0, 5}, GfxFormat(7), GfxFormat(63), TextureFormat(8), RenderTextureFormat(28), 3, 0, "", 0x18}, // 62 BGR8 UNorm
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(8), GfxFormat(63), TextureFormat(14), RenderTextureFormat(20), 3, 1, "", 0x18}, // 63 BGRA8 UNorm
    {3, 1, 1, 1, {2, 1, 0, 5}, GfxFormat(11), GfxFormat(65), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x28}, // 64 BGR8 SNorm
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(12), GfxFormat(65), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x28}, // 65 BGRA8 SNorm
    {3, 1, 1, 1, {2, 1, 0, 5}, GfxFormat(15), GfxFormat(67), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x50}, // 66 BGR8 UInt
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(16), GfxFormat(67), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x50}, // 67 BGRA8 UInt
    {3, 1, 1, 1, {2, 1, 0, 5}, GfxFormat(19), GfxFormat(69), TextureFormat(0), RenderTextureFormat(28), 3, 0, "", 0x60}, // 68 BGR8 SInt
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(20), GfxFormat(69), TextureFormat(0), RenderTextureFormat(28), 3, 1, "", 0x60}, // 69 BGRA8 SInt
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(53), GfxFormat(70), TextureFormat(0), RenderTextureFormat(8), 3, 1, "BGR10A2", 0x1a}, // 70 BGR10A2 UNorm
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(54), GfxFormat(71), TextureFormat(0), RenderTextureFormat(28), 3, 1, "BGR10A2", 0x52}, // 71 BGR10A2 UInt
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(0), GfxFormat(72), TextureFormat(0), RenderTextureFormat(28), 3, 1, "BGR10A2XR", 0x1e}, // 72 BGR10A2XR sRGB
    {4, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(0), GfxFormat(73), TextureFormat(0), RenderTextureFormat(28), 3, 1, "BGR10A2XR", 0x1a}, // 73 BGR10A2XR UNorm
    {4, 1, 1, 1, {2, 1, 0, 5}, GfxFormat(0), GfxFormat(76), TextureFormat(0), RenderTextureFormat(28), 3, 0, "BGR10XR", 0x1e}, // 74 BGR10XR sRGB
    {4, 1, 1, 1, {2, 1, 0, 5}, GfxFormat(0), GfxFormat(77), TextureFormat(0), RenderTextureFormat(27), 3, 0, "BGR10XR", 0x1a}, // 75 BGR10XR UNorm
    {8, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(0), GfxFormat(76), TextureFormat(0), RenderTextureFormat(28), 3, 1, "BGRA10XR", 0x1e}, // 76 BGRA10XR sRGB
    {8, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(0), GfxFormat(77), TextureFormat(0), RenderTextureFormat(26), 3, 1, "BGRA10XR", 0x1a}, // 77 BGRA10XR UNorm
    {2, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(8), GfxFormat(78), TextureFormat(13), RenderTextureFormat(28), 3, 1, "RGBA4", 0x1a}, // 78 RGBA4 UNorm
    {2, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(78), GfxFormat(79), TextureFormat(2), RenderTextureFormat(5), 3, 1, "BGRA4", 0x1a}, // 79 BGRA4 UNorm
    {2, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(7), GfxFormat(78), TextureFormat(0), RenderTextureFormat(28), 3, 0, "R5G6B5", 0x1a}, // 80 R5G6B5 UNorm
    {2, 1, 1, 1, {0, 1, 2, 5}, GfxFormat(80), GfxFormat(79), TextureFormat(7), RenderTextureFormat(4), 3, 0, "B5G6B5", 0x1a}, // 81 B5G6B5 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(78), TextureFormat(0), RenderTextureFormat(28), 3, 1, "RGB5A1", 0x1a}, // 82 RGB5A1 UNorm
    {2, 1, 1, 1, {2, 1, 0, 3}, GfxFormat(82), GfxFormat(79), TextureFormat(0), RenderTextureFormat(6), 3, 1, "BGR5A1", 0x1a}, // 83 BGR5A1 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(83), GfxFormat(78), TextureFormat(0), RenderTextureFormat(28), 3, 1, "A1RGB5", 0x1a}, // 84 A1RGB5 UNorm
    {4, 1, 1, 1, {3, 0, 1, 2}, GfxFormat(4), GfxFormat(85), TextureFormat(5), RenderTextureFormat(28), 3, 1, "", 0x1c}, // 85 ARGB8 sRGB
    {4, 1, 1, 1, {3, 0, 1, 2}, GfxFormat(8), GfxFormat(86), TextureFormat(5), RenderTextureFormat(28), 3, 1, "", 0x18}, // 86 ARGB8 UNorm
    {16, 1, 1, 1, {3, 0, 1, 2}, GfxFormat(52), GfxFormat(87), TextureFormat(6), RenderTextureFormat(28), 3, 1, "", 0xa0}, // 87 ARGB32 SFloat
    {2, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 1, 0, "D16 UInt", 0x142}, // 88 D16 UInt
    {3, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 1, 0, "D24 UInt", 0x142}, // 89 D24 UInt
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 2, 0, "D24 UInt S8 UInt", 0x342}, // 90 D24 UInt S8 UInt
    {4, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 1, 0, "D32 SFloat", 0x182}, // 91 D32 SFloat
    {8, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 2, 0, "D32 SFloat S8 UInt", 0x382}, // 92 D32 SFloat S8 UInt
    {1, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 1, 0, "S8 UInt", 0x242}, // 93 S8 UInt
    {8, 4, 4, 1, {0, 1, 2, 5}, GfxFormat(4), GfxFormat(98), TextureFormat(10), RenderTextureFormat(28), 3, 0, "DXT1", 0x1d}, // 94 RGB Compressed DXT1 sRGB
    {8, 4, 4, 1, {0, 1, 2, 5}, GfxFormat(8), GfxFormat(99), TextureFormat(10), RenderTextureFormat(28), 3, 0, "DXT1", 0x19}, // 95 RGB Compressed DXT1 UNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(96), TextureFormat(11), RenderTextureFormat(28), 3, 1, "DXT3", 0x1d}, // 96 RGBA Compressed DXT3 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(97), TextureFormat(11), RenderTextureFormat(28), 3, 1, "DXT3", 0x19}, // 97 RGBA Compressed DXT3 UNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(98), TextureFormat(12), RenderTextureFormat(28), 3, 1, "DXT5", 0x1d}, // 98 RGBA Compressed DXT5 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(99), TextureFormat(12), RenderTextureFormat(28), 3, 1, "DXT5", 0x19}, // 99 RGBA Compressed DXT5 UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, GfxFormat(8), GfxFormat(0), TextureFormat(26), RenderTextureFormat(28), 1, 0, "BC4", 0x19}, // 100 R Compressed BC4 UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, GfxFormat(10), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 1, 0, "BC4", 0x29}, // 101 R Compressed BC4 SNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, GfxFormat(8), GfxFormat(0), TextureFormat(27), RenderTextureFormat(28), 2, 0, "BC5", 0x19}, // 102 RG Compressed BC5 UNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, GfxFormat(12), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 2, 0, "BC5", 0x29}, // 103 RG Compressed BC5 SNorm
    {16, 4, 4, 1, {0, 1, 2, 5}, GfxFormat(48), GfxFormat(0), TextureFormat(24), RenderTextureFormat(28), 3, 0, "BC6H", 0x91}, // 104 RGB Compressed BC6H UFloat
    {16, 4, 4, 1, {0, 1, 2, 5}, GfxFormat(48), GfxFormat(0), TextureFormat(0), RenderTextureFormat(28), 3, 0, "BC6H", 0xa1}, // 105 RGB Compressed BC6H SFloat
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(106), TextureFormat(25), RenderTextureFormat(28), 3, 1, "BC7", 0x1d}, // 106 RGBA Compressed BC7 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(107), TextureFormat(25), RenderTextureFormat(28), 3, 1, "BC7", 0x19}, // 107 RGBA Compressed BC7 UNorm
    {32, 16, 8, 1, {0, 1, 2, 5}, GfxFormat(4), GfxFormat(112), TextureFormat(30), RenderTextureFormat(28), 3, 0, "PVRTC 2BPP", 0x41d}, // 108 RGB Compressed PVRTC 2BPP sRGB
    {32, 16, 8, 1, {0, 1, 2, 5}, GfxFormat(8), GfxFormat(113), TextureFormat(30), RenderTextureFormat(28), 3, 0, "PVRTC 2BPP", 0x419}, // 109 RGB Compressed PVRTC 2BPP UNorm
    {32, 8, 8, 1, {0, 1, 2, 5}, GfxFormat(4), GfxFormat(114), TextureFormat(32), RenderTextureFormat(28), 3, 0, "PVRTC 4BPP", 0x41d}, // 110 RGB Compressed PVRTC 4BPP sRGB
    {32, 8, 8, 1, {0, 1, 2, 5}, GfxFormat(8), GfxFormat(115), TextureFormat(32), RenderTextureFormat(28), 3, 0, "PVRTC 4BPP", 0x419}, // 111 RGB Compressed PVRTC 4BPP UNorm
    {32, 16, 8, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(112), TextureFormat(31), RenderTextureFormat(28), 3, 1, "PVRTC 2BPP", 0x41d}, // 112 RGBA Compressed PVRTC 2BPP sRGB
    {32, 16, 8, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(113), TextureFormat(31), RenderTextureFormat(28), 3, 1, "PVRTC 2BPP", 0x419}, // 113 RGBA Compressed PVRTC 2BPP UNorm
    {32, 8, 8, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(114), TextureFormat(33), RenderTextureFormat(28), 3, 1, "PVRTC 4BPP", 0x41d}, // 114 RGBA Compressed PVRTC 4BPP sRGB
    {32, 8, 8, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(115), TextureFormat(33), RenderTextureFormat(28), 3, 1, "PVRTC 4BPP", 0x419}, // 115 RGBA Compressed PVRTC 4BPP UNorm
    {8, 4, 4, 1, {0, 1, 2, 5}, GfxFormat(8), GfxFormat(122), TextureFormat(34), RenderTextureFormat(28), 3, 0, "ETC", 0x419}, // 116 RGB Compressed ETC UNorm
    {8, 4, 4, 1, {0, 1, 2, 5}, GfxFormat(4), GfxFormat(121), TextureFormat(45), RenderTextureFormat(28), 3, 0, "ETC2", 0x41d}, // 117 RGB Compressed ETC2 sRGB
    {8, 4, 4, 1, {0, 1, 2, 5}, GfxFormat(8), GfxFormat(122), TextureFormat(45), RenderTextureFormat(28), 3, 0, "ETC2", 0x419}, // 118 RGB Compressed ETC2 UNorm
    {8, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(121), TextureFormat(46), RenderTextureFormat(28), 3, 1, "ETC2 punchthrough", 0x41d}, // 119 RGBA Compressed ETC2 punchthrough sRGB
    {8, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(122), TextureFormat(46), RenderTextureFormat(28), 3, 1, "ETC2 punchthrough", 0x419}, // 120 RGBA Compressed ETC2 punchthrough UNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(121), TextureFormat(47), RenderTextureFormat(28), 3, 1, "ETC2", 0x41d}, // 121 RGBA Compressed ETC2 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(122), TextureFormat(47), RenderTextureFormat(28), 3, 1, "ETC2", 0x419}, // 122 RGBA Compressed ETC2 UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, GfxFormat(5), GfxFormat(0), TextureFormat(41), RenderTextureFormat(28), 1, 0, "EAC", 0x419}, // 123 R Compressed EAC UNorm
    {8, 4, 4, 1, {0, 4, 4, 5}, GfxFormat(9), GfxFormat(0), TextureFormat(42), RenderTextureFormat(28), 1, 0, "EAC", 0x429}, // 124 R Compressed EAC SNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, GfxFormat(6), GfxFormat(0), TextureFormat(43), RenderTextureFormat(28), 2, 0, "EAC", 0x419}, // 125 RG Compressed EAC UNorm
    {16, 4, 4, 1, {0, 1, 4, 5}, GfxFormat(10), GfxFormat(0), TextureFormat(44), RenderTextureFormat(28), 2, 0, "EAC", 0x429}, // 126 RG Compressed EAC SNorm
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(127), TextureFormat(48), RenderTextureFormat(28), 3, 1, "ASTC4X4", 0x1d}, // 127 RGBA Compressed ASTC4X4 sRGB
    {16, 4, 4, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(128), TextureFormat(48), RenderTextureFormat(28), 3, 1, "ASTC4X4", 0x19}, // 128 RGBA Compressed ASTC4X4 UNorm
    {16, 5, 5, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(129), TextureFormat(49), RenderTextureFormat(28), 3, 1, "ASTC5X5", 0x1d}, // 129 RGBA Compressed ASTC5X5 sRGB
    {16, 5, 5, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(130), TextureFormat(49), RenderTextureFormat(28), 3, 1, "ASTC5X5", 0x19}, // 130 RGBA Compressed ASTC5X5 UNorm
    {16, 6, 6, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(131), TextureFormat(50), RenderTextureFormat(28), 3, 1, "ASTC6X6", 0x1d}, // 131 RGBA Compressed ASTC6X6 sRGB
    {16, 6, 6, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(132), TextureFormat(50), RenderTextureFormat(28), 3, 1, "ASTC6X6", 0x19}, // 132 RGBA Compressed ASTC6X6 UNorm
    {16, 8, 8, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(133), TextureFormat(51), RenderTextureFormat(28), 3, 1, "ASTC8X8", 0x1d}, // 133 RGBA Compressed ASTC8X8 sRGB
    {16, 8, 8, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(134), TextureFormat(51), RenderTextureFormat(28), 3, 1, "ASTC8X8", 0x19}, // 134 RGBA Compressed ASTC8X8 UNorm
    {16, 10, 10, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(135), TextureFormat(52), RenderTextureFormat(28), 3, 1, "ASTC10X10", 0x1d}, // 135 RGBA Compressed ASTC10X10 sRGB
    {16, 10, 10, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(136), TextureFormat(52), RenderTextureFormat(28), 3, 1, "ASTC10X10", 0x19}, // 136 RGBA Compressed ASTC10X10 UNorm
    {16, 12, 12, 1, {0, 1, 2, 3}, GfxFormat(4), GfxFormat(137), TextureFormat(53), RenderTextureFormat(28), 3, 1, "ASTC12X12", 0x1d}, // 137 RGBA Compressed ASTC12X12 sRGB
    {16, 12, 12, 1, {0, 1, 2, 3}, GfxFormat(8), GfxFormat(138), TextureFormat(53), RenderTextureFormat(28), 3, 1, "ASTC12X12", 0x19}, // 138 RGBA Compressed ASTC12X12 UNorm
    {2, 2, 2, 2, {4, 4, 4, 5}, GfxFormat(0), GfxFormat(0), TextureFormat(21), RenderTextureFormat(28), 3, 0, "YUV", 0x0}, // 139 YUV
    {2, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(78), GfxFormat(140), TextureFormat(13), RenderTextureFormat(7), 3, 1, "RGBA4", 0x1a}, // 140 RGBA4 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(78), GfxFormat(141), TextureFormat(13), RenderTextureFormat(9), 3, 1, "RGBA4", 0x1a}, // 141 RGBA4 UNorm
    {2, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(78), GfxFormat(0), TextureFormat(13), RenderTextureFormat(1), 3, 1, "RGBA4", 0x11a}, // 142 RGBA4
    {2, 1, 1, 1, {0, 1, 2, 3}, GfxFormat(78), GfxFormat(0), TextureFormat(13), RenderTextureFormat(3), 3, 1, "RGBA4", 0x11a}, // 143 RGBA4
    {2, 2, 2, 2, {4, 4, 4, 5}, GfxFormat(0), GfxFormat(0), TextureFormat(0), RenderTextureFormat(21), 3, 0, "Video", 0x0}, // 144 YUV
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
    return int(int64_t(width) * desc.blockBytes / desc.blockWidth);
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
