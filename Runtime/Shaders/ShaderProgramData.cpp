// Choosing and unpacking the running platform's program data.
#include "Runtime/Shaders/ShaderProgramData.h"

#include <atomic>
#include <cstdio>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Compression.h"

namespace
{
constexpr uint32_t kNone = kShaderCompilerPlatformNone;
// Indexed by renderer kind.
constexpr uint32_t kPlatformForRenderer[26] = {
    kNone, kNone, 4,  kNone, kNone, kNone, kNone, kNone, 5,  kNone, kNone, 9,  10,
    11,    12,    kNone, 14, 15,    4,     16,    kNone, 18, 19,    20,    1,  kNone,
};

std::atomic<UnderlyingRendererKindQuery> s_RendererKindQuery{nullptr};
} // namespace

uint32_t ShaderCompilerPlatformForRenderer(int32_t rendererKind)
{
    if (rendererKind < 0 || rendererKind >= static_cast<int32_t>(sizeof(kPlatformForRenderer) / sizeof(uint32_t)))
        return kNone;
    return kPlatformForRenderer[rendererKind];
}

void SetUnderlyingRendererKindQuery(UnderlyingRendererKindQuery query)
{
    s_RendererKindQuery.store(query);
}

int32_t GetUnderlyingRendererKind()
{
    const UnderlyingRendererKindQuery query = s_RendererKindQuery.load();
    return query != nullptr ? query() : kShaderRendererKindNull;
}

size_t FindShaderBlobPlatformIndex(const uint32_t* platforms, size_t platformCount)
{
    return FindShaderBlobPlatformIndex(GetUnderlyingRendererKind(), platforms, platformCount);
}

size_t FindShaderBlobPlatformIndex(int32_t rendererKind, const uint32_t* platforms, size_t platformCount)
{
    if (rendererKind == kShaderRendererKindNull)
        return 0;
    const uint32_t platform = ShaderCompilerPlatformForRenderer(rendererKind);
    for (size_t i = 0; i < platformCount; ++i)
    {
        if (platforms[i] == platform)
            return i;
    }
    char message[96];
    std::snprintf(message, sizeof(message), "Desired shader compiler platform %u is not available in shader blob",
                  platform);
    ErrorString(message);
    return 0;
}

ShaderBlobUnpackResult DecompressShaderBlobEntry(const Decompressor& decompressor, const uint8_t* blob,
                                                 size_t blobSize, uint32_t offset, uint32_t compressedLength,
                                                 uint32_t decompressedLength, dynamic_array<uint8_t>& programData)
{
    if (offset >= blobSize || compressedLength == 0 || decompressedLength == 0)
        return ShaderBlobUnpackResult::kNothingToUnpack;

    // The entry must lie wholly inside the blob (compared without wrap-around) and unpack to a plausible size;
    // a corrupt entry leaves no program data behind, so the variants report it as missing.
    const char* fault = nullptr;
    if (compressedLength > blobSize - offset)
        fault = "runs past the end of the compressed data";
    else if (decompressedLength > kMaxShaderProgramDataSize ||
             decompressedLength > static_cast<uint64_t>(compressedLength) * kMaxLZ4ExpansionRatio + 16)
        fault = "has an unpacked size that is not plausible";
    else
    {
        programData.resize_uninitialized(decompressedLength);
        uint32_t sourceSize = compressedLength;
        uint32_t destinationSize = decompressedLength;
        if (!decompressor.Decompress(blob + offset, &sourceSize, programData.data(), &destinationSize) ||
            destinationSize != decompressedLength)
            fault = "could not be unpacked";
        else
            return ShaderBlobUnpackResult::kUnpacked;
    }
    programData.clear();
    char message[128];
    std::snprintf(message, sizeof(message), "Shader program data %s; the shader keeps no program data.", fault);
    ErrorString(message);
    return ShaderBlobUnpackResult::kFailed;
}

ShaderBlobUnpackResult UnpackShaderProgramData(const dynamic_array<uint32_t>& platforms,
                                               const dynamic_array<uint32_t>& offsets,
                                               const dynamic_array<uint32_t>& compressedLengths,
                                               const dynamic_array<uint32_t>& decompressedLengths,
                                               const dynamic_array<uint8_t>& compressedBlob,
                                               dynamic_array<uint8_t>& programData)
{
    if (platforms.empty())
        return ShaderBlobUnpackResult::kNothingToUnpack;
    Decompressor* decompressor = CreateDecompressor(kCompressionLZ4HC, kMemTempAlloc);
    if (decompressor == nullptr)
        return ShaderBlobUnpackResult::kNothingToUnpack;
    ShaderBlobUnpackResult result = ShaderBlobUnpackResult::kNothingToUnpack;
    const size_t index = FindShaderBlobPlatformIndex(platforms.data(), platforms.size());
    // The arrays come from a file and need not be parallel: an index past any of them has no entry.
    if (index < decompressedLengths.size() && index < offsets.size() && index < compressedLengths.size())
        result = DecompressShaderBlobEntry(*decompressor, compressedBlob.data(), compressedBlob.size(), offsets[index],
                                           compressedLengths[index], decompressedLengths[index], programData);
    TOLVO_DELETE(decompressor, kMemTempAlloc);
    return result;
}
