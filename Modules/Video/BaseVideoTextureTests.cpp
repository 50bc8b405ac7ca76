#include "Modules/Video/BaseVideoTexture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CountingVideoTexture : public BaseVideoTexture
{
public:
    void UpdateFrame() override
    {
        ++polls;
        UploadFrame();
    }
    int polls = 0;
};

TEST(BaseVideoTexture, FrameBufferSizes)
{
    CountingVideoTexture texture;
    EXPECT_EQ(nullptr, texture.GetFrameBuffer());
    ASSERT_TRUE(texture.AllocateFrameBuffer(3, 2));
    EXPECT_EQ(3, texture.GetDataWidth());
    EXPECT_EQ(2, texture.GetDataHeight());
    ASSERT_NE(nullptr, texture.GetFrameBuffer());
    texture.GetFrameBuffer()[3 * 3 * 4 - 1] = 1; // the spare row is there

    for (const auto& size : {std::pair{0, 4}, {4, -1}, {16385, 1}, {1, 1 << 30}})
    {
        EXPECT_FALSE(texture.AllocateFrameBuffer(size.first, size.second));
        EXPECT_EQ(nullptr, texture.GetFrameBuffer());
        EXPECT_EQ(0, texture.GetDataWidth());
    }
    texture.UploadFrame(); // nothing to upload
    EXPECT_EQ(0u, texture.GetUploadedFrameCount());
}

TEST(BaseVideoTexture, YUYVFramesConvertBottomUp)
{
    CountingVideoTexture texture;
    ASSERT_TRUE(texture.AllocateFrameBuffer(3, 2));
    // Row 0: black, white, then a lone pixel of a pair; row 1: pure-red chroma. Rows padded to 16 bytes.
    std::vector<uint8_t> source = {16, 128, 235, 128, 16, 128, 16, 128, 0, 0, 0, 0, 0, 0, 0, 0,
                                   81, 90,  81,  240, 81, 90,  81, 240, 0, 0, 0, 0, 0, 0, 0, 0};
    texture.ConvertYUYVFrame(source.data(), 16, source.size());
    const uint8_t* pixels = texture.GetFrameBuffer();
    const uint8_t expected[] = {
        255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, // last buffer row: the second source row
        255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, // first buffer row: the first source row
    };
    for (size_t i = 0; i < sizeof(expected); ++i)
        EXPECT_NEAR(expected[i], pixels[i], 1) << i;

    // A source shorter than the frame writes nothing.
    std::vector<uint8_t> before(pixels, pixels + 24);
    std::vector<uint8_t> small(source.begin(), source.begin() + 23); // one byte short of the last pixel pair
    std::fill(small.begin(), small.end(), 200);
    texture.ConvertYUYVFrame(small.data(), 16, small.size());
    texture.ConvertYUYVFrame(small.data(), 4, 1000); // a stride shorter than a row
    EXPECT_EQ(before, std::vector<uint8_t>(pixels, pixels + 24));
}

TEST(BaseVideoTexture, UpdateAllFramesPollsThePlayingOnes)
{
    CountingVideoTexture playing;
    CountingVideoTexture paused;
    ASSERT_TRUE(playing.AllocateFrameBuffer(2, 2));
    ASSERT_TRUE(paused.AllocateFrameBuffer(2, 2));
    playing.Play();
    paused.UploadFrame();
    EXPECT_TRUE(paused.DidUpdateThisFrame());
    BaseVideoTexture::UpdateAllFrames();
    EXPECT_EQ(1, playing.polls);
    EXPECT_TRUE(playing.DidUpdateThisFrame());
    EXPECT_EQ(0, paused.polls);
    EXPECT_FALSE(paused.DidUpdateThisFrame());
    playing.Pause();
    BaseVideoTexture::UpdateAllFrames();
    EXPECT_EQ(1, playing.polls);
    EXPECT_FALSE(playing.DidUpdateThisFrame());
}
} // namespace
