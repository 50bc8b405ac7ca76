#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "External/TextureCompressors/Crunch/tests/CrunchTestWriter.h"

using namespace crunchtest;

namespace
{
void PutLE(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The GPU block a DXT-family blob must produce for a block choice.
std::vector<uint8_t> ExpectedDXTBlock(const Texture& t, const BlockChoice& b)
{
    std::vector<uint8_t> out;
    auto alpha = [&](uint32_t endpoint, uint32_t selector) {
        PutLE(out, t.alphaEndpoints[endpoint], 2);
        PutLE(out, t.alphaSelectors[selector], 6);
    };
    auto color = [&]() {
        PutLE(out, t.colorEndpoints[b.color], 4);
        PutLE(out, t.colorSelectors[b.colorSelector], 4);
    };
    if (t.format == cCRNFmtDXT1)
        color();
    else if (t.format == cCRNFmtDXT5A)
        alpha(b.alpha0, b.alphaSelector0);
    else if (t.format == cCRNFmtDXN_XY || t.format == cCRNFmtDXN_YX)
    {
        alpha(b.alpha0, b.alphaSelector0);
        alpha(b.alpha1, b.alphaSelector1);
    }
    else
    {
        alpha(b.alpha0, b.alphaSelector0);
        color();
    }
    return out;
}

// A DXT-family texture with random palettes and blocks that often repeat their left or upper neighbour.
Texture RandomDXTTexture(crn_format format, uint32_t width, uint32_t height, uint32_t faces, uint32_t levels,
                         uint32_t seed)
{
    std::mt19937 random(seed);
    Texture t;
    t.format = format;
    t.width = width;
    t.height = height;
    t.faces = faces;
    t.levels = levels;
    const bool color = format == cCRNFmtDXT1 || (format >= cCRNFmtDXT5 && format <= cCRNFmtDXT5_AGBR);
    const bool alpha = format != cCRNFmtDXT1;
    if (color)
        for (int i = 0; i < 37; ++i)
        {
            t.colorEndpoints.push_back(random());
            t.colorSelectors.push_back(random());
        }
    if (alpha)
        for (int i = 0; i < 29; ++i)
        {
            t.alphaEndpoints.push_back(uint16_t(random()));
            t.alphaSelectors.push_back(((uint64_t(random()) << 32) | random()) & 0xFFFFFFFFFFFFull);
        }
    std::vector<BlockChoice> previous;
    FillBlocks(t, [&](uint32_t, uint32_t, uint32_t, uint32_t) {
        BlockChoice b;
        if (!previous.empty() && random() % 3 == 0)
            return previous[random() % previous.size()];
        if (color)
        {
            b.color = uint16_t(random() % t.colorEndpoints.size());
            b.colorSelector = uint16_t(random() % t.colorSelectors.size());
        }
        if (alpha)
        {
            b.alpha0 = uint16_t(random() % t.alphaEndpoints.size());
            b.alpha1 = uint16_t(random() % t.alphaEndpoints.size());
            b.alphaSelector0 = uint16_t(random() % t.alphaSelectors.size());
            b.alphaSelector1 = uint16_t(random() % t.alphaSelectors.size());
        }
        previous.push_back(b);
        if (previous.size() > 3)
            previous.erase(previous.begin());
        return b;
    });
    return t;
}

struct Context
{
    explicit Context(const std::vector<uint8_t>& blob)
        : context(crnd_begin_unpacking(blob.data(), uint32_t(blob.size())))
    {
    }
    ~Context() { crnd_end_unpacking(context); }
    crnd_unpack_context context;
};

// Unpacks one level of every face at the given row pitch (0: tight) into buffers of rows x pitch bytes.
bool Unpack(crnd_unpack_context context, const Texture& t, uint32_t level, uint32_t pitch,
            std::vector<std::vector<uint8_t>>& faces, uint8_t fill = 0xEE)
{
    const uint32_t blockBytes = crnd_format_block_bytes(t.format);
    const uint32_t bx = LevelBlocks(t.width, level), by = LevelBlocks(t.height, level);
    const uint32_t rowBytes = pitch != 0 ? pitch : bx * blockBytes;
    faces.assign(t.faces, std::vector<uint8_t>(size_t(rowBytes) * by, fill));
    void* pointers[6] = {};
    for (uint32_t f = 0; f < t.faces; ++f)
        pointers[f] = faces[f].data();
    return crnd_unpack_mip_level(context, pointers, rowBytes * by, pitch, level);
}

void ExpectDXTLevels(const Texture& t, const std::vector<uint8_t>& blob)
{
    Context c(blob);
    ASSERT_NE(c.context, nullptr);
    const uint32_t blockBytes = crnd_format_block_bytes(t.format);
    for (uint32_t level = 0; level < t.levels; ++level)
    {
        std::vector<std::vector<uint8_t>> faces;
        ASSERT_TRUE(Unpack(c.context, t, level, 0, faces)) << "level " << level;
        const uint32_t bx = LevelBlocks(t.width, level), by = LevelBlocks(t.height, level), px = Padded(bx);
        for (uint32_t f = 0; f < t.faces; ++f)
            for (uint32_t y = 0; y < by; ++y)
                for (uint32_t x = 0; x < bx; ++x)
                {
                    const std::vector<uint8_t> expected = ExpectedDXTBlock(t, t.blocks[level][f][y * px + x]);
                    const size_t at = (size_t(y) * bx + x) * blockBytes;
                    ASSERT_EQ(std::vector<uint8_t>(faces[f].begin() + at, faces[f].begin() + at + blockBytes),
                              expected)
                        << "level " << level << " face " << f << " block " << x << "," << y;
                }
    }
}

std::string CapturePrinted(void (*action)())
{
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}
} // namespace

TEST(CrunchFormat, ConstantsAndHelpers)
{
    EXPECT_EQ(crnd_crc16("123456789", 9), 0xD64Eu);
    EXPECT_EQ(crnd_mip_level_count(4, 4), 3u);
    EXPECT_EQ(crnd_mip_level_count(5, 1), 3u);
    EXPECT_EQ(crnd_mip_level_count(1, 1), 1u);
    EXPECT_EQ(crnd_mip_level_count(0, 0), 0u);
    EXPECT_EQ(crnd_format_fourcc(cCRNFmtDXT1), 0x31545844u);
    EXPECT_EQ(crnd_format_fourcc(cCRNFmtETC2A), uint32_t('E' | ('T' << 8) | ('2' << 16) | ('A' << 24)));
    EXPECT_EQ(crnd_format_fourcc(crn_format(13)), 0u);
    const uint32_t blockBytes[13] = {8, 16, 16, 16, 16, 16, 16, 16, 16, 8, 8, 8, 16};
    for (uint32_t f = 0; f < 13; ++f)
    {
        EXPECT_EQ(crnd_format_block_bytes(crn_format(f)), blockBytes[f]) << f;
        EXPECT_EQ(crnd_format_bits_per_texel(crn_format(f)), blockBytes[f] / 2) << f;
        EXPECT_EQ(crnd_format_base_dxt(crn_format(f)), (f >= 3 && f <= 6) ? cCRNFmtDXT5 : crn_format(f));
    }
    EXPECT_EQ(crnd_format_block_bytes(crn_format(13)), 0u);
    EXPECT_EQ(crnd_format_bits_per_texel(crn_format(13)), 0u);
}

TEST(CrunchUnpack, DXTFamilyLevelsMatchTheirPalettes)
{
    struct Case
    {
        crn_format format;
        uint32_t width, height, faces, levels;
        bool references, continueStream;
    } cases[] = {
        {cCRNFmtDXT1, 37, 21, 1, 6, true, false},  {cCRNFmtDXT1, 37, 21, 1, 6, false, true},
        {cCRNFmtDXT5, 16, 40, 1, 6, true, true},   {cCRNFmtDXT5_AGBR, 12, 4, 1, 1, true, false},
        {cCRNFmtDXN_XY, 20, 20, 1, 5, true, false}, {cCRNFmtDXN_YX, 8, 8, 6, 4, true, false},
        {cCRNFmtDXT5A, 64, 8, 1, 7, true, false},  {cCRNFmtDXT1, 16, 16, 6, 5, true, false},
    };
    uint32_t seed = 1;
    for (const Case& c : cases)
    {
        Texture t = RandomDXTTexture(c.format, c.width, c.height, c.faces, c.levels, seed++);
        t.useReferences = c.references;
        t.selectorsContinueStream = c.continueStream;
        SCOPED_TRACE(testing::Message() << "format " << c.format << " " << c.width << "x" << c.height);
        ExpectDXTLevels(t, WriteBlob(t));
    }
}

TEST(CrunchUnpack, ReferenceOneOnARowStartTakesTheLastBlockOfTheRowAbove)
{
    // 8x8: a 2x2 grid. Block (1, 0) and block (0, 1) share their indices: the second is coded "same as the
    // previous block", which at x = 0 is the last block of the row above.
    Texture t;
    t.width = t.height = 8;
    t.colorEndpoints = {0x11112222, 0x33334444, 0x55556666};
    t.colorSelectors = {0xAAAAAAAA, 0x55555555};
    FillBlocks(t, [](uint32_t, uint32_t, uint32_t x, uint32_t y) {
        BlockChoice b;
        b.color = uint16_t((x + y) % 2 == 1 ? 2 : x);
        b.colorSelector = uint16_t(y);
        return b;
    });
    ExpectDXTLevels(t, WriteBlob(t));
}

TEST(CrunchUnpack, RowPitchRules)
{
    Texture t = RandomDXTTexture(cCRNFmtDXT1, 12, 8, 1, 1, 77); // 3 x 2 blocks, padded 4 x 2
    const std::vector<uint8_t> blob = WriteBlob(t);
    Context c(blob);
    ASSERT_NE(c.context, nullptr);
    std::vector<std::vector<uint8_t>> tight, exact, wide;
    ASSERT_TRUE(Unpack(c.context, t, 0, 0, tight));
    ASSERT_TRUE(Unpack(c.context, t, 0, 24, exact));
    EXPECT_EQ(tight, exact);
    EXPECT_FALSE(Unpack(c.context, t, 0, 26, wide)); // not a multiple of 4
    EXPECT_FALSE(Unpack(c.context, t, 0, 20, wide)); // below the blocks of a row
    ASSERT_TRUE(Unpack(c.context, t, 0, 32, wide));
    for (uint32_t y = 0; y < 2; ++y)
    {
        EXPECT_TRUE(std::equal(tight[0].begin() + y * 24, tight[0].begin() + y * 24 + 24, wide[0].begin() + y * 32));
        for (uint32_t i = 24; i < 32; ++i)
            EXPECT_EQ(wide[0][y * 32 + i], 0xEE);
    }
    // Destination size below pitch x rows, and below 8 bytes.
    std::vector<uint8_t> small(47);
    void* pointers[1] = {small.data()};
    EXPECT_FALSE(crnd_unpack_mip_level(c.context, pointers, 47, 0, 0));
    EXPECT_FALSE(crnd_unpack_mip_level(c.context, pointers, 7, 0, 0));
}

TEST(CrunchUnpack, SmallLevelsWriteOnlyTheirBlocks)
{
    // Level 0 is 12 x 4 (3 x 1 blocks of a 4 x 2 grid); level 3 is 1 x 1 (one block of a 2 x 2 grid).
    Texture t = RandomDXTTexture(cCRNFmtDXT1, 12, 4, 1, 4, 5);
    const std::vector<uint8_t> blob = WriteBlob(t);
    Context c(blob);
    std::vector<uint8_t> out(64, 0xEE);
    void* pointers[1] = {out.data()};
    ASSERT_TRUE(crnd_unpack_mip_level(c.context, pointers, 64, 0, 0));
    EXPECT_EQ(std::count(out.begin() + 24, out.end(), 0xEE), 40);
    std::fill(out.begin(), out.end(), 0xEE);
    ASSERT_TRUE(crnd_unpack_mip_level(c.context, pointers, 64, 0, 3));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), ExpectedDXTBlock(t, t.blocks[3][0][0]));
    EXPECT_EQ(std::count(out.begin() + 8, out.end(), 0xEE), 56);
}

