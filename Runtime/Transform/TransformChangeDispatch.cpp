// The transform change dispatcher: registration, interest, the queue of changed storages and the parallel
// processing that delivers changed transforms to a system's callback.
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccessArray.h"
#include "Runtime/Transform/TransformTempArray.h"

const char* const kTransformChangeDispatchTooManySystemsFormat =
    "Only up to %d systems are supported in TransformChangeDispatch";

namespace
{
TransformChangeDispatch* s_Instance = nullptr;

RegisterRuntimeInitializeAndCleanup s_TransformChangeDispatchRegistration(&TransformChangeDispatch::InitializeClass,
                                                                          &TransformChangeDispatch::CleanupClass, -2);

inline uint64_t SystemBit(int32_t system)
{
    return uint64_t(1) << system;
}

// Kind bits 1, 2, 4 and 128, in the order of the storage's copies.
constexpr int kSelfKindIndex = 7;
constexpr int kPositionKindIndex = 0;
constexpr int kRotationKindIndex = 1;
constexpr int kScaleKindIndex = 2;
} // namespace

TransformChangeDispatch* GetTransformChangeDispatchPtr()
{
    return s_Instance;
}

TransformChangeDispatch::TransformChangeDispatch() = default;
TransformChangeDispatch::~TransformChangeDispatch() = default;

void TransformChangeDispatch::InitializeClass(void*)
{
    if (s_Instance != nullptr)
        return;
    s_Instance = TOLVO_NEW(TransformChangeDispatch, kMemDefault)();
}

void TransformChangeDispatch::CleanupClass(void*)
{
    TOLVO_DELETE(s_Instance, kMemDefault);
    s_Instance = nullptr;
}

int32_t TransformChangeDispatch::RegisterSystem(uint32_t kinds)
{
    if (m_RegisteredSystems == ~uint64_t(0))
    {
        CoreString text = Format(kTransformChangeDispatchTooManySystemsFormat, kMaxSystems);
        ReportLogMessage(text.c_str(), kLogModeError, __FILE__, __LINE__);
        return -1;
    }
    const int32_t system = __builtin_ctzll(~m_RegisteredSystems);
    const uint64_t bit = SystemBit(system);
    m_RegisteredSystems |= bit;
    for (int k = 0; k < kChangeKindCount; ++k)
    {
        if ((kinds & (1u << k)) != 0)
            m_KindSystems[k] |= bit;
    }
    return system;
}

int32_t TransformChangeDispatch::RegisterSystemForComponentType(const Type* componentClass, uint32_t kinds)
{
    const int32_t system = RegisterSystem(kinds);
    if (system == -1)
        return -1;
    const uint64_t bit = SystemBit(system);
    m_ComponentTypeSystems |= bit;
    dynamic_array<const Type*> types(kMemTempAlloc);
    FindAllDerivedTypes(componentClass, types, true);
    for (const Type* type : types)
        m_ComponentTypeInterest[static_cast<int32_t>(type->GetRuntimeTypeIndex())] |= bit;
    return system;
}

void TransformChangeDispatch::UnregisterSystem(int32_t* system)
{
    if (system == nullptr || *system == -1)
        return;
    const uint64_t bit = SystemBit(*system);
    m_RegisteredSystems &= ~bit;
    m_DirtySystems &= ~bit;
    if ((m_ComponentTypeSystems & bit) != 0)
    {
        for (auto& entry : m_ComponentTypeInterest)
            entry.second &= ~bit;
        m_ComponentTypeSystems &= ~bit;
    }
    for (uint64_t& kindMask : m_KindSystems)
        kindMask &= ~bit;
    m_FlagOnlySystems &= ~bit;

    // Transforms would otherwise keep the bit in their masks, and the next system given this number would
    // inherit interest and pending changes it never asked for.
    for (int32_t i = 0, n = GetLiveTransformHierarchyCount(); i < n; ++i)
    {
        TransformHierarchy& h = *GetLiveTransformHierarchy(i);
        SyncTransformHierarchyFence(h);
        for (int32_t slot = 0; slot < h.capacity; ++slot)
        {
            h.systemChanged[slot] &= ~bit;
            h.systemInterested[slot] &= ~bit;
        }
        h.combinedSystemChanged &= ~bit;
        h.combinedSystemInterest &= ~bit;
        CopyKindMasksTo(h);
    }
    *system = -1;
}

