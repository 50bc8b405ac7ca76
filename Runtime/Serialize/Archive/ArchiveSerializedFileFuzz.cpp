// libFuzzer target for serialized files inside archives: the archive is mounted from memory in an "Archive"
// handler, and every file node it lists is loaded completely through the serialized-object manager (read
// through the node file, the block cache and the file cache reader), then unloaded. Input: the archive's
// bytes. Seeds: archives of serialized files from the archive creator and the serialized-file writer.
// CI: -runs=70000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/Archive/ArchiveFileSystemHandler.h"
#include "Runtime/Serialize/SerializeFuzzSupport.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
const char* const kPrefix = "/fuzz-archive";
constexpr uint32_t kMaxNodesLoaded = 8;

ArchiveFileSystemHandler& GetHandler()
{
    static ArchiveFileSystemHandler* const s_Handler = [] {
        SerializeFuzzSupport::InitializeObjectModelOnce();
        ArchiveFileSystemHandler* handler = TOLVO_NEW(ArchiveFileSystemHandler, kMemFile)(kMemFile, kPrefix);
        GetFileSystem().MountHandler(handler);
        return handler;
    }();
    return *s_Handler;
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    SerializeFuzzSupport::AddSerializedFileArchiveSeeds(seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ArchiveFileSystemHandler& handler = GetHandler();
    // The handler takes the bytes and frees them when the archive goes (or fails to open).
    void* bytes = MallocWithLabel(size == 0 ? 1 : size, 16, kMemFile);
    std::memcpy(bytes, data, size);
    if (!handler.MountMemoryArchive(bytes, size, true))
        return 0;

    std::vector<CoreString> paths;
    {
        FileEntry root(kPrefix);
        DirectoryListing listing;
        handler.Enumerate(root, &listing, true, nullptr, 0);
        for (uint32_t i = 0; i < listing.size() && paths.size() < kMaxNodesLoaded; ++i)
        {
            FileEntry entry(listing[i].path);
            if (!handler.IsDirectory(entry))
                paths.push_back(CoreString(listing[i].path));
        }
    }
    SerializedObjectManager& manager = GetSerializedObjectManager();
    for (const CoreString& path : paths)
        manager.LoadFileCompletely(path);
    manager.IntegrateAllPendingObjects();
    for (const CoreString& path : paths)
        SerializeFuzzSupport::UnloadFileAndObjects(manager, path);
    handler.UnmountMemoryArchive(bytes);
    return 0;
}
