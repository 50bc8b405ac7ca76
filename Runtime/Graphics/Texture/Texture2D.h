// `Texture2D`: the two-dimensional texture asset. Its CPU pixels live in a shared copy-on-write
// Texture2DImageData block; the device holds a main texture at a size it accepts and, when the image had to
// be resampled for it, an unscaled copy padded to that size.
#pragma once

#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2DImageData.h"

#include <cstdint>

class BinaryWriteSerializer;
class SwappedBinaryWriteSerializer;
class BinaryReadSerializer;
class SwappedBinaryReadSerializer;
class ConvertingReadSerializer;
class TypeTreeBuildSerializer;

extern const char* const kTextureOutOfRangeError;        // "Texture has out of range width / height"
extern const char* const kTextureFormatInvalidError;     // "TextureFormat is invalid!"
extern const char* const kTextureFormatNotSupportedFormat; // "TextureFormat %d is not supported on this platform"
extern const char* const kNoTextureDataToUploadError;    // "No texture data available to upload"
extern const char* const kExternalTextureUploadWarning;
extern const char* const kRebuildCompressedMipsError;
extern const char* const kTextureImageDataCorruptFormat;

enum Texture2DInitFlags : uint32_t
{
    kTextureInitMipmaps = 0x1,
    kTextureInitNoFill = 0x4,
    kTextureInitKeepDeviceTextures = 0x8,
    kTextureInitExternalNative = 0x10,
    kTextureInitUploadFlag8 = 0x20
};

constexpr int kTextureMaxSize = 16384;
constexpr int kTextureUsageAlwaysPadded = 6;

// The device size of one dimension: block-multiple rounding, then power-of-two rounding where the device
// lacks the non-power-of-two support the texture needs.
int RoundTextureSizeForDevice(int size, bool mipmaps, TextureFormat format);
bool DeviceSupportsNPOT(bool mipmaps);

class Texture2D : public Texture
{
    TOLVO_DECLARE_OBJECT_CLASS(Texture2D, Texture)

    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    static void RegisterClass(const char* module);
    static constexpr int kSerializeVersion = 2;

    template <class Serializer>
    void Serialize(Serializer& serializer);

    virtual bool InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount = 1,
                             int mipCount = -1, intptr_t nativeTexture = 0, int dimension = 2);

    // Object slots
    void AwakeFromLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    void Reset() override;
    int GetExtraMemorySize() const override { return 192; }

    // Texture slots
    void ApplySettings() override;
    TextureID GetTextureID() const override { return m_HasUnscaledCopy ? m_UnscaledTexID : m_TexID; }
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void GetTexelSize(float& x, float& y) const override;
    int CountMipmaps() const override;
    bool SupportsNonPowerOfTwoSize() const override;
    bool HasUploadableData() const override { return m_ImageData != nullptr || m_IsReadable; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return m_TextureDimension; }
    bool TryUploadFromStream() override;
    bool IsReadable() const override { return m_IsReadable; }
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture(bool dummy = false);
    virtual void RebuildMipMap();
    virtual void RebuildMipMapAndUpload();
    virtual void UploadTextureOnly() { UploadTexture(false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    bool CanReload() const;
    void DeleteDeviceTextures();
    void ReleaseImageAndDeviceTextures();

    void UnshareTextureData();
    bool GetWritableImage(BitmapView* out, int image, int mip);
    bool GetImage(BitmapView* out, int image, int mip) const;
    Texture2DImageData* AcquireImageData();
    // The CPU image in dst's size and format (Texture2DImageData::ExtractImage); false without CPU data.
    bool ExtractImage(BitmapView* dst, int blitMode, bool chooseBestMip, int image) const
    {
        return m_ImageData != nullptr && m_ImageData->ExtractImage(dst, blitMode, chooseBestMip, image);
    }
    const Texture2DImageData* GetImageData() const { return m_ImageData; }
    bool SetImageData(Texture2DImageData* block);

    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    // The block's format, else the stored one; -1 reads as ARGB 32 bit.
    TextureFormat GetEffectiveFormat() const;
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    uint32_t GetInitFlags() const { return m_InitFlags; }
    bool IsUploaded() const { return m_IsUploaded; }
    bool HasUnscaledCopy() const { return m_HasUnscaledCopy; }
    TextureID GetUnscaledTextureID() const { return m_UnscaledTexID; }
    bool IsNoLongerReadable() const { return m_NoLongerReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }

    // The images the upload hands to the device: both the shared block when the device takes its size, else
    // the resampled main image and the padded unscaled copy (or the padded canvas alone in usage mode 6).
    void PrepareUploadImages(Texture2DImageData*& main, Texture2DImageData*& alternate);
    Texture2DImageData* CreateDeviceSizedImageData(TextureFormat format) const;

private:
    void InitTextureInternal(int width, int height, TextureFormat format, int imageSize, uint32_t flags,
                             int imageCount, int mipCount);
    void ReleaseImageData();
    void SetTexelSizeFromDeviceSize();
    void ApplySettingsTo(TextureID id, bool hasMipMaps, bool nonPowerOfTwo);

    template <class Writer>
    void SerializeWrite(Writer& serializer);
    template <class Reader>
    void SerializeRead(Reader& reader, bool storedMipMapFlag);
    // Checks a loaded layout before anything is allocated; false with the error logged.
    bool ValidateLoadedLayout(int width, int height, int imageSize, TextureFormat format, int mipCount,
                              int imageCount, int byteCount);

    Texture2DImageData* m_ImageData = nullptr;
    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    TextureFormat m_TextureFormat = static_cast<TextureFormat>(-1);
    int32_t m_CompleteImageSize = 0;
    int32_t m_ImageCount = 0;
    int32_t m_GLWidth = 0;
    int32_t m_GLHeight = 0;
    uint32_t m_InitFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_IsUploaded = false;
    bool m_HasUnscaledCopy = false;
    bool m_IsReadable = true;
    bool m_NoLongerReadable = false;
    TextureID m_UnscaledTexID = 0;
};

// Swaps the 16-bit pixels of formats 2, 7 and 13 and the 32-bit units of format 6 in place.
void ByteSwapTextureData(uint8_t* data, uint32_t byteCount, TextureFormat format);

template <class Serializer>
void Texture2D::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    UnshareTextureData();
    // The tree builder declares the fields the writer writes.
    if constexpr (std::is_same_v<Serializer, TypeTreeBuildSerializer> ||
                  std::is_same_v<Serializer, BinaryWriteSerializer> ||
                  std::is_same_v<Serializer, SwappedBinaryWriteSerializer>)
        SerializeWrite(serializer);
    else if constexpr (Serializer::kIsReadingStatic)
    {
        bool storedMipMapFlag = false;
        if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
            storedMipMapFlag = serializer.StoredVersionAtMost(1);
        SerializeRead(serializer, storedMipMapFlag);
    }
}
