// libFuzzer target for manager-level loading: a level file and the shared file it names as an external
// reference, loaded completely (every object of every registered class produced, read, integrated and
// awoken), then unloaded. Input: bytes 0-1 the length of the level file, then its bytes; the rest is the
// shared file. Both live in the memory file system. Seeds come from the serialized-file writer.
// CI: -runs=70000
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/SerializeFuzzSupport.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/VirtualFileSystem/FileEntry.h"

namespace
{
const char* const kLevelPath = "mem:/fuzz/level0";
const char* const kSharedPath = "mem:/fuzz/sharedassets0.assets";

void WriteMemoryFile(const char* path, const uint8_t* data, size_t size)
{
    FileAccessor file;
    uint64_t written = 0;
    if (file.Open(FileEntry(path), kFileOpenWrite, 0) && size != 0)
        file.Write(size, data, &written);
    file.Close();
}

} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    const SerializeFuzzSupport::Bytes shared =
        SerializeFuzzSupport::ScriptAssetsFile(kLatestSerializedFileVersion, false, true, 2);
    for (const SerializeFuzzSupport::Bytes& level : SerializeFuzzSupport::ScriptAssetsFiles(kSharedPath))
    {
        SerializeFuzzSupport::Bytes input = {static_cast<uint8_t>(level.size()),
                                             static_cast<uint8_t>(level.size() >> 8)};
        input.insert(input.end(), level.begin(), level.end());
        input.insert(input.end(), shared.begin(), shared.end());
        seeds.Add(input.data(), input.size());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    SerializeFuzzSupport::InitializeObjectModelOnce();
    const size_t levelSize = SerializeFuzzSupport::FirstPartSize(data, size);
    WriteMemoryFile(kLevelPath, data + 2, levelSize);
    WriteMemoryFile(kSharedPath, data + 2 + levelSize, size - 2 - levelSize);

    SerializedObjectManager& manager = GetSerializedObjectManager();
    const CoreString level(kLevelPath);
    const CoreString shared(kSharedPath);
    manager.LoadFileCompletely(level);
    if (SerializedObjectFile* file = manager.GetSerializedFileForPath(level, kManagerLockNone))
    {
        // The external references resolve through the manager, the shared file loading on demand.
        for (uint32_t i = 0; i < file->GetExternalCount(); ++i)
            manager.GetSerializedFileForPath(manager.ResolvePath(file->GetExternal(i).path), kManagerLockNone);
    }
    manager.LoadFileCompletely(shared);
    manager.IntegrateAllPendingObjects();
    SerializeFuzzSupport::UnloadFileAndObjects(manager, level);
    SerializeFuzzSupport::UnloadFileAndObjects(manager, shared);
    return 0;
}
