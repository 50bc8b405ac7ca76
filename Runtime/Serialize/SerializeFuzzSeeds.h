// Seeds for the serialized-file and archive fuzz targets, made by the project's own writers: the
// serialized-file writer (script assets, as serialized-file-writer writes them) and the archive creator.
// Header-only; used by the *Fuzz.cpp files alone (they link the writer).
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/StandaloneObjectModel.h"
#include "Runtime/Strings/StringFormat.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace SerializeFuzzSeeds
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
    std::vector<MonoScript*> scripts;
    for (int i = 0; i < count; ++i)
    {
        MonoScript* script = static_cast<MonoScript*>(
            ProduceObject(MonoScript::GetClassType(), MonoScript::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
        script->SetName(Format("Script%d", i).c_str());
        script->SetClassName(Format("Script%d", i).c_str());
        script->SetNamespace("Samples");
        script->SetExecutionOrder(i);
        scripts.push_back(script);
        writer.AddObject(*script, i + 1);
    }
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
} // namespace SerializeFuzzSeeds
