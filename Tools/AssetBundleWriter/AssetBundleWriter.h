// Test data for the asset-bundle code: a bundle's serialized file (the AssetBundle object at local identifier 1,
// its assets after it), scene bundles, and the archive that carries a bundle's files: uncompressed, LZ4 in
// chunks or LZMA streamed (the LZMA compressor comes from Debian's liblzma; the player writes no LZMA). Files
// whose names begin with "CAB", "BuildPlayer-" or "CustomAssetBundle" appear under their internal folder once
// the archive is mounted.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Strings/CoreString.h"

class ArchiveReader;
class AssetBundle;
class Object;

enum class BundleCompression
{
    kNone,
    kLZ4Chunked,
    kLZMAStreamed
};

struct BundleArchiveFile
{
    CoreString name;
    bool serializedFile = true;
    std::vector<uint8_t> bytes;
};

// The bytes of a serialized file holding the objects at local identifiers firstLocalID, firstLocalID + 1, ...
// path: the name the serialized-object manager knows the file by (the references inside are resolved
// against it). The objects stay alive; the caller deletes them.
bool WriteObjectFileBytes(const CoreString& path, const std::vector<Object*>& objects, int64_t firstLocalID,
                          std::vector<uint8_t>& out);
// The bytes of a bundle's serialized file: the bundle at 1, the assets from 2.
bool WriteAssetBundleFileBytes(const CoreString& path, AssetBundle& bundle, const std::vector<Object*>& assets,
                               std::vector<uint8_t>& out);
// Packs files, in order, into a new archive at archivePath.
bool WriteBundleArchive(const CoreString& archivePath, const std::vector<BundleArchiveFile>& files,
                        BundleCompression compression);

// An asset bundle's archive: the serialized file named internalName (bundle and assets, written for the path
// it has under "archive:/" once mounted) first, then the extra files (resource files and the like).
bool WriteAssetBundleArchive(const CoreString& archivePath, const CoreString& internalName, AssetBundle& bundle,
                             const std::vector<Object*>& assets, const std::vector<BundleArchiveFile>& extraFiles,
                             BundleCompression compression);

// One scene of a scene bundle: its path (as scene loads ask for it), the name of its level file inside the
// archive (empty: "BuildPlayer-<scene name>") and the level's objects (local identifiers from 1).
struct SceneBundleScene
{
    CoreString path;
    CoreString hash;
    std::vector<Object*> objects;
};
// A streamed-scene bundle: the bundle object (marked as one, listing every scene path in its container, with
// a scene hash for each scene that has one)
// in "<internalName>.sharedAssets", the first file, whose folder is therefore internalName's; then each
// scene's level file, and an empty shared-assets file for every scene without a hash. The bundle is
// changed in place.
bool WriteSceneBundleArchive(const CoreString& archivePath, const CoreString& internalName, AssetBundle& bundle,
                             const std::vector<SceneBundleScene>& scenes, BundleCompression compression);

// A file holding the archive at archivePath from byte offset on: offset filler bytes before it and
// trailingBytes after it, as games pack bundles inside larger files.
bool EmbedBundleArchiveAtOffset(const CoreString& archivePath, const CoreString& containerPath, uint64_t offset,
                                uint64_t trailingBytes);

// Until bundles open their own archives: opens the archive file and mounts it under "archive:/" as a loaded
// bundle's archive is mounted (an internal bundle's files under the folder of its first file). The reader or
// null; undo with UnmountBundleArchive once nothing reads its files.
ArchiveReader* MountBundleArchive(const CoreString& archivePath);
void UnmountBundleArchive(ArchiveReader* reader);
