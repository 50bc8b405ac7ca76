// Decrunching and the 2D upload routine.
#include "Runtime/Graphics/Texture/TextureUploadUtilities.h"

#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormat.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"

#include <algorithm>

const char* const kCrunchInfoFailedError = "Failed getting crunch texture info.";
const char* const kCrunchOlderVersionError =
    "The texture could not be loaded because it has been encoded with an older version of Crunch. This can happen "
    "when loading AssetBundles containing Crunch-compressed textures built with Tolvo version prior to 2017.3";
const char* const kCrunchUnpackLevelFailedError = "Failed unpacking crunch mip level.";
const char* const kCrunchEndFailedError = "Failed crunch end.";
const char* const kCrunchLayoutMismatchError =
    "Crunch texture data does not match the texture (size, faces, levels or format differ).";
const char* const kCrunchDecompressFailedFormat =
    "Failed to decompress Crunch texture data (size %dx%d format %d mips %d)";
const char* const kTextureDataTooSmallFormat =
    "Texture data of %u bytes is too small for %dx%d format %d with %d mips";

namespace
{
// alpha 255, red 128, green 128, blue 255: a flat normal, harmless in any slot
const uint8_t kSubstitutePixel[4] = {0xFF, 0x80, 0x80, 0xFF};

struct CrunchContextGuard
{
    crnd_unpack_context context = nullptr;
    ~CrunchContextGuard()
    {
        if (context != nullptr)
            crnd_end_unpacking(context);
    }
};
} // namespace

TextureFormat GetCrunchOutputTextureFormat(uint32_t crunchFormat)
{
    switch (crunchFormat)
    {
    case cCRNFmtDXT1: return kTexFormatDXT1;
    case cCRNFmtDXT3: return kTexFormatDXT3;
    case cCRNFmtDXT5: return kTexFormatDXT5;
    case cCRNFmtETC1: return kTexFormatETC_RGB4;
    case cCRNFmtETC2A: return kTexFormatETC2_RGBA8;
    default: return kTexFormatNone;
    }
}

