// libFuzzer target: arbitrary block data of every software-decoded format through DecompressTextureImage.
// Byte 0 picks the format, byte 1 the destination format, bytes 2 and 3 the size; the rest is block data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture/TextureDecompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    static const TextureFormat kFormats[] = {kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5, kTexFormatBC4,
                                             kTexFormatBC5,  kTexFormatBC6H, kTexFormatBC7};
    const TextureFormat format = kFormats[data[0] % 7];
    const TextureFormat dstFormat = TextureFormat(data[1] % 24);
    const int width = 1 + data[2] % 64, height = 1 + data[3] % 64;
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const size_t blockBytes = (format == kTexFormatDXT1 || format == kTexFormatBC4) ? 8 : 16;
    const size_t needed = size_t(blocksX) * blocksY * blockBytes;
    if (size - 4 < needed)
        return 0;
    std::vector<uint8_t> dst(size_t(blocksX) * 4 * blocksY * 4 * 16);
    DecompressTextureImage(format, dstFormat, width, height, data + 4, blocksX * 4, blocksY * 4, dst.data());
    return 0;
}
