// The program data of a shader for the running platform: choosing its entry among the stored platforms and
// unpacking that entry. Everything here comes from shader files and is treated as hostile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

class Decompressor;

// Shader compiler platform id that stands for "no platform".
constexpr uint32_t kShaderCompilerPlatformNone = 21;
constexpr int32_t kShaderRendererKindNull = 4;

// Platform id of a renderer kind; kinds outside 0..25 and kinds without a platform give 21.
uint32_t ShaderCompilerPlatformForRenderer(int32_t rendererKind);

// The renderer kind of the device that really talks to the GPU. The graphics device installs the query (it sits
// above the shaders); with none installed, or no device, the kind is the null device's.
typedef int32_t (*UnderlyingRendererKindQuery)();
void SetUnderlyingRendererKindQuery(UnderlyingRendererKindQuery query);
int32_t GetUnderlyingRendererKind();

// Index of the running platform's entry in platforms. The null device takes entry 0; a platform that is absent
// is reported as an error and gives entry 0.
size_t FindShaderBlobPlatformIndex(const uint32_t* platforms, size_t platformCount);
size_t FindShaderBlobPlatformIndex(int32_t rendererKind, const uint32_t* platforms, size_t platformCount);

// Largest unpacked program data accepted; a larger stored length is refused before anything is allocated.
constexpr uint32_t kMaxShaderProgramDataSize = 256u * 1024u * 1024u;
// LZ4 cannot expand by more than this factor, so a stored length above it cannot be honest.
constexpr uint64_t kMaxLZ4ExpansionRatio = 255;

enum class ShaderBlobUnpackResult
{
    kUnpacked,
    kNothingToUnpack, // zero lengths or an offset outside the blob: the program data is left as it was
    kFailed           // the entry is corrupt: no program data is kept
};

// Unpacks one entry (offset, compressed length, unpacked length into blob) into programData.
ShaderBlobUnpackResult DecompressShaderBlobEntry(const Decompressor& decompressor, const uint8_t* blob,
                                                 size_t blobSize, uint32_t offset, uint32_t compressedLength,
                                                 uint32_t decompressedLength, dynamic_array<uint8_t>& programData);

// The whole read-path step: pick the running platform's entry among the parallel arrays and unpack it with LZ4.
// The four arrays need not be the same length; an index past any of them unpacks nothing.
ShaderBlobUnpackResult UnpackShaderProgramData(const dynamic_array<uint32_t>& platforms,
                                               const dynamic_array<uint32_t>& offsets,
                                               const dynamic_array<uint32_t>& compressedLengths,
                                               const dynamic_array<uint32_t>& decompressedLengths,
                                               const dynamic_array<uint8_t>& compressedBlob,
                                               dynamic_array<uint8_t>& programData);
