#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include <algorithm>
#include <set>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Runtime/Serialize/Archive/ArchiveCreator.h"
#include "Runtime/Serialize/Archive/ArchiveFileSystemHandler.h"
#include "Runtime/Serialize/Archive/ArchiveFormat.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/ArchiveRedirectFileSystemHandler.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Tools/AssetBundleWriter/LzmaCompressor.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr uint32_t kLZ4ChunkSize = 131072;
const char* const kSharedAssetsExtension = "sharedAssets";
const char* const kBuildPlayerPrefix = "BuildPlayer-";
} // namespace

bool WriteObjectFileBytes(const CoreString& path, const std::vector<Object*>& objects, int64_t firstLocalID,
                          std::vector<uint8_t>& out)
{
    SerializedFileWriter writer(path);
    for (size_t i = 0; i < objects.size(); ++i)
        writer.AddObject(*objects[i], firstLocalID + static_cast<int64_t>(i));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!writer.WriteToBytes(bytes))
        return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteAssetBundleFileBytes(const CoreString& path, AssetBundle& bundle, const std::vector<Object*>& assets,
                               std::vector<uint8_t>& out)
{
    std::vector<Object*> objects{&bundle};
    objects.insert(objects.end(), assets.begin(), assets.end());
    return WriteObjectFileBytes(path, objects, 1, out);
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
    case BundleCompression::kLZMAStreamed:
        InstallLzmaCompressor();
        begun = creator.BeginStreamedBlock(kCompressionLZMA, 6);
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

bool WriteAssetBundleArchive(const CoreString& archivePath, const CoreString& internalName, AssetBundle& bundle,
                             const std::vector<Object*>& assets, const std::vector<BundleArchiveFile>& extraFiles,
                             BundleCompression compression)
{
    std::vector<BundleArchiveFile> files(1);
    files[0].name = internalName;
    if (!WriteAssetBundleFileBytes(GetBundleArchiveFilePath(internalName, internalName), bundle, assets,
                                   files[0].bytes))
        return false;
    files.insert(files.end(), extraFiles.begin(), extraFiles.end());
    return WriteBundleArchive(archivePath, files, compression);
}

bool WriteSceneBundleArchive(const CoreString& archivePath, const CoreString& internalName, AssetBundle& bundle,
                             const std::vector<SceneBundleScene>& scenes, BundleCompression compression)
{
    const CoreString firstFile = AppendPathNameExtension(internalName, kSharedAssetsExtension);
    bundle.m_IsStreamedSceneAssetBundle = true;
    bundle.m_SceneHashes.clear();
    for (const SceneBundleScene& scene : scenes)
    {
        // A scene bundle's container lists its scenes by path, with no asset.
        bundle.m_Container.emplace(scene.path, AssetInfo{});
        if (!scene.hash.empty())
            bundle.m_SceneHashes.emplace(scene.path, scene.hash);
    }
    std::vector<BundleArchiveFile> files(1);
    files[0].name = firstFile;
    if (!WriteAssetBundleFileBytes(GetBundleArchiveFilePath(firstFile, firstFile), bundle, {}, files[0].bytes))
        return false;
    std::set<CoreString, CoreStringLessFunctor> sharedFiles{firstFile};
    for (const SceneBundleScene& scene : scenes)
    {
        BundleArchiveFile level;
        level.name = scene.hash;
        if (scene.hash.empty())
        {
            level.name = CoreString(kBuildPlayerPrefix) + DeletePathNameExtension(GetLastPathNameComponent(scene.path));
            // The scene's own shared-assets file, which a scene load opens before the level.
            const CoreString shared = AppendPathNameExtension(level.name, kSharedAssetsExtension);
            if (sharedFiles.insert(shared).second)
            {
                BundleArchiveFile sharedFile;
                sharedFile.name = shared;
                if (!WriteObjectFileBytes(GetBundleArchiveFilePath(firstFile, shared), {}, 1, sharedFile.bytes))
                    return false;
                files.push_back(sharedFile);
            }
        }
        if (!WriteObjectFileBytes(GetBundleArchiveFilePath(firstFile, level.name), scene.objects, 1, level.bytes))
            return false;
        files.push_back(level);
    }
    return WriteBundleArchive(archivePath, files, compression);
}

bool EmbedBundleArchiveAtOffset(const CoreString& archivePath, const CoreString& containerPath, uint64_t offset,
                                uint64_t trailingBytes)
{
    dynamic_array<uint8_t> archive(kMemTempAlloc);
    if (!ReadBytesFromFile(archive, archivePath))
        return false;
    dynamic_array<uint8_t> container(kMemTempAlloc);
    container.resize_uninitialized(static_cast<size_t>(offset + archive.size() + trailingBytes));
    std::fill(container.begin(), container.end(), uint8_t(0xA5));
    std::copy(archive.begin(), archive.end(), container.begin() + static_cast<ptrdiff_t>(offset));
    return WriteFileAtomically(containerPath, container.data(), container.size());
}

ArchiveReader* MountBundleArchive(const CoreString& archivePath)
{
    RegisterArchiveFileSystemHandlerFunctions();
    ArchiveReader* reader = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
    if (reader->OpenFromPath(archivePath, 0) != 0)
    {
        reader->Release();
        return nullptr;
    }
    reader->ReleaseFile();
    if (!reader->GetNodes().empty())
        reader->SetMountPrefix(GetInternalBundleFolderName(reader->GetNodes()[0].path));
    if (!GetArchiveRedirectFileSystem()->MountArchive(reader))
    {
        reader->Release();
        return nullptr;
    }
    return reader;
}

void UnmountBundleArchive(ArchiveReader* reader)
{
    if (reader == nullptr)
        return;
    ArchiveRedirectFileSystemHandler* router = GetArchiveRedirectFileSystem();
    router->UnmountArchive(reader);
    router->UnmountIfUnused();
    reader->Release();
}
