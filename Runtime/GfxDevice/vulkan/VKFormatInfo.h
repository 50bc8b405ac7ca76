// VKFormatInfoTable: block geometry, aspects and numeric kind of every core Vulkan format, indexed by the
// Vulkan format number, with the device's feature masks that the Vulkan back end fills when it creates its
// device. Also the back end's code pairing. Every query accepts any value: numbers outside the table read the
// undefined format's row.
#pragma once

#include <cstdint>

enum : int32_t
{
    kVKFormatCount = 185 // VK_FORMAT_UNDEFINED (0) to VK_FORMAT_ASTC_12x12_SRGB_BLOCK (184)
};

enum VKFormatAspect : uint8_t
{
    kVKFormatAspectDepth = 1,
    kVKFormatAspectStencil = 2,
    kVKFormatAspectCompressed = 4,
};

enum VKFormatNumericType : uint16_t
{
    kVKNumericSRGB = 1,
    kVKNumericUNorm = 2,
    kVKNumericSNorm = 4,
    kVKNumericUInt = 8,
    kVKNumericSInt = 16,
    kVKNumericUFloat = 32,
    kVKNumericSFloat = 64,
    kVKNumericUScaled = 128,
};

// The two VkFormatFeatureFlagBits a device blit needs.
enum : uint32_t
{
    kVKFormatFeatureBlitSrc = 0x400,
    kVKFormatFeatureBlitDst = 0x800,
};

struct VKFormatInfo
{
    uint8_t blockWidth;
    uint8_t blockHeight;
    uint8_t blockBytes;
    uint8_t componentCount;
    uint8_t aspect;
    uint16_t numericType;
    uint32_t linearTilingFeatures;
    uint32_t optimalTilingFeatures;
    uint32_t bufferFeatures;
};

const VKFormatInfo& GetVKFormatInfo(int32_t format);

// Bytes of a region of width x height texels and layers layers: whole blocks in each direction. 0 for the
// undefined format and numbers outside the table.
uint64_t GetVKFormatRegionSize(int32_t format, uint32_t width, uint32_t height, uint32_t layers);

bool IsVKDepthFormat(int32_t format);
bool IsVKStencilFormat(int32_t format);
bool IsVKDepthStencilFormat(int32_t format);

// Every bit of features present in the format's mask for that tiling (the optimal mask unless linear).
bool VKFormatSupportsFeatures(int32_t format, uint32_t features, bool linearTiling);
// The device blit may copy src to dst: blit source and destination support in optimal tiling, no depth or
// stencil aspect on either side.
bool CanCopyVKFormatWithBlit(int32_t source, int32_t destination);

// The physical device's answer for one format: linear, optimal and buffer feature masks.
typedef void (*VKFormatFeatureQuery)(void* userData, int32_t format, uint32_t masks[3]);
// Stores the masks of formats 1 to 184 from the first device created in the process; later calls keep them.
// True when this call stored them.
bool FillVKFormatFeatures(VKFormatFeatureQuery query, void* userData);

// The code pairing of the back end: 10/133, 11/129, 14/32 and 15/127 exchange, every other code stays.
struct VKCodePair
{
    int32_t paired;
    int32_t input;
};
VKCodePair PairVKCode(int32_t code);