TEST(CrunchUnpack, ETCBlocks)
{
    // Two blocks of an 8 x 4 ETC1 texture: one endpoint for both halves (split 0), then a left/right split
    // with colours too far apart for differential mode.
    const uint32_t e0 = 10 | (20 << 8) | (30 << 16) | (3u << 24), e1 = 31 | (0 << 8) | (5 << 16) | (7u << 24);
    for (crn_format format : {cCRNFmtETC1, cCRNFmtETC2, cCRNFmtETC2A})
    {
        Texture t;
        t.format = format;
        t.width = 8;
        t.height = 4;
        t.colorEndpoints = {e0, e1};
        t.colorSelectors = {0, 1u << 2}; // pixel 1 has linear value 1 in the second
        if (format == cCRNFmtETC2A)
        {
            t.alphaEndpoints = {0x4BC8};
            t.alphaSelectors = {0};
        }
        FillBlocks(t, [](uint32_t, uint32_t, uint32_t x, uint32_t y) {
            BlockChoice b;
            if (x == 1)
            {
                b.split = 2;
                b.color2 = 1;
                b.colorSelector = 1;
            }
            b.color = uint16_t(y == 1 ? 1 : 0);
            return b;
        });
        const std::vector<uint8_t> blob = WriteBlob(t);
        Context c(blob);
        ASSERT_NE(c.context, nullptr) << format;
        std::vector<std::vector<uint8_t>> faces;
        ASSERT_TRUE(Unpack(c.context, t, 0, 0, faces)) << format;
        std::vector<uint8_t> expected;
        const std::vector<uint8_t> eacAlpha = {0xC8, 0x4B, 0x6D, 0xB6, 0xDB, 0x6D, 0xB6, 0xDB};
        if (format == cCRNFmtETC2A)
            expected.insert(expected.end(), eacAlpha.begin(), eacAlpha.end());
        // Differential mode, zero differences, table 3 twice, flip 1; every pixel index 3.
        for (uint8_t byte : {0x50, 0xA0, 0xF0, 0x6F, 0xFF, 0xFF, 0xFF, 0xFF})
            expected.push_back(byte);
        if (format == cCRNFmtETC2A)
            expected.insert(expected.end(), eacAlpha.begin(), eacAlpha.end());
        // Individual mode, tables 3 and 7, flip 0; pixel 1 index 2.
        for (uint8_t byte : {0x5F, 0xA0, 0xF2, 0x7C, 0xFF, 0xFF, 0xFF, 0xFD})
            expected.push_back(byte);
        EXPECT_EQ(faces[0], expected) << format;

        crn_texture_info info{};
        info.m_struct_size = sizeof(info);
        ASSERT_TRUE(crnd_read_texture_info(blob.data(), uint32_t(blob.size()), &info));
        EXPECT_EQ(info.m_bytes_per_block, format == cCRNFmtETC2A ? 16u : 8u);
    }
}

