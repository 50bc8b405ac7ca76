#include "Runtime/Graphics/Texture/TextureUploadUtilities.h"

#include <gtest/gtest.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
class TextureUploadTest : public ::testing::Test
{
protected:
    Texture2DUploadDesc Desc(const std::vector<uint8_t>& data, int w, int h, TextureFormat format, int mips)
    {
        Texture2DUploadDesc desc;
        desc.textureID = 5;
        desc.data = data.data();
        desc.imageSize = uint32_t(data.size());
        desc.width = w;
        desc.height = h;
        desc.format = format;
        desc.mipCount = mips;
        desc.uploadFlags = 0x3;
        desc.device = &device;
        return desc;
    }
    TextureCapsScope caps;
    TextureRecordingDevice device;
};
} // namespace

TEST(TextureUploadLevels, MasterLimitSkipsLevelsDownToEightTexels)
{
    struct Case
    {
        int limit, width, height, mips;
        bool padded;
        int expected;
    };
    const Case cases[] = {
        {2, 32, 32, 6, false, 2}, {2, 16, 16, 5, false, 1}, {2, 8, 8, 4, false, 0}, {1, 8, 4, 4, false, 0},
        {2, 32, 32, 6, true, 1},  {2, 16, 16, 5, true, 0},  {2, 8, 8, 4, true, 0},  {5, 256, 256, 3, false, 2},
        {0, 256, 256, 9, false, 0}, {3, 256, 16, 9, false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateMasterLimitSkippedLevels(c.limit, c.width, c.height, c.mips, c.padded), c.expected)
            << c.limit << " " << c.width << "x" << c.height << " mips " << c.mips << " padded " << c.padded;
}

TEST_F(TextureUploadTest, SkippedLevelsAdvanceTheDataAndTheSizeStaysWithinIt)
{
    const uint64_t chain = CalculateMipChainImageSize(32, 32, kTexFormatRGBA32, 6);
    std::vector<uint8_t> data(chain);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    Texture2DUploadDesc desc = Desc(data, 32, 32, kTexFormatRGBA32, 6);
    desc.masterTextureLimit = 2;
    ASSERT_TRUE(UploadTexture2DData(desc));
    ASSERT_EQ(device.uploads.size(), 1u);
    const TextureRecordingDevice::Upload& up = device.uploads[0];
    const size_t skipped = 32 * 32 * 4 + 16 * 16 * 4;
    EXPECT_EQ(up.pointer, data.data() + skipped); // the direct path does not copy
    EXPECT_EQ(up.bytes.size(), chain - skipped);
    EXPECT_EQ(up.width, 8);
    EXPECT_EQ(up.height, 8);
    EXPECT_EQ(up.mipCount, 4);
    EXPECT_EQ(up.flags, 0x3u);
    EXPECT_EQ(up.dimension, 2);
    EXPECT_EQ(up.format, int(GetGfxFormatForTextureFormat(kTexFormatRGBA32, false)));

    // The sRGB column when the texture's colour space reaches the device.
    desc.colorSpace = 1;
    desc.masterTextureLimit = 0;
    ASSERT_TRUE(UploadTexture2DData(desc));
    EXPECT_EQ(device.uploads.back().format, int(GetGfxFormatForTextureFormat(kTexFormatRGBA32, true)));
}

TEST_F(TextureUploadTest, TooLargeImagesDropLevelsOrBecomeTheSubstitute)
{
    caps->maxTextureSize = 2048;
    std::vector<uint8_t> single(CalculateImageSize(4096, 4096, kTexFormatAlpha8));
    ASSERT_TRUE(UploadTexture2DData(Desc(single, 4096, 4096, kTexFormatAlpha8, 1)));
    const TextureRecordingDevice::Upload& sub = device.uploads.back();
    EXPECT_EQ(sub.width, 1);
    EXPECT_EQ(sub.height, 1);
    EXPECT_EQ(sub.mipCount, 1);
    EXPECT_EQ(sub.format, int(GetGfxFormatForTextureFormat(kTexFormatARGB32, false)));
    EXPECT_EQ(sub.bytes, (std::vector<uint8_t>{0xFF, 0x80, 0x80, 0xFF}));

    std::vector<uint8_t> chain(CalculateMipChainImageSize(4096, 4096, kTexFormatAlpha8, 3));
    ASSERT_TRUE(UploadTexture2DData(Desc(chain, 4096, 4096, kTexFormatAlpha8, 3)));
    EXPECT_EQ(device.uploads.back().width, 2048);
    EXPECT_EQ(device.uploads.back().mipCount, 2);
    EXPECT_EQ(device.uploads.back().pointer, chain.data() + 4096 * 4096);
}

TEST_F(TextureUploadTest, DataShorterThanItsLevelsIsRefused)
{
    LogTestCapture log;
    std::vector<uint8_t> data(CalculateMipChainImageSize(16, 16, kTexFormatRGBA32, 5) - 1);
    EXPECT_FALSE(UploadTexture2DData(Desc(data, 16, 16, kTexFormatRGBA32, 5)));
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_EQ(log.EntriesOfType(kLogTypeError).size(), 1u);
    // Crunched data without bytes: refused without a message.
    Texture2DUploadDesc missing = Desc(data, 16, 16, kTexFormatDXT1Crunched, 1);
    missing.data = nullptr;
    EXPECT_FALSE(UploadTexture2DData(missing));
    EXPECT_EQ(log.EntriesOfType(kLogTypeError).size(), 1u);
}

TEST_F(TextureUploadTest, CrunchedDataIsDecrunchedBeforeTheDevice)
{
    const std::vector<uint8_t> blob = MakeCrunchBlob(cCRNFmtDXT5, 16, 8, 2);
    ASSERT_TRUE(UploadTexture2DData(Desc(blob, 16, 8, kTexFormatDXT5Crunched, 2)));
    const TextureRecordingDevice::Upload& up = device.uploads.back();
    EXPECT_EQ(up.format, int(GetGfxFormatForTextureFormat(kTexFormatDXT5, false)));
    EXPECT_EQ(up.flags, 0x2u); // bit 0 only for data that was not decrunched
    EXPECT_EQ(up.mipCount, 2);
    EXPECT_EQ(up.bytes.size(), CalculateFullMipChainImageSize(16, 8, kTexFormatDXT5));
    // Level 0 is the blocks the crunch decoder unpacks.
    crnd_unpack_context context = crnd_begin_unpacking(blob.data(), uint32_t(blob.size()));
    std::vector<uint8_t> blocks(8 * 16);
    void* faces[1] = {blocks.data()};
    ASSERT_TRUE(crnd_unpack_mip_level(context, faces, uint32_t(blocks.size()), 4 * 16, 0));
    crnd_end_unpacking(context);
    EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), up.bytes.begin()));
}

