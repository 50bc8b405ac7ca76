#include "Runtime/Graphics/Image/BitmapView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(BitmapView, PixelsOnlyForPositiveSizesAndBitmapFormats)
{
    uint8_t storage[64] = {};
    for (int format : {9, 1001, 10, 0, -1, 24, 66})
        EXPECT_FALSE(BitmapView(2, 2, 8, TextureFormat(format), storage).HasPixels()) << format;
    for (int format : {1, 8, 13, 21, 22, 23, 62, 63, 1000, 1002})
        EXPECT_TRUE(BitmapView(2, 2, 8, TextureFormat(format), storage).IsValid()) << format;
    EXPECT_FALSE(BitmapView(0, 2, 8, kTexFormatRGBA32, storage).HasPixels());
    EXPECT_FALSE(BitmapView(2, -1, 8, kTexFormatRGBA32, storage).HasPixels());
    EXPECT_FALSE(BitmapView(2, 2, 8, kTexFormatRGBA32, nullptr).IsValid());

    const BitmapView description(5, 3, kTexFormatRGBAFloat);
    EXPECT_EQ(80, description.GetRowBytes());
    EXPECT_FALSE(description.HasPixels());
    EXPECT_TRUE(description.Differs(5, 3, kTexFormatRGBAHalf));
    EXPECT_FALSE(description.Differs(5, 3, kTexFormatRGBAFloat));
    EXPECT_TRUE(BitmapView::IsSupported(1, 1, kTexFormatARGB1555));
    EXPECT_FALSE(BitmapView::IsSupported(1, 1, kTexFormatL8));
}

TEST(BitmapView, ClipRect)
{
    std::vector<uint8_t> pixels(8 * 8 * 4);
    const BitmapView view(8, 8, 32, kTexFormatRGBA32, pixels.data());
    const BitmapView inner = view.ClipRect(3, 3, 10, 10);
    EXPECT_EQ(5, inner.GetWidth());
    EXPECT_EQ(5, inner.GetHeight());
    EXPECT_EQ(32, inner.GetRowBytes());
    EXPECT_EQ(pixels.data() + 3 * 32 + 3 * 4, inner.GetPixels());
    EXPECT_FALSE(view.ClipRect(8, 0, 1, 1).HasPixels());
    // A negative corner moves to 0 without shortening the rectangle.
    const BitmapView shifted = view.ClipRect(-5, 0, 10, 1);
    EXPECT_EQ(8, shifted.GetWidth());
    EXPECT_EQ(pixels.data(), shifted.GetPixels());
    const BitmapView empty = BitmapView(8, 8, kTexFormatRGBA32).ClipRect(0, 0, 2, 2);
    EXPECT_EQ(0, empty.GetWidth());
    EXPECT_EQ(0, empty.GetRowBytes());
    EXPECT_EQ(kTexFormatRGBA32, empty.GetFormat());
}

TEST(BitmapView, Equals)
{
    uint8_t a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    uint8_t b[16];
    std::memcpy(b, a, sizeof(a));
    EXPECT_TRUE(BitmapView(2, 2, 8, kTexFormatRGBA32, a).Equals(BitmapView(2, 2, 8, kTexFormatRGBA32, b)));
    b[15] = 0;
    EXPECT_FALSE(BitmapView(2, 2, 8, kTexFormatRGBA32, a).Equals(BitmapView(2, 2, 8, kTexFormatRGBA32, b)));
    EXPECT_FALSE(BitmapView(2, 2, 8, kTexFormatRGBA32, a).Equals(BitmapView(2, 2, 8, kTexFormatBGRA32, a)));
    EXPECT_FALSE(BitmapView(2, 2, 8, kTexFormatRGBA32, a).Equals(BitmapView(2, 2, 8, kTexFormatRGBA32, nullptr)));
    EXPECT_TRUE(BitmapView(2, 2, kTexFormatRGBA32).Equals(BitmapView(2, 2, kTexFormatRGBA32)));
    // Upside-down views compare by description only.
    EXPECT_TRUE(BitmapView(2, 2, -8, kTexFormatRGBA32, a + 8).Equals(BitmapView(2, 2, -8, kTexFormatRGBA32, b + 8)));
}

TEST(Bitmap, AllocationAndTrailingBytes)
{
    Bitmap bitmap(3, 2, kTexFormatRGB24);
    ASSERT_TRUE(bitmap.HasPixels());
    EXPECT_EQ(9, bitmap.GetRowBytes());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(bitmap.GetPixels()) % 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(0, bitmap.GetPixels()[18 + i]);

    const Bitmap none(4, 4, kTexFormatDXT5);
    EXPECT_FALSE(none.HasPixels());
    EXPECT_EQ(4, none.GetWidth());
    // A row that does not fit a 32-bit stride is refused rather than wrapped.
    const Bitmap huge(0x10000000, 1, kTexFormatRGBAFloat);
    EXPECT_FALSE(huge.HasPixels());
}

TEST(Bitmap, Reformat)
{
    Bitmap bitmap(4, 4, kTexFormatRGBA32);
    uint8_t* block = bitmap.GetPixels();
    bitmap.Reformat(8, 2, kTexFormatRGBA32, false);
    EXPECT_EQ(block, bitmap.GetPixels());
    bitmap.Reformat(4, 4, kTexFormatRGBA32, true);
    EXPECT_EQ(block, bitmap.GetPixels());
    bitmap.Reformat(2, 2, kTexFormatRGBA32, true);
    EXPECT_TRUE(bitmap.HasPixels());
    EXPECT_EQ(8, bitmap.GetRowBytes());
    bitmap.Reformat(9, 2, kTexFormatRGBA32, false);
    EXPECT_TRUE(bitmap.HasPixels());
    EXPECT_EQ(36, bitmap.GetRowBytes());
    bitmap.Reformat(9, 2, kTexFormatNone, false);
    EXPECT_FALSE(bitmap.HasPixels());
    bitmap.Reformat(2, 2, kTexFormatR8, false);
    EXPECT_TRUE(bitmap.HasPixels());
}
} // namespace
