// ColorRGBA (float channels) and Color32 (bytes; little-endian uint32 with r in bits 0-7), their conversions
// and the gamma-to-linear rule applied to colour channels when the project renders in linear space.
#pragma once

#include <cstdint>

struct ColorRGBA
{
    float r, g, b, a;

    ColorRGBA() = default;
    constexpr ColorRGBA(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Described in type trees as one flow-mapped line (0x200000) of editor-hidden (0x1) channels.
        if constexpr (requires { transfer.AddCurrentMetaFlags(0u); })
            transfer.AddCurrentMetaFlags(0x200000u);
        transfer.Transfer(r, "r", 0x1u);
        transfer.Transfer(g, "g", 0x1u);
        transfer.Transfer(b, "b", 0x1u);
        transfer.Transfer(a, "a", 0x1u);
    }

    float& operator[](int i) { return (&r)[i]; }
    const float& operator[](int i) const { return (&r)[i]; }
    ColorRGBA operator+(const ColorRGBA& o) const { return ColorRGBA(r + o.r, g + o.g, b + o.b, a + o.a); }
    ColorRGBA operator-(const ColorRGBA& o) const { return ColorRGBA(r - o.r, g - o.g, b - o.b, a - o.a); }
    ColorRGBA operator*(float s) const { return ColorRGBA(r * s, g * s, b * s, a * s); }
    bool operator==(const ColorRGBA& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ColorRGBA& o) const { return !(*this == o); }

    static constexpr ColorRGBA white() { return ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f); }
};

struct Color32
{
    uint8_t r, g, b, a;

    Color32() = default;
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    static const char* GetTypeString() { return "Color32"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }

    uint32_t GetPacked() const
    {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
               static_cast<uint32_t>(a) << 24;
    }
    static Color32 FromPacked(uint32_t v)
    {
        return Color32(static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                       static_cast<uint8_t>(v >> 24));
    }
    bool operator==(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color32& o) const { return !(*this == o); }
};

// One channel in [0, 1] (clamped) to a byte: * 255 + 0.5, truncated.
inline uint8_t NormalizedToByte(float v)
{
    // Written so that NaN fails the first test and becomes 0 instead of an undefined conversion.
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

inline Color32 ToColor32(const ColorRGBA& c)
{
    return Color32(NormalizedToByte(c.r), NormalizedToByte(c.g), NormalizedToByte(c.b), NormalizedToByte(c.a));
}

inline ColorRGBA ToColorRGBA(const Color32& c)
{
    const float k = 1.0f / 255.0f;
    return ColorRGBA(c.r * k, c.g * k, c.b * k, c.a * k);
}

// One colour channel from gamma (sRGB) to linear space.
float GammaToLinearSpace(float value);
// The inverse curve: 0 at or below 0, linear below 0.0031308, the 1/2.4 power below 1, exactly 1 at 1, the
// 1/2.2 power above.
float LinearToGammaSpace(float value);
