#include "Runtime/Graphics/Texture/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "External/TextureCompressors/Crunch/tests/CrunchTestWriter.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Texture/TextureTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Tools/SerializedFileWriter/TextureFixtures.h"

namespace
{
class Texture2DTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureObjectModelForTests(); }
    void TearDown() override
    {
        for (Texture2D* texture : m_Made)
            DeleteObject(texture);
        Texture::SetMasterTextureLimit(0, false);
    }
    Texture2D* Make()
    {
        Texture2D* texture = static_cast<Texture2D*>(
            ProduceObject(Texture2D::GetClassType(), Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(texture);
        return texture;
    }
    // An initialised texture whose bytes are a counting pattern.
    Texture2D* Make(int w, int h, TextureFormat format, uint32_t flags, int mipCount = -1)
    {
        Texture2D* texture = Make();
        EXPECT_TRUE(texture->InitTexture(w, h, format, flags, 1, mipCount));
        const Texture2DImageData* block = texture->GetImageData();
        if (block != nullptr && block->GetData() != nullptr)
            for (size_t i = 0; i < block->GetImagesByteSize(); ++i)
                block->GetData()[i] = uint8_t(i * 13 + 1);
        return texture;
    }
    void Forget(Texture2D* texture) { m_Made.erase(std::find(m_Made.begin(), m_Made.end(), texture)); }
    static TypeTree TreeOf(Texture2D& texture)
    {
        TypeTree tree;
        TypeTreeBuildSerializer builder(tree, 0, &texture, int(sizeof(Texture2D)));
        texture.VirtualSerialize(builder);
        return tree;
    }

    TextureCapsScope caps;
    TextureRecordingDevice device;
    std::vector<Texture2D*> m_Made;
};

// The version-1 layout of a Texture2D: "m_MipMap" in place of "m_MipCount".
struct OldTexture2D
{
    CoreString name;
    int32_t fallback = 4;
    bool downscale = false;
    int32_t width = 256, height = 256, imageSize = 0, format = 1;
    bool mipMap = true, readable = true;
    int32_t imageCount = 1, dimension = 2;
    GLTextureSettings settings;
    int32_t usage = 0, colorSpace = 0;
    std::vector<uint8_t> bytes;
    StreamingInfo stream;
    static const char* GetTypeString() { return "Texture2D"; }
    template <class S>
    void Transfer(S& s)
    {
        s.Transfer(name, "m_Name");
        s.Transfer(fallback, "m_ForcedFallbackFormat");
        s.Transfer(downscale, "m_DownscaleFallback");
        s.Align();
        s.Transfer(width, "m_Width");
        s.Transfer(height, "m_Height");
        s.Transfer(imageSize, "m_CompleteImageSize");
        s.Transfer(format, "m_TextureFormat");
        s.Transfer(mipMap, "m_MipMap");
        s.Transfer(readable, "m_IsReadable");
        s.Align();
        s.Transfer(imageCount, "m_ImageCount");
        s.Transfer(dimension, "m_TextureDimension");
        s.Transfer(settings, "m_TextureSettings");
        s.Transfer(usage, "m_LightmapFormat");
        s.Transfer(colorSpace, "m_ColorSpace");
        int32_t count = int32_t(bytes.size());
        s.SerializeTypelessSize(count, "image data");
        s.SerializeTypelessBytes(count, bytes.data());
        s.SerializeStreamingInfo("m_StreamData", stream);
    }
};
} // namespace

