// Texture2D: creation, the image block, the serialized form in every back end, and the device upload.
#include "Runtime/Graphics/Texture/Texture2D.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/Image/BitmapView.h"
#include "Runtime/Graphics/Image/ImageBlit.h"
#include "Runtime/Graphics/Image/MipMaps.h"
#include "Runtime/Graphics/Texture/TextureUploadUtilities.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Strings/StringFormat.h"

#include <algorithm>
#include <cstring>

TOLVO_IMPLEMENT_OBJECT_CLASS(Texture2D)

const char* const kTextureOutOfRangeError = "Texture has out of range width / height";
const char* const kTextureFormatInvalidError = "TextureFormat is invalid!";
const char* const kTextureFormatNotSupportedFormat = "TextureFormat %d is not supported on this platform";
const char* const kNoTextureDataToUploadError = "No texture data available to upload";
const char* const kExternalTextureUploadWarning =
    "You are trying to upload data for texture created with external texture pointer";
const char* const kRebuildCompressedMipsError = "Rebuilding mipmaps of compressed textures is not supported";
const char* const kTextureImageDataCorruptFormat =
    "Texture2D '%s' has corrupt image data (size %dx%d format %d mips %d images %d, %d bytes stored)";

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};

constexpr uint32_t kFieldNotEditable = 0x10;

bool IsPowerOfTwoOrZero(int value) { return (value & (value - 1)) == 0; }

int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

TextureFormat ReadableFormat(TextureFormat format)
{
    return format == static_cast<TextureFormat>(-1) ? kTexFormatARGB32 : format;
}

// The caps flag that compressed textures need power-of-two sizes belongs to device back ends that have it;
// no device of this player sets it.
constexpr bool kCompressedNeedsPowerOfTwo = false;

void ReportError(const char* message, const Object* object)
{
    ReportLogMessage(message, kLogModeError, __FILE__, __LINE__, object != nullptr ? object->GetInstanceID() : 0);
}
} // namespace

bool DeviceSupportsNPOT(bool mipmaps)
{
    const int level = GetGraphicsCaps().npot;
    return mipmaps ? level == 2 : level > 0;
}

int RoundTextureSizeForDevice(int size, bool mipmaps, TextureFormat format)
{
    const int multiple = GetTextureFormatSizeMultiple(ReadableFormat(format));
    int rounded = multiple > 1 ? (size + multiple - 1) / multiple * multiple : size;
    if (IsCompressedTextureFormat(format) && GetGraphicsCaps().npot < 2 && kCompressedNeedsPowerOfTwo)
        rounded = NextPowerOfTwo(rounded);
    return DeviceSupportsNPOT(mipmaps) ? rounded : NextPowerOfTwo(rounded);
}