TEST(DecrunchTextureData, SizesFollowTheFullChainOfTheOutputFormat)
{
    const std::vector<uint8_t> blob = MakeCrunchBlob(cCRNFmtDXT1, 256, 256, 9);
    uint32_t size = uint32_t(blob.size());
    TextureFormat format = kTexFormatDXT1Crunched;
    uint8_t* out = DecrunchTextureData(blob.data(), size, format, 9, 256, 256, 1, kMemTempAlloc);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(format, kTexFormatDXT1);
    EXPECT_EQ(size, 43704u);
    FreeWithLabel(out, kMemTempAlloc);

    // Fewer levels asked: the buffer still holds the full chain.
    size = uint32_t(blob.size());
    format = kTexFormatDXT1Crunched;
    out = DecrunchTextureData(blob.data(), size, format, 3, 256, 256, 1, kMemTempAlloc);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(size, 43704u);
    FreeWithLabel(out, kMemTempAlloc);
}

TEST(DecrunchTextureData, RefusesBlobsThatDoNotDescribeTheTexture)
{
    const std::vector<uint8_t> blob = MakeCrunchBlob(cCRNFmtDXT1, 16, 8, 2);
    const std::vector<uint8_t> old = MakeCrunchBlob(cCRNFmtDXT1, 16, 8, 1, 0);
    const std::vector<uint8_t> etc2 = MakeCrunchBlob(cCRNFmtETC2, 16, 8, 1);
    struct Case
    {
        const std::vector<uint8_t>* blob;
        size_t size;
        TextureFormat format;
        int mips, width, height, faces;
        const char* message;
    };
    const Case cases[] = {
        {&blob, 10, kTexFormatDXT1Crunched, 1, 16, 8, 1, "Failed getting crunch texture info."},
        {&old, old.size(), kTexFormatDXT1Crunched, 1, 16, 8, 1,
         "The texture could not be loaded because it has been encoded with an older version of Crunch. This can "
         "happen when loading AssetBundles containing Crunch-compressed textures built with Tolvo version prior to "
         "2017.3"},
        {&blob, blob.size(), kTexFormatDXT1Crunched, 17, 16, 8, 1, "Failed unpacking crunch mip level."},
        {&blob, blob.size(), kTexFormatDXT1Crunched, 1, 16, 16, 1, kCrunchLayoutMismatchError}, // size differs
        {&blob, blob.size(), kTexFormatDXT1Crunched, 1, 16, 8, 6, kCrunchLayoutMismatchError},  // faces differ
        {&blob, blob.size(), kTexFormatDXT1Crunched, 3, 16, 8, 1, kCrunchLayoutMismatchError},  // levels missing
        {&blob, blob.size(), kTexFormatDXT5Crunched, 1, 16, 8, 1, kCrunchLayoutMismatchError},  // block kind
        {&etc2, etc2.size(), kTexFormatETC_RGB4Crunched, 1, 16, 8, 1, kCrunchLayoutMismatchError}, // no output
    };
    for (const Case& c : cases)
    {
        LogTestCapture log;
        uint32_t size = uint32_t(c.size);
        TextureFormat format = c.format;
        EXPECT_EQ(DecrunchTextureData(c.blob->data(), size, format, c.mips, c.width, c.height, c.faces,
                                      kMemTempAlloc),
                  nullptr)
            << c.message;
        EXPECT_TRUE(log.HasEntry(kLogTypeError, c.message)) << c.message;
    }
}

TEST_F(TextureUploadTest, FailedDecrunchReportsTheTexture)
{
    LogTestCapture log;
    const std::vector<uint8_t> blob = MakeCrunchBlob(cCRNFmtDXT1, 16, 8, 1);
    EXPECT_FALSE(UploadTexture2DData(Desc(blob, 16, 16, kTexFormatDXT1Crunched, 1)));
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Failed to decompress Crunch texture data (size 16x16 format 28 mips 1)"));
    EXPECT_TRUE(device.uploads.empty());
}
