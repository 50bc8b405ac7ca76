#include "Runtime/Export/CachingBindings.h"

#include <cstring>
#include <vector>

#include "Runtime/Export/Caching.gen.h"
#include "Runtime/Mono/EngineManagedClasses.h"

namespace
{
// An engine value type whose elements are written in place: the runtime's element size must be the native
// one, else the class counts as missing (the call then refuses to unmarshal rather than write out of place).
ManagedClass* EngineValueClass(EngineManagedClassIndex index, size_t nativeSize)
{
    EngineManagedClasses* classes = GetEngineManagedClasses();
    ManagedClass* klass = classes != nullptr ? classes->GetClass(index) : nullptr;
    if (klass == nullptr || GetManagedClassArrayElementSize(klass) != static_cast<int32_t>(nativeSize))
        return nullptr;
    return klass;
}
} // namespace

ManagedException CreateCachingException(const ScriptingExceptionInfo& info)
{
    switch (info.kind)
    {
    case kScriptingInvalidOperationException:
        return CreateInvalidOperationException("%s", info.message.c_str());
    case kScriptingIndexOutOfRangeException:
        return CreateIndexOutOfRangeException("%s", info.message.c_str());
    case kScriptingArgumentException:
        return CreateArgumentException("%s", info.message.c_str());
    case kScriptingNoException:
        break;
    }
    return nullptr;
}

ManagedArray Caching_GetCachedVersions_Custom(const CoreString& assetBundleName, ManagedException& pending)
{
    std::vector<Hash128> versions;
    GetCachingManager().GetCachedVersions(assetBundleName, versions);
    ManagedArray array = CreateBindingArray(EngineValueClass(kEngineClass_Hash128, sizeof(Hash128)), sizeof(Hash128),
                                            static_cast<uint32_t>(versions.size()), pending);
    if (array != nullptr && !versions.empty())
        std::memcpy(GetManagedArrayElementAddress(array, 0, sizeof(Hash128)), versions.data(),
                    versions.size() * sizeof(Hash128));
    return array;
}

void Caching_GetCachedVersionsInternal_Custom(const CoreString& assetBundleName, BindingList<Hash128>& outCachedVersions,
                                              ManagedException& pending)
{
    std::vector<Hash128> versions;
    GetCachingManager().GetCachedVersions(assetBundleName, versions);
    outCachedVersions.Assign(versions.data(), static_cast<uint32_t>(versions.size()), pending);
}

ManagedArray Caching_get_index_Custom(ManagedException& pending)
{
    const std::vector<CacheIndexRecord> records = GetCacheIndexRecords();
    ManagedArray array = CreateBindingArray(EngineValueClass(kEngineClass_CacheIndex, sizeof(ManagedCacheIndex)),
                                            sizeof(ManagedCacheIndex), static_cast<uint32_t>(records.size()), pending);
    if (array == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < records.size(); ++i)
    {
        ManagedCacheIndex* element =
            static_cast<ManagedCacheIndex*>(GetManagedArrayElementAddress(array, i, sizeof(ManagedCacheIndex)));
        // The name is a reference inside managed memory: stored through the collector's write barrier.
        StoreManagedReference(&element->name, AsManagedObject(BindingReturnString(records[i].name)));
        element->bytesUsed = static_cast<int32_t>(records[i].bytesUsed);
        element->expires = records[i].expires;
    }
    return array;
}
