// libFuzzer target for unpacking a shader's program data. The input is a renderer kind, a program-data table
// of two entries (platform, offset, compressed length, unpacked length each; 32-bit little-endian words) and
// then the compressed blob. CI: -runs=300000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lz4.h>
#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderProgramData.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

namespace
{
constexpr size_t kHeaderWords = 1 + 2 * 4;
int32_t s_RendererKind = 4;
int32_t FuzzRendererKind()
{
    return s_RendererKind;
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    const std::string text = "#ifdef VERTEX\nvoid main() {}\n#endif\n" + std::string(64, ' ');
    std::vector<char> packed(LZ4_compressBound(static_cast<int>(text.size())));
    const int length = LZ4_compress_default(text.data(), packed.data(), static_cast<int>(text.size()),
                                            static_cast<int>(packed.size()));
    const uint32_t header[kHeaderWords] = {17, 15, 0, static_cast<uint32_t>(length), static_cast<uint32_t>(text.size()),
                                           5,  0,  static_cast<uint32_t>(length), static_cast<uint32_t>(text.size())};
    std::vector<uint8_t> input(sizeof(header) + static_cast<size_t>(length));
    std::memcpy(input.data(), header, sizeof(header));
    std::memcpy(input.data() + sizeof(header), packed.data(), static_cast<size_t>(length));
    seeds.Add(std::string_view(), input.data(), input.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderWords * 4 || size > 65536)
        return 0;
    uint32_t header[kHeaderWords];
    std::memcpy(header, data, sizeof(header));
    s_RendererKind = static_cast<int32_t>(header[0] % 27);
    SetUnderlyingRendererKindQuery(&FuzzRendererKind);
    dynamic_array<uint32_t> platforms, offsets, compressedLengths, decompressedLengths;
    for (size_t entry = 0; entry < 2; ++entry)
    {
        platforms.push_back(header[1 + entry * 4]);
        offsets.push_back(header[2 + entry * 4]);
        compressedLengths.push_back(header[3 + entry * 4]);
        // Keep the fuzzer's allocations small; the size bound itself is tested directly.
        decompressedLengths.push_back(header[4 + entry * 4] % (1u << 20));
    }
    // The blob in storage of exactly its size, so ASan sees any read past it.
    dynamic_array<uint8_t> blob;
    for (size_t i = sizeof(header); i < size; ++i)
        blob.push_back(data[i]);
    blob.shrink_to_fit();
    dynamic_array<uint8_t> programData;
    UnpackShaderProgramData(platforms, offsets, compressedLengths, decompressedLengths, blob, programData);
    return 0;
}
