// libFuzzer target for the archive converter: an archive arriving as a byte stream in pieces, rewritten while
// it arrives (copied as it is, or decoded and written anew with LZ4). Input: byte 0 picks the output
// compression (bit 0: none or LZ4) and the piece size (bits 1-7); the rest is the stream. The output goes to
// the memory file system. Each Feed must either consume its piece or fail, and Finish must end the run.
// CI: -runs=120000
#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Serialize/Archive/ArchiveConverter.h"
#include "Runtime/Serialize/SerializeFuzzSupport.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

namespace
{
struct FuzzListener : ArchiveConverterListener
{
    CompressionType type = kCompressionLZ4;
    bool OnHeaderRead(ArchiveConverter& converter, ArchiveReader&) override
    {
        return converter.BeginOutput(CoreString("mem:/fuzz/converted.tolvo"), type, 65536);
    }
    bool OnNodesRead(ArchiveConverter& converter, ArchiveReader&) override
    {
        converter.GetNodes();
        converter.GetProgress();
        return true;
    }
};
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    SerializeFuzzSupport::AddSerializedFileArchiveSeeds(seeds, std::string_view("\x41", 1));
    SerializeFuzzSupport::AddSerializedFileArchiveSeeds(seeds, std::string_view("\x08", 1));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FuzzListener listener;
    listener.type = (data[0] & 1) != 0 ? kCompressionLZ4 : kCompressionNone;
    const size_t piece = 1 + (static_cast<size_t>(data[0] >> 1) * 97);
    ArchiveConverter converter(&listener, false);
    int result = 0;
    for (size_t at = 1; at < size && result != -1; at += piece)
    {
        const size_t n = size - at < piece ? size - at : piece;
        result = converter.Feed(data + at, static_cast<uint32_t>(n));
    }
    uint32_t crc = 0;
    converter.Finish(&crc);
    converter.GetArchiveSize();
    converter.GetUncompressedArchiveSize();
    converter.NeedsRecompression(kCompressionLZ4);
    FileEntry output("mem:/fuzz/converted.tolvo");
    if (output.Exists())
        output.Delete(false);
    return 0;
}
