// Test data for the asset-bundle code: a bundle's serialized file (the AssetBundle object at local identifier 1,
// its assets after it) and the archive that carries a bundle's files, uncompressed or LZ4 in chunks (the
// engine has no LZMA compressor; archive tests make LZMA blocks with the system's liblzma). Files whose names begin with "CAB", "BuildPlayer-" or "CustomAssetBundle" appear under their
// internal folder once the archive is mounted.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Strings/CoreString.h"

class AssetBundle;
class Object;

enum class BundleCompression
{
    kNone,
    kLZ4Chunked
};

struct BundleArchiveFile
{
    CoreString name;
    bool serializedFile = true;
    std::vector<uint8_t> bytes;
};

// The bytes of a bundle's serialized file. path: the name the serialized-object manager knows the file by
// (the references inside are resolved against it). The objects stay alive; the caller deletes them.
bool WriteAssetBundleFileBytes(const CoreString& path, AssetBundle& bundle, const std::vector<Object*>& assets,
                               std::vector<uint8_t>& out);
// Packs files, in order, into a new archive at archivePath.
bool WriteBundleArchive(const CoreString& archivePath, const std::vector<BundleArchiveFile>& files,
                        BundleCompression compression);