void ByteSwapTextureData(uint8_t* data, uint32_t byteCount, TextureFormat format)
{
    if (data == nullptr)
        return;
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        for (uint32_t i = 0; i + 1 < byteCount; i += 2)
            std::swap(data[i], data[i + 1]);
    else if (format == kTexFormatARGBFloat)
        for (uint32_t i = 0; i + 3 < byteCount; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
}

void Texture2D::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Texture2D>("Texture2D", 28, module, false);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

Texture2D::Texture2D(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    if (GfxDevice* device = GetUnderlyingGfxDevice())
        m_UnscaledTexID = device->CreateTextureID();
}

Texture2D::~Texture2D()
{
    ReleaseImageData();
    DeleteDeviceTextures();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

void Texture2D::ReleaseImageData()
{
    if (m_ImageData != nullptr)
        m_ImageData->Release();
    m_ImageData = nullptr;
}

TextureFormat Texture2D::GetEffectiveFormat() const
{
    return ReadableFormat(m_ImageData != nullptr ? m_ImageData->GetFormat() : m_TextureFormat);
}

void Texture2D::GetTexelSize(float& x, float& y) const
{
    if (m_HasUnscaledCopy)
    {
        x = 1.0f / float(m_Width);
        y = 1.0f / float(m_Height);
        return;
    }
    Super::GetTexelSize(x, y);
}

int Texture2D::CountMipmaps() const { return m_MipCount > 1 ? CalculateMipCount(m_Width, m_Height, 1) : 1; }

bool Texture2D::SupportsNonPowerOfTwoSize() const
{
    const int level = GetGraphicsCaps().npot;
    if (level == 0)
        return false;
    if (level == 1 && kCompressedNeedsPowerOfTwo && IsCompressedTextureFormat(GetEffectiveFormat()))
        return false;
    return DeviceSupportsNPOT(HasMipMap());
}

void Texture2D::SetTexelSizeFromDeviceSize()
{
    m_TexelSizeX = 1.0f / float(m_GLWidth);
    m_TexelSizeY = 1.0f / float(m_GLHeight);
    m_IsPowerOfTwo = IsPowerOfTwoOrZero(m_Width) && IsPowerOfTwoOrZero(m_Height);
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, uint32_t flags, int imageCount,
                            int mipCount, intptr_t nativeTexture, int dimension)
{
    // Negative sizes are refused like oversized ones: nothing downstream can hold them.
    if (width < 0 || height < 0 || width > kTextureMaxSize || height > kTextureMaxSize)
    {
        ReportError(kTextureOutOfRangeError, this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ReportError(kTextureFormatInvalidError, this);
        return false;
    }
    if ((format >= kTexFormatRHalf && format <= kTexFormatRGB9e5Float) &&
        !IsGfxFormatSampleable(GetGraphicsCaps(), GetGfxFormatForTextureFormat(format, false), 0))
    {
        ReportError(Format(kTextureFormatNotSupportedFormat, int(format)).c_str(), this);
        return false;
    }
    if (imageCount < 1)
        return false;
    const bool mipmaps = (flags & kTextureInitMipmaps) != 0;
    if (mipCount == -1)
        mipCount = mipmaps ? CalculateMipCount(RoundTextureSizeForDevice(width, true, format),
                                               RoundTextureSizeForDevice(height, true, format), 1)
                           : 1;
    uint64_t imageSize = 0;
    if (!IsCrunchedTextureFormat(format))
        imageSize = mipmaps ? CalculateMipChainImageSize(width, height, format, std::max(mipCount, 1))
                            : CalculateImageSize(width, height, format);
    const uint64_t slack = IsCompressedTextureFormat(format) ? 0 : uint64_t(GetBytesPerPixel(format));
    if (imageSize > 0xFFFFFFFFu || imageSize * uint64_t(imageCount) + slack > 0xFFFFFFFFu ||
        imageSize * uint64_t(imageCount) + slack > 0x7FFFFFFFu)
        return false;
    if (nativeTexture != 0)
    {
        if (GfxDevice* device = GetGfxDeviceOrMain())
            device->RegisterNativeTexture(m_TexID, nativeTexture);
        flags |= kTextureInitExternalNative;
    }
    (void)dimension;
    InitTextureInternal(width, height, format, int(imageSize), flags, imageCount, mipCount);
    return true;
}

void Texture2D::InitTextureInternal(int width, int height, TextureFormat format, int imageSize, uint32_t flags,
                                    int imageCount, int mipCount)
{
    if (flags & kTextureInitKeepDeviceTextures)
        ReleaseImageData();
    else
        ReleaseImageAndDeviceTextures();
    m_TextureDimension = 2;
    m_InitFlags = flags;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = imageSize;
    m_ImageCount = imageCount;
    const bool mipmaps = (flags & kTextureInitMipmaps) != 0;
    m_GLWidth = RoundTextureSizeForDevice(width, mipmaps, format);
    m_GLHeight = RoundTextureSizeForDevice(height, mipmaps, format);
    m_MipCount = (mipCount >= 1 && mipCount <= CalculateMipCount(m_GLWidth, m_GLHeight, 1)) ? mipCount : 1;
    if (!(flags & kTextureInitExternalNative))
    {
        m_ImageData = NewTexture2DImageData(GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture);
        m_ImageData->Init(m_ImageData->GetLabel(), width, height, format, imageSize, imageCount, m_MipCount,
                          !(flags & kTextureInitNoFill), true);
    }
    SetTexelSizeFromDeviceSize();
}

void Texture2D::UnshareTextureData()
{
    if (m_ImageData == nullptr || m_ImageData->GetRefCount() == 1)
        return;
    Texture2DImageData* copy = m_ImageData->Clone();
    m_ImageData->Release();
    m_ImageData = copy;
}

bool Texture2D::GetWritableImage(BitmapView* out, int image, int mip)
{
    UnshareTextureData();
    IncrementUpdateCount();
    return m_ImageData != nullptr && m_ImageData->GetImage(out, image, mip);
}

bool Texture2D::GetImage(BitmapView* out, int image, int mip) const
{
    return m_ImageData != nullptr && m_ImageData->GetImage(out, image, mip);
}

Texture2DImageData* Texture2D::AcquireImageData()
{
    if (m_ImageData != nullptr)
        m_ImageData->AddRef();
    return m_ImageData;
}

bool Texture2D::SetImageData(Texture2DImageData* block)
{
    if (block != nullptr && m_ImageData != nullptr && !block->HasSameLayout(*m_ImageData))
        return false;
    if (block != nullptr)
        block->AddRef();
    ReleaseImageData();
    m_ImageData = block;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Serialized form

template <class Writer>
void Texture2D::SerializeWrite(Writer& serializer)
{
    const Texture2DImageData* block = m_ImageData;
    int32_t width = block != nullptr ? block->GetWidth() : 0;
    int32_t height = block != nullptr ? block->GetHeight() : 0;
    int32_t imageSize = block != nullptr ? block->GetImageSize() : 0;
    int32_t format = block != nullptr ? int32_t(block->GetFormat()) : 0;
    int32_t mipCount = block != nullptr ? block->GetMipCount() : 1;
    int32_t imageCount = block != nullptr ? block->GetImageCount() : 0;
    serializer.Transfer(width, "m_Width", kFieldNotEditable);
    serializer.Transfer(height, "m_Height", kFieldNotEditable);
    serializer.Transfer(imageSize, "m_CompleteImageSize", kFieldNotEditable);
    serializer.Transfer(format, "m_TextureFormat", kFieldHideInEditor);
    serializer.Transfer(mipCount, "m_MipCount", kFieldNotEditable);
    serializer.Transfer(m_IsReadable, "m_IsReadable", kFieldAlignBytes);
    serializer.Align();
    serializer.Transfer(imageCount, "m_ImageCount", kFieldNotEditable);
    serializer.Transfer(m_TextureDimension, "m_TextureDimension", kFieldHideInEditor);
    serializer.Transfer(m_TextureSettings, "m_TextureSettings");
    serializer.Transfer(m_UsageMode, "m_LightmapFormat");
    serializer.Transfer(m_ColorSpace, "m_ColorSpace");
    // A block without storage (pixels streamed from a side file) writes no bytes.
    int32_t byteCount =
        block != nullptr && block->GetData() != nullptr ? int32_t(block->GetImagesByteSize()) : 0;
    serializer.SerializeTypelessSize(byteCount, "image data", kFieldHideInEditor);
    serializer.SerializeTypelessBytes(byteCount, block != nullptr ? block->GetData() : nullptr, kFieldHideInEditor);
    serializer.SerializeStreamingInfo("m_StreamData", m_StreamData);
}

bool Texture2D::ValidateLoadedLayout(int width, int height, int imageSize, TextureFormat format, int mipCount,
                                     int imageCount, int byteCount)
{
    // An object that was written without a block: nothing to hold.
    const bool empty = width == 0 && height == 0 && imageSize == 0 && imageCount == 0 && byteCount == 0;
    if (!empty && !IsValidTextureFormat(format))
    {
        ReportError(kTextureFormatInvalidError, this);
        return false;
    }
    bool sound = width >= 0 && height >= 0 && width <= kTextureMaxSize && height <= kTextureMaxSize &&
                 imageSize >= 0 && imageCount >= 0 && byteCount >= 0 && mipCount >= 1;
    if (sound && !empty)
    {
        const uint64_t images = uint64_t(imageSize) * uint64_t(imageCount);
        sound = images <= 0x7FFFFFF0u && uint64_t(byteCount) <= images &&
                mipCount <= CalculateMipCount(std::max(width, 1), std::max(height, 1), 1);
        // Crunched images are one blob per image of any size; others must hold their whole mip chain.
        if (sound && !IsCrunchedTextureFormat(format))
            sound = CalculateMipChainImageSize(width, height, format, mipCount) <= uint64_t(imageSize);
    }
    if (!sound)
        ReportError(Format(kTextureImageDataCorruptFormat, GetName(), width, height, int(format), mipCount,
                           imageCount, byteCount)
                        .c_str(),
                    this);
    return sound;
}

template <class Reader>
void Texture2D::SerializeRead(Reader& reader, bool storedMipMapFlag)
{
    int32_t width = 0, height = 0, imageSize = 0, format = 0, mipCount = 1, imageCount = 0;
    reader.Transfer(width, "m_Width", kFieldNotEditable);
    reader.Transfer(height, "m_Height", kFieldNotEditable);
    reader.Transfer(imageSize, "m_CompleteImageSize", kFieldNotEditable);
    reader.Transfer(format, "m_TextureFormat", kFieldHideInEditor);
    if (storedMipMapFlag)
    {
        bool mipMap = false;
        reader.Transfer(mipMap, "m_MipMap");
        const TextureFormat f = static_cast<TextureFormat>(format);
        mipCount = mipMap && IsValidTextureFormat(f) && width > 0 && height > 0 && width <= kTextureMaxSize &&
                           height <= kTextureMaxSize
                       ? CalculateMipCount(RoundTextureSizeForDevice(width, true, f),
                                           RoundTextureSizeForDevice(height, true, f), 1)
                       : 1;
    }
    else
        reader.Transfer(mipCount, "m_MipCount", kFieldNotEditable);
    reader.Transfer(m_IsReadable, "m_IsReadable", kFieldAlignBytes);
    reader.Align();
    reader.Transfer(imageCount, "m_ImageCount", kFieldNotEditable);
    reader.Transfer(m_TextureDimension, "m_TextureDimension", kFieldHideInEditor);
    reader.Transfer(m_TextureSettings, "m_TextureSettings");
    reader.Transfer(m_UsageMode, "m_LightmapFormat");
    reader.Transfer(m_ColorSpace, "m_ColorSpace");
    const bool asyncCapable = CanStreamImageData(reader);
    int32_t byteCount = 0;
    reader.SerializeTypelessSize(byteCount, "image data", kFieldHideInEditor);

    const TextureFormat textureFormat = static_cast<TextureFormat>(format);
    ReleaseImageData();
    DeleteDeviceTextures();
    if (reader.HasFailed() ||
        !ValidateLoadedLayout(width, height, imageSize, textureFormat, mipCount, imageCount, byteCount))
    {
        // Refused: nothing is allocated from the stored sizes and the texture is left without data.
        reader.MarkReadFailed();
        m_Width = m_Height = m_CompleteImageSize = m_ImageCount = 0;
        m_GLWidth = m_GLHeight = 0;
        m_MipCount = 1;
        return;
    }
    m_Width = width;
    m_Height = height;
    m_CompleteImageSize = imageSize;
    m_TextureFormat = textureFormat;
    m_ImageCount = imageCount;
    m_GLWidth = RoundTextureSizeForDevice(width, mipCount > 1, textureFormat);
    m_GLHeight = RoundTextureSizeForDevice(height, mipCount > 1, textureFormat);
    m_MipCount = mipCount;

    m_ImageData = NewTexture2DImageData(GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture);
    m_ImageData->Init(m_ImageData->GetLabel(), width, height, textureFormat, imageSize, imageCount, mipCount, false,
                      byteCount != 0 || !asyncCapable);
    SetTexelSizeFromDeviceSize();
    uint8_t* data = m_ImageData->GetData();
    reader.SerializeTypelessBytes(byteCount, data, kFieldHideInEditor);
    if constexpr (std::is_same_v<Reader, ConvertingReadSerializer>)
        if (reader.IsSwapped() && data != nullptr)
            ByteSwapTextureData(data, uint32_t(byteCount), textureFormat);
    reader.SerializeStreamingInfo("m_StreamData", m_StreamData);
}

template void Texture2D::SerializeWrite<BinaryWriteSerializer>(BinaryWriteSerializer&);
template void Texture2D::SerializeWrite<TypeTreeBuildSerializer>(TypeTreeBuildSerializer&);
template void Texture2D::SerializeWrite<SwappedBinaryWriteSerializer>(SwappedBinaryWriteSerializer&);
template void Texture2D::SerializeRead<BinaryReadSerializer>(BinaryReadSerializer&, bool);
template void Texture2D::SerializeRead<ConvertingReadSerializer>(ConvertingReadSerializer&, bool);

// ---------------------------------------------------------------------------------------------------------------
// Lifecycle

void Texture2D::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    if (mode & 0x20)
        return;
    if (TryUploadFromStream())
        return;
    if (m_ImageData != nullptr)
        UploadTexture();
}

bool Texture2D::TryUploadFromStream()
{
    if (m_StreamData.path.empty())
        return false;
    if ((m_GLWidth != m_Width || m_GLHeight != m_Height) && m_UsageMode != kTextureUsageAlwaysPadded)
        TextureIdMap::Insert(m_UnscaledTexID, this);
    Super::TryUploadFromStream();
    ReleaseImageData();
    return true;
}

void Texture2D::CleanupBeforeDestroy()
{
    DeleteDeviceTextures();
    if (m_UnscaledTexID != 0)
    {
        TextureIdMap::Remove(m_UnscaledTexID);
        if (GfxDevice* device = GetUnderlyingGfxDevice())
            device->FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = 0;
    }
    Super::CleanupBeforeDestroy();
}

// ---------------------------------------------------------------------------------------------------------------
// Device upload

void Texture2D::DeleteDeviceTextures()
{
    GfxDevice* device = GetGfxDeviceOrMain();
    if ((m_InitFlags & kTextureInitExternalNative) && m_TexID != 0 && device != nullptr)
        device->UnregisterNativeTexture(m_TexID);
    if (m_IsUploaded)
    {
        if (device != nullptr)
            device->DeleteTexture(m_TexID);
        m_IsUploaded = false;
    }
    if (m_HasUnscaledCopy)
    {
        if (device != nullptr)
            device->DeleteTexture(m_UnscaledTexID);
        m_HasUnscaledCopy = false;
    }
}

void Texture2D::ReleaseImageAndDeviceTextures()
{
    ReleaseImageData();
    DeleteDeviceTextures();
}

Texture2DImageData* Texture2D::CreateDeviceSizedImageData(TextureFormat format) const
{
    const bool mipmaps = HasMipMap();
    const int w = RoundTextureSizeForDevice(m_Width, mipmaps, format);
    const int h = RoundTextureSizeForDevice(m_Height, mipmaps, format);
    const int mips = mipmaps ? CalculateMipCount(w, h, 1) : 1;
    const uint64_t size = CalculateMipChainImageSize(w, h, format, mips);
    Texture2DImageData* block = NewTexture2DImageData(kMemTexture);
    block->Init(kMemTexture, w, h, format, int(size), m_ImageData->GetImageCount(), mips, true, true);
    return block;
}

void Texture2D::PrepareUploadImages(Texture2DImageData*& main, Texture2DImageData*& alternate)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = 2;
    const TextureFormat format = GetEffectiveFormat();
    const int multiple = GetTextureFormatSizeMultiple(format);
    if (m_Width % multiple == 0 && m_Height % multiple == 0 && (m_IsPowerOfTwo || SupportsNonPowerOfTwoSize()))
    {
        m_ImageData->AddRef();
        m_ImageData->AddRef();
        main = alternate = m_ImageData;
        m_TexelSizeX = 1.0f / float(m_Width);
        m_TexelSizeY = 1.0f / float(m_Height);
        return;
    }
    const bool padded = m_UsageMode == kTextureUsageAlwaysPadded;
    const bool compressed = IsCompressedTextureFormat(format);
    main = padded ? nullptr : CreateDeviceSizedImageData(compressed ? kTexFormatRGBA32 : format);
    alternate = CreateDeviceSizedImageData(format);
    if (m_Width != 0 && m_Height != 0)
        for (int image = 0; image < m_ImageData->GetImageCount(); ++image)
        {
            if (main != nullptr)
                for (int mip = 0; mip < main->GetMipCount(); ++mip)
                {
                    BitmapView level;
                    if (main->GetImage(&level, image, mip))
                        m_ImageData->ExtractImage(&level, kBlitScaleBilinear, true, image);
                }
            for (int mip = 0; mip < alternate->GetMipCount(); ++mip)
            {
                const int w = MipLevelDimension(alternate->GetWidth(), mip);
                const int h = MipLevelDimension(alternate->GetHeight(), mip);
                if (compressed)
                {
                    uint8_t* level = alternate->GetImageData(image) +
                                     CalculateMipChainImageSize(alternate->GetWidth(), alternate->GetHeight(),
                                                                format, mip);
                    m_ImageData->CopyBlocksToImage(level, w, h, image);
                    continue;
                }
                BitmapView level;
                if (alternate->GetImage(&level, image, mip))
                    m_ImageData->ExtractImage(&level, kBlitNoScale, true, image);
            }
        }
    if (padded)
    {
        main = alternate;
        m_ImageData->AddRef();
        alternate = m_ImageData;
    }
}

void Texture2D::ApplySettingsTo(TextureID id, bool hasMipMaps, bool nonPowerOfTwo)
{
    m_TextureSettings.Apply(id, GetDimension(), hasMipMaps, GetActiveTextureColorSpace(), GetShadowSamplingMode(),
                            nonPowerOfTwo);
}

void Texture2D::ApplySettings()
{
    m_TextureSettings.ClampFilterForTextureFormat(GetEffectiveFormat());
    ApplySettingsTo(m_TexID, HasMipMap(), !m_IsPowerOfTwo);
    if (m_HasUnscaledCopy)
        ApplySettingsTo(GetTextureID(), HasMipMap(), !m_IsPowerOfTwo);
}

void Texture2D::UploadTexture(bool dummy)
{
    (void)dummy;
    if (m_ImageData == nullptr)
    {
        if (m_InitFlags & kTextureInitExternalNative)
            ReportLogMessage(kExternalTextureUploadWarning, kLogModeWarning, __FILE__, __LINE__, GetInstanceID());
        else
            ReportError(kNoTextureDataToUploadError, this);
        return;
    }
    if (m_ImageData->GetWidth() == 0 || m_ImageData->GetHeight() == 0)
        return;
    if (m_ImageData->GetData() == nullptr)
    {
        // A block without storage waits for streamed pixels; nothing of it may reach the device.
        ReportError(kNoTextureDataToUploadError, this);
        return;
    }

    Texture2DImageData* main = nullptr;
    Texture2DImageData* alternate = nullptr;
    PrepareUploadImages(main, alternate);
    const bool padded = m_UsageMode == kTextureUsageAlwaysPadded;
    int mipCount = m_MipCount;
    if (padded)
    {
        m_GLWidth = main->GetWidth();
        m_GLHeight = main->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    GfxDevice* device = GetGfxDeviceOrMain();
    if (device != nullptr)
    {
        const int renderer = int(device->GetRenderer());
        if ((renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
             renderer == kGfxRendererOpenGLCore) &&
            !GetGraphicsCaps().hasMipMaxLevel)
            mipCount = HasMipMap() ? CalculateMipCount(m_GLWidth, m_GLHeight, 1) : 1;
    }
    // A file may store a partial chain: only the stored levels are uploaded.
    mipCount = std::max(1, std::min(mipCount, main->GetMipCount()));

    Texture2DUploadDesc desc;
    desc.textureID = m_TexID;
    desc.data = main->GetData();
    desc.imageSize = uint32_t(main->GetImageSize());
    desc.width = main->GetWidth();
    desc.height = main->GetHeight();
    desc.mipCount = mipCount;
    desc.format = main->GetFormat();
    desc.forcedFallbackFormat = m_ForcedFallbackFormat;
    desc.uploadFlags = 0x1 | (m_IsReadable ? 0x2 : 0) | ((m_InitFlags & kTextureInitUploadFlag8) ? 0x8 : 0);
    desc.usageMode = m_UsageMode;
    desc.colorSpace = GetActiveTextureColorSpace();
    desc.masterTextureLimit = GetMasterTextureLimit();
    desc.device = device;
    desc.padded = padded && (m_Width < main->GetWidth() || m_Height < main->GetHeight());
    desc.downscaleFallback = m_DownscaleFallback;
    const bool uploaded = UploadTexture2DData(desc);
    if (uploaded)
    {
        TextureIdMap::Insert(m_TexID, this);
        ApplySettingsTo(m_TexID, main->GetMipCount() > 1,
                        !IsPowerOfTwoOrZero(main->GetWidth()) || !IsPowerOfTwoOrZero(main->GetHeight()));
        m_IsUploaded = true;
    }
    main->Release();

    if ((m_Width == m_GLWidth && m_Height == m_GLHeight) || padded || !uploaded)
        alternate->Release();
    else
    {
        m_HasUnscaledCopy = true;
        Texture2DUploadDesc copy = desc;
        copy.textureID = GetTextureID();
        copy.data = alternate->GetData();
        copy.imageSize = uint32_t(alternate->GetImageSize());
        copy.width = alternate->GetWidth();
        copy.height = alternate->GetHeight();
        copy.format = alternate->GetFormat();
        copy.mipCount = std::max(1, std::min(mipCount, alternate->GetMipCount()));
        copy.uploadFlags = 0x1;
        copy.padded = m_Width < alternate->GetWidth() || m_Height < alternate->GetHeight();
        UploadTexture2DData(copy);
        TextureIdMap::Insert(m_UnscaledTexID, this);
        ApplySettingsTo(m_UnscaledTexID, alternate->GetMipCount() > 1,
                        !IsPowerOfTwoOrZero(alternate->GetWidth()) || !IsPowerOfTwoOrZero(alternate->GetHeight()));
        alternate->Release();
    }
    if (device != nullptr)
        device->SetTextureName(m_TexID, GetName());
    // The CPU copy of a non-readable texture goes only once the device holds the pixels.
    if (!m_IsReadable && uploaded)
        ReleaseImageData();
}

void Texture2D::UnloadFromGfxDevice(bool force)
{
    if (m_NoLongerReadable && !force)
        return;
    DeleteDeviceTextures();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_NoLongerReadable)
        return;
    if (m_ImageData == nullptr && !m_IsReadable)
    {
        // Only a reload from the file could bring the pixels back; the serialized-object manager does that
        // once it offers reloads.
        ApplySettings();
        return;
    }
    UploadTexture();
}

bool Texture2D::CanReload() const
{
    if (m_NoLongerReadable || (m_InitFlags & kTextureInitExternalNative))
        return false;
    return m_ImageData != nullptr || m_IsReadable;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_NoLongerReadable = true;
    }
    if (IsCompressedTextureFormat(GetEffectiveFormat()) || !updateMipmaps)
        UploadTextureOnly();
    else
        RebuildMipMapAndUpload();
}

void Texture2D::RebuildMipMap()
{
    if (!(m_InitFlags & kTextureInitMipmaps) && !HasMipMap())
        return;
    if (m_ImageData == nullptr || m_ImageData->GetData() == nullptr)
        return;
    const TextureFormat format = m_ImageData->GetFormat();
    if (IsCompressedTextureFormat(format))
    {
        ReportError(kRebuildCompressedMipsError, this);
        return;
    }
    UnshareTextureData();
    const int w = m_ImageData->GetWidth(), h = m_ImageData->GetHeight();
    const int stored = m_ImageData->GetMipCount();
    for (int image = 0; image < m_ImageData->GetImageCount(); ++image)
    {
        if (stored == CalculateMipCount(w, h, 1))
        {
            CreateMipMapChain(m_ImageData->GetImageData(image), w, h, 1, format);
            continue;
        }
        // A partial chain cannot hold the full one: each stored level is rebuilt from the one above it.
        for (int mip = 1; mip < stored; ++mip)
        {
            BitmapView above, level;
            if (m_ImageData->GetImage(&above, image, mip - 1) && m_ImageData->GetImage(&level, image, mip))
                level.BlitImage(above, kBlitScaleBilinear);
        }
    }
}

void Texture2D::RebuildMipMapAndUpload()
{
    RebuildMipMap();
    UploadTexture();
}