TEST(CrunchUnpack, ETCEndpointSumsCarryIntoTheNextByteBeforeTheMask)
{
    // Entry 0 adds (31, 0, 0, 0); entry 1 adds 255 to red: 31 + 255 = 286 carries one into green, then the
    // 0x1F1F1F1F mask leaves red 30 and green 1.
    Texture t;
    t.format = cCRNFmtETC1;
    t.width = t.height = 4;
    t.colorEndpoints = {31, 30 | (1 << 8)};
    t.colorSelectors = {0};
    FillBlocks(t, [](uint32_t, uint32_t, uint32_t x, uint32_t) {
        BlockChoice b;
        b.color = uint16_t(x == 0 ? 1 : 0);
        return b;
    });
    const uint32_t symbols[8] = {31, 0, 0, 0, 255, 0, 0, 0};
    const Model model(std::vector<uint32_t>(symbols, symbols + 8));
    BitWriter w;
    model.WriteTo(w);
    for (uint32_t s : symbols)
        model.Write(w, s);
    t.paletteOverride[0] = w.Finish();
    const std::vector<uint8_t> blob = WriteBlob(t);
    Context c(blob);
    ASSERT_NE(c.context, nullptr);
    std::vector<std::vector<uint8_t>> faces;
    ASSERT_TRUE(Unpack(c.context, t, 0, 0, faces));
    // Block 0 uses entry 1 for both halves: differential, red 30 << 3, green 1 << 3, blue 0.
    EXPECT_EQ(faces[0][0], uint8_t(30 << 3));
    EXPECT_EQ(faces[0][1], uint8_t(1 << 3));
    EXPECT_EQ(faces[0][2], 0);
}

