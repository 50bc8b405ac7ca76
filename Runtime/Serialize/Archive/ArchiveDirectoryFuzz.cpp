// libFuzzer target for the archive header and directory parser and the first reads of an opened archive.
// Not part of the normal build: configure a clang build with -DTOLVO_BUILD_FUZZERS=ON (see README.md,
// "Fuzzing") and build TolvoSerialize_ArchiveDirectoryFuzz, then run
//   TolvoSerialize_ArchiveDirectoryFuzz -max_len=65536 -rss_limit_mb=2048 -timeout=10 corpus/
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Archive/ArchiveHeaderIO.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/VirtualFileSystem/FileSystemHandler.h"
#include "Runtime/VirtualFileSystem/StreamFileHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader works on its own copy (a memory archive may be read while the caller's bytes change).
    void* bytes = MallocWithLabel(size == 0 ? 1 : size, 16, kMemFile);
    std::memcpy(bytes, data, size);
    ArchiveReader* reader = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
    FileEntry entry = MakeMemoryFileEntry(kMemFile, kFileOpenRead, bytes, size, true);
    if (reader->OpenFromEntry(entry, 0, false) == 0)
    {
        uint8_t out[4096];
        uint64_t got = 0;
        const uint64_t length = reader->GetDataStreamSize();
        reader->ReadAt(0, sizeof(out), out, &got);
        if (length > 0)
        {
            reader->ReadAt(length / 2, sizeof(out), out, &got);
            reader->ReadAt(length - 1, 1, out, &got);
        }
        for (const ArchiveNode& node : reader->GetNodes())
        {
            reader->FindNode(node.path.c_str());
            reader->ReadAt(node.offset, node.size < sizeof(out) ? node.size : sizeof(out), out, &got);
        }
        DirectoryListing listing;
        reader->Enumerate(CoreString(""), &listing, 0x60);
    }
    reader->Release();
    return 0;
}
