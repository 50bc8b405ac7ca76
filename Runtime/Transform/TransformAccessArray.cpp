// Transform access arrays: entries, sorting into job ranges, fences, and the registry that follows
// transforms across storages and destruction.
#include "Runtime/Transform/TransformAccessArray.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformTempArray.h"

namespace
{
// One transform held by one array at one user index. Kept sorted by id; equal ids in insertion order.
struct RegistryRecord
{
    InstanceID id;
    TransformAccessArray* array;
    int32_t userIndex;
};

struct Registry
{
    dynamic_array<RegistryRecord> records{kMemDefault};
    int32_t storageChangedSystem = -1;
    int32_t destroyedSystem = -1;
};

Registry& GetRegistry()
{
    static Registry s_Registry;
    return s_Registry;
}

RegisterRuntimeInitializeAndCleanup s_RegistryRegistration(&InitializeTransformAccessArrayRegistry,
                                                           &CleanupTransformAccessArrayRegistry, 0);

size_t LowerBound(InstanceID id)
{
    const dynamic_array<RegistryRecord>& r = GetRegistry().records;
    return static_cast<size_t>(std::lower_bound(r.begin(), r.end(), id, [](const RegistryRecord& a, InstanceID b) {
                                   return a.id < b;
                               }) - r.begin());
}

size_t UpperBound(InstanceID id)
{
    const dynamic_array<RegistryRecord>& r = GetRegistry().records;
    return static_cast<size_t>(std::upper_bound(r.begin(), r.end(), id, [](InstanceID a, const RegistryRecord& b) {
                                   return a < b.id;
                               }) - r.begin());
}

void SetRegistryBits(TransformHierarchy& h, int32_t slot, bool interested)
{
    const Registry& reg = GetRegistry();
    if (reg.storageChangedSystem >= 0)
        h.SetHierarchySystemInterested(slot, reg.storageChangedSystem, interested);
    if (reg.destroyedSystem >= 0)
        h.SetHierarchySystemInterested(slot, reg.destroyedSystem, interested);
}

void RegistryInsert(Transform* transform, TransformAccessArray* array, int32_t userIndex)
{
    Registry& reg = GetRegistry();
    const InstanceID id = transform->GetInstanceID();
    const size_t at = UpperBound(id);
    reg.records.insert(reg.records.begin() + static_cast<ptrdiff_t>(at), RegistryRecord{id, array, userIndex});
    TransformHierarchy* h = transform->GetHierarchyNoSync();
    if (h == nullptr || reg.storageChangedSystem < 0)
        return;
    SyncTransformHierarchyFence(*h);
    if (!h->GetHierarchySystemInterested(transform->GetHierarchyIndex(), reg.storageChangedSystem))
        SetRegistryBits(*h, transform->GetHierarchyIndex(), true);
}

void RegistryErase(Transform* transform, TransformAccessArray* array, int32_t userIndex)
{
    Registry& reg = GetRegistry();
    const InstanceID id = transform->GetInstanceID();
    const size_t begin = LowerBound(id);
    const size_t end = UpperBound(id);
    for (size_t i = begin; i < end; ++i)
    {
        if (reg.records[i].array != array || reg.records[i].userIndex != userIndex)
            continue;
        reg.records.erase(reg.records.begin() + static_cast<ptrdiff_t>(i),
                          reg.records.begin() + static_cast<ptrdiff_t>(i) + 1);
        if (end - begin == 1)
        {
            if (TransformHierarchy* h = transform->GetHierarchyNoSync())
            {
                SyncTransformHierarchyFence(*h);
                SetRegistryBits(*h, transform->GetHierarchyIndex(), false);
            }
        }
        return;
    }
}

inline bool IsSet(const TransformAccess& a)
{
    return a.hierarchy != nullptr || a.index != 0;
}

inline Transform* EntryTransform(const TransformAccess& a)
{
    return a.hierarchy != nullptr ? a.hierarchy->transforms[a.index] : nullptr;
}

void SyncEntryFences(TransformAccessArray& array)
{
    TransformHierarchy* last = nullptr;
    for (int32_t i = 0; i < array.length; ++i)
    {
        TransformHierarchy* h = array.sortedTransforms[i].hierarchy;
        if (h != nullptr && h != last)
            SyncTransformHierarchyFence(*h);
        last = h;
    }
}

void SyncArrayFence(TransformAccessArray& array)
{
    if (array.fence.IsSet())
        SyncFence(array.fence);
}

void Reallocate(TransformAccessArray& array, int32_t n)
{
    SyncArrayFence(array);
    int32_t jobCapacity = 0;
    if (n != 0)
        jobCapacity = array.desiredJobCount > 0 ? array.desiredJobCount : CalculateJobCount(n, 32);
    void* oldBlock = array.sortedTransforms;
    if (n == 0)
    {
        array.sortedTransforms = nullptr;
        array.userToSorted = array.sortedToUser = nullptr;
        array.sortedHierarchies = nullptr;
        array.hierarchyRanges = array.transformRanges = nullptr;
    }
    else
    {
        const size_t count = static_cast<size_t>(n);
        const size_t copy = static_cast<size_t>(array.length);
        const size_t jobs = static_cast<size_t>(jobCapacity);
        const size_t oldJobs = static_cast<size_t>(array.jobCapacity);
        BatchAllocator batch;
        batch.AllocateAndCopy(&array.sortedTransforms, sizeof(TransformAccess), count, copy, 4);
        batch.AllocateAndCopy(&array.userToSorted, sizeof(int32_t), count, copy, 4);
        batch.AllocateAndCopy(&array.sortedToUser, sizeof(int32_t), count, copy, 4);
        batch.AllocateAndCopy(&array.sortedHierarchies, sizeof(TransformHierarchy*), count, copy, 4);
        batch.AllocateAndCopy(&array.hierarchyRanges, sizeof(BlockRange), jobs, oldJobs, 4);
        batch.AllocateAndCopy(&array.transformRanges, sizeof(BlockRange), jobs, oldJobs, 4);
        batch.Commit(kMemDefault);
    }
    FreeWithLabel(oldBlock, kMemDefault);
    array.capacity = n;
    array.jobCapacity = jobCapacity;
    if (array.jobRangeCount > jobCapacity)
        array.jobRangeCount = 0;
    if (array.sortedHierarchyCount > n)
        array.sortedHierarchyCount = 0;
}

void StoreEntry(TransformAccessArray& array, int32_t userIndex, Transform* transform)
{
    const int32_t position = array.userToSorted[userIndex];
    if (transform == nullptr || transform->GetHierarchyNoSync() == nullptr)
    {
        array.sortedTransforms[position] = TransformAccess{nullptr, 0};
        return;
    }
    TransformAccessAndFence accessAndFence;
    transform->GetTransformAccessAndFence(accessAndFence);
    array.sortedTransforms[position] = accessAndFence.access;
    RegistryInsert(transform, &array, userIndex);
}

void ClearAllEntries(TransformAccessArray& array)
{
    SyncEntryFences(array);
    for (int32_t u = 0; u < array.length; ++u)
    {
        const TransformAccess& entry = array.sortedTransforms[array.userToSorted[u]];
        if (Transform* t = EntryTransform(entry))
            RegistryErase(t, &array, u);
    }
    array.length = 0;
}

void OnStorageChanged(const TransformAccess* transforms, int count)
{
    Registry& reg = GetRegistry();
    for (int k = 0; k < count; ++k)
    {
        const TransformAccess& access = transforms[k];
        const InstanceID id = access.hierarchy->transforms[access.index]->GetInstanceID();
        for (size_t i = LowerBound(id), end = UpperBound(id); i < end; ++i)
        {
            TransformAccessArray& array = *reg.records[i].array;
            array.sortedTransforms[array.userToSorted[reg.records[i].userIndex]] = access;
            array.needsSort = true;
        }
    }
}

void OnDestroyed(const TransformAccess* transforms, int count)
{
    Registry& reg = GetRegistry();
    for (int k = 0; k < count; ++k)
    {
        const TransformAccess& access = transforms[k];
        SetRegistryBits(*access.hierarchy, access.index, false);
        const InstanceID id = access.hierarchy->transforms[access.index]->GetInstanceID();
        const size_t begin = LowerBound(id);
        const size_t end = UpperBound(id);
        for (size_t i = begin; i < end; ++i)
        {
            TransformAccessArray& array = *reg.records[i].array;
            array.sortedTransforms[array.userToSorted[reg.records[i].userIndex]] = TransformAccess{nullptr, 0};
            array.needsSort = true;
        }
        if (begin == 0 && end == reg.records.size())
            reg.records.clear();
        else if (begin != end)
            reg.records.erase(reg.records.begin() + static_cast<ptrdiff_t>(begin),
                              reg.records.begin() + static_cast<ptrdiff_t>(end));
    }
}

template <class Key, class GetKey>
int SplitRanges(const Key* keys, int count, int maxJobs, BlockRange* out, GetKey key)
{
    if (count <= 0 || maxJobs <= 0)
        return 0;
    int b = 0;
    while (b < count && key(keys[b]) == 0)
        ++b;
    if (b == count)
        return 0;
    const int chunk = (count + maxJobs - 1) / maxJobs;
    int ranges = 0;
    for (;;)
    {
        const int last = std::min(count - 1, b + chunk - 1);
        int end = last + 1;
        while (end < count && key(keys[end]) == key(keys[last]))
            ++end;
        out[ranges++] = BlockRange{b, end - b, 0};
        if (end == count)
            break;
        b = end;
    }
    for (int i = 0; i < ranges; ++i)
        out[i].rangesTotal = ranges;
    return ranges;
}
} // namespace

