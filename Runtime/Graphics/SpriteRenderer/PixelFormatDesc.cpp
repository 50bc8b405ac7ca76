#include "Runtime/Graphics/SpriteRenderer/PixelFormatDesc.h"

namespace
{
constexpr PixelChannelDesc kNone = {0, 0, 0};

constexpr PixelChannelDesc Packed(int bits, int shift)
{
    return {bits, shift, ((1u << bits) - 1u) << shift};
}

// Float and half components: one "bit" at the component's index.
constexpr PixelChannelDesc Component(int index)
{
    return {1, index, 1u << index};
}

constexpr PixelFormatDesc PackedDesc(int bytes, PixelChannelDesc a, PixelChannelDesc r, PixelChannelDesc g,
                                     PixelChannelDesc b)
{
    return {1, 0, 0, bytes, kNone, a, r, g, b};
}

constexpr PixelFormatDesc FloatDesc(bool half, int bytes, PixelChannelDesc a, PixelChannelDesc r,
                                    PixelChannelDesc g, PixelChannelDesc b)
{
    return {0, uint8_t(half ? 0 : 1), uint8_t(half ? 1 : 0), bytes, kNone, a, r, g, b};
}

constexpr PixelFormatDesc kAlpha8 = PackedDesc(1, Packed(8, 0), kNone, kNone, kNone);
constexpr PixelFormatDesc kARGB4444 = PackedDesc(2, Packed(4, 12), Packed(4, 8), Packed(4, 4), Packed(4, 0));
constexpr PixelFormatDesc kRGB24 = PackedDesc(3, kNone, Packed(8, 0), Packed(8, 8), Packed(8, 16));
constexpr PixelFormatDesc kRGBA32 = PackedDesc(4, Packed(8, 24), Packed(8, 0), Packed(8, 8), Packed(8, 16));
constexpr PixelFormatDesc kARGB32 = PackedDesc(4, Packed(8, 0), Packed(8, 8), Packed(8, 16), Packed(8, 24));
constexpr PixelFormatDesc kRGB565 = PackedDesc(2, kNone, Packed(5, 11), Packed(6, 5), Packed(5, 0));
constexpr PixelFormatDesc kBGR24 = PackedDesc(3, kNone, Packed(8, 16), Packed(8, 8), Packed(8, 0));
constexpr PixelFormatDesc kRGBA4444 = PackedDesc(2, Packed(4, 0), Packed(4, 12), Packed(4, 8), Packed(4, 4));
constexpr PixelFormatDesc kBGRA32 = PackedDesc(4, Packed(8, 24), Packed(8, 16), Packed(8, 8), Packed(8, 0));
constexpr PixelFormatDesc kRG16 = PackedDesc(2, kNone, Packed(8, 0), Packed(8, 8), kNone);
constexpr PixelFormatDesc kR8 = PackedDesc(1, kNone, Packed(8, 0), kNone, kNone);
constexpr PixelFormatDesc kABGR32 = PackedDesc(4, Packed(8, 0), Packed(8, 24), Packed(8, 16), Packed(8, 8));
constexpr PixelFormatDesc kARGB1555 = PackedDesc(2, Packed(1, 15), Packed(5, 10), Packed(5, 5), Packed(5, 0));
constexpr PixelFormatDesc kARGBFloat =
    FloatDesc(false, 16, Component(0), Component(1), Component(2), Component(3));
constexpr PixelFormatDesc kRFloat = FloatDesc(false, 4, kNone, Component(0), kNone, kNone);
constexpr PixelFormatDesc kRGFloat = FloatDesc(false, 8, kNone, Component(0), Component(1), kNone);
constexpr PixelFormatDesc kRGBAFloat =
    FloatDesc(false, 16, Component(3), Component(0), Component(1), Component(2));
constexpr PixelFormatDesc kRGBFloat = FloatDesc(false, 12, kNone, Component(0), Component(1), Component(2));
constexpr PixelFormatDesc kRHalf = FloatDesc(true, 2, kNone, Component(0), kNone, kNone);
constexpr PixelFormatDesc kRGHalf = FloatDesc(true, 4, kNone, Component(0), Component(1), kNone);
constexpr PixelFormatDesc kRGBAHalf = FloatDesc(true, 8, Component(3), Component(0), Component(1), Component(2));
// Two bytes per pixel that are only ever copied whole.
constexpr PixelFormatDesc kYUY2 = {0, 0, 0, 2, kNone, kNone, kNone, kNone, kNone};
} // namespace

const PixelFormatDesc* GetPixelFormatDesc(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return &kAlpha8;
        case kTexFormatARGB4444: return &kARGB4444;
        case kTexFormatRGB24: return &kRGB24;
        case kTexFormatARGB32: return &kARGB32;
        case kTexFormatARGBFloat: return &kARGBFloat;
        case kTexFormatRGB565: return &kRGB565;
        case kTexFormatBGR24: return &kBGR24;
        case kTexFormatRGBA4444: return &kRGBA4444;
        case kTexFormatBGRA32: return &kBGRA32;
        case kTexFormatRHalf: return &kRHalf;
        case kTexFormatRGHalf: return &kRGHalf;
        case kTexFormatRGBAHalf: return &kRGBAHalf;
        case kTexFormatRFloat: return &kRFloat;
        case kTexFormatRGFloat: return &kRGFloat;
        case kTexFormatRGBAFloat: return &kRGBAFloat;
        case kTexFormatYUY2: return &kYUY2;
        case kTexFormatRGBFloat: return &kRGBFloat;
        case kTexFormatRG16: return &kRG16;
        case kTexFormatR8: return &kR8;
        case kTexFormatABGR32: return &kABGR32;
        case kTexFormatARGB1555: return &kARGB1555;
        default: return &kRGBA32;
    }
}

bool HasOwnPixelFormatDesc(TextureFormat format)
{
    return format == kTexFormatRGBA32 || GetPixelFormatDesc(format) != &kRGBA32;
}
