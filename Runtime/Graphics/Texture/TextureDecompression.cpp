// DXT/BC4/BC5 block decoding and the dispatcher over every block format with a software decoder. Each block
// becomes a small palette, and its 16 pixels are whole 32-bit stores, one block row at a time.
#include "Runtime/Graphics/Texture/TextureDecompression.h"

#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/BC6HBC7Decompression.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kDXTDecompressionWarning = "WARNING: DXT texture format is not supported, decompressing texture\n";
const char* const kBC6HBC7DecompressionWarning =
    "WARNING: BC6H/BC7 texture format is not supported, decompressing texture\n";
const char* const kBC4BC5DecompressionWarning =
    "WARNING: BC4/BC5 texture format is not supported, decompressing texture\n";
const char* const kCrunchDecompressionWarning =
    "WARNING: Crunch texture format is not supported, decompressing texture\n";
const char* const kPVRTCDecompressionWarning =
    "WARNING: PVRTC texture format is not supported, decompressing texture\n";
const char* const kETCDecompressionWarning = "WARNING: ETC texture format is not supported, decompressing texture\n";
const char* const kEACDecompressionWarning = "WARNING: EAC texture format is not supported, decompressing texture\n";
const char* const kETC2DecompressionWarning = "WARNING: ETC2 texture format is not supported, decompressing texture\n";
const char* const kASTCDecompressionWarning = "WARNING: ASTC texture format is not supported, decompressing texture\n";
const char* const kCompressedFormatDecompressionWarning =
    "WARNING: Compressed texture format (%d) is not supported, decompressing texture\n";

namespace
{
inline uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline uint32_t PackRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                              static_cast<uint8_t>(a)};
    uint32_t pixel;
    std::memcpy(&pixel, bytes, 4);
    return pixel;
}

// Where the byte order puts the alpha byte inside a pixel word (and the mask of the other three).
const uint32_t kAlphaShift = 24;
const uint32_t kColorMask = 0x00FFFFFFu;

inline uint32_t* PixelRow(void* dst, int dstWidth, int by, int y, int bx)
{
    return static_cast<uint32_t*>(dst) + (static_cast<size_t>(by) * 4 + y) * dstWidth + static_cast<size_t>(bx) * 4;
}

// The eight values of an interpolated single-channel block (DXT5 alpha, BC4, each half of BC5).
void BuildAlphaPalette(const uint8_t* block, uint8_t values[8])
{
    const int p0 = block[0], p1 = block[1];
    values[0] = static_cast<uint8_t>(p0);
    values[1] = static_cast<uint8_t>(p1);
    if (p0 > p1)
    {
        for (int i = 1; i <= 6; ++i)
            values[i + 1] = static_cast<uint8_t>(((7 - i) * p0 + i * p1 + 3) / 7);
    }
    else
    {
        for (int i = 1; i <= 4; ++i)
            values[i + 1] = static_cast<uint8_t>(((5 - i) * p0 + i * p1 + 2) / 5);
        values[6] = 0;
        values[7] = 255;
    }
}

// The 48-bit index field of a single-channel block.
inline uint64_t AlphaIndexBits(const uint8_t* block)
{
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    return bits;
}

// Decodes a colour block into 16 pixel words (raster order).
void DecodeColorBlock(const uint8_t* block, uint32_t pixels[16])
{
    const uint16_t endpoints[2] = {ReadU16(block), ReadU16(block + 2)};
    uint8_t paletteBytes[16];
    BuildDXT1Palette(endpoints, paletteBytes);
    uint32_t palette[4];
    std::memcpy(palette, paletteBytes, sizeof(palette));
    const uint32_t indices = ReadU32(block + 4);
    for (int p = 0; p < 16; ++p)
        pixels[p] = palette[(indices >> (2 * p)) & 3];
}

void StoreBlock(void* dst, int dstWidth, int bx, int by, const uint32_t pixels[16])
{
    for (int y = 0; y < 4; ++y)
        std::memcpy(PixelRow(dst, dstWidth, by, y, bx), pixels + 4 * y, 16);
}
} // namespace

void BuildDXT1Palette(const uint16_t endpoints[2], uint8_t palette[16])
{
    int e[2][3];
    for (int i = 0; i < 2; ++i)
    {
        const int r5 = (endpoints[i] >> 11) & 31, g6 = (endpoints[i] >> 5) & 63, b5 = endpoints[i] & 31;
        e[i][0] = (r5 << 3) | (r5 >> 2);
        e[i][1] = (g6 << 2) | (g6 >> 4);
        e[i][2] = (b5 << 3) | (b5 >> 2);
    }
    for (int c = 0; c < 3; ++c)
    {
        palette[c] = static_cast<uint8_t>(e[0][c]);
        palette[4 + c] = static_cast<uint8_t>(e[1][c]);
        if (endpoints[0] > endpoints[1])
        {
            palette[8 + c] = static_cast<uint8_t>((2 * e[0][c] + e[1][c]) / 3);
            palette[12 + c] = static_cast<uint8_t>((e[0][c] + 2 * e[1][c]) / 3);
        }
        else
        {
            palette[8 + c] = static_cast<uint8_t>((e[0][c] + e[1][c]) >> 1);
            palette[12 + c] = 0;
        }
    }
    palette[3] = palette[7] = palette[11] = 255;
    palette[15] = endpoints[0] > endpoints[1] ? 255 : 0;
}

void DecodeDXT1Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst)
{
    uint32_t pixels[16];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, src += 8)
        {
            DecodeColorBlock(src, pixels);
            StoreBlock(dst, dstWidth, bx, by, pixels);
        }
}

