// Gradient: up to eight colour keys and eight alpha keys on a 0-1 parameter with 16-bit times, evaluated by
// linear interpolation (blend) or as steps (fixed). A fixed-size value with no heap storage.
#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"

struct GradientColorKey
{
    ColorRGBA color;
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

enum GradientMode : int32_t
{
    kGradientModeBlend = 0,
    kGradientModeFixed = 1
};

// A version-1 gradient key: one 32-bit "rgba" colour.
struct GradientKey32
{
    uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(rgba, "rgba");
    }
};

class Gradient
{
public:
    static constexpr int kMaxKeys = 8;

    ColorRGBA m_Keys[kMaxKeys];       // r, g, b: colour key k; a: alpha key k
    uint16_t m_ColorTimes[kMaxKeys];  // 0..65535 for 0..1
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;

    Gradient();

    static const char* GetTypeString() { return "Gradient"; }
    static constexpr int kSerializeVersion = 2;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetKeys(const GradientColorKey* colorKeys, uint32_t colorCount, const GradientAlphaKey* alphaKeys,
                 uint32_t alphaCount);
    void SetColorKeys(const GradientColorKey* keys, uint32_t count);
    void SetAlphaKeys(const GradientAlphaKey* keys, uint32_t count);
    void SwapColorKeys(int i, int j);
    void SwapAlphaKeys(int i, int j);
    void SetConstantColor(const ColorRGBA& color);
    void EnsureTwoColorKeys();
    void EnsureTwoAlphaKeys();
    ColorRGBA Evaluate(float t) const;
    // Four parameter values at once; lanes are independent.
    void Evaluate4(const float t[4], ColorRGBA out[4]) const;

    int32_t GetMode() const { return m_Mode; }
    void SetMode(int32_t mode) { m_Mode = mode; }
};

// A float time to its stored form: clamp to [0, 1], * 65535 + 0.5, truncated.
uint16_t GradientTimeToUInt16(float t);
inline float GradientTimeToFloat(uint16_t t) { return t / 65535.0f; }

template <class TransferFunction>
void Gradient::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
    static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                          "ctime4", "ctime5", "ctime6", "ctime7"};
    static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                          "atime4", "atime5", "atime6", "atime7"};
    constexpr uint32_t kHidden = 0x1;
    bool eightBitKeys = false;
    if constexpr (requires { transfer.StoredVersionAtMost(1); })
        eightBitKeys = transfer.StoredVersionAtMost(1);
    for (int i = 0; i < kMaxKeys; ++i)
    {
        if (!eightBitKeys)
        {
            transfer.Transfer(m_Keys[i], kKeyNames[i], kHidden);
            continue;
        }
        // Version 1 stored the keys as 8-bit colours, r in the low byte.
        GradientKey32 key{0};
        transfer.Transfer(key, kKeyNames[i], kHidden);
        if (transfer.DidReadLastField())
            m_Keys[i] = ColorRGBA((key.rgba & 0xFF) / 255.0f, ((key.rgba >> 8) & 0xFF) / 255.0f,
                                  ((key.rgba >> 16) & 0xFF) / 255.0f, ((key.rgba >> 24) & 0xFF) / 255.0f);
    }
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], kHidden);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], kHidden);
    transfer.Transfer(m_Mode, "m_Mode", kHidden);
    transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", kHidden);
    transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", kHidden);
    transfer.Align();
    if (transfer.IsReading())
    {
        EnsureTwoColorKeys();
        EnsureTwoAlphaKeys();
    }
}