TEST_F(Texture2DTest, InitTextureLimitsAndMipCounts)
{
    LogTestCapture log;
    EXPECT_TRUE(Make()->InitTexture(16384, 1, kTexFormatAlpha8, 0));
    EXPECT_FALSE(Make()->InitTexture(16385, 4, kTexFormatAlpha8, 0));
    EXPECT_FALSE(Make()->InitTexture(4, -1, kTexFormatAlpha8, 0));
    EXPECT_EQ(log.EntriesOfType(kLogTypeError).size(), 2u);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Texture has out of range width / height"));
    EXPECT_FALSE(Make()->InitTexture(4, 4, static_cast<TextureFormat>(99), 0));
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "TextureFormat is invalid!"));

    struct Case
    {
        int npot, w, h, requested;
        int mips, glWidth, glHeight;
    };
    const Case cases[] = {
        {2, 100, 50, -1, 7, 100, 50}, {0, 100, 50, -1, 8, 128, 64}, {2, 64, 64, 99, 1, 64, 64},
        {2, 64, 64, 3, 3, 64, 64},    {1, 100, 50, -1, 8, 128, 64},
    };
    for (const Case& c : cases)
    {
        caps->npot = c.npot;
        Texture2D* t = Make(c.w, c.h, kTexFormatRGBA32, kTextureInitMipmaps, c.requested);
        EXPECT_EQ(t->CountMipmaps() > 1 ? t->GetImageData()->GetMipCount() : 1, c.mips) << c.w << " " << c.npot;
        EXPECT_EQ(t->GetGLWidth(), c.glWidth);
        EXPECT_EQ(t->GetGLHeight(), c.glHeight);
    }
    Texture2D* crunched = Make();
    ASSERT_TRUE(crunched->InitTexture(64, 64, kTexFormatDXT1Crunched, 0));
    EXPECT_EQ(crunched->GetCompleteImageSize(), 0);
    EXPECT_EQ(crunched->GetImageData()->GetData(), nullptr);
}

TEST_F(Texture2DTest, RoundTripsThroughEveryBackEnd)
{
    Texture2D* source = Make(8, 4, kTexFormatRGBA32, kTextureInitMipmaps);
    source->SetName("bricks");
    source->GetSettingsForChange().m_WrapV = 2;
    source->SetUsageMode(3);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    const size_t pixels = CalculateMipChainImageSize(8, 4, kTexFormatRGBA32, 4);
    EXPECT_EQ(source->GetImageData()->GetImagesByteSize(), pixels);

    Texture2D* binary = Make();
    ASSERT_TRUE(ReadObjectBytes(*binary, bytes));
    EXPECT_EQ(WriteObjectBytes(*binary), bytes);
    EXPECT_EQ(binary->GetDataWidth(), 8);
    EXPECT_EQ(binary->GetSettings().m_WrapV, 2);
    EXPECT_EQ(binary->GetUsageMode(), 3);

    Texture2D* converted = Make();
    ASSERT_TRUE(ConvertingReadObjectBytes(*converted, TreeOf(*source), bytes));
    EXPECT_EQ(WriteObjectBytes(*converted), bytes);

    // The type tree: version 2 and the stored field order.
    const TypeTree tree = TreeOf(*source);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);

    // Without a block: mip count 1 and an empty "image data".
    Texture2D* empty = Make();
    const std::vector<uint8_t> emptyBytes = WriteObjectBytes(*empty);
    Texture2D* emptyBack = Make();
    ASSERT_TRUE(ReadObjectBytes(*emptyBack, emptyBytes));
    EXPECT_EQ(emptyBack->CountMipmaps(), 1);
    EXPECT_EQ(emptyBack->GetImageData()->GetImagesByteSize(), 0u);
}

