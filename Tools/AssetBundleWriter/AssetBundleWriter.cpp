#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include "Modules/AssetBundle/AssetBundle.h"
#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/Archive/ArchiveFormat.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr uint32_t kLZ4ChunkSize = 131072;
}

bool WriteAssetBundleFileBytes(const CoreString& path, AssetBundle& bundle, const std::vector<Object*>& assets,
                               std::vector<uint8_t>& out)
{
    SerializedFileWriter writer(path);
    writer.AddObject(bundle, 1);
    for (size_t i = 0; i < assets.size(); ++i)
        writer.AddObject(*assets[i], static_cast<int64_t>(i) + 2);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!writer.WriteToBytes(bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteBundleArchive(const CoreString& archivePath, const std::vector<BundleArchiveFile>& files,
                        BundleCompression compression)
{
    ArchiveCreator creator;
    if (!creator.Open(archivePath, true))
        return false;
    bool begun = false;
    switch (compression)
    {
    case BundleCompression::kNone:
        begun = creator.BeginChunkedBlock(kCompressionNone, 0, kLZ4ChunkSize);
        break;
    case BundleCompression::kLZ4Chunked:
        begun = creator.BeginChunkedBlock(kCompressionLZ4, 1, kLZ4ChunkSize);
        break;
    }
    if (!begun)
        return false;
    for (const BundleArchiveFile& file : files)
        if (!creator.AddNodeWithData(file.name, file.serializedFile ? kNodeSerializedFile : 0u, file.bytes.data(),
                                     static_cast<uint32_t>(file.bytes.size())))
            return false;
    return creator.Finalize(nullptr);
}