void InitializeTransformAccessArrayRegistry(void*)
{
    TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr();
    Registry& reg = GetRegistry();
    if (dispatch == nullptr || reg.storageChangedSystem != -1)
        return;
    reg.storageChangedSystem = dispatch->RegisterSystem(kHierarchyChangeStorage, &OnStorageChanged);
    reg.destroyedSystem = dispatch->RegisterSystem(kHierarchyChangeDestroy, &OnDestroyed);
}

void CleanupTransformAccessArrayRegistry(void*)
{
    Registry& reg = GetRegistry();
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
    {
        dispatch->UnregisterSystem(&reg.storageChangedSystem);
        dispatch->UnregisterSystem(&reg.destroyedSystem);
    }
    reg.storageChangedSystem = reg.destroyedSystem = -1;
    reg.records.clear();
}

int32_t GetTransformAccessArrayRegistryRecordCount()
{
    return static_cast<int32_t>(GetRegistry().records.size());
}

int32_t GetTransformAccessArrayStorageChangedSystem()
{
    return GetRegistry().storageChangedSystem;
}

int32_t GetTransformAccessArrayDestroyedSystem()
{
    return GetRegistry().destroyedSystem;
}

TransformAccessArray* CreateTransformAccessArray(int32_t capacity, int32_t desiredJobCount)
{
    TransformAccessArray* array = TOLVO_NEW(TransformAccessArray, kMemDefault)();
    std::memset(static_cast<void*>(array), 0, sizeof(TransformAccessArray));
    new (&array->fence) JobFence();
    array->desiredJobCount = desiredJobCount;
    if (capacity > 0)
        Reallocate(*array, capacity);
    array->needsSort = true;
    return array;
}

