// Support for the serialized-file and archive fuzz targets: seeds made by the project's own writers (the
// serialized-file writer's sample script assets and the archive creator), the object model's set-up, and
// unloading a file with its objects after each input. Header-only; used by the *Fuzz.cpp files alone
// (they link the writer).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace SerializeFuzzSupport
{
typedef std::vector<uint8_t> Bytes;

// A file of count script assets. With externalPath, the file also names that file as an external reference.
inline Bytes ScriptAssetsFile(int32_t version, bool bigEndian, bool typeTrees, int count,
                              const char* externalPath = nullptr)
{
    InitializeStandaloneObjectModel();
    SerializedFileWriter writer("fuzz/seed.assets");
    writer.GetLayout().version = version;
    writer.GetLayout().bigEndian = bigEndian;
    writer.GetLayout().typeTreesEnabled = typeTrees;
    const std::vector<MonoScript*> scripts = AddSampleScriptAssets(writer, count);
    Bytes out;
    if (writer.BuildLayout())
    {
        SerializedFileLayout& layout = writer.GetLayout();
        if (externalPath != nullptr)
            layout.externals.push_back(SerializedFileLayout::External{CoreString(externalPath), GUID(), 0});
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        if (WriteSerializedFileBytes(layout, bytes))
            out.assign(bytes.begin(), bytes.end());
    }
    for (MonoScript* script : scripts)
        DeleteObject(script);
    return out;
}

// The serialized files every serialized-file target starts from: each version the writer knows in both
// byte orders, with and without type trees.
inline std::vector<Bytes> ScriptAssetsFiles(const char* externalPath = nullptr)
{
    std::vector<Bytes> files;
    for (int32_t version : {kLatestSerializedFileVersion, 15, 14, 9, 6})
    {
        files.push_back(ScriptAssetsFile(version, false, true, 3, externalPath));
        files.push_back(ScriptAssetsFile(version, true, true, 2, externalPath));
    }
    files.push_back(ScriptAssetsFile(kLatestSerializedFileVersion, false, false, 2, externalPath));
    return files;
}

struct ArchiveNodeData
{
    std::string path;
    uint32_t flags;
    Bytes data;
};

// An archive made by the archive creator at scratchPath (then removed): every node in one block kind.
inline Bytes Archive(const std::vector<ArchiveNodeData>& nodes, CompressionType type, bool streamed,
                     bool directoryAtStart, const std::string& scratchPath)
{
    {
        ArchiveCreator creator;
        if (!creator.Open(CoreString(scratchPath.c_str()), directoryAtStart) ||
            !creator.BeginBlock(streamed, type, 1, streamed ? ArchiveCreator::kStreamedChunkSize : 4096))
            return {};
        for (const ArchiveNodeData& node : nodes)
        {
            if (!creator.AddNodeWithData(CoreString(node.path.c_str()), node.flags, node.data.data(),
                                         static_cast<uint32_t>(node.data.size())))
                return {};
        }
        if (!creator.Finalize(nullptr))
            return {};
    }
    std::ifstream in(scratchPath, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(scratchPath.c_str());
    return bytes;
}

// Archives of serialized files (and a resource node beside each), in every block kind the creator writes.
inline std::vector<Bytes> SerializedFileArchives(const std::string& scratchPath)
{
    const Bytes first = ScriptAssetsFile(kLatestSerializedFileVersion, false, true, 3);
    const Bytes second = ScriptAssetsFile(kLatestSerializedFileVersion, false, false, 2);
    Bytes resource(3000);
    for (size_t i = 0; i < resource.size(); ++i)
        resource[i] = static_cast<uint8_t>(i * 7 / 5);
    const std::vector<ArchiveNodeData> nodes = {{"CAB-0a", kNodeSerializedFile, first},
                                                {"CAB-0a.resS", 0, resource},
                                                {"sharedassets0.assets", kNodeSerializedFile, second}};
    std::vector<Bytes> archives;
    archives.push_back(Archive(nodes, kCompressionLZ4, false, true, scratchPath));
    archives.push_back(Archive(nodes, kCompressionLZ4, false, false, scratchPath));
    archives.push_back(Archive(nodes, kCompressionNone, false, true, scratchPath));
    archives.push_back(Archive(nodes, kCompressionNone, true, false, scratchPath));
    return archives;
}

// Adds SerializedFileArchives as seeds (each after prefix), made in the seed folder.
inline void AddSerializedFileArchiveSeeds(FuzzSeedSink& seeds, std::string_view prefix = {})
{
    const std::string scratch = std::string(std::getenv("TOLVO_FUZZ_SEEDS")) + "/archive.scratch";
    for (const Bytes& archive : SerializedFileArchives(scratch))
        seeds.Add(prefix, archive.data(), archive.size());
}

// The object model, set up once per fuzz program.
inline void InitializeObjectModelOnce()
{
    static const bool s_Initialized = [] {
        InitializeStandaloneObjectModel();
        return true;
    }();
    (void)s_Initialized;
}

// An input split at a 16-bit little-endian length in its first two bytes (cut to what the input holds):
// the length of the first part.
inline size_t FirstPartSize(const uint8_t* data, size_t size)
{
    const size_t length = static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
    return length < size - 2 ? length : size - 2;
}

// Deletes the objects loaded from the file, then unloads it: the next input starts from nothing.
inline void UnloadFileAndObjects(SerializedObjectManager& manager, const CoreString& path)
{
    std::set<InstanceID> loaded;
    manager.CollectLoadedInstanceIDsOfFile(path, loaded);
    for (InstanceID id : loaded)
    {
        if (Object* object = FindInstanceIDInObjectMap(id))
            DeleteObject(object);
    }
    manager.UnloadFile(path, true);
}
} // namespace SerializeFuzzSupport
