// The sampler settings every texture serializes (filter, anisotropy, mip bias, wraps), the player's global
// anisotropic-filtering state, and their translation into the device's sampler description.
#pragma once

#include <cstdint>

// The device handle of a texture (GfxDeviceTypes.h); repeated here so texture headers stay light.
typedef uint32_t TextureID;
struct GfxTextureSettings;
#include "Runtime/GfxDevice/TextureFormatInfo.h"

#include <cstdint>

class GfxDevice;
class ConvertingReadSerializer;

extern const char* const kMirrorOnceNotSupportedWarning;
extern const char* const kUserMinAnisoError; // "gUserMinAniso < 1"
extern const char* const kUserMaxAnisoError; // "gUserMaxAniso > 16"

enum TextureFilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
    kTexWrapMirror = 2,
    kTexWrapMirrorOnce = 3
};

enum AnisotropicFilteringMode : int32_t
{
    kAnisotropicDisable = 0,
    kAnisotropicEnable = 1,
    kAnisotropicForceEnable = 2
};

struct GLTextureSettings
{
    int32_t m_FilterMode = kTexFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapU = kTexWrapRepeat;
    int32_t m_WrapV = kTexWrapRepeat;
    int32_t m_WrapW = kTexWrapRepeat;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    static constexpr int kSerializeVersion = 2;

    void Reset() { *this = GLTextureSettings(); }
    void Validate();
    void ClampFilterForTextureFormat(TextureFormat format);
    void ClampFilterForRenderTextureFormat(RenderTextureFormat format);
    int GetEffectiveAnisoLevel() const;

    // The sampler description the device receives; the record itself is left as it is.
    GfxTextureSettings MakeDeviceSettings(int32_t dimension, bool hasMipMaps, int32_t colorSpace,
                                          int32_t shadowSamplingMode, bool nonPowerOfTwo) const;
    void Apply(TextureID texture, int32_t dimension, bool hasMipMaps, int32_t colorSpace, int32_t shadowSamplingMode,
               bool nonPowerOfTwo) const;
    void ApplyToDevice(GfxDevice& device, TextureID texture, int32_t dimension, bool hasMipMaps, int32_t colorSpace,
                       int32_t shadowSamplingMode, bool nonPowerOfTwo) const;

    template <class Serializer>
    void Transfer(Serializer& serializer);
};

template <class Serializer>
void GLTextureSettings::Transfer(Serializer& serializer)
{
    serializer.Transfer(m_FilterMode, "m_FilterMode");
    serializer.Transfer(m_Aniso, "m_Aniso");
    serializer.Transfer(m_MipBias, "m_MipBias");
    if constexpr (requires { serializer.StoredVersionAtMost(1); })
    {
        // Version 1 stored one wrap mode for every coordinate.
        if (serializer.StoredVersionAtMost(1))
        {
            int32_t wrap = m_WrapU;
            serializer.Transfer(wrap, "m_WrapMode");
            if (serializer.DidReadLastField())
                m_WrapU = m_WrapV = m_WrapW = wrap;
            return;
        }
    }
    serializer.Transfer(m_WrapU, "m_WrapU");
    serializer.Transfer(m_WrapV, "m_WrapV");
    serializer.Transfer(m_WrapW, "m_WrapW");
}

// The applied anisotropy clamps every texture goes through. Out-of-range values are reported and kept.
void SetGlobalAnisoLimits(int minLevel, int maxLevel);
void GetGlobalAnisoLimits(int& minLevel, int& maxLevel);

// The global mode with its forced minimum and maximum: the store behind Texture::SetAnisotropicFiltering and
// Texture::SetGlobalAnisotropicFilteringLimits. `reapply` runs Texture::ApplySettings on every live texture.
struct GlobalAnisoState
{
    int32_t mode = kAnisotropicEnable;
    int32_t forcedMin = 9;
    int32_t max = 16;
};
GlobalAnisoState& GetGlobalAnisoState();
// Returns true when the limits changed (the caller re-applies every texture then).
bool UpdateAnisotropicFilteringMode(int mode, bool force);

// The project's active colour space (1 linear). Textures pass their stored colour space to the device only in
// linear; the player installs its query at start-up since the player settings live above this area.
typedef int32_t (*ActiveColorSpaceQuery)();
void SetTextureActiveColorSpaceQuery(ActiveColorSpaceQuery query);
int32_t GetTextureActiveColorSpace();
