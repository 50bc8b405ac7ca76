// libFuzzer target for the archive header and directory parser and the reads of an opened archive: every
// node is read whole (in pieces, as the loaders read), plus reads across the stream's middle and end.
// Input: the archive's bytes. Not part of the normal build: configure a clang build with
// -DTOLVO_BUILD_FUZZERS=ON (see README.md, "Fuzzing") and build TolvoSerialize_ArchiveDirectoryFuzz, then run
//   TolvoSerialize_ArchiveDirectoryFuzz -max_len=65536 -rss_limit_mb=2048 -timeout=10 corpus/
// CI: -runs=200000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/SerializeFuzzSupport.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

namespace
{
// A node is read in pieces of this size; one input reads at most kMaxBytesPerInput decoded bytes in all, so a
// directory claiming gigabytes costs time only up to that bound.
constexpr uint64_t kPieceSize = 65536;
constexpr uint64_t kMaxBytesPerInput = 64u << 20;
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    SerializeFuzzSupport::AddSerializedFileArchiveSeeds(seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader works on its own copy (a memory archive may be read while the caller's bytes change).
    void* bytes = MallocWithLabel(size == 0 ? 1 : size, 16, kMemFile);
    std::memcpy(bytes, data, size);
    ArchiveReader* reader = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
    FileEntry entry = MakeMemoryFileEntry(kMemFile, kFileOpenRead, bytes, size, true);
    if (reader->OpenFromEntry(entry, 0, false) == 0)
    {
        static uint8_t s_Piece[kPieceSize];
        uint64_t got = 0;
        uint64_t budget = kMaxBytesPerInput;
        const uint64_t length = reader->GetDataStreamSize();
        reader->ReadAt(0, 4096, s_Piece, &got);
        if (length > 0)
        {
            reader->ReadAt(length / 2, 4096, s_Piece, &got);
            reader->ReadAt(length - 1, 1, s_Piece, &got);
        }
        for (const ArchiveNode& node : reader->GetNodes())
        {
            reader->FindNode(node.path.c_str());
            for (uint64_t at = 0; at < node.size && budget > 0;)
            {
                const uint64_t ask = node.size - at < kPieceSize ? node.size - at : kPieceSize;
                if (!reader->ReadAt(node.offset + at, ask, s_Piece, &got) || got == 0)
                    break;
                if (got > ask)
                    __builtin_trap();
                at += got;
                budget = got < budget ? budget - got : 0;
            }
        }
        DirectoryListing listing;
        reader->Enumerate(CoreString(""), &listing, 0x60);
    }
    reader->Release();
    return 0;
}
