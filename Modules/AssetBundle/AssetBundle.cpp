// The AssetBundle class record, its lookups and the selection step of asset loads.
#include "Modules/AssetBundle/AssetBundle.h"

#include <algorithm>

#include <xxhash.h>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AssetBundle)

const char* const kAssetBundleBadPreloadSliceMessage =
    "AssetBundle '%s' has a preload slice outside its preload table";

namespace
{
// The registration's no-references attribute: reachability marks a bundle but never follows its tables.
const TypeAttribute kAssetBundleAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};

void LowerAsciiInPlace(CoreString& text)
{
    for (uint32_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= 'A' && c <= 'Z')
            text[i] = static_cast<char>(c - 'A' + 'a');
    }
}
}

uint32_t AssetBundleXXH32(const void* data, size_t size, uint32_t seed)
{
    return XXH32(data, size, seed);
}

AssetBundleScripting& GetAssetBundleScripting()
{
    static AssetBundleScripting s_Scripting;
    return s_Scripting;
}

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PreloadTable(label), m_PreloadByInstanceID(label), m_StoredTypeByInstanceID(label)
{
    SetHideFlags(kHideFlags);
}

AssetBundle::~AssetBundle() = default;

void AssetBundle::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<AssetBundle>("AssetBundle", kClassID, module, false);
    info.attributes = kAssetBundleAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

AssetBundle::Range AssetBundle::GetPathRange(const CoreString& path) const
{
    CoreString query(path);
    for (uint32_t i = 0; i < query.size(); ++i)
        if (query[i] == '\\')
            query[i] = '/';
    if (!m_ExplicitDataLayout)
        LowerAsciiInPlace(query);
    Range range = m_Container.equal_range(query);
    if (range.first != range.second || std::find(query.begin(), query.end(), '/') != query.end())
        return range;
    range = m_FileNameLookup.equal_range(query);
    if (range.first != range.second)
        return range;
    return m_FileNameWithExtensionLookup.equal_range(query);
}

// Checked in 64 bits: a stored index and size may each be any int32.
bool AssetBundle::SliceIsValid(const AssetInfo& info) const
{
    const int64_t first = info.preloadIndex;
    const int64_t size = info.preloadSize;
    return first >= 0 && size >= 0 && first + size <= static_cast<int64_t>(m_PreloadTable.size());
}

bool AssetBundle::AppendPreloadSlice(const AssetInfo& info, dynamic_array<InstanceID>& ids) const
{
    if (!SliceIsValid(info))
        return false;
    for (int32_t i = 0; i < info.preloadSize; ++i)
        ids.push_back(m_PreloadTable[static_cast<size_t>(info.preloadIndex) + i].GetInstanceID());
    return true;
}

bool AssetBundle::CollectPreloadForAsset(InstanceID asset, dynamic_array<InstanceID>& ids) const
{
    auto found = m_PreloadByInstanceID.find(asset);
    if (found == m_PreloadByInstanceID.end())
        return false;
    AppendPreloadSlice(*found->second, ids);
    return true;
}

const Type* AssetBundle::GetStoredAssetType(InstanceID asset) const
{
    auto found = m_StoredTypeByInstanceID.find(asset);
    return found != m_StoredTypeByInstanceID.end() ? found->second : nullptr;
}

bool AssetBundle::TryGetSceneHash(const CoreString& scenePath, CoreString& out) const
{
    auto found = m_SceneHashes.find(scenePath);
    if (found == m_SceneHashes.end())
        return false;
    out = found->second;
    return true;
}

InstanceID AssetBundle::CollectMainAssetPreload(dynamic_array<InstanceID>& ids) const
{
    if (m_MainAsset.asset.GetInstanceID() == 0 && m_MainAsset.preloadSize == 0)
        return 0;
    AppendPreloadSlice(m_MainAsset, ids);
    return m_MainAsset.asset.GetInstanceID();
}

// For each entry in order: assets whose stored class this player cannot create are skipped; an entry matches
// when its class's managed class is the requested one or derives from it; a MonoBehaviour is always a
// candidate (its script class is known only after loading, the request filters it). The first-only walk stops
// at the first real match. The to-load list is sorted and made unique unless the layout is explicit.
void AssetBundle::CollectAssetsForLoad(Range range, ManagedClass* requestedClass, bool firstOnly,
                                       dynamic_array<InstanceID>& toLoad, dynamic_array<InstanceID>& alreadyLoaded,
                                       dynamic_array<InstanceID>& assets) const
{
    const AssetBundleScripting& scripting = GetAssetBundleScripting();
    for (Container::const_iterator it = range.first; it != range.second; ++it)
    {
        const InstanceID id = it->second.asset.GetInstanceID();
        const Type* stored = GetStoredAssetType(id);
        if (stored == nullptr || stored->GetFactory() == nullptr)
            continue;
        bool matched = false;
        if (requestedClass != nullptr && scripting.classForType != nullptr && scripting.isSubclassOfClass != nullptr)
        {
            ManagedClass* klass = scripting.classForType(stored);
            matched = klass != nullptr && scripting.isSubclassOfClass(klass, requestedClass);
        }
        const bool candidate = !matched && stored == MonoBehaviour::GetClassType();
        if (!matched && !candidate)
            continue;
        assets.push_back(id);
        Object* loaded = FindInstanceIDInObjectMap(id);
        AppendPreloadSlice(it->second, loaded != nullptr ? alreadyLoaded : toLoad);
        if (firstOnly && matched)
            break;
    }
    if (!m_ExplicitDataLayout)
    {
        std::sort(toLoad.begin(), toLoad.end());
        toLoad.resize_uninitialized(static_cast<size_t>(std::unique(toLoad.begin(), toLoad.end()) - toLoad.begin()));
    }
}

void AssetBundle::BuildLookupTables()
{
    m_FileNameLookup.clear();
    m_FileNameWithExtensionLookup.clear();
    m_PreloadByInstanceID.clear();
    m_StoredTypeByInstanceID.clear();
    m_BadPreloadSlices = 0;
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (const auto& entry : m_Container)
    {
        const InstanceID id = entry.second.asset.GetInstanceID();
        ids.push_back(id);
        if (!SliceIsValid(entry.second))
            ++m_BadPreloadSlices;
        if ((m_PathFlags & (kLookupByFileName | kLookupByFileNameWithExtension)) != 0)
        {
            const CoreString last = GetLastPathNameComponent(entry.first);
            if ((m_PathFlags & kLookupByFileName) != 0)
                m_FileNameLookup.emplace(DeletePathNameExtension(last), entry.second);
            if ((m_PathFlags & kLookupByFileNameWithExtension) != 0)
                m_FileNameWithExtensionLookup.emplace(last, entry.second);
        }
        if (m_PreloadByInstanceID.find(id) == m_PreloadByInstanceID.end())
            m_PreloadByInstanceID.insert(id).first->second = &entry.second;
    }
    if (!SliceIsValid(m_MainAsset))
        ++m_BadPreloadSlices;
    if (m_BadPreloadSlices != 0)
        ErrorString(Format(kAssetBundleBadPreloadSliceMessage, GetName()).c_str());
    if (ids.empty())
        return;
    dynamic_array<const Type*> types(kMemTempAlloc);
    GetSerializedObjectManager().GetSerializedClasses(ids, types);
    for (size_t i = 0; i < ids.size() && i < types.size(); ++i)
        if (m_StoredTypeByInstanceID.find(ids[i]) == m_StoredTypeByInstanceID.end())
            m_StoredTypeByInstanceID.insert(ids[i]).first->second = types[i];
}
