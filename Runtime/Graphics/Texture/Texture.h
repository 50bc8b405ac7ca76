// `Texture`: the base of every texture asset. It owns the device handle and the global map back from handles
// to textures, the sampler settings and their re-application, the fallback fields of the serialized form, the
// side-file reference of streamed pixels, the keep-alive count and the global master texture limit.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include <cstdint>

// The device handle of a texture (GfxDeviceTypes.h); repeated here so texture headers stay light.
typedef uint32_t TextureID;
struct GfxTextureSettings;
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Graphics/Texture/GLTextureSettings.h"
#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

class Texture;
class PPtrRemapSerializer;
class BitmapView;

extern const char* const kNoTextureDataAvailableError;

// From device handles back to their textures (main thread only).
namespace TextureIdMap
{
Texture* FindTexture(TextureID id);
void Insert(TextureID id, Texture* texture);
void Remove(TextureID id);
void Clear();
} // namespace TextureIdMap

class Texture : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(Texture, NamedObject)

    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    static void RegisterClass(const char* module);

    template <class Serializer>
    void Serialize(Serializer& serializer);

    // Object slots
    void CleanupBeforeDestroy() override;
    void CheckConsistency() override { m_TextureSettings.Validate(); }
    void Reset() override;
    void SetName(const char* name) override;
    bool SkipsReferenceScan() const override { return true; }

    // Texture slots
    virtual void ApplySettings();
    virtual TextureID GetTextureID() const { return m_TexID; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual void GetTexelSize(float& x, float& y) const
    {
        x = m_TexelSizeX;
        y = m_TexelSizeY;
    }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual int GetShadowSamplingMode() const { return 2; }
    virtual bool IsDepthTexture() const { return false; }
    virtual bool SupportsNonPowerOfTwoSize() const { return false; }
    virtual bool HasUploadableData() const { return true; }
    // Neutral answers for the texture kinds that are still class records only; every kind overrides them.
    virtual int GetDataWidth() const { return 0; }
    virtual int GetDataHeight() const { return 0; }
    virtual int GetDataDepth() const { return 1; }
    virtual int GetDimension() const { return 2; }
    virtual bool TryUploadFromStream();
    virtual bool IsReadable() const { return true; }
    virtual void UnloadFromGfxDevice(bool force) { (void)force; }
    virtual void UploadToGfxDevice() {}

    TextureID GetUnderlyingTextureID() const { return m_TexID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForChange() { return m_TextureSettings; }

    // Each re-applies the sampler settings only when the value changes.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapModeU(int mode);
    void SetWrapModeV(int mode);
    void SetWrapModeW(int mode);
    void SetWrapMode(int mode);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The stored colour space when the project renders in linear, else 0.
    int GetActiveTextureColorSpace() const;

    TextureFormat GetForcedFallbackFormat() const { return m_ForcedFallbackFormat; }
    bool GetDownscaleFallback() const { return m_DownscaleFallback; }
    const StreamingInfo& GetStreamData() const { return m_StreamData; }
    StreamingInfo& GetStreamDataForChange() { return m_StreamData; }
    int GetUpdateCount() const { return m_UpdateCount; }
    void IncrementUpdateCount() { ++m_UpdateCount; }

    void* GetNativeTexturePtr() const;

    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();
    static void ReloadAll(bool unload, bool upload, bool forceUnload);

    static void SetAnisotropicFiltering(int mode);
    static int GetAnisotropicFiltering();
    static void SetGlobalAnisotropicFilteringLimits(int forcedMin, int max);

    void Retain() { ++m_KeepAliveCount; }
    void Release();
    int GetKeepAliveCount() const { return m_KeepAliveCount; }

    // False for readable textures and for built-in resources: their pixels must be stored inline.
    template <class Serializer>
    bool CanStreamImageData(const Serializer& serializer) const
    {
        return !IsReadable() && (serializer.GetFlags() & kSerializeBuiltinResources) == 0;
    }

protected:
    void RemoveFromTextureIdMap();
    // Stores value and re-applies the sampler settings when it differs from field.
    void SetAndApply(int32_t& field, int value);

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    int32_t m_UsageMode = 0;
    int32_t m_ColorSpace = 0;
    int32_t m_KeepAliveCount = 0;
    TextureFormat m_ForcedFallbackFormat = kTexFormatRGBA32;
    bool m_DownscaleFallback = false;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int32_t m_MipCount = 1;
    StreamingInfo m_StreamData;
    int32_t m_UpdateCount = 0;
};

template <class Serializer>
void Texture::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
        return;
    else
    {
        int32_t fallback = m_ForcedFallbackFormat;
        serializer.Transfer(fallback, "m_ForcedFallbackFormat");
        m_ForcedFallbackFormat = static_cast<TextureFormat>(fallback);
        serializer.Transfer(m_DownscaleFallback, "m_DownscaleFallback");
        serializer.Align();
    }
}

// Rebuilds z of tangent-space normals stored as (_, y, _, x): byte 0 = x, byte 2 = z, byte 3 = 255.
void UnpackNormalMapRGBA32(uint8_t* pixels, int count);
void UnpackNormalMapImage(int width, int height, uint8_t* pixels);