TEST_F(Texture2DTest, ByteSwappedDataSwapsSixteenBitPixelsOnly)
{
    for (TextureFormat format : {kTexFormatRGB565, kTexFormatRGBA32})
    {
        Texture2D* source = Make(4, 2, format, 0);
        std::vector<uint8_t> native(source->GetImageData()->GetData(),
                                    source->GetImageData()->GetData() + source->GetImageData()->GetImagesByteSize());
        // A big-endian file stores 16-bit pixels swapped.
        ByteSwapTextureData(source->GetImageData()->GetData(), uint32_t(native.size()), format);
        const std::vector<uint8_t> swapped = WriteBytesWith<SwappedBinaryWriteSerializer>(
            [&](SwappedBinaryWriteSerializer& s) { source->Serialize(s); }, kSerializeSwapEndianness);
        Texture2D* back = Make();
        ASSERT_TRUE(ConvertingReadObjectBytes(*back, TreeOf(*source), swapped, kSerializeSwapEndianness));
        // 16-bit pixels come back in host order; other formats are left as stored (ByteSwapTextureData
        // leaves them alone too).
        const uint8_t* read = back->GetImageData()->GetData();
        EXPECT_TRUE(std::equal(native.begin(), native.end(), read)) << format;
    }
}

TEST_F(Texture2DTest, VersionOneMipMapFlagGivesTheFullChain)
{
    OldTexture2D old;
    old.imageSize = int32_t(CalculateFullMipChainImageSize(256, 256, kTexFormatAlpha8));
    old.bytes.assign(size_t(old.imageSize), 7);
    old.settings.m_WrapU = 1;
    TypeTree tree = BuildValueTypeTree(old);
    Texture2D* texture = Make();
    ASSERT_TRUE(ConvertingReadObjectBytes(*texture, tree, WriteValueBytes(old)));
    EXPECT_EQ(texture->GetImageData()->GetMipCount(), 9);
    EXPECT_EQ(texture->CountMipmaps(), 9);
    EXPECT_EQ(texture->GetSettings().m_WrapU, 1);
}

TEST_F(Texture2DTest, HostileLoadsAreRefusedBeforeAllocating)
{
    struct Case
    {
        int width, height, imageSize, format, mips, images, bytes;
        const char* message;
    };
    const int chain = int(CalculateMipChainImageSize(8, 8, kTexFormatRGBA32, 4));
    const Case cases[] = {
        {8, 8, chain, 99, 4, 1, 0, "TextureFormat is invalid!"},
        {8, 8, chain, 4, 5, 1, 0, nullptr},                  // more levels than 8 x 8 allows
        {8, 8, chain - 4, 4, 4, 1, 0, nullptr},              // image smaller than its levels
        {8, 8, chain, 4, 4, 1, chain + 1, nullptr},          // bytes beyond the storage
        {8, 8, 0x40000000, 4, 4, 4, 0, nullptr},             // size x count overflows
        {-8, 8, chain, 4, 4, 1, 0, nullptr},                 // negative width
        {16385, 8, chain, 4, 1, 1, 0, nullptr},              // too wide
        {8, 8, chain, 4, 4, -1, 0, nullptr},                 // negative image count
    };
    for (const Case& c : cases)
    {
        Texture2DFixture fixture;
        fixture.width = c.width;
        fixture.height = c.height;
        fixture.completeImageSize = c.imageSize;
        fixture.format = static_cast<TextureFormat>(c.format);
        fixture.mipCount = c.mips;
        fixture.imageCount = c.images;
        fixture.imageData.assign(size_t(std::max(c.bytes, 0)), 1);
        const std::vector<uint8_t> bytes = WriteTexture2DFixtureBytes(fixture);
        Texture2D* texture = Make();
        LogTestCapture log;
        EXPECT_FALSE(ReadObjectBytes(*texture, bytes)) << c.width << " " << c.mips;
        EXPECT_EQ(texture->GetImageData(), nullptr);
        EXPECT_EQ(log.EntriesOfType(kLogTypeError).size(), 1u);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.HasEntry(kLogTypeError, c.message));
        }
        texture->UploadTexture();
        EXPECT_TRUE(device.uploads.empty());
    }
}

