// Sampler settings, the global anisotropy limits and the rules that turn a texture's record into the device's
// sampler description.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/GLTextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kMirrorOnceNotSupportedWarning =
    "Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap mode instead, "
    "check SystemInfo.supportsTextureWrapMirrorOnce before using.\n";
const char* const kUserMinAnisoError = "gUserMinAniso < 1";
const char* const kUserMaxAnisoError = "gUserMaxAniso > 16";

namespace
{
int s_UserMinAniso = 1;
int s_UserMaxAniso = 16;
GlobalAnisoState s_AnisoState;

int32_t DefaultColorSpaceQuery() { return 0; }
ActiveColorSpaceQuery s_ColorSpaceQuery = DefaultColorSpaceQuery;

int32_t ClampToRange(int32_t value, int32_t maximum) { return value < 0 ? 0 : (value > maximum ? maximum : value); }
} // namespace

void GLTextureSettings::Validate()
{
    m_FilterMode = ClampToRange(m_FilterMode, kTexFilterTrilinear);
    m_WrapU = ClampToRange(m_WrapU, kTexWrapMirrorOnce);
    m_WrapV = ClampToRange(m_WrapV, kTexWrapMirrorOnce);
    m_WrapW = ClampToRange(m_WrapW, kTexWrapMirrorOnce);
}

void GLTextureSettings::ClampFilterForTextureFormat(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsHalfTextureFormat(format) && !caps.hasHalfFloatFiltering) ||
        (IsFloatTextureFormat(format) && !caps.hasFloatFiltering))
        m_FilterMode = kTexFilterNearest;
}

void GLTextureSettings::ClampFilterForRenderTextureFormat(RenderTextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsHalfRenderTextureFormat(format) && !caps.hasHalfFloatFiltering) ||
        (IsFloat32RenderTextureFormat(format) && !caps.hasFloatFiltering) ||
        (format == kRTFormatDepth && !caps.hasDepthTextureFiltering))
        m_FilterMode = kTexFilterNearest;
}

int GLTextureSettings::GetEffectiveAnisoLevel() const
{
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    if (m_Aniso < s_UserMinAniso)
        return s_UserMinAniso;
    return m_Aniso > s_UserMaxAniso ? s_UserMaxAniso : m_Aniso;
}

GfxTextureSettings GLTextureSettings::MakeDeviceSettings(int32_t dimension, bool hasMipMaps, int32_t colorSpace,
                                                         int32_t shadowSamplingMode, bool nonPowerOfTwo) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int32_t wrap[3] = {ClampToRange(m_WrapU, kTexWrapMirrorOnce), ClampToRange(m_WrapV, kTexWrapMirrorOnce),
                       ClampToRange(m_WrapW, kTexWrapMirrorOnce)};
    // Devices without full non-power-of-two support cannot repeat such 2D textures.
    if (nonPowerOfTwo && caps.npot < 2 && dimension == 2)
        wrap[0] = wrap[1] = wrap[2] = kTexWrapClamp;
    if (!caps.hasMirrorOnceWrap &&
        (wrap[0] == kTexWrapMirrorOnce || wrap[1] == kTexWrapMirrorOnce || wrap[2] == kTexWrapMirrorOnce))
    {
        WarningString(kMirrorOnceNotSupportedWarning);
        for (int32_t& w : wrap)
            if (w == kTexWrapMirrorOnce)
                w = kTexWrapMirror;
    }

    GfxTextureSettings settings;
    settings.filterMode = (m_FilterMode == kTexFilterTrilinear && !hasMipMaps) ? kTexFilterBilinear : m_FilterMode;
    settings.wrapU = wrap[0];
    settings.wrapV = wrap[1];
    settings.wrapW = wrap[2];
    settings.anisoLevel = GetEffectiveAnisoLevel();
    settings.mipBias = m_MipBias;
    settings.dimension = dimension;
    settings.hasMipMaps = hasMipMaps;
    settings.colorSpace = colorSpace;
    settings.shadowSamplingMode = shadowSamplingMode;
    return settings;
}

void GLTextureSettings::ApplyToDevice(GfxDevice& device, TextureID texture, int32_t dimension, bool hasMipMaps,
                                      int32_t colorSpace, int32_t shadowSamplingMode, bool nonPowerOfTwo) const
{
    device.SetTextureSettings(texture,
                              MakeDeviceSettings(dimension, hasMipMaps, colorSpace, shadowSamplingMode, nonPowerOfTwo));
}

void GLTextureSettings::Apply(TextureID texture, int32_t dimension, bool hasMipMaps, int32_t colorSpace,
                              int32_t shadowSamplingMode, bool nonPowerOfTwo) const
{
    GfxDevice* device = GetGfxDeviceOrMain();
    if (device != nullptr)
        ApplyToDevice(*device, texture, dimension, hasMipMaps, colorSpace, shadowSamplingMode, nonPowerOfTwo);
}

void SetGlobalAnisoLimits(int minLevel, int maxLevel)
{
    if (minLevel < 1)
        ErrorString(kUserMinAnisoError);
    if (maxLevel > 16)
        ErrorString(kUserMaxAnisoError);
    s_UserMinAniso = minLevel;
    s_UserMaxAniso = maxLevel;
}

void GetGlobalAnisoLimits(int& minLevel, int& maxLevel)
{
    minLevel = s_UserMinAniso;
    maxLevel = s_UserMaxAniso;
}

GlobalAnisoState& GetGlobalAnisoState() { return s_AnisoState; }

bool UpdateAnisotropicFilteringMode(int mode, bool force)
{
    if (mode == s_AnisoState.mode && !force)
        return false;
    s_AnisoState.mode = mode;
    if (mode == kAnisotropicDisable)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == kAnisotropicForceEnable)
        SetGlobalAnisoLimits(s_AnisoState.forcedMin, s_AnisoState.max);
    else
        SetGlobalAnisoLimits(1, s_AnisoState.max);
    return true;
}

void SetTextureActiveColorSpaceQuery(ActiveColorSpaceQuery query)
{
    s_ColorSpaceQuery = query != nullptr ? query : DefaultColorSpaceQuery;
}

int32_t GetTextureActiveColorSpace() { return s_ColorSpaceQuery(); }