void DestroyTransformAccessArray(TransformAccessArray* array)
{
    if (array == nullptr)
        return;
    ClearAllEntries(*array);
    FreeWithLabel(array->sortedTransforms, kMemDefault);
    TOLVO_DELETE(array, kMemDefault);
}

void SetTransforms(TransformAccessArray& array, Transform* const* transforms, int32_t count)
{
    ClearAllEntries(array);
    if (array.capacity < count && array.capacity != 2 * count)
        Reallocate(array, 2 * count);
    for (int32_t u = 0; u < count; ++u)
    {
        array.userToSorted[u] = u;
        array.sortedToUser[u] = u;
        array.length = u + 1;
        StoreEntry(array, u, transforms[u]);
    }
    array.length = count;
    array.needsSort = true;
}

void AddTransform(TransformAccessArray& array, Transform* transform)
{
    SyncArrayFence(array);
    if (array.length == array.capacity)
        Reallocate(array, 2 * array.length + 2);
    const int32_t u = array.length;
    array.userToSorted[u] = u;
    array.sortedToUser[u] = u;
    array.length = u + 1;
    StoreEntry(array, u, transform);
    array.needsSort = true;
}

Transform* GetTransform(const TransformAccessArray& array, int32_t index)
{
    return EntryTransform(array.sortedTransforms[array.userToSorted[index]]);
}

