// The AssetBundleManifest class record and its queries.
#include "Modules/AssetBundle/AssetBundleManifest.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Strings/StringFormat.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AssetBundleManifest)

const char* const kManifestBundleMissingMessage =
    "AssetBundle with name \"%s\" doesn't exist in the AssetBundleManifest.";
const char* const kManifestRepeatedIndexMessage =
    "AssetBundleManifest '%s' lists bundle index %d more than once; the first entry is kept.";

namespace
{
constexpr int kHideFlags = 61;

template <class Entry>
const Entry* FindByIndex(const std::vector<Entry>& table, int32_t index)
{
    auto it = std::lower_bound(table.begin(), table.end(), index,
                               [](const Entry& entry, int32_t key) { return entry.first < key; });
    return it != table.end() && it->first == index ? &*it : nullptr;
}

// Stable by index, then the first of each repeated index stays.
template <class Entry>
void SortAndKeepFirst(std::vector<Entry>& table, const char* manifestName)
{
    std::stable_sort(table.begin(), table.end(),
                     [](const Entry& a, const Entry& b) { return a.first < b.first; });
    auto last = std::unique(table.begin(), table.end(), [&](const Entry& a, const Entry& b) {
        if (a.first != b.first)
            return false;
        WarningString(Format(kManifestRepeatedIndexMessage, manifestName, a.first).c_str());
        return true;
    });
    table.erase(last, table.end());
}

bool NameLess(const CoreString& a, const CoreString& b)
{
    const size_t common = std::min<size_t>(a.size(), b.size());
    const int order = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    return order != 0 ? order < 0 : a.size() < b.size();
}

void SortNames(std::vector<CoreString>& names)
{
    std::sort(names.begin(), names.end(), NameLess);
}
}

AssetBundleManifest::AssetBundleManifest(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_WithVariant()
{
    SetHideFlags(kHideFlags);
}

AssetBundleManifest::~AssetBundleManifest() = default;

void AssetBundleManifest::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AssetBundleManifest>("AssetBundleManifest", kClassID, module, false));
}

void AssetBundleManifest::SortTables()
{
    SortAndKeepFirst(m_Names, GetName());
    SortAndKeepFirst(m_Infos, GetName());
}

const AssetBundleInfo* AssetBundleManifest::FindInfo(int32_t index) const
{
    const auto* entry = FindByIndex(m_Infos, index);
    return entry != nullptr ? &entry->second : nullptr;
}

CoreString AssetBundleManifest::NameOf(int32_t index) const
{
    const auto* entry = FindByIndex(m_Names, index);
    return entry != nullptr && entry->second.c_str() != nullptr ? CoreString(entry->second.c_str()) : CoreString();
}

int32_t AssetBundleManifest::FindBundleIndex(const CoreString& name) const
{
    CoreString query(name);
    for (uint32_t i = 0; i < query.size(); ++i)
    {
        const char c = query[i];
        if (c >= 'A' && c <= 'Z')
            query[i] = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            query[i] = '/';
    }
    for (const auto& entry : m_Names)
    {
        const char* stored = entry.second.c_str() != nullptr ? entry.second.c_str() : "";
        if (std::strlen(stored) == query.size() && std::memcmp(stored, query.data(), query.size()) == 0)
            return entry.first;
    }
    return -1;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const CoreString& name) const
{
    const int32_t index = FindBundleIndex(name);
    if (index == -1)
    {
        WarningString(Format(kManifestBundleMissingMessage, name.c_str()).c_str());
        return Hash128();
    }
    const AssetBundleInfo* info = FindInfo(index);
    return info != nullptr ? info->AssetBundleHash : Hash128();
}

void AssetBundleManifest::GetAllAssetBundles(std::vector<CoreString>& out) const
{
    out.clear();
    for (const auto& entry : m_Names)
        out.push_back(NameOf(entry.first));
    SortNames(out);
}

void AssetBundleManifest::GetAllAssetBundlesWithVariant(std::vector<CoreString>& out) const
{
    out.clear();
    for (int32_t index : m_WithVariant)
        out.push_back(NameOf(index));
    SortNames(out);
}

void AssetBundleManifest::GetDirectDependencies(const CoreString& name, std::vector<CoreString>& out) const
{
    out.clear();
    const int32_t index = FindBundleIndex(name);
    const AssetBundleInfo* info = index != -1 ? FindInfo(index) : nullptr;
    if (info == nullptr)
        return;
    for (int32_t dependency : info->AssetBundleDependencies)
        out.push_back(NameOf(dependency));
    SortNames(out);
}

// Depth first over an explicit stack (no recursion however long the chains); the visited set ends cycles and
// lists each reachable bundle once; a dependency without an info entry is listed but not followed.
void AssetBundleManifest::GetAllDependencies(const CoreString& name, std::vector<CoreString>& out) const
{
    out.clear();
    const int32_t index = FindBundleIndex(name);
    if (index == -1)
        return;
    std::set<int32_t> seen;
    struct Frame
    {
        const AssetBundleInfo* info;
        size_t next;
    };
    std::vector<Frame> stack;
    if (const AssetBundleInfo* root = FindInfo(index))
        stack.push_back(Frame{root, 0});
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next == frame.info->AssetBundleDependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int32_t dependency = frame.info->AssetBundleDependencies[frame.next++];
        if (!seen.insert(dependency).second)
            continue;
        if (const AssetBundleInfo* info = FindInfo(dependency))
            stack.push_back(Frame{info, 0});
    }
    seen.erase(index);
    for (int32_t dependency : seen)
        out.push_back(NameOf(dependency));
    SortNames(out);
}
