// Edge completion around stb_dxt's block encoder. The encoding of a block is the library's own.
#include "Runtime/Graphics/Texture/DXTCompression.h"

#include <cstring>

// stb_dxt as Debian 12 packages it (libstb-dev 0.0~git20220908.8b5f1f3, stb_dxt v1.12), called in the shared
// libstb rather than compiled here. Its dither mode is deprecated there and does nothing, so the dither option
// of CompressImageToDXT changes no output.
#include <stb/stb_dxt.h>

void CompressImageToDXT(int width, int height, const uint8_t* source, uint8_t* destination, bool withAlpha,
                        bool dither)
{
    if (height < 1 || width < 1)
        return;
    const int blockBytes = withAlpha ? 16 : 8;
    const int mode = dither ? STB_DXT_DITHER : STB_DXT_NORMAL;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    uint8_t block[64];
    for (int y = 0; y < height; y += 4)
    {
        const int rows = height - y < 4 ? height - y : 4;
        for (int x = 0; x < width; x += 4)
        {
            const int columns = width - x < 4 ? width - x : 4;
            for (int row = 0; row < rows; ++row)
            {
                uint8_t* target = block + row * 16;
                std::memcpy(target, source + (y + row) * rowBytes + static_cast<size_t>(x) * 4, columns * 4);
                // Columns: 1 -> 0000, 2 -> 0101, 3 -> 0121.
                if (columns == 1)
                {
                    std::memcpy(target + 4, target, 4);
                    std::memcpy(target + 8, target, 8);
                }
                else if (columns == 2)
                    std::memcpy(target + 8, target, 8);
                else if (columns == 3)
                    std::memcpy(target + 12, target + 4, 4);
            }
            // Rows: 1 -> 0000, 2 -> 0101, 3 -> 0120.
            for (int row = rows; row < 4; ++row)
                std::memcpy(block + row * 16, block + (row - rows) * 16, 16);
            stb_compress_dxt_block(destination, block, withAlpha ? 1 : 0, mode);
            destination += blockBytes;
        }
    }
}