TEST(CrunchUnpack, ReferencesAcrossRowsFacesAndLevelsGiveTheSameBlocksAsNewOnes)
{
    // ETC blocks over a cube map with three levels, with and without references (the diagonal reference
    // included); both codings must decode to the same bytes.
    std::mt19937 random(3);
    Texture t;
    t.format = cCRNFmtETC2A;
    t.width = t.height = 16;
    t.faces = 6;
    t.levels = 3;
    for (int i = 0; i < 9; ++i)
    {
        t.colorEndpoints.push_back(random() & 0x1F1F1F1F);
        t.colorSelectors.push_back(random());
        t.alphaEndpoints.push_back(uint16_t(random()));
        t.alphaSelectors.push_back(((uint64_t(random()) << 32) | random()) & 0xFFFFFFFFFFFFull);
    }
    FillBlocks(t, [&](uint32_t, uint32_t, uint32_t x, uint32_t y) {
        BlockChoice b;
        b.color = uint16_t((x + y) % 3);
        b.split = uint8_t(random() % 4);
        b.color2 = b.split != 0 ? uint16_t(random() % 9) : b.color;
        b.alpha0 = uint16_t((x * y) % 4);
        b.colorSelector = uint16_t(random() % 9);
        b.alphaSelector0 = uint16_t(random() % 9);
        return b;
    });
    Texture plain = t;
    plain.useReferences = false;
    const std::vector<uint8_t> referenced = WriteBlob(t), coded = WriteBlob(plain);
    EXPECT_NE(referenced, coded);
    Context a(referenced), b(coded);
    ASSERT_NE(a.context, nullptr);
    ASSERT_NE(b.context, nullptr);
    for (uint32_t level = 0; level < 3; ++level)
    {
        std::vector<std::vector<uint8_t>> fa, fb;
        ASSERT_TRUE(Unpack(a.context, t, level, 0, fa));
        ASSERT_TRUE(Unpack(b.context, t, level, 0, fb));
        EXPECT_EQ(fa, fb) << level;
    }
}