uint8_t* DecrunchTextureData(const uint8_t* data, uint32_t& size, TextureFormat& format, int mipCount, int width,
                             int height, int faceCount, MemoryLabel label)
{
    crn_texture_info info{};
    info.m_struct_size = sizeof(crn_texture_info);
    if (data == nullptr || !crnd_read_texture_info(data, size, &info))
    {
        ErrorString(kCrunchInfoFailedError);
        return nullptr;
    }
    if (info.m_userdata0 != 1)
    {
        ErrorString(kCrunchOlderVersionError);
        return nullptr;
    }
    // The buffer is sized from the caller's texture while unpacking follows the header: both must agree, and a
    // Crunch format without an output format is refused rather than decoded into a wrongly sized buffer.
    const TextureFormat output = GetCrunchOutputTextureFormat(static_cast<uint32_t>(info.m_format));
    const TextureFormat expected = IsCrunchedTextureFormat(format) ? GetUncrunchedTextureFormat(format) : format;
    const bool sameBlocks = output == expected || (output == kTexFormatDXT3 && expected == kTexFormatDXT5);
    if (output == kTexFormatNone || !sameBlocks || width <= 0 || height <= 0 || faceCount < 1 ||
        faceCount > cCRNMaxFaces || info.m_width != static_cast<uint32_t>(width) ||
        info.m_height != static_cast<uint32_t>(height) || info.m_faces != static_cast<uint32_t>(faceCount) ||
        mipCount < 0 || static_cast<uint32_t>(mipCount) > info.m_levels)
    {
        // A mip count past the 16 levels a blob can hold is the unpacker's own failure.
        ErrorString(mipCount > static_cast<int>(cCRNMaxLevels) ? kCrunchUnpackLevelFailedError
                                                                : kCrunchLayoutMismatchError);
        return nullptr;
    }
    format = output;

    const uint64_t chain = CalculateFullMipChainImageSize(width, height, format);
    const uint64_t total = MultiplyImageSize(chain, static_cast<uint64_t>(faceCount));
    if (chain == 0 || total == 0 || total > 0xFFFFFFFFu)
    {
        ErrorString(kCrunchLayoutMismatchError);
        return nullptr;
    }
    CrunchContextGuard guard;
    guard.context = crnd_begin_unpacking(data, size);
    if (guard.context == nullptr && mipCount == 0)
    {
        ErrorString(kCrunchEndFailedError);
        return nullptr;
    }
    uint8_t* buffer = static_cast<uint8_t*>(MallocWithLabel(static_cast<size_t>(total), 16, label,
                                                            kAllocateOptionNone, __FILE__, __LINE__));
    uint64_t offset = 0;
    int w = width, h = height;
    for (int level = 0; level < mipCount; ++level)
    {
        const uint64_t levelSize = CalculateImageSize(w, h, format);
        if (level >= static_cast<int>(cCRNMaxLevels) || guard.context == nullptr || offset + levelSize > chain)
        {
            ErrorString(kCrunchUnpackLevelFailedError);
            FreeWithLabel(buffer, label);
            return nullptr;
        }
        void* faces[cCRNMaxFaces] = {};
        for (int f = 0; f < faceCount; ++f)
            faces[f] = buffer + static_cast<uint64_t>(f) * chain + offset;
        const uint32_t rowPitch = info.m_bytes_per_block * static_cast<uint32_t>((w + 3) / 4);
        if (!crnd_unpack_mip_level(guard.context, faces, static_cast<uint32_t>(levelSize), rowPitch,
                                   static_cast<uint32_t>(level)))
        {
            ErrorString(kCrunchUnpackLevelFailedError);
            FreeWithLabel(buffer, label);
            return nullptr;
        }
        offset += levelSize;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    const bool ended = crnd_end_unpacking(guard.context);
    guard.context = nullptr;
    if (!ended)
    {
        ErrorString(kCrunchEndFailedError);
        FreeWithLabel(buffer, label);
        return nullptr;
    }
    size = static_cast<uint32_t>(total);
    return buffer;
}

int CalculateMasterLimitSkippedLevels(int masterTextureLimit, int width, int height, int mipCount, bool padded)
{
    const int n = std::min(masterTextureLimit, mipCount - 1);
    for (int k = n; k >= 1; --k)
        if ((width >> k) >= 8 &&
            (height >> k) >= 8)
            return padded ? k - 1 : k;
    return 0;
}

bool UploadTexture2DData(const Texture2DUploadDesc& desc)
{
    const uint8_t* data = desc.data;
    uint32_t size = desc.imageSize;
    TextureFormat format = desc.format;
    int w = desc.width, h = desc.height, mips = desc.mipCount;
    uint32_t uploadFlags = desc.uploadFlags;
    uint8_t* decrunched = nullptr;

    if (IsCrunchedTextureFormat(format))
    {
        if (data == nullptr)
            return false;
        decrunched = DecrunchTextureData(data, size, format, mips, w, h, 1, kMemTempAlloc);
        if (decrunched == nullptr)
        {
            ErrorString(Format(kCrunchDecompressFailedFormat, w, h, static_cast<int>(format), mips).c_str());
            return false;
        }
        data = decrunched;
        uploadFlags &= ~1u;
    }

    // The data must hold every level it claims: nothing past it may reach the device.
    const uint64_t needed = CalculateMipChainImageSize(w, h, format, mips);
    if (w <= 0 || h <= 0 || mips < 1 || data == nullptr || needed == 0 || needed > size)
    {
        ErrorString(Format(kTextureDataTooSmallFormat, size, w, h, static_cast<int>(format), mips).c_str());
        if (decrunched != nullptr)
            FreeWithLabel(decrunched, kMemTempAlloc);
        return false;
    }

    int skip = CalculateMasterLimitSkippedLevels(desc.masterTextureLimit, w, h, mips, desc.padded);
    uint64_t skippedBytes = 0;
    auto skipLevel = [&]() {
        skippedBytes += CalculateImageSize(w, h, format);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    };
    for (int i = 0; i < skip; ++i)
        skipLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    while (skip < mips - 1 && (w > maxSize || h > maxSize))
    {
        skipLevel();
        ++skip;
    }
    if (w > maxSize || h > maxSize)
    {
        format = kTexFormatARGB32;
        data = kSubstitutePixel;
        size = sizeof(kSubstitutePixel);
        w = h = 1;
        mips = 1;
        skip = 0;
    }
    else
    {
        data += skippedBytes;
        size -= static_cast<uint32_t>(skippedBytes); // skippedBytes <= needed <= size
    }

    GfxFormat deviceFormat = GetGfxFormatForTextureFormat(format, desc.colorSpace != 0);
    if (deviceFormat == kGfxFormatNone)
        deviceFormat = GetGfxFormatForTextureFormat(format, false);
    GfxDevice* device = desc.device != nullptr ? desc.device : GetGfxDeviceOrMain();
    if (device != nullptr)
        device->UploadTexture2D(desc.textureID, 2, data, size, w, h, deviceFormat, mips - skip, uploadFlags,
                                desc.usageMode);
    if (decrunched != nullptr)
        FreeWithLabel(decrunched, kMemTempAlloc);
    return true;
}