uint64_t TransformChangeDispatch::GetSystemMaskForChangeKinds(uint32_t kinds) const
{
    uint64_t mask = 0;
    for (int k = 0; k < kChangeKindCount; ++k)
    {
        if ((kinds & (1u << k)) != 0)
            mask |= m_KindSystems[k];
    }
    return mask;
}

void TransformChangeDispatch::CopyKindMasksTo(TransformHierarchy& hierarchy) const
{
    hierarchy.selfChangeSystems = m_KindSystems[kSelfKindIndex];
    hierarchy.positionChangeSystems = m_KindSystems[kPositionKindIndex];
    hierarchy.rotationChangeSystems = m_KindSystems[kRotationKindIndex];
    hierarchy.scaleChangeSystems = m_KindSystems[kScaleKindIndex];
}

bool TransformChangeDispatch::GetSystemInterested(const TransformHierarchy& hierarchy, int32_t slot,
                                                  int32_t system) const
{
    return (hierarchy.systemInterested[slot] & SystemBit(system)) != 0;
}

void TransformChangeDispatch::SetSystemInterested(TransformHierarchy& hierarchy, int32_t slot, int32_t system,
                                                  bool interested)
{
    CopyKindMasksTo(hierarchy);
    const uint64_t bit = SystemBit(system);
    if (interested)
    {
        hierarchy.systemInterested[slot] |= bit;
        hierarchy.combinedSystemInterest |= bit;
    }
    else
    {
        hierarchy.systemChanged[slot] &= ~bit;
        hierarchy.systemInterested[slot] &= ~bit;
    }
}

uint64_t TransformChangeDispatch::GetComponentTypeInterestMask(uint32_t typeIndex)
{
    auto found = m_ComponentTypeInterest.find(static_cast<int32_t>(typeIndex));
    return found != m_ComponentTypeInterest.end() ? found->second : 0;
}

void TransformChangeDispatch::AddComponentTypeInterest(TransformHierarchy& hierarchy, int32_t slot,
                                                       const Type* componentClass)
{
    auto found = m_ComponentTypeInterest.find(static_cast<int32_t>(componentClass->GetRuntimeTypeIndex()));
    if (found == m_ComponentTypeInterest.end())
        return;
    hierarchy.systemInterested[slot] |= found->second;
    hierarchy.combinedSystemInterest |= found->second;
}

void TransformChangeDispatch::RecalculateComponentTypeInterest(TransformHierarchy& hierarchy, int32_t slot,
                                                               const Type* removedClass)
{
    if (removedClass != nullptr &&
        m_ComponentTypeInterest.find(static_cast<int32_t>(removedClass->GetRuntimeTypeIndex())) ==
            m_ComponentTypeInterest.end())
        return;
    uint64_t interest = hierarchy.systemInterested[slot] & ~m_ComponentTypeSystems;
    const Transform* transform = hierarchy.transforms[slot];
    const GameObject* owner = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    if (owner != nullptr)
    {
        for (int i = 0, n = owner->GetComponentCount(); i < n; ++i)
            interest |= GetComponentTypeInterestMask(owner->GetComponentPairAtIndex(i).typeIndex);
    }
    else if (transform != nullptr)
        interest |= GetComponentTypeInterestMask(transform->GetType()->GetRuntimeTypeIndex());
    hierarchy.systemInterested[slot] = interest;
    hierarchy.combinedSystemInterest |= interest;
}

void TransformChangeDispatch::QueueHierarchyStorage(TransformHierarchy* hierarchy)
{
    m_DirtySystems |= hierarchy->combinedSystemChanged;
    if (hierarchy->changeDispatchIndex == -1 && (hierarchy->combinedSystemChanged & ~m_FlagOnlySystems) != 0)
    {
        hierarchy->changeDispatchIndex = static_cast<int32_t>(m_PendingHierarchies.size());
        m_PendingHierarchies.push_back(hierarchy);
    }
}