TEST(CrunchUnpack, DXT3AndLevelsOutsideTheBlobFail)
{
    Texture t = RandomDXTTexture(cCRNFmtDXT5, 8, 8, 1, 2, 9);
    t.format = cCRNFmtDXT3;
    const std::vector<uint8_t> blob = WriteBlob(t);
    Context c(blob);
    ASSERT_NE(c.context, nullptr);
    std::vector<std::vector<uint8_t>> faces;
    EXPECT_FALSE(Unpack(c.context, t, 0, 0, faces));
    EXPECT_FALSE(Unpack(c.context, t, 1, 0, faces));

    Texture good = RandomDXTTexture(cCRNFmtDXT1, 8, 8, 1, 2, 9);
    const std::vector<uint8_t> goodBlob = WriteBlob(good);
    Context g(goodBlob);
    std::vector<uint8_t> out(256);
    void* pointers[1] = {out.data()};
    EXPECT_FALSE(crnd_unpack_mip_level(g.context, pointers, 256, 0, 2)); // level count is 2
    EXPECT_FALSE(crnd_unpack_mip_level(g.context, pointers, 256, 0, 16));
    EXPECT_FALSE(crnd_unpack_mip_level(g.context, nullptr, 256, 0, 0));
    void* none[1] = {nullptr};
    EXPECT_FALSE(crnd_unpack_mip_level(g.context, none, 256, 0, 0));
    EXPECT_FALSE(crnd_unpack_mip_level(nullptr, pointers, 256, 0, 0));
}

TEST(CrunchContainer, InfoRecordsAndValidation)
{
    Texture t = RandomDXTTexture(cCRNFmtDXT5A, 40, 24, 1, 3, 11);
    t.userdata1 = 0x1234;
    const std::vector<uint8_t> blob = WriteBlob(t);
    const uint32_t size = uint32_t(blob.size());

    crn_texture_info info{};
    EXPECT_FALSE(crnd_read_texture_info(blob.data(), size, &info)); // struct size not set
    info.m_struct_size = sizeof(info);
    ASSERT_TRUE(crnd_read_texture_info(blob.data(), size, &info));
    EXPECT_EQ(info.m_width, 40u);
    EXPECT_EQ(info.m_height, 24u);
    EXPECT_EQ(info.m_levels, 3u);
    EXPECT_EQ(info.m_faces, 1u);
    EXPECT_EQ(info.m_bytes_per_block, 8u);
    EXPECT_EQ(info.m_userdata0, 1u);
    EXPECT_EQ(info.m_userdata1, 0x1234u);
    EXPECT_EQ(info.m_format, uint64_t(cCRNFmtDXT5A));

    crn_level_info level{};
    level.m_struct_size = sizeof(level);
    ASSERT_TRUE(crnd_read_level_info(blob.data(), size, 2, &level));
    EXPECT_EQ(level.m_width, 10u);
    EXPECT_EQ(level.m_height, 6u);
    EXPECT_EQ(level.m_blocks_x, 3u);
    EXPECT_EQ(level.m_blocks_y, 2u);
    EXPECT_EQ(level.m_bytes_per_block, 8u);
    EXPECT_FALSE(crnd_read_level_info(blob.data(), size, 3, &level));
    EXPECT_FALSE(crnd_read_level_info(blob.data(), 73, 0, &level));

    crn_file_info file{};
    EXPECT_FALSE(crnd_validate(blob.data(), size, &file));
    file.m_struct_size = sizeof(file);
    ASSERT_TRUE(crnd_validate(blob.data(), size, &file));
    EXPECT_EQ(file.m_actual_data_size, size);
    EXPECT_EQ(file.m_header_size, 82u);
    EXPECT_EQ(file.m_levels, 3u);
    EXPECT_EQ(file.m_alpha_endpoint_palette_entries, 29u);
    uint32_t levelSize = 0;
    const void* levelData = crnd_find_level_data(blob.data(), size, 1, &levelSize);
    ASSERT_NE(levelData, nullptr);
    EXPECT_EQ(levelSize, file.m_level_compressed_size[1]);
    EXPECT_EQ(file.m_level_compressed_size[0] + file.m_level_compressed_size[1] + file.m_level_compressed_size[2] +
                  file.m_total_palette_size + file.m_tables_size + 82,
              size);
    EXPECT_EQ(crnd_find_level_data(blob.data(), size, 3, &levelSize), nullptr);
    EXPECT_EQ(levelSize, 0u);

    // Refusals: each a single change with the CRCs made right again unless the CRC is the point.
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        bool fixCrc;
    } cases[] = {
        {"signature", [](std::vector<uint8_t>& b) { b[1] = 'X'; }, true},
        {"header crc", [](std::vector<uint8_t>& b) { b[4] ^= 1; }, false},
        {"data crc", [](std::vector<uint8_t>& b) { b.back() ^= 1; }, false},
        {"four faces", [](std::vector<uint8_t>& b) { b[17] = 4; }, true},
        {"width 4097", [](std::vector<uint8_t>& b) { PutBE(b, 12, 4097, 2); }, true},
        {"height 0", [](std::vector<uint8_t>& b) { PutBE(b, 14, 0, 2); }, true},
        {"too many levels", [](std::vector<uint8_t>& b) { b[16] = 7; }, true},
        {"format 13", [](std::vector<uint8_t>& b) { b[18] = 13; }, true},
        {"level offset past the data", [](std::vector<uint8_t>& b) { PutBE(b, 74, b.size() + 1, 4); }, true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> changed = blob;
        c.change(changed);
        if (c.fixCrc)
            FixCrcs(changed);
        EXPECT_FALSE(crnd_validate(changed.data(), size, nullptr)) << c.what;
    }
    EXPECT_FALSE(crnd_validate(blob.data(), size - 1, nullptr));

    // 4096 wide is accepted.
    std::vector<uint8_t> wide = blob;
    PutBE(wide, 12, 4096, 2);
    FixCrcs(wide);
    EXPECT_TRUE(crnd_validate(wide.data(), size, nullptr));
}

