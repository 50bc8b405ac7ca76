// Cross-check of the crunched-texture decoder with the DXT software decoder: blobs written by the test-only
// crunch writer unpack into DXT1 and DXT5 blocks whose decoded pixels are the colours and alphas chosen.
#include <gtest/gtest.h>

#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include "External/TextureCompressors/Crunch/tests/CrunchTestWriter.h"
#include "Runtime/Graphics/Texture/TextureDecompression.h"

TEST(CrunchedTextureDecode, UnpackedBlocksDecodeToTheChosenColours)
{
    // 16 x 8 image, 4 x 2 blocks; block (x, y) is one solid RGB565 colour and, for DXT5, one alpha value.
    const uint16_t colors[3] = {0xF800, 0x07E0, 0x841F};
    const uint8_t alphas[3] = {0, 128, 255};
    for (crn_format format : {cCRNFmtDXT1, cCRNFmtDXT5})
    {
        crunchtest::Texture t;
        t.format = format;
        t.width = 16;
        t.height = 8;
        for (uint16_t c : colors)
            t.colorEndpoints.push_back(c | (uint32_t(c) << 16));
        t.colorSelectors = {0}; // every pixel takes endpoint 0
        if (format == cCRNFmtDXT5)
        {
            for (uint8_t a : alphas)
                t.alphaEndpoints.push_back(uint16_t(a | (a << 8)));
            t.alphaSelectors = {0};
        }
        crunchtest::FillBlocks(t, [](uint32_t, uint32_t, uint32_t x, uint32_t y) {
            crunchtest::BlockChoice b;
            b.color = b.alpha0 = uint16_t((x + 2 * y) % 3);
            return b;
        });
        const std::vector<uint8_t> blob = crunchtest::WriteBlob(t);
        crnd_unpack_context context = crnd_begin_unpacking(blob.data(), uint32_t(blob.size()));
        ASSERT_NE(context, nullptr);
        const uint32_t blockBytes = format == cCRNFmtDXT1 ? 8 : 16;
        std::vector<uint8_t> blocks(8 * blockBytes);
        void* faces[1] = {blocks.data()};
        ASSERT_TRUE(crnd_unpack_mip_level(context, faces, uint32_t(blocks.size()), 0, 0));
        EXPECT_TRUE(crnd_end_unpacking(context));

        std::vector<uint8_t> pixels(16 * 8 * 4);
        ASSERT_TRUE(DecompressTextureImage(format == cCRNFmtDXT1 ? kTexFormatDXT1 : kTexFormatDXT5, kTexFormatRGBA32,
                                           16, 8, blocks.data(), 16, 8, pixels.data()));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const int choice = (x / 4 + 2 * (y / 4)) % 3;
                const uint16_t endpoints[2] = {colors[choice], colors[choice]};
                uint8_t palette[16];
                BuildDXT1Palette(endpoints, palette);
                const uint8_t* p = &pixels[(y * 16 + x) * 4];
                EXPECT_EQ(p[0], palette[0]) << x << "," << y;
                EXPECT_EQ(p[1], palette[1]) << x << "," << y;
                EXPECT_EQ(p[2], palette[2]) << x << "," << y;
                EXPECT_EQ(p[3], format == cCRNFmtDXT1 ? 255 : alphas[choice]) << x << "," << y;
            }
    }
}