TEST_F(Texture2DTest, CopyOnWriteKeepsSharedBlocksUnchanged)
{
    Texture2D* a = Make(4, 4, kTexFormatRGBA32, 0);
    Texture2DImageData* held = a->AcquireImageData(); // as the device holds it during an upload
    const std::vector<uint8_t> before(held->GetData(), held->GetData() + held->GetImagesByteSize());
    BitmapView view;
    ASSERT_TRUE(a->GetWritableImage(&view, 0, 0));
    std::memset(view.GetPixels(), 0xAB, 16);
    EXPECT_NE(a->GetImageData(), held);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), held->GetData()));
    EXPECT_EQ(a->GetUpdateCount(), 1);

    Texture2D* b = Make(4, 4, kTexFormatRGBA32, 0);
    ASSERT_TRUE(b->SetImageData(held));
    held->Release();
    ASSERT_TRUE(b->GetWritableImage(&view, 0, 0)); // sole owner now: written in place
    EXPECT_EQ(b->GetImageData(), held);

    Texture2D* other = Make(8, 4, kTexFormatRGBA32, 0);
    Texture2DImageData* wrong = other->AcquireImageData();
    EXPECT_FALSE(b->SetImageData(wrong));
    EXPECT_EQ(b->GetImageData(), held);
    wrong->Release();
}

TEST_F(Texture2DTest, UploadDecisionsAndTexelSizes)
{
    caps->npot = 1; // non-power-of-two only without mips
    Texture2D* plain = Make(100, 60, kTexFormatRGBA32, 0);
    plain->UploadTexture();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].pointer, plain->GetImageData()->GetData()); // straight from the block
    EXPECT_EQ(device.uploads[0].width, 100);
    EXPECT_FALSE(plain->HasUnscaledCopy());

    device.ClearTextureCalls();
    Texture2D* mipped = Make(100, 60, kTexFormatRGBA32, kTextureInitMipmaps);
    mipped->UploadTexture();
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[0].texture, mipped->GetUnderlyingTextureID());
    EXPECT_EQ(device.uploads[0].width, 128);
    EXPECT_EQ(device.uploads[0].height, 64);
    EXPECT_EQ(device.uploads[1].texture, mipped->GetUnscaledTextureID());
    EXPECT_EQ(device.uploads[1].width, 128);
    EXPECT_EQ(mipped->GetTextureID(), mipped->GetUnscaledTextureID());
    float x = 0, y = 0;
    mipped->GetTexelSize(x, y);
    EXPECT_FLOAT_EQ(x, 1.0f / 100);
    EXPECT_FLOAT_EQ(y, 1.0f / 60);
    // The unscaled copy: unchanged texels top-left, the last texel of each row repeated to the right.
    const uint8_t* cpu = mipped->GetImageData()->GetData();
    const std::vector<uint8_t>& copy = device.uploads[1].bytes;
    for (int row : {0, 59})
    {
        EXPECT_EQ(std::memcmp(&copy[size_t(row) * 128 * 4], cpu + size_t(row) * 100 * 4, 400), 0);
        EXPECT_EQ(std::memcmp(&copy[size_t(row) * 128 * 4 + 127 * 4], cpu + size_t(row) * 400 + 99 * 4, 4), 0);
    }
    EXPECT_EQ(std::memcmp(&copy[size_t(63) * 128 * 4], &copy[size_t(59) * 128 * 4], 128 * 4), 0);

    device.ClearTextureCalls();
    Texture2D* padded = Make(100, 60, kTexFormatRGBA32, kTextureInitMipmaps);
    padded->SetUsageMode(kTextureUsageAlwaysPadded);
    padded->UploadTexture();
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(padded->GetGLWidth(), 128);
    EXPECT_EQ(padded->GetGLHeight(), 64);
    padded->GetTexelSize(x, y);
    EXPECT_FLOAT_EQ(x, 1.0f / 128);
    EXPECT_FLOAT_EQ(y, 1.0f / 64);
    EXPECT_FALSE(padded->HasUnscaledCopy());

    device.ClearTextureCalls();
    caps->npot = 2;
    Texture2D* dxt = Make(30, 30, kTexFormatDXT1, 0);
    dxt->UploadTexture();
    ASSERT_EQ(device.uploads.size(), 2u);
    // The main image is RGBA 32 bit at its own device size; the unscaled copy keeps the blocks, padded.
    EXPECT_EQ(device.uploads[0].format, int(GetGfxFormatForTextureFormat(kTexFormatRGBA32, false)));
    EXPECT_EQ(device.uploads[0].width, 30);
    EXPECT_EQ(device.uploads[1].format, int(GetGfxFormatForTextureFormat(kTexFormatDXT1, false)));
    EXPECT_EQ(device.uploads[1].bytes.size(), CalculateImageSize(32, 32, kTexFormatDXT1));
}