TEST(CrunchContainer, SegmentedBlobsUnpackFromLevelDataHeldApart)
{
    Texture t = RandomDXTTexture(cCRNFmtDXT5, 24, 24, 1, 3, 21);
    const std::vector<uint8_t> blob = WriteBlob(t);
    const uint32_t size = uint32_t(blob.size());
    const uint32_t segmentedSize = crnd_segmented_size(blob.data(), size);
    uint32_t firstLevel = 0;
    const uint8_t* level0 = static_cast<const uint8_t*>(crnd_find_level_data(blob.data(), size, 0, &firstLevel));
    ASSERT_NE(level0, nullptr);
    EXPECT_EQ(segmentedSize, uint32_t(level0 - blob.data()));

    std::vector<uint8_t> base(segmentedSize);
    EXPECT_FALSE(crnd_make_segmented(blob.data(), size, base.data(), segmentedSize - 1));
    ASSERT_TRUE(crnd_make_segmented(blob.data(), size, base.data(), segmentedSize));
    EXPECT_TRUE(crnd_validate(base.data(), segmentedSize, nullptr));
    EXPECT_EQ(base[20] & 1, 1);
    EXPECT_FALSE(crnd_make_segmented(base.data(), segmentedSize, base.data(), segmentedSize)); // already

    Context whole(blob), segmented(base);
    ASSERT_NE(segmented.context, nullptr);
    for (uint32_t level = 0; level < 3; ++level)
    {
        std::vector<std::vector<uint8_t>> expected;
        ASSERT_TRUE(Unpack(whole.context, t, level, 0, expected));
        uint32_t levelSize = 0;
        const void* data = crnd_find_level_data(blob.data(), size, level, &levelSize);
        std::vector<uint8_t> out(expected[0].size(), 0xEE);
        void* pointers[1] = {out.data()};
        ASSERT_TRUE(crnd_unpack_mip_level_from(segmented.context, data, levelSize, pointers, uint32_t(out.size()), 0,
                                               level));
        EXPECT_EQ(out, expected[0]) << level;
        EXPECT_FALSE(crnd_unpack_mip_level_from(segmented.context, data, 0, pointers, uint32_t(out.size()), 0,
                                                level));
    }
}

TEST(CrunchContainer, ContextLifetime)
{
    EXPECT_FALSE(crnd_end_unpacking(nullptr));
    const void* data = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(crnd_context_data(nullptr, &data, &size));
    EXPECT_EQ(crnd_begin_unpacking(nullptr, 100), nullptr);

    Texture t = RandomDXTTexture(cCRNFmtDXT1, 8, 8, 1, 1, 2);
    const std::vector<uint8_t> blob = WriteBlob(t);
    EXPECT_EQ(crnd_begin_unpacking(blob.data(), 61), nullptr);
    crnd_unpack_context context = crnd_begin_unpacking(blob.data(), uint32_t(blob.size()));
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(crnd_context_data(context, &data, &size));
    EXPECT_EQ(data, blob.data());
    EXPECT_EQ(size, blob.size());
    EXPECT_TRUE(crnd_end_unpacking(context));
}

namespace
{
// Counts live allocations through the hooks, to show that refused blobs leave nothing behind.
int g_LiveAllocations = 0;
void* CountingRealloc(void* p, size_t size, size_t* actual, bool movable, void*)
{
    if (p == nullptr)
        ++g_LiveAllocations;
    else if (size == 0)
        --g_LiveAllocations;
    void* result = p == nullptr ? std::malloc(size) : size == 0 ? (std::free(p), nullptr)
                                              : movable         ? std::realloc(p, size)
                                                                : nullptr;
    if (actual != nullptr)
        *actual = result != nullptr ? size : 0;
    return result;
}
size_t CountingMSize(void*, void*) { return 0; }

std::vector<uint8_t> TablesOf(std::initializer_list<std::function<void(BitWriter&)>> parts)
{
    BitWriter w;
    for (const auto& part : parts)
        part(w);
    return w.Finish();
}
} // namespace

