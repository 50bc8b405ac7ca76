#include "Runtime/Graphics/Texture/DXTCompression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <stb/stb_dxt.h>

namespace
{
// A width x height image whose pixels are all different.
std::vector<uint8_t> Gradient(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = uint8_t(x * 37 + y * 11);
            p[1] = uint8_t(y * 53 + 7);
            p[2] = uint8_t(x * 19 + y * 71);
            p[3] = uint8_t(255 - x * 23 - y * 5);
        }
    return pixels;
}

// One block encoded by the library from the pixel picked for each of the 16 block positions.
std::vector<uint8_t> EncodeDirect(const std::vector<uint8_t>& image, int width, const int columns[4],
                                  const int rows[4], int x0, int y0, bool alpha)
{
    uint8_t block[64];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            std::memcpy(block + r * 16 + c * 4, &image[((y0 + rows[r]) * width + x0 + columns[c]) * 4], 4);
    std::vector<uint8_t> out(alpha ? 16 : 8);
    stb_compress_dxt_block(out.data(), block, alpha ? 1 : 0, STB_DXT_NORMAL);
    return out;
}
} // namespace

TEST(DXTCompression, EdgeBlocksRepeatTheirPixelsAsTheLibraryWouldSeeThem)
{
    // Source positions used for 1, 2, 3 and 4 valid columns (or rows).
    const int fill[5][4] = {{}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    const int fillRows[5][4] = {{}, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 0}, {0, 1, 2, 3}};
    struct Case
    {
        int width, height;
    } cases[] = {{1, 1}, {3, 3}, {6, 2}, {4, 4}, {5, 7}, {9, 3}, {2, 6}};
    for (bool alpha : {false, true})
        for (const Case& c : cases)
        {
            const std::vector<uint8_t> image = Gradient(c.width, c.height);
            const int blocksX = (c.width + 3) / 4, blocksY = (c.height + 3) / 4;
            const size_t blockBytes = alpha ? 16 : 8;
            std::vector<uint8_t> out(blocksX * blocksY * blockBytes + 3, 0xEE);
            CompressImageToDXT(c.width, c.height, image.data(), out.data(), alpha, false);
            for (int by = 0; by < blocksY; ++by)
                for (int bx = 0; bx < blocksX; ++bx)
                {
                    const int columns = std::min(4, c.width - bx * 4), rows = std::min(4, c.height - by * 4);
                    const std::vector<uint8_t> expected =
                        EncodeDirect(image, c.width, fill[columns], fillRows[rows], bx * 4, by * 4, alpha);
                    const size_t at = (by * blocksX + bx) * blockBytes;
                    EXPECT_EQ(std::vector<uint8_t>(out.begin() + at, out.begin() + at + blockBytes), expected)
                        << c.width << "x" << c.height << " block " << bx << "," << by << " alpha " << alpha;
                }
            // Nothing past the last block.
            for (size_t i = blocksX * blocksY * blockBytes; i < out.size(); ++i)
                EXPECT_EQ(out[i], 0xEE);
        }
}

TEST(DXTCompression, DXT1IgnoresSourceAlphaAndDitherChangesNothing)
{
    std::vector<uint8_t> image = Gradient(8, 8);
    std::vector<uint8_t> first(32), second(32), dithered(32);
    CompressImageToDXT(8, 8, image.data(), first.data(), false, false);
    for (size_t i = 3; i < image.size(); i += 4)
        image[i] = uint8_t(i);
    CompressImageToDXT(8, 8, image.data(), second.data(), false, false);
    CompressImageToDXT(8, 8, image.data(), dithered.data(), false, true);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second, dithered);
}

TEST(DXTCompression, HeightBelowOneWritesNothing)
{
    const std::vector<uint8_t> image = Gradient(4, 4);
    std::vector<uint8_t> out(16, 0xEE);
    CompressImageToDXT(4, 0, image.data(), out.data(), true, false);
    EXPECT_EQ(out, std::vector<uint8_t>(16, 0xEE));
}