TEST_F(Texture2DTest, ReadableTexturesKeepTheirCpuCopyOnlyAfterSuccess)
{
    Texture2D* readable = Make(8, 8, kTexFormatRGBA32, 0);
    readable->UploadTexture();
    EXPECT_TRUE(readable->IsUploaded());
    EXPECT_NE(readable->GetImageData(), nullptr);

    Texture2D* applied = Make(8, 8, kTexFormatRGBA32, 0);
    applied->Apply(false, true);
    EXPECT_TRUE(applied->IsUploaded());
    EXPECT_EQ(applied->GetImageData(), nullptr);
    device.ClearTextureCalls();
    applied->UnloadFromGfxDevice(false); // no longer readable: stays on the device
    EXPECT_TRUE(device.CallsNamed("DeleteTexture").empty());
    EXPECT_TRUE(applied->IsUploaded());

    // A failed upload neither marks the texture uploaded nor drops the only copy of a non-readable texture.
    LogTestCapture log;
    OldTexture2D stored;
    stored.mipMap = false;
    stored.readable = false;
    stored.width = 16;
    stored.height = 8;
    stored.format = kTexFormatDXT1Crunched;
    stored.imageSize = 64;
    stored.bytes.assign(64, 0x5A); // not a crunched blob
    Texture2D* broken = Make();
    ASSERT_TRUE(ConvertingReadObjectBytes(*broken, BuildValueTypeTree(stored), WriteValueBytes(stored)));
    device.ClearTextureCalls();
    broken->AwakeFromLoad(0);
    EXPECT_TRUE(device.uploads.empty());
    EXPECT_FALSE(broken->IsUploaded());
    ASSERT_NE(broken->GetImageData(), nullptr);
    EXPECT_EQ(broken->GetImageData()->GetData()[0], 0x5A);
    EXPECT_TRUE(log.HasEntry(kLogTypeError, "Failed to decompress Crunch texture data (size 16x8 format 28 mips 1)"));
}

TEST_F(Texture2DTest, IdsAndTheIdMap)
{
    Texture2D* texture = Make(4, 4, kTexFormatRGBA32, 0);
    const TextureID id = texture->GetUnderlyingTextureID();
    EXPECT_NE(id, 0u);
    EXPECT_NE(texture->GetUnscaledTextureID(), id);
    EXPECT_EQ(TextureIdMap::FindTexture(id), nullptr); // entered at upload
    texture->UploadTexture();
    EXPECT_EQ(TextureIdMap::FindTexture(id), texture);
    EXPECT_EQ(device.CallsNamed("SetTextureName").size(), 1u);
    Forget(texture);
    DeleteObject(texture);
    EXPECT_EQ(TextureIdMap::FindTexture(id), nullptr);
    EXPECT_EQ(device.CallsNamed("FreeTextureID").size(), 2u);
    EXPECT_EQ(device.CallsNamed("DeleteTexture " + std::to_string(id)).size(), 1u);
}