TEST(CrunchContainer, CorruptBlobsAreRefusedWithNothingLeftAllocated)
{
    crnd_set_allocator(CountingRealloc, CountingMSize, nullptr);
    Texture t = RandomDXTTexture(cCRNFmtDXT5, 16, 16, 1, 2, 31);
    const std::vector<uint8_t> blob = WriteBlob(t);
    const Model anyModel(std::vector<uint32_t>{0, 1, 2});
    auto model = [&](BitWriter& w) { anyModel.WriteTo(w); };
    // A model header with n symbols and the given code-length code lengths (in transmission order), then
    // code-length symbols written with flat 5-bit codes (all 21 code-length symbols sent with length 5).
    auto lengthsModel = [](uint32_t n, std::vector<std::pair<uint32_t, std::pair<uint32_t, uint32_t>>> items) {
        return [n, items](BitWriter& w) {
            w.Put(n, 14);
            w.Put(21, 5);
            for (int i = 0; i < 21; ++i)
                w.Put(5, 3);
            for (const auto& item : items)
            {
                w.Put(item.first, 5); // canonical: symbol s has code s at length 5
                w.Put(item.second.first, item.second.second);
            }
        };
    };
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"header crc", [](std::vector<uint8_t>& b) { b[4] ^= 0x40; }},
        {"tables past the buffer", [](std::vector<uint8_t>& b) { PutBE(b, 67, b.size() - 2, 3); FixCrcs(b); }},
        {"tables size 0", [](std::vector<uint8_t>& b) { PutBE(b, 65, 0, 2); FixCrcs(b); }},
        {"palette past the buffer", [](std::vector<uint8_t>& b) { PutBE(b, 36, 0xFFFFFF, 3); FixCrcs(b); }},
        {"palette offset wraps", [](std::vector<uint8_t>& b) { PutBE(b, 49, 0xFFFFFF, 3); FixCrcs(b); }},
        {"colour endpoint size 0", [](std::vector<uint8_t>& b) { PutBE(b, 36, 0, 3); FixCrcs(b); }},
        {"seven faces", [](std::vector<uint8_t>& b) { b[17] = 7; FixCrcs(b); }},
        {"data size above the buffer", [](std::vector<uint8_t>& b) { PutBE(b, 6, b.size() + 1, 4); FixCrcs(b); }},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> changed = blob;
        c.change(changed);
        EXPECT_EQ(crnd_begin_unpacking(changed.data(), uint32_t(changed.size())), nullptr) << c.what;
        EXPECT_EQ(g_LiveAllocations, 0) << c.what;
    }

    // Huffman tables that must be refused: code-length counts 0 and 22, runs past the end, repeats with
    // nothing to repeat, and an over-subscribed code (three symbols of length 1).
    struct TablesCase
    {
        const char* what;
        std::vector<uint8_t> tables;
    } tablesCases[] = {
        {"code-length count 0", TablesOf({[](BitWriter& w) { w.Put(4, 14); w.Put(0, 5); }})},
        {"code-length count 22", TablesOf({[](BitWriter& w) { w.Put(4, 14); w.Put(22, 5); }})},
        {"zero run past the end", TablesOf({lengthsModel(4, {{18, {0, 7}}})})},
        {"short run past the end", TablesOf({lengthsModel(4, {{1, {0, 0}}, {17, {1, 3}}})})},
        {"repeat first", TablesOf({lengthsModel(8, {{19, {0, 2}}})})},
        {"repeat of zero", TablesOf({lengthsModel(8, {{0, {0, 0}}, {19, {0, 2}}})})},
        {"over-subscribed", TablesOf({lengthsModel(3, {{1, {0, 0}}, {1, {0, 0}}, {1, {0, 0}}})})},
        {"length above 16 coded", TablesOf({lengthsModel(3, {{1, {0, 0}}, {2, {0, 0}}, {21, {0, 0}}})})},
    };
    for (const TablesCase& c : tablesCases)
    {
        Texture broken = t;
        broken.tablesOverride = c.tables;
        const std::vector<uint8_t> changed = WriteBlob(broken);
        EXPECT_EQ(crnd_begin_unpacking(changed.data(), uint32_t(changed.size())), nullptr) << c.what;
        EXPECT_EQ(g_LiveAllocations, 0) << c.what;
    }

    // Accepted: a run and a repeat that end exactly at the count, and an empty model (count 0), which then
    // fails the level that needs it.
    {
        Texture runs = t;
        runs.tablesOverride =
            TablesOf({lengthsModel(9, {{3, {0, 0}}, {19, {0, 2}}, {3, {0, 0}}, {17, {1, 3}}}), model, model, model,
                      model});
        const std::vector<uint8_t> changed = WriteBlob(runs);
        crnd_unpack_context context = crnd_begin_unpacking(changed.data(), uint32_t(changed.size()));
        EXPECT_NE(context, nullptr);
        crnd_end_unpacking(context);

        Texture empty = t;
        empty.tablesOverride = TablesOf({[](BitWriter& w) { w.Put(0, 14); }, model, model, model, model});
        const std::vector<uint8_t> emptyBlob = WriteBlob(empty);
        Context c(emptyBlob);
        ASSERT_NE(c.context, nullptr);
        std::vector<std::vector<uint8_t>> faces;
        EXPECT_FALSE(Unpack(c.context, t, 0, 0, faces));
    }

    // Indices past a palette: fewer colour selectors than the blocks name fails the level, not the context.
    {
        Texture fewer = t;
        FillBlocks(fewer, [](uint32_t, uint32_t, uint32_t, uint32_t) {
            BlockChoice b;
            b.colorSelector = 36;
            return b;
        });
        std::vector<uint8_t> changed = WriteBlob(fewer);
        PutBE(changed, 47, 30, 2); // colour selector count 37 -> 30
        FixCrcs(changed);
        Context c(changed);
        ASSERT_NE(c.context, nullptr);
        std::vector<std::vector<uint8_t>> faces;
        EXPECT_FALSE(Unpack(c.context, t, 0, 0, faces));
    }
    EXPECT_EQ(g_LiveAllocations, 0);

    // Random corruption never crashes or leaks.
    std::mt19937 random(99);
    for (int n = 0; n < 1500; ++n)
    {
        std::vector<uint8_t> changed = blob;
        const int flips = 1 + int(random() % 4);
        for (int i = 0; i < flips; ++i)
            changed[6 + random() % (changed.size() - 6)] ^= uint8_t(1 << (random() % 8));
        if (random() % 2 == 0)
            FixCrcs(changed);
        crnd_unpack_context context = crnd_begin_unpacking(changed.data(), uint32_t(changed.size()));
        if (context != nullptr)
        {
            std::vector<std::vector<uint8_t>> faces;
            Unpack(context, t, 0, 0, faces);
            Unpack(context, t, 1, 0, faces);
            crnd_end_unpacking(context);
        }
        ASSERT_EQ(g_LiveAllocations, 0);
    }
    crnd_set_allocator(nullptr, nullptr, nullptr);
}