void TransformChangeDispatch::QueueHierarchiesWithFence(const JobFence& fence, TransformHierarchy* const* hierarchies,
                                                        int count)
{
    for (int i = 0; i < count; ++i)
    {
        TransformHierarchy* h = hierarchies[i];
        h->fence = fence;
        m_DirtySystems |= h->combinedSystemInterest;
        if (h->changeDispatchIndex == -1)
        {
            h->changeDispatchIndex = static_cast<int32_t>(m_PendingHierarchies.size());
            m_PendingHierarchies.push_back(h);
        }
    }
}

void TransformChangeDispatch::RemoveHierarchy(TransformHierarchy& hierarchy)
{
    const int32_t index = hierarchy.changeDispatchIndex;
    if (index < 0 || static_cast<size_t>(index) >= m_PendingHierarchies.size() ||
        m_PendingHierarchies[static_cast<size_t>(index)] != &hierarchy)
        return;
    TransformHierarchy* last = m_PendingHierarchies.back();
    m_PendingHierarchies[static_cast<size_t>(index)] = last;
    last->changeDispatchIndex = index;
    m_PendingHierarchies.pop_back();
    hierarchy.changeDispatchIndex = -1;
}

struct TransformChangeDispatch::JobData
{
    uint32_t options;
    uint64_t systems;
    dynamic_array<TransformHierarchy*>* queue;
    BlockRange ranges[kMaxJobs];
    int jobCount;
    void* userData;
    TransformChangeCallback callback;
    TransformChangeCleanupCallback cleanup;
    uint64_t flagOnlySystems;
};

namespace
{
struct ProcessJobArgs
{
    void* data;
    int jobIndex;
};
} // namespace

void TransformChangeDispatch::ProcessJob(void* userData)
{
    const ProcessJobArgs& args = *static_cast<const ProcessJobArgs*>(userData);
    JobData& data = *static_cast<JobData*>(args.data);
    BlockRange& range = data.ranges[args.jobIndex];
    TransformHierarchy** queue = data.queue->data();
    const uint64_t requested = data.systems;

    TransformAccess batch[kBatchSize];
    uint64_t batchMasks[kBatchSize];
    int batchCount = 0;
    int kept = 0;
    const int end = range.startIndex + range.rangeSize;
    for (int q = range.startIndex; q < end; ++q)
    {
        TransformHierarchy* h = queue[q];
        uint64_t remaining = h->combinedSystemChanged & ~data.flagOnlySystems;
        if ((remaining & requested) != 0)
        {
            uint64_t* changed = h->systemChanged;
            const int32_t* next = h->nextIndices;
            for (int32_t slot = 0; slot != -1;)
            {
                const int32_t following = next[slot];
                const uint64_t met = changed[slot] & requested;
                // Chains are mostly ascending runs: predicting slot + 1 lets the walk run ahead of the load
                // of the link instead of waiting for it at every step.
                const int32_t current = slot;
                if (__builtin_expect(following == slot + 1, 1))
                    ++slot;
                else
                    slot = following;
                if (met == 0)
                    continue;
                const int32_t delivered = current;
                changed[delivered] &= ~requested;
                batch[batchCount] = TransformAccess{h, delivered};
                batchMasks[batchCount] = met;
                if (++batchCount == kBatchSize)
                {
                    data.callback(data.userData, args.jobIndex, batch, batchMasks, kBatchSize);
                    batchCount = 0;
                }
            }
            remaining &= ~requested;
            h->combinedSystemChanged = remaining;
        }
        if (remaining != 0)
        {
            h->changeDispatchIndex = -2;
            queue[range.startIndex + kept++] = h;
        }
        else
            h->changeDispatchIndex = -1;
    }
    if (batchCount != 0)
        data.callback(data.userData, args.jobIndex, batch, batchMasks, batchCount);
    range.rangeSize = kept;
}