TEST_F(Texture2DTest, SettersReapplyOnlyOnChange)
{
    Texture2D* t = Make(4, 4, kTexFormatRGBA32, 0);
    auto applies = [&]() {
        const size_t n = device.settings.size();
        device.settings.clear();
        return n;
    };
    t->SetWrapMode(2);
    EXPECT_EQ(applies(), 1u);
    t->SetWrapMode(2);
    EXPECT_EQ(applies(), 0u);
    t->SetWrapModeW(0);
    EXPECT_EQ(applies(), 1u);
    t->SetWrapMode(2); // U = V = 2, W = 0: sets W, re-applies once
    EXPECT_EQ(applies(), 1u);
    EXPECT_EQ(t->GetSettings().m_WrapW, 2);
    t->SetFilterMode(1);
    t->SetAnisoLevel(1);
    t->SetMipMapBias(0.0f);
    t->SetUsageMode(0);
    t->SetStoredColorSpace(0);
    EXPECT_EQ(applies(), 0u);
    t->SetMipMapBias(std::nanf(""));
    t->SetMipMapBias(std::nanf("")); // a NaN bias always re-applies
    t->SetAnisoLevel(4);
    EXPECT_EQ(applies(), 3u);
}

TEST_F(Texture2DTest, MasterLimitAndReloadAllReuploadEveryTexture)
{
    Texture2D* big = Make(32, 32, kTexFormatRGBA32, kTextureInitMipmaps);
    Texture2D* small = Make(8, 8, kTexFormatRGBA32, kTextureInitMipmaps);
    big->UploadTexture();
    small->UploadTexture();
    device.ClearTextureCalls();
    Texture::SetMasterTextureLimit(0, true); // unchanged: nothing
    EXPECT_TRUE(device.uploads.empty());
    Texture::SetMasterTextureLimit(2, false); // stored only
    EXPECT_TRUE(device.uploads.empty());
    Texture::SetMasterTextureLimit(3, true);
    ASSERT_GE(device.uploads.size(), 2u);
    for (const TextureRecordingDevice::Upload& up : device.uploads)
    {
        // 32 x 32 skips 2 levels (4 x 4 would be below 8); 8 x 8 skips none.
        if (up.texture == big->GetUnderlyingTextureID() || up.texture == small->GetUnderlyingTextureID())
        {
            EXPECT_EQ(up.width, 8);
        }
    }
    device.ClearTextureCalls();
    Texture::ReloadAll(true, true, false);
    EXPECT_GE(device.uploads.size(), 2u);
    EXPECT_GE(device.CallsNamed("DeleteTexture").size(), 2u);
}

TEST_F(Texture2DTest, EmptyImageDataIsZeroOrComesFromTheStream)
{
    // Readable with no stored bytes: a zeroed block, never unfilled memory.
    OldTexture2D stored;
    stored.mipMap = false;
    stored.width = stored.height = 4;
    stored.format = 4;
    stored.imageSize = 64;
    Texture2D* readable = Make();
    ASSERT_TRUE(ConvertingReadObjectBytes(*readable, BuildValueTypeTree(stored), WriteValueBytes(stored)));
    readable->AwakeFromLoad(0);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes, std::vector<uint8_t>(64, 0));

    // Not readable, pixels in a side file: no upload manager serves them yet.
    stored.readable = false;
    // A path of whole words: the converting reader leaves the padding after a StreamingInfo path unread.
    stored.stream.path = CoreString("archive:/tx.resS");
    stored.stream.size = 64;
    Texture2D* streamed = Make();
    ASSERT_TRUE(ConvertingReadObjectBytes(*streamed, BuildValueTypeTree(stored), WriteValueBytes(stored)));
    EXPECT_EQ(streamed->GetImageData()->GetData(), nullptr);
    LogTestCapture log;
    streamed->AwakeFromLoad(0);
    EXPECT_TRUE(log.HasEntry(kLogTypeError,
                             "No texture data available. Please mark the texture readable or don't instantiate it."));
    EXPECT_EQ(TextureIdMap::FindTexture(streamed->GetUnderlyingTextureID()), streamed);
    EXPECT_EQ(streamed->GetImageData(), nullptr);
    EXPECT_EQ(device.uploads.size(), 1u);
}