TEST(CrunchAllocator, MessagesArePrinted)
{
    EXPECT_EQ(CapturePrinted([] { EXPECT_EQ(crnd_malloc(size_t(0x7FFF0001)), nullptr); }),
              "External/TextureCompressors/Crunch/inc/crn_decomp(2011): Assertion failure: "
              "\"crnd_malloc: size too big\"\n\n");
    EXPECT_EQ(CapturePrinted([] { crnd_free(reinterpret_cast<void*>(uintptr_t(0x1004))); }),
              "External/TextureCompressors/Crunch/inc/crn_decomp(2011): Assertion failure: \"crnd_free: bad ptr\"\n\n");
    EXPECT_EQ(CapturePrinted([] {
                  EXPECT_EQ(crnd_realloc(reinterpret_cast<void*>(uintptr_t(0x1002)), 16), nullptr);
              }),
              "External/TextureCompressors/Crunch/inc/crn_decomp(2011): Assertion failure: "
              "\"crnd_realloc: bad ptr\"\n\n");
    EXPECT_EQ(CapturePrinted([] {
                  void* p = crnd_malloc(10);
                  EXPECT_EQ(crnd_msize(p), 0u);
                  crnd_free(p);
              }),
              "External/TextureCompressors/Crunch/inc/crn_decomp(1989): Assertion failure: "
              "\"crnd_msize: not supported\"\n\n");
    EXPECT_EQ(crnd_msize(nullptr), 0u);
    crnd_set_allocator([](void*, size_t, size_t* actual, bool, void*) -> void* {
        if (actual != nullptr)
            *actual = 0;
        return nullptr;
    }, CountingMSize, nullptr);
    EXPECT_EQ(CapturePrinted([] { EXPECT_EQ(crnd_malloc(1), nullptr); }),
              "External/TextureCompressors/Crunch/inc/crn_decomp(2011): Assertion failure: "
              "\"crnd_malloc: out of memory\"\n\n");
    crnd_set_allocator(nullptr, CountingMSize, nullptr); // one hook missing: defaults again
    void* p = crnd_malloc(0);
    EXPECT_NE(p, nullptr);
    crnd_free(p);
}

TEST(CrunchUnpack, ALevelCutShortFailsInsteadOfRunningOnThroughZeros)
{
    // The blob ends two bytes into level 0 of a 1024 x 1024 texture: the walk stops soon after the data does.
    Texture t = RandomDXTTexture(cCRNFmtDXT1, 1024, 1024, 1, 1, 41);
    std::vector<uint8_t> blob = WriteBlob(t);
    uint32_t levelSize = 0;
    const uint8_t* level = static_cast<const uint8_t*>(crnd_find_level_data(blob.data(), uint32_t(blob.size()), 0,
                                                                           &levelSize));
    ASSERT_GT(levelSize, 100u);
    blob.resize(size_t(level - blob.data()) + 2);
    PutBE(blob, 6, blob.size(), 4);
    FixCrcs(blob);
    Context c(blob);
    ASSERT_NE(c.context, nullptr);
    std::vector<std::vector<uint8_t>> faces;
    EXPECT_FALSE(Unpack(c.context, t, 0, 0, faces));
}