void DecodeDXT3Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst)
{
    uint32_t pixels[16];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, src += 16)
        {
            DecodeColorBlock(src + 8, pixels);
            for (int y = 0; y < 4; ++y)
            {
                const uint16_t row = ReadU16(src + 2 * y);
                for (int x = 0; x < 4; ++x)
                {
                    const uint32_t alpha = ((row >> (4 * x)) & 15) * 17;
                    uint32_t& pixel = pixels[4 * y + x];
                    pixel = (pixel & kColorMask) | (alpha << kAlphaShift);
                }
            }
            StoreBlock(dst, dstWidth, bx, by, pixels);
        }
}

void DecodeDXT5Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst)
{
    uint32_t pixels[16];
    uint8_t alphas[8];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, src += 16)
        {
            DecodeColorBlock(src + 8, pixels);
            BuildAlphaPalette(src, alphas);
            const uint64_t indices = AlphaIndexBits(src);
            for (int p = 0; p < 16; ++p)
                pixels[p] = (pixels[p] & kColorMask) |
                            (static_cast<uint32_t>(alphas[(indices >> (3 * p)) & 7]) << kAlphaShift);
            StoreBlock(dst, dstWidth, bx, by, pixels);
        }
}

void DecodeBC4BC5Image(int blocksX, int blocksY, int dstWidth, const uint8_t* src, void* dst, bool twoChannels)
{
    const int blockBytes = twoChannels ? 16 : 8;
    uint32_t pixels[16];
    uint8_t red[8], green[8];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx, src += blockBytes)
        {
            BuildAlphaPalette(src, red);
            const uint64_t redIndices = AlphaIndexBits(src);
            for (int p = 0; p < 16; ++p)
                pixels[p] = PackRGBA(red[(redIndices >> (3 * p)) & 7], 0, 0, 0);
            if (twoChannels)
            {
                BuildAlphaPalette(src + 8, green);
                const uint64_t greenIndices = AlphaIndexBits(src + 8);
                for (int p = 0; p < 16; ++p)
                    pixels[p] |= PackRGBA(0, green[(greenIndices >> (3 * p)) & 7], 0, 0);
            }
            StoreBlock(dst, dstWidth, bx, by, pixels);
        }
}

bool DecompressTextureImage(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, const uint8_t* src,
                            int dstWidth, int dstHeight, void* dst)
{
    switch (srcFormat)
    {
        case kTexFormatDXT1:
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatBC4:
        case kTexFormatBC5:
        case kTexFormatBC6H:
        case kTexFormatBC7:
            break;
        default:
            return false;
    }
    const int blocksX = width > 0 ? (width + 3) / 4 : 0;
    const int blocksY = height > 0 ? (height + 3) / 4 : 0;
    if (blocksX == 0 || blocksY == 0)
        return true;
    // Whole blocks are written: a destination smaller than the block-rounded image would be overrun.
    if (dstWidth < 4 * blocksX || dstHeight < 4 * blocksY)
        return false;

    switch (srcFormat)
    {
        case kTexFormatDXT1: DecodeDXT1Image(blocksX, blocksY, dstWidth, src, dst); break;
        case kTexFormatDXT3: DecodeDXT3Image(blocksX, blocksY, dstWidth, src, dst); break;
        case kTexFormatDXT5: DecodeDXT5Image(blocksX, blocksY, dstWidth, src, dst); break;
        case kTexFormatBC4: DecodeBC4BC5Image(blocksX, blocksY, dstWidth, src, dst, false); break;
        case kTexFormatBC5: DecodeBC4BC5Image(blocksX, blocksY, dstWidth, src, dst, true); break;
        case kTexFormatBC6H: DecodeBC6HImage(blocksX, blocksY, dstWidth, src, dst, dstFormat); break;
        case kTexFormatBC7: DecodeBC7Image(blocksX, blocksY, dstWidth, src, static_cast<uint8_t*>(dst)); break;
        default: break;
    }
    return true;
}

bool DecompressTextureImage(TextureFormat srcFormat, TextureFormat dstFormat, int width, int height, int /*mipLevel*/,
                            const uint8_t* src, int dstWidth, int dstHeight, void* dst)
{
    return DecompressTextureImage(srcFormat, dstFormat, width, height, src, dstWidth, dstHeight, dst);
}

bool NeedsSoftwareDecompression(TextureFormat format, bool sRGB)
{
    const bool blockCompressed = (format >= 10 && format <= 12) || (format >= 24 && format <= 34) ||
                                 (format >= 41 && format <= 59) || format == 64 || format == 65;
    return blockCompressed && !IsGfxFormatSampleable(GetGraphicsCaps(), GetGfxFormatForTextureFormat(format, sRGB), 0);
}

void PrintTextureDecompressionWarning(TextureFormat format)
{
    const char* line = nullptr;
    if (format >= 10 && format <= 12)
        line = kDXTDecompressionWarning;
    else if (format == 24 || format == 25)
        line = kBC6HBC7DecompressionWarning;
    else if (format == 26 || format == 27)
        line = kBC4BC5DecompressionWarning;
    else if (format == 28 || format == 29)
        line = kCrunchDecompressionWarning;
    else if (format >= 30 && format <= 33)
        line = kPVRTCDecompressionWarning;
    else if (format == 34 || format == 64)
        line = kETCDecompressionWarning;
    else if (format >= 41 && format <= 44)
        line = kEACDecompressionWarning;
    else if ((format >= 45 && format <= 47) || format == 65)
        line = kETC2DecompressionWarning;
    else if (format >= 48 && format <= 59)
        line = kASTCDecompressionWarning;
    if (line != nullptr)
        ConsolePrintf("%s", line);
    else
        ConsolePrintf(kCompressedFormatDecompressionWarning, static_cast<int>(format));
}
