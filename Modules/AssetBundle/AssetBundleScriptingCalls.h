// The native bodies behind the asset-bundle module's internal calls: what each call does once its managed
// arguments are converted (strings to UTF-8, arrays to lists) and before its result is wrapped. The binding
// rows call these; the argument checks and exceptions stay with the rows.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Strings/CoreString.h"

class AssetBundle;
class BundleCreateOperation;
class BundleFileCreateOperation;
class BundleManagedStreamCreateOperation;
class BundleMemoryCreateOperation;
struct ManagedObject;

// get_assetBundle: waits for the operation as a blocking load does, then its bundle (null on failure).
AssetBundle* GetCreateRequestBundle(BundleCreateOperation& operation);
// DisableCompatibilityChecks: only before the main-thread step; afterwards nothing changes.
void DisableCreateRequestCompatibilityChecks(BundleCreateOperation& operation);

// LoadFromFileAsync / LoadFromMemoryAsync / LoadFromStreamAsyncInternal: the started operation, whose creator
// reference passes to the request's wrapper. Memory with no bytes (a null array) creates nothing.
BundleFileCreateOperation* StartLoadFromFile(const CoreString& path, uint32_t crc, uint64_t offset);
BundleMemoryCreateOperation* StartLoadFromMemory(const void* bytes, uint32_t size, uint32_t crc);
BundleManagedStreamCreateOperation* StartLoadFromStream(ManagedObject* stream, uint32_t crc, uint32_t bufferSize);
// The synchronous forms: the bundle or null; no operation outlives the call.
AssetBundle* LoadFromFile(const CoreString& path, uint32_t crc, uint64_t offset);
AssetBundle* LoadFromMemory(const void* bytes, uint32_t size, uint32_t crc);
AssetBundle* LoadFromStream(ManagedObject* stream, uint32_t crc, uint32_t bufferSize);

// Contains, GetAllAssetNames (a key repeated by the next entry once; none for a scene bundle) and
// GetAllScenePaths (every key of a scene bundle; none for another bundle).
bool BundleContains(const AssetBundle& bundle, const CoreString& name);
void GetBundleAssetNames(const AssetBundle& bundle, std::vector<CoreString>& out);
void GetBundleScenePaths(const AssetBundle& bundle, std::vector<CoreString>& out);
