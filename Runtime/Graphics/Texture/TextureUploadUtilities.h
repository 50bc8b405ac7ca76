// The one routine through which 2D image data reaches GfxDevice::UploadTexture2D (decrunching, level skipping
// for the master texture limit and the device's maximum size, the 1 x 1 substitute, the device format), and
// the decrunching of a whole crunched image into ordinary block data.
#pragma once

#include "Runtime/Allocator/MemoryLabel.h"
#include <cstdint>

// The device handle of a texture (GfxDeviceTypes.h); repeated here so texture headers stay light.
typedef uint32_t TextureID;
struct GfxTextureSettings;
#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstdint>

class GfxDevice;

extern const char* const kCrunchInfoFailedError;       // "Failed getting crunch texture info."
extern const char* const kCrunchOlderVersionError;     // the older-Crunch-version text
extern const char* const kCrunchUnpackLevelFailedError; // "Failed unpacking crunch mip level."
extern const char* const kCrunchEndFailedError;        // "Failed crunch end."
extern const char* const kCrunchLayoutMismatchError;
extern const char* const kCrunchDecompressFailedFormat; // "Failed to decompress Crunch texture data (...)"
extern const char* const kTextureDataTooSmallFormat;

struct Texture2DUploadDesc
{
    TextureID textureID = 0;
    const uint8_t* data = nullptr;
    uint32_t imageSize = 0;
    int32_t width = 0, height = 0;
    int32_t mipCount = 1;
    TextureFormat format = kTexFormatARGB32;
    TextureFormat forcedFallbackFormat = kTexFormatRGBA32;
    uint32_t uploadFlags = 0;
    int32_t usageMode = 0;
    int32_t colorSpace = 0;
    int32_t masterTextureLimit = 0;
    GfxDevice* device = nullptr;
    bool padded = false;
    bool downscaleFallback = false;
};

// The block format a Crunch header format decodes into; kTexFormatNone for the formats no texture stores.
TextureFormat GetCrunchOutputTextureFormat(uint32_t crunchFormat);

// Decrunches faceCount faces of mipCount levels. In: size is the blob's byte count, format the texture's
// crunched format, width and height its level-0 size. The blob's header must describe that same texture
// (size, faces, at least mipCount levels, the format's block kind). Out: a buffer owned by the caller (freed
// with `label`), size = faceCount x the full chain of (width, height) in the output format, format = it.
uint8_t* DecrunchTextureData(const uint8_t* data, uint32_t& size, TextureFormat& format, int mipCount, int width,
                             int height, int faceCount, MemoryLabel label);

// The number of top levels the master texture limit drops from a (width, height) image of mipCount levels.
int CalculateMasterLimitSkippedLevels(int masterTextureLimit, int width, int height, int mipCount, bool padded);

// False when crunched data is missing or does not decrunch, or the data is shorter than its levels;
// true once the device upload has been issued.
bool UploadTexture2DData(const Texture2DUploadDesc& desc);