TEST_F(Texture2DTest, TexturesLoadFromSerializedFilesAndSaveByteExactly)
{
    EnsureSerializedFileTests();
    Texture2DFixture crunched;
    crunched.name = CoreString("crunched");
    crunched.width = 16;
    crunched.height = 8;
    crunched.format = kTexFormatDXT5Crunched;
    crunched.imageData = MakeCrunchBlob(cCRNFmtDXT5, 16, 8, 1);
    const Texture2DFixture fixtures[] = {
        MakePatternTexture2DFixture("rgba", 16, 16, kTexFormatRGBA32, true),
        MakePatternTexture2DFixture("dxt1", 8, 8, kTexFormatDXT1, false),
        crunched,
    };
    std::vector<Texture2D*> sources;
    for (const Texture2DFixture& fixture : fixtures)
    {
        sources.push_back(MakeFixtureTexture2D(fixture));
        ASSERT_NE(sources.back(), nullptr);
        m_Made.push_back(sources.back());
    }
    dynamic_array<uint8_t> file(kMemTempAlloc);
    ASSERT_TRUE(WriteTexture2DFileBytes(CoreString("textures.assets"), sources, file));
    MemorySerializedFile opened(std::vector<uint8_t>(file.begin(), file.end()));
    ASSERT_EQ(opened.Result(), 0);
    for (size_t i = 0; i < sources.size(); ++i)
    {
        Texture2D* loaded = Make();
        ASSERT_TRUE(opened.File().ReadObject(int64_t(i + 1), 1, false, nullptr, nullptr, *loaded));
        EXPECT_EQ(WriteObjectBytes(*loaded), WriteTexture2DFixtureBytes(fixtures[i])) << i;
        device.ClearTextureCalls();
        loaded->AwakeFromLoad(0);
        ASSERT_EQ(device.uploads.size(), 1u) << i;
        const TextureRecordingDevice::Upload& up = device.uploads[0];
        EXPECT_EQ(up.texture, loaded->GetUnderlyingTextureID());
        if (i < 2) // inline pixels reach the device unchanged
        {
            EXPECT_EQ(up.bytes, fixtures[i].imageData) << i;
        }
        EXPECT_EQ(device.settings.size(), 1u);
        EXPECT_TRUE(loaded->IsUploaded());
    }
    // The crunched texture arrives as its DXT5 blocks.
    EXPECT_EQ(device.uploads[0].format, int(GetGfxFormatForTextureFormat(kTexFormatDXT5, false)));
    EXPECT_EQ(device.uploads[0].bytes.size(), CalculateFullMipChainImageSize(16, 8, kTexFormatDXT5));
}

TEST_F(Texture2DTest, PaddedBlockCopiesAndExtraction)
{
    // 6 x 6 DXT1 (2 x 2 blocks) on a device without non-power-of-two support: an 8 x 8 copy whose blocks
    // outside the source are zero.
    caps->npot = 0;
    Texture2D* dxt = Make(6, 6, kTexFormatDXT1, 0);
    dxt->UploadTexture();
    ASSERT_EQ(device.uploads.size(), 2u);
    const std::vector<uint8_t>& copy = device.uploads[1].bytes;
    ASSERT_EQ(copy.size(), 32u); // 2 x 2 blocks of 8 bytes
    const uint8_t* cpu = dxt->GetImageData()->GetData();
    EXPECT_EQ(std::memcmp(copy.data(), cpu, 32), 0); // the source is 2 x 2 blocks: all of it

    Texture2D* odd = Make(5, 5, kTexFormatDXT1, 0); // 2 x 2 blocks, device 8 x 8: still 2 x 2 blocks
    device.ClearTextureCalls();
    odd->UploadTexture();
    ASSERT_EQ(device.uploads.size(), 2u);
    EXPECT_EQ(device.uploads[1].width, 8);

    // Extraction scales to the destination and decodes block formats.
    Bitmap half(2, 2, kTexFormatRGBA32);
    Texture2D* rgba = Make(4, 4, kTexFormatRGBA32, kTextureInitMipmaps);
    ASSERT_TRUE(rgba->ExtractImage(&half, 2, true, 0)); // level 1 is 2 x 2: copied as it stands
    BitmapView level1;
    ASSERT_TRUE(rgba->GetImage(&level1, 0, 1));
    EXPECT_EQ(std::memcmp(half.GetPixels(), level1.GetPixels(), 16), 0);
    Bitmap decoded(8, 8, kTexFormatRGBA32);
    EXPECT_TRUE(dxt->ExtractImage(&decoded, 2, true, 0));
    EXPECT_EQ(ChooseMipLevelForSize(100, 60, 32, 32), 2);
    EXPECT_EQ(ChooseMipLevelForSize(16, 16, 32, 32), 0);
}