void SetTransform(TransformAccessArray& array, int32_t index, Transform* transform)
{
    TransformAccess& entry = array.sortedTransforms[array.userToSorted[index]];
    if (entry.hierarchy != nullptr)
        SyncTransformHierarchyFence(*entry.hierarchy);
    SyncArrayFence(array);
    if (Transform* old = EntryTransform(entry))
        RegistryErase(old, &array, index);
    StoreEntry(array, index, transform);
    array.needsSort = true;
}

void RemoveTransformAtSwapBack(TransformAccessArray& array, int32_t index)
{
    SyncArrayFence(array);
    const int32_t lastUser = array.length - 1;
    const int32_t lastUserPosition = array.userToSorted[lastUser];
    TransformAccess& lastEntry = array.sortedTransforms[lastUserPosition];
    if (lastEntry.hierarchy != nullptr)
        SyncTransformHierarchyFence(*lastEntry.hierarchy);
    Transform* moved = EntryTransform(lastEntry);
    if (moved != nullptr)
        RegistryErase(moved, &array, lastUser);
    lastEntry = TransformAccess{nullptr, 0};
    if (index != lastUser)
        SetTransform(array, index, moved);

    const int32_t lastPosition = array.length - 1;
    if (lastUserPosition != lastPosition)
    {
        array.sortedTransforms[lastUserPosition] = array.sortedTransforms[lastPosition];
        const int32_t user = array.sortedToUser[lastPosition];
        array.sortedToUser[lastUserPosition] = user;
        array.userToSorted[user] = lastUserPosition;
    }
    array.length = lastPosition;
    array.needsSort = true;
}

void SetCapacity(TransformAccessArray& array, int32_t capacity)
{
    if (capacity >= array.length && capacity != array.capacity)
        Reallocate(array, capacity);
}