void TransformChangeDispatch::ProcessChangedTransforms(uint64_t systems, TransformChangeCallback callback,
                                                       void* userData, TransformChangeCleanupCallback cleanup)
{
    if ((systems & m_DirtySystems) == 0 || m_PendingHierarchies.empty())
    {
        if (cleanup != nullptr)
            cleanup(userData);
        return;
    }

    const int queued = static_cast<int>(m_PendingHierarchies.size());
    BlockRange ranges[kMaxJobs];
    const int jobCount = ConfigureBlockRangesWithMinIndices(ranges, queued, 1);

    const size_t blockSize = sizeof(JobData) + sizeof(ProcessJobArgs) * static_cast<size_t>(jobCount);
    void* block = MallocWithLabel(blockSize, 16, kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__);
    JobData* data = new (block) JobData();
    data->options = 0;
    data->systems = systems;
    data->queue = &m_PendingHierarchies;
    std::memcpy(data->ranges, ranges, sizeof(ranges));
    data->jobCount = jobCount;
    data->userData = userData;
    data->callback = callback;
    data->cleanup = cleanup;
    data->flagOnlySystems = m_FlagOnlySystems;
    ProcessJobArgs* args = reinterpret_cast<ProcessJobArgs*>(static_cast<char*>(block) + sizeof(JobData));

    TransformTempArray<JobFence> gathered(static_cast<size_t>(queued));
    TransformTempArray<JobFence> jobFences(static_cast<size_t>(jobCount));
    {
        JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchOnRequest);
        for (int i = 0; i < jobCount; ++i)
        {
            args[i] = ProcessJobArgs{data, i};
            const int count = TakeHierarchyFences(m_PendingHierarchies.data() + data->ranges[i].startIndex,
                                                  data->ranges[i].rangeSize, gathered.data());
            JobFence dependency;
            CombineDependencies(dependency, dispatcher, gathered.data(), count);
            new (&jobFences[static_cast<size_t>(i)]) JobFence();
            dispatcher.ScheduleJob(jobFences[static_cast<size_t>(i)], &ProcessJob, &args[i], dependency);
        }
        dispatcher.KickJobs();
    }
    m_DirtySystems &= ~systems;
    SyncFences(jobFences.data(), jobCount);

    // Each job kept its still-queued storages at the start of its range: fill the holes from the tail.
    BlockRange* r = data->ranges;
    for (int k = 0; k < jobCount - 1; ++k)
    {
        bool exhausted = false;
        while (r[k].startIndex + r[k].rangeSize < r[k + 1].startIndex)
        {
            const int from = StealBlockRangeIndex(r, jobCount, k);
            if (from == -1)
            {
                exhausted = true;
                break;
            }
            m_PendingHierarchies[static_cast<size_t>(r[k].startIndex + r[k].rangeSize)] =
                m_PendingHierarchies[static_cast<size_t>(from)];
            ++r[k].rangeSize;
        }
        if (exhausted)
            break;
    }
    const int newSize = GetBlockRangeEnd(r, jobCount);
    m_PendingHierarchies.resize_uninitialized(static_cast<size_t>(newSize));
    for (int i = 0; i < newSize; ++i)
        m_PendingHierarchies[static_cast<size_t>(i)]->changeDispatchIndex = i;

    if (cleanup != nullptr)
        cleanup(userData);
    data->~JobData();
    FreeWithLabel(block, kMemTempJobAlloc);
}

namespace
{
void CountBatches(void* userData, int, const TransformAccess*, const uint64_t*, int)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1, std::memory_order_relaxed);
}

// Collecting callbacks reserve room by an atomic add; a reservation past the capacity is dropped rather than
// written, so the output can never be overrun even if the bound were wrong.
struct CollectState
{
    TransformAccess* transforms;
    uint64_t* masks;
    int capacity;
    std::atomic<int> counter{0};
};

void CollectChanged(void* userData, int, const TransformAccess* transforms, const uint64_t* changed, int count)
{
    CollectState& state = *static_cast<CollectState*>(userData);
    const int start = state.counter.fetch_add(count, std::memory_order_relaxed);
    if (start >= state.capacity)
        return;
    const int n = std::min(count, state.capacity - start);
    std::memcpy(state.transforms + start, transforms, sizeof(TransformAccess) * static_cast<size_t>(n));
    if (state.masks != nullptr)
        std::memcpy(state.masks + start, changed, sizeof(uint64_t) * static_cast<size_t>(n));
}