TEST_F(Texture2DTest, KeepAliveCountAndNormalMapUnpacking)
{
    Texture2D* texture = Make(4, 4, kTexFormatRGBA32, 0);
    const InstanceID id = texture->GetInstanceID();
    Forget(texture);
    texture->Retain();
    texture->Retain();
    texture->Release();
    EXPECT_EQ(FindInstanceIDInObjectMap(id), texture);
    texture->Release(); // the last release destroys it
    EXPECT_EQ(FindInstanceIDInObjectMap(id), nullptr);

    // x in byte 3, y in byte 1: (128, 128) is the flat normal, z = 1.
    uint8_t pixels[] = {0, 128, 0, 128, 9, 255, 9, 255, 0, 0, 0, 0};
    UnpackNormalMapRGBA32(pixels, 3);
    const uint8_t expected[] = {128, 128, 254, 255, 255, 255, 255, 255, 0, 0, 255, 255};
    EXPECT_EQ(std::memcmp(pixels, expected, sizeof(expected)), 0);
}

TEST_F(Texture2DTest, GlobalAnisotropyReappliesEveryTexture)
{
    Texture2D* a = Make(4, 4, kTexFormatRGBA32, 0);
    Texture2D* b = Make(8, 8, kTexFormatRGBA32, 0);
    auto levelsOf = [&](TextureID id) {
        std::vector<int> levels;
        for (const TextureRecordingDevice::Settings& s : device.settings)
            if (s.texture == id)
                levels.push_back(s.settings.anisoLevel);
        return levels;
    };
    device.ClearTextureCalls();
    Texture::SetAnisotropicFiltering(2); // forced on: aniso 1 raised to 9
    EXPECT_EQ(Texture::GetAnisotropicFiltering(), 2);
    EXPECT_EQ(levelsOf(a->GetTextureID()), std::vector<int>{9});
    EXPECT_EQ(levelsOf(b->GetTextureID()), std::vector<int>{9});
    device.ClearTextureCalls();
    Texture::SetAnisotropicFiltering(2); // unchanged
    Texture::SetGlobalAnisotropicFilteringLimits(-1, -1); // the defaults 9 and 16: unchanged
    EXPECT_TRUE(device.settings.empty());
    Texture::SetGlobalAnisotropicFilteringLimits(4, 8);
    EXPECT_EQ(levelsOf(a->GetTextureID()), std::vector<int>{4});
    device.ClearTextureCalls();
    Texture::SetGlobalAnisotropicFilteringLimits(-1, -1); // back to 9 and 16: re-applied
    EXPECT_EQ(levelsOf(b->GetTextureID()), std::vector<int>{9});
    Texture::SetAnisotropicFiltering(1);
    int minLevel = 0, maxLevel = 0;
    GetGlobalAnisoLimits(minLevel, maxLevel);
    EXPECT_EQ(minLevel, 1);
    EXPECT_EQ(maxLevel, 16);
}
