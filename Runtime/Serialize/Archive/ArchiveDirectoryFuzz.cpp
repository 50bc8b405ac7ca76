// libFuzzer target for the archive header and directory parser and the first reads of an opened archive.
// Not part of the normal build. Build it with clang against an unsanitized (Release) build of the libraries,
// for example:
//   cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVO_BUILD_TESTS=OFF
//   ninja -C build/rel TolvoSerialize
//   clang++ -std=c++20 -g -O1 -I. -fsanitize=fuzzer,address,undefined -march=x86-64-v2 -mcx16 \
//     Runtime/Serialize/Archive/ArchiveDirectoryFuzz.cpp \
//     $(ls Runtime/Serialize/Archive/Archive*.cpp | grep -v "Tests\|Benchmark\|Fuzz") \
//     Runtime/VirtualFileSystem/MemoryFile.cpp Runtime/VirtualFileSystem/StreamFileHandler.cpp \
//     -Wl,--start-group build/rel/Runtime/*/lib*.a build/rel/Platform/Linux/*/lib*.a -Wl,--end-group \
//     -llz4 -ldouble-conversion -lunwind -ldl -lpthread -o /tmp/archive-fuzz
//   /tmp/archive-fuzz -max_total_time=60 -rss_limit_mb=2048 -max_len=65536
// The project's own sources are instrumented; the libraries they call come from the unsanitized build.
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