template <class T>
void ResizeOwned(dynamic_array<T>& array, size_t size)
{
    if (!array.owns_data())
        array.reserve(std::max<size_t>(size, static_cast<size_t>(array.capacity()) + 1));
    array.resize_uninitialized(size);
}
} // namespace

bool TransformChangeDispatch::HasChanges(uint64_t systems)
{
    std::atomic<int> batches{0};
    ProcessChangedTransforms(systems, &CountBatches, &batches, nullptr);
    return batches.load() != 0;
}

bool TransformChangeDispatch::HasQueuedChangesFor(uint64_t systems) const
{
    return (m_DirtySystems & systems) != 0 && !m_PendingHierarchies.empty();
}

int TransformChangeDispatch::CountChangedTransformsUpperBound(uint64_t systems)
{
    // Every queued storage whose combined mask names a requested system is counted whole, whatever its
    // recorded interest: SetSystemChanged may set bits outside the interest, and those are delivered too.
    int bound = 0;
    for (TransformHierarchy* h : m_PendingHierarchies)
    {
        SyncTransformHierarchyFence(*h);
        if ((h->combinedSystemChanged & ~m_FlagOnlySystems & systems) != 0)
            bound += h->deepChildCount[0];
    }
    return bound;
}

void TransformChangeDispatch::SyncAllQueuedFences()
{
    for (TransformHierarchy* h : m_PendingHierarchies)
        SyncTransformHierarchyFence(*h);
}

int TransformChangeDispatch::GetChangedTransforms(int32_t system, dynamic_array<TransformAccess>& out)
{
    const uint64_t mask = SystemBit(system);
    if ((m_DirtySystems & mask) == 0 || m_PendingHierarchies.empty())
    {
        ResizeOwned(out, 0);
        return 0;
    }
    const int bound = CountChangedTransformsUpperBound(mask);
    ResizeOwned(out, static_cast<size_t>(bound));
    if (bound == 0)
        return 0;
    CollectState state;
    state.transforms = out.data();
    state.masks = nullptr;
    state.capacity = bound;
    ProcessChangedTransforms(mask, &CollectChanged, &state, nullptr);
    const int delivered = std::min(state.counter.load(), bound);
    out.resize_uninitialized(static_cast<size_t>(delivered));
    return delivered;
}

int TransformChangeDispatch::GetChangedTransformsAndMasks(uint64_t systems, dynamic_array<TransformAccess>& out,
                                                          dynamic_array<uint64_t>& outMasks)
{
    if ((m_DirtySystems & systems) == 0 || m_PendingHierarchies.empty())
    {
        ResizeOwned(out, 0);
        ResizeOwned(outMasks, 0);
        return 0;
    }
    const int bound = CountChangedTransformsUpperBound(systems);
    ResizeOwned(out, static_cast<size_t>(bound));
    ResizeOwned(outMasks, static_cast<size_t>(bound));
    if (bound == 0)
        return 0;
    CollectState state;
    state.transforms = out.data();
    state.masks = outMasks.data();
    state.capacity = bound;
    ProcessChangedTransforms(systems, &CollectChanged, &state, nullptr);
    const int delivered = std::min(state.counter.load(), bound);
    out.resize_uninitialized(static_cast<size_t>(delivered));
    outMasks.resize_uninitialized(static_cast<size_t>(delivered));
    return delivered;
}

void TransformChangeDispatch::MarkSelfAndParents(TransformHierarchy& hierarchy, int32_t slot, uint64_t mask)
{
    for (int32_t i = slot; i != -1; i = hierarchy.parentIndices[i])
    {
        const uint64_t bits = hierarchy.systemInterested[i] & mask;
        hierarchy.systemChanged[i] |= bits;
        hierarchy.combinedSystemChanged |= bits;
    }
}