void SortAndBuildJobRanges(TransformAccessArray& array)
{
    if (!array.needsSort)
        return;
    array.needsSort = false;
    SyncArrayFence(array);
    const size_t n = static_cast<size_t>(array.length);
    array.sortedHierarchyCount = 0;
    array.jobRangeCount = 0;
    if (n == 0)
        return;

    TransformTempArray<int32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<int32_t>(i);
    const TransformAccess* entries = array.sortedTransforms;
    std::sort(order.data(), order.data() + n, [entries](int32_t a, int32_t b) {
        const uintptr_t ha = reinterpret_cast<uintptr_t>(entries[a].hierarchy);
        const uintptr_t hb = reinterpret_cast<uintptr_t>(entries[b].hierarchy);
        return ha != hb ? ha < hb : entries[a].index < entries[b].index;
    });

    {
        TransformTempArray<TransformAccess> transforms(n);
        TransformTempArray<int32_t> users(n);
        std::memcpy(transforms.data(), array.sortedTransforms, n * sizeof(TransformAccess));
        std::memcpy(users.data(), array.sortedToUser, n * sizeof(int32_t));
        for (size_t i = 0; i < n; ++i)
        {
            array.sortedTransforms[i] = transforms[static_cast<size_t>(order[i])];
            array.sortedToUser[i] = users[static_cast<size_t>(order[i])];
        }
    }
    for (size_t i = 0; i < n; ++i)
        array.userToSorted[array.sortedToUser[i]] = static_cast<int32_t>(i);

    array.jobRangeCount = SplitRangesByKey(array.sortedTransforms, array.length, array.jobCapacity,
                                           array.transformRanges);
    for (int32_t j = 0; j < array.jobRangeCount; ++j)
    {
        const BlockRange& range = array.transformRanges[j];
        array.hierarchyRanges[j].startIndex = array.sortedHierarchyCount;
        array.hierarchyRanges[j].rangesTotal = 0;
        TransformHierarchy* previous = nullptr;
        for (int32_t i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
        {
            TransformHierarchy* h = array.sortedTransforms[i].hierarchy;
            if (h == nullptr || h == previous)
                continue;
            array.sortedHierarchies[array.sortedHierarchyCount++] = h;
            previous = h;
        }
        array.hierarchyRanges[j].rangeSize = array.sortedHierarchyCount - array.hierarchyRanges[j].startIndex;
    }
}

void CopyTransformRanges(const TransformAccessArray& array, BlockRange* out)
{
    if (array.jobRangeCount > 0)
        std::memcpy(out, array.transformRanges, static_cast<size_t>(array.jobRangeCount) * sizeof(BlockRange));
}

void ReserveJobRanges(const TransformAccessArray& array, BatchAllocator& batch, JobRanges& ranges)
{
    batch.Allocate(&ranges.ranges, -1, sizeof(int32_t), 2 * static_cast<size_t>(array.jobRangeCount), 4);
}

void ReserveJobRanges(const TransformAccessArray& array, BatchAllocator& batch, int parentIndex,
                      size_t rangesPointerOffset)
{
    batch.Allocate(rangesPointerOffset, parentIndex, sizeof(int32_t), 2 * static_cast<size_t>(array.jobRangeCount),
                   4);
}

void FillJobRanges(const TransformAccessArray& array, JobRanges& ranges)
{
    ranges.batchSize = kJobRangesFixedPairs;
    ranges.jobCount = array.jobRangeCount;
    ranges.totalIterationCount = array.length;
    ranges.phaseCount = 0;
    ranges.batchesPerPhase = 0;
    ranges.phases = nullptr;
    for (int32_t i = 0; i < array.jobRangeCount; ++i)
    {
        const BlockRange& range = array.transformRanges[i];
        ranges.ranges[2 * i] = range.startIndex;
        ranges.ranges[2 * i + 1] = range.startIndex + range.rangeSize;
    }
}

void GetJobDependencies(const TransformAccessArray& array, int32_t job, dynamic_array<JobFence>& out)
{
    const BlockRange& range = array.hierarchyRanges[job];
    const size_t base = out.size();
    out.resize_uninitialized(base + static_cast<size_t>(range.rangeSize));
    const int written =
        GatherHierarchyFences(array.sortedHierarchies + range.startIndex, range.rangeSize, out.data() + base);
    out.resize_uninitialized(base + static_cast<size_t>(written));
}

void AfterJobsScheduled(TransformAccessArray& array, const JobFence* perJobFences, const JobFence& combined)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
    {
        for (int32_t j = 0; j < array.jobRangeCount; ++j)
            dispatch->QueueHierarchiesWithFence(perJobFences[j], array.sortedHierarchies +
                                                                     array.hierarchyRanges[j].startIndex,
                                                array.hierarchyRanges[j].rangeSize);
    }
    array.fence = combined;
}

int GatherAllHierarchyFences(const TransformAccessArray& array, JobFence* out)
{
    return GatherHierarchyFences(array.sortedHierarchies, array.sortedHierarchyCount, out);
}

void AfterJobScheduledWhole(TransformAccessArray& array, const JobFence& fence)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->QueueHierarchiesWithFence(fence, array.sortedHierarchies, array.sortedHierarchyCount);
    array.fence = fence;
}

int SplitRangesByKey(const TransformAccess* keys, int count, int maxJobs, BlockRange* out)
{
    return SplitRanges(keys, count, maxJobs, out,
                       [](const TransformAccess& a) { return reinterpret_cast<uintptr_t>(a.hierarchy); });
}

int SplitRangesByKey(const int32_t* keys, int count, int maxJobs, BlockRange* out)
{
    return SplitRanges(keys, count, maxJobs, out, [](int32_t k) { return k; });
}

int GatherHierarchyFences(TransformHierarchy* const* list, int count, JobFence* out)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const JobFence& f = list[i]->fence;
        if (!f.IsSet())
            continue;
        if (written != 0 && out[written - 1] == f)
            continue;
        out[written++] = f;
    }
    return written;
}

int TakeHierarchyFences(TransformHierarchy* const* list, int count, JobFence* out)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        JobFence& f = list[i]->fence;
        if (f.IsSet() && (written == 0 || !(out[written - 1] == f)))
            out[written++] = f;
        f.Clear();
    }
    return written;
}
