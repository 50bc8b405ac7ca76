// The load-order sort of InstanceID lists used by the bundle preload and by patch-bundle loading.
#include "Runtime/Loading/SortInstanceIDsForLoading.h"

#include <algorithm>

#include "Runtime/Mono/MonoScript.h"

namespace
{
struct LoadOrderRecord
{
    InstanceID id;
    int32_t fileIndex;
    int64_t localIdentifier;
    int32_t key; // -1 for MonoScript, else 0
};
}

void SortInstanceIDsForLoading(dynamic_array<InstanceID>& ids, bool scriptsOnly, PreloadObjectLoader& loader)
{
    if (ids.empty())
        return;
    dynamic_array<PreloadObjectLocation> locations(kMemTempAlloc);
    loader.GetObjectLocations(ids, locations);

    const Type* scriptType = MonoScript::GetClassType();
    dynamic_array<LoadOrderRecord> records(kMemTempAlloc);
    records.reserve(ids.size());
    for (size_t i = 0; i < ids.size() && i < locations.size(); ++i)
    {
        const PreloadObjectLocation& location = locations[i];
        const int32_t key = location.storedType != nullptr && location.storedType == scriptType ? -1 : 0;
        if (scriptsOnly && key == 0)
            continue;
        records.push_back({ids[i], location.fileIndex, location.localIdentifier, key});
    }
    std::sort(records.begin(), records.end(), [](const LoadOrderRecord& a, const LoadOrderRecord& b) {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.fileIndex != b.fileIndex)
            return a.fileIndex < b.fileIndex;
        return a.localIdentifier < b.localIdentifier;
    });
    ids.resize_uninitialized(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        ids[i] = records[i].id;
}
