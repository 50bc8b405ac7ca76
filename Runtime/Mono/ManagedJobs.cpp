// Scheduling and running managed jobs: header blocks, the 128 execution slots with their jump buffers, the
// per-run patches, the delegate or compiled call, container release, the transform parallel for and batched
// queries.
#include "Runtime/Mono/ManagedJobs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <sched.h>

#include "Runtime/Allocator/BatchAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Transform/TransformAccessArray.h"

const char* const kCompiledJobExceptionFormat =
    "%s: %s\nThis Exception was thrown from a job compiled with Kiln, which has limited exception support. Turn off "
    "kiln (Jobs -> Enable Kiln Compiler) to inspect full exceptions & stacktraces.";
const char* const kBatchQueryResultBufferTooSmallMessage =
    "Result buffer too small, this will be possible once the API uses NativeList";

static_assert(sizeof(JobFence) == 16, "the managed JobHandle mirrors the 16-byte fence");

namespace
{
// ---- execution slots ----------------------------------------------------------------------------------------
const int32_t kSlotListBusy = -2;
const int32_t kSlotListEmpty = -1;

struct alignas(64) SlotLink
{
    std::atomic<int32_t> next;
};
SlotLink s_SlotLinks[kManagedJobExecutionSlotCount];
// Full jump buffers, one per slot: a compiled job's exception unwinds only its own run.
jmp_buf s_SlotJumps[kManagedJobExecutionSlotCount];
std::atomic<int32_t> s_SlotHead{0};
// The running compiled job's slot + 1 on this thread; 0 when none.
thread_local int32_t t_CompiledSlot = 0;
std::atomic<bool> s_JobCompilerEnabled{false};

struct SlotChainInitializer
{
    SlotChainInitializer()
    {
        for (int32_t i = 0; i < kManagedJobExecutionSlotCount; ++i)
            s_SlotLinks[i].next.store(i + 1 < kManagedJobExecutionSlotCount ? i + 1 : kSlotListEmpty,
                                      std::memory_order_relaxed);
        s_SlotHead.store(0, std::memory_order_release);
    }
} s_SlotChainInitializer;

// Pauses, and now and then gives the processor away: with up to 128 threads waiting on one word, the thread
// that holds it must still get to run.
class SlotBackoff
{
public:
    void Wait()
    {
        if ((++m_Spins & 63) == 0)
            sched_yield();
        else
            __builtin_ia32_pause();
    }

private:
    uint32_t m_Spins = 0;
};

int32_t AcquireSlot()
{
    SlotBackoff backoff;
    for (;;)
    {
        int32_t head = s_SlotHead.load(std::memory_order_acquire);
        if (head < 0)
        {
            backoff.Wait();
            continue;
        }
        if (!s_SlotHead.compare_exchange_weak(head, kSlotListBusy, std::memory_order_acquire))
            continue;
        const int32_t next = s_SlotLinks[head].next.load(std::memory_order_relaxed);
        s_SlotHead.store(next, std::memory_order_release);
        return head;
    }
}

void ReleaseSlot(int32_t slot)
{
    SlotBackoff backoff;
    for (;;)
    {
        int32_t head = s_SlotHead.load(std::memory_order_acquire);
        if (head == kSlotListBusy)
        {
            backoff.Wait();
            continue;
        }
        if (!s_SlotHead.compare_exchange_weak(head, kSlotListBusy, std::memory_order_acquire))
            continue;
        s_SlotLinks[slot].next.store(head, std::memory_order_relaxed);
        s_SlotHead.store(slot, std::memory_order_release);
        return;
    }
}

// Nothing with a destructor lives in this frame: an exception report jumps back into it.
__attribute__((noinline)) void CallCompiledEntry(int32_t slot, CompiledJobFunction entry, void* jobData,
                                                 void* additional, void* header, JobRanges* ranges, int32_t jobIndex)
{
    t_CompiledSlot = slot + 1;
    if (setjmp(s_SlotJumps[slot]) == 0)
        entry(jobData, additional, header, ranges, jobIndex);
    t_CompiledSlot = 0;
}

__attribute__((noinline)) void ReportCompiledJobExceptionText(const char* exceptionType, const char* message)
{
    char text[kManagedExceptionMessageBufferSize];
    std::snprintf(text, sizeof(text), kCompiledJobExceptionFormat, exceptionType != nullptr ? exceptionType : "",
                  message != nullptr ? message : "");
    ReportLogMessage(text, kLogModeError | kLogModeException | kLogModeNoStackTrace);
}

void InvokeDelegate(JobReflectionData* reflection, JobEntryVariant variant, void* jobData, void* additional,
                    void* header, JobRanges* ranges, int32_t jobIndex)
{
    ManagedMethod* method = reflection->invokeMethods[variant];
    ManagedObject* target = reflection->methodHandles[variant].GetTarget();
    if (method == nullptr || target == nullptr)
        return;
    if (reflection->domain != nullptr)
        AttachThreadToManagedRuntime(reflection->domain);
    ManagedInvocation invocation = ManagedInvocation::ManagedInvocationWithObject(target, method);
    ManagedArgumentList& arguments = invocation.Arguments();
    arguments.AddPointer(jobData);
    arguments.AddRawPointerValue(reinterpret_cast<intptr_t>(additional));
    arguments.AddRawPointerValue(reinterpret_cast<intptr_t>(header));
    arguments.AddPointer(ranges);
    arguments.AddInt32(jobIndex);
    ManagedException exception = nullptr;
    invocation.InvokeObject(&exception);
}

bool OffsetFits(int32_t offset, size_t width, int32_t jobSize)
{
    return offset >= 0 && static_cast<int64_t>(offset) + static_cast<int64_t>(width) <= jobSize;
}

void PatchRun(JobReflectionData* reflection, unsigned char* data, int32_t slot)
{
    const JobOffsetList& threadIndices = reflection->lists[kJobListThreadIndex];
    for (int32_t i = 0; i < threadIndices.count; ++i)
    {
        const int32_t offset = threadIndices.offsets[i];
        if (!OffsetFits(offset, sizeof(int32_t), reflection->jobSize))
            continue;
        const int32_t value = slot + 1;
        std::memcpy(data + offset, &value, sizeof(value));
    }
    // A deferred container's first word holds the list record's address with bit 0 set until the list is
    // converted: the container then takes the list's buffer and length (at the container's own length field).
    const JobOffsetList& deferred = reflection->lists[kJobListDeferredList];
    for (int32_t i = 0; i < deferred.count; ++i)
    {
        const int32_t offset = deferred.offsets[i];
        if (!OffsetFits(offset, offsetof(DeferredListRecord, length) + sizeof(int32_t), reflection->jobSize))
            continue;
        uintptr_t word = 0;
        std::memcpy(&word, data + offset, sizeof(word));
        if ((word & 1) == 0)
            continue;
        const DeferredListRecord* list = reinterpret_cast<const DeferredListRecord*>(word & ~uintptr_t(1));
        std::memcpy(data + offset, &list->buffer, sizeof(list->buffer));
        std::memcpy(data + offset + offsetof(DeferredListRecord, length), &list->length, sizeof(list->length));
    }
}

void RunOnCopy(JobReflectionData* reflection, const void* source, CompiledJobFunction compiled,
               JobEntryVariant variant, void* additional, void* header, JobRanges* ranges, int32_t jobIndex)
{
    const int32_t size = std::max(reflection->jobSize, 0);
    alignas(16) unsigned char stackCopy[kManagedJobStackCopyLimit];
    unsigned char* data = size < kManagedJobStackCopyLimit
                              ? stackCopy
                              : static_cast<unsigned char*>(MallocWithLabel(static_cast<size_t>(size), 16,
                                                                            kMemTempAlloc, kAllocateOptionNone,
                                                                            __FILE__, __LINE__));
    if (size > 0)
        std::memcpy(data, source, static_cast<size_t>(size));
    const int32_t slot = AcquireSlot();
    PatchRun(reflection, data, slot);
    if (compiled != nullptr)
        CallCompiledEntry(slot, compiled, data, additional, header, ranges, jobIndex);
    else
        InvokeDelegate(reflection, variant, data, additional, header, ranges, jobIndex);
    ReleaseSlot(slot);
    if (data != stackCopy)
        FreeWithLabel(data, kMemTempAlloc);
}

CompiledJobFunction CompiledEntry(JobReflectionData* reflection, JobEntryVariant variant)
{
    if (!s_JobCompilerEnabled.load(std::memory_order_relaxed))
        return nullptr;
    return reflection->compiledEntries[variant].load(std::memory_order_acquire);
}

// ---- headers ------------------------------------------------------------------------------------------------
enum HeaderRanges
{
    kNoRanges,
    kStealingRanges,
};

// One block: header, job copy and (for a stealing parallel for) the range arrays. ranges must be computed
// already when kind is kStealingRanges.
ManagedJobData* AllocateHeader(const JobScheduleParameters& parameters, HeaderRanges kind, const JobRanges* ranges)
{
    JobReflectionData* reflection = parameters.reflection;
    const size_t size = static_cast<size_t>(std::max(reflection->jobSize, 1));
    ManagedJobData* header = nullptr;
    BatchAllocator batch;
    batch.Allocate(&header, -1, sizeof(ManagedJobData), 1, 16);
    batch.Allocate(offsetof(ManagedJobData, jobData), 0, 1, size, 16);
    if (kind == kStealingRanges)
    {
        batch.Allocate(offsetof(ManagedJobData, ranges) + offsetof(JobRanges, ranges), 0, 1,
                       GetJobRangesWordsSize(*ranges), 16);
        batch.Allocate(offsetof(ManagedJobData, ranges) + offsetof(JobRanges, phases), 0, 1,
                       GetJobRangesPhasesSize(*ranges), 64);
    }
    // The pointers the commit fills must survive the placement below: keep them aside.
    if (batch.Commit(kMemTempJobAlloc) == nullptr || header == nullptr)
        return nullptr;
    void* jobData = header->jobData;
    int32_t* words = header->ranges.ranges;
    void* phases = header->ranges.phases;
    new (&header->remainingRuns) std::atomic<int32_t>(1);
    header->reflection = reflection;
    header->additionalPointer = nullptr;
    header->jobData = jobData;
    std::memset(&header->ranges, 0, sizeof(header->ranges));
    if (kind == kStealingRanges)
    {
        header->ranges = *ranges;
        header->ranges.ranges = words;
        header->ranges.phases = phases;
        InitializeJobRanges(header->ranges);
    }
    if (reflection->jobSize > 0 && parameters.jobData != nullptr)
        std::memcpy(jobData, parameters.jobData, static_cast<size_t>(reflection->jobSize));
    else
        std::memset(jobData, 0, size);
    return header;
}

int32_t WorkerCount()
{
    return GetJobQueue().GetWorkerCount();
}

bool HasContainersToFree(const JobReflectionData* reflection)
{
    return reflection->lists[kJobListDeallocateBuffer].count > 0;
}

JobBatchDispatcher& Dispatcher()
{
    return *GetGlobalJobBatchDispatcher();
}

void RunSingleAndRelease(void* userData)
{
    ManagedJobData* header = static_cast<ManagedJobData*>(userData);
    ExecuteManagedJob(header, CompiledEntry(header->reflection, kJobEntryRun), -1);
    ReleaseManagedJob(header);
}

void RunParallelForIndex(void* userData, unsigned index)
{
    ManagedJobData* header = static_cast<ManagedJobData*>(userData);
    ExecuteManagedJob(header, CompiledEntry(header->reflection, kJobEntryRun), static_cast<int32_t>(index));
}

void ReleaseCompletion(void* userData)
{
    ReleaseManagedJob(static_cast<ManagedJobData*>(userData));
}

// ---- deferred-size parallel for ------------------------------------------------------------------------------
void PrepareDeferredRanges(void* userData)
{
    ManagedJobData* header = static_cast<ManagedJobData*>(userData);
    const DeferredListRecord* list = static_cast<const DeferredListRecord*>(header->additionalPointer);
    const int32_t length = list != nullptr ? std::max(list->length, 0) : 0;
    JobRanges ranges{};
    ComputeJobRanges(ranges, length, header->ranges.batchSize, -1, WorkerCount());
    const size_t wordsSize = GetJobRangesWordsSize(ranges);
    char* block = static_cast<char*>(MallocWithLabel(wordsSize + GetJobRangesPhasesSize(ranges), 64,
                                                     kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    ranges.ranges = reinterpret_cast<int32_t*>(block + GetJobRangesPhasesSize(ranges));
    ranges.phases = block;
    InitializeJobRanges(ranges);
    header->ranges = ranges;
    header->additionalPointer = block;
}

void ReleaseDeferredCompletion(void* userData)
{
    ManagedJobData* header = static_cast<ManagedJobData*>(userData);
    FreeWithLabel(header->additionalPointer, kMemTempJobAlloc);
    header->additionalPointer = nullptr;
    ReleaseManagedJob(header);
}

// ---- transform parallel for ---------------------------------------------------------------------------------
struct TransformRun
{
    ManagedJobData* header;
    int32_t jobIndex;
};

void RunTransformRange(void* userData)
{
    const TransformRun* run = static_cast<const TransformRun*>(userData);
    ManagedJobData* header = run->header;
    ExecuteManagedJob(header, CompiledEntry(header->reflection, kJobEntryRun), run->jobIndex);
    if (header->remainingRuns.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ReleaseManagedJob(header);
}
} // namespace

// ---- runs ---------------------------------------------------------------------------------------------------
void ExecuteManagedJob(ManagedJobData* header, CompiledJobFunction compiled, int32_t jobIndex)
{
    RunOnCopy(header->reflection, header->jobData, compiled, kJobEntryRun, header->additionalPointer, header,
              &header->ranges, jobIndex);
}

void ExecuteManagedJobWithData(void* jobData, void* additionalPointer, void* secondPointer,
                               JobReflectionData* reflection, JobEntryVariant variant)
{
    if (reflection == nullptr || variant < 0 || variant >= kJobEntryVariantCount)
        return;
    const int32_t slot = AcquireSlot();
    unsigned char* data = static_cast<unsigned char*>(jobData);
    PatchRun(reflection, data, slot);
    if (CompiledJobFunction compiled = CompiledEntry(reflection, variant))
        CallCompiledEntry(slot, compiled, data, additionalPointer, secondPointer, nullptr, -1);
    else
        InvokeDelegate(reflection, variant, data, additionalPointer, secondPointer, nullptr, -1);
    ReleaseSlot(slot);
}

void ReleaseManagedJob(ManagedJobData* header)
{
    if (header == nullptr)
        return;
    const JobReflectionData* reflection = header->reflection;
    const JobOffsetList& buffers = reflection->lists[kJobListDeallocateBuffer];
    const JobOffsetList& labels = reflection->lists[kJobListDeallocateLabel];
    unsigned char* data = static_cast<unsigned char*>(header->jobData);
    const int32_t count = std::min(buffers.count, labels.count);
    for (int32_t i = 0; i < count; ++i)
    {
        if (!OffsetFits(buffers.offsets[i], sizeof(void*), reflection->jobSize) ||
            !OffsetFits(labels.offsets[i], sizeof(int32_t), reflection->jobSize))
            continue;
        void* buffer = nullptr;
        int32_t allocator = 0;
        std::memcpy(&buffer, data + buffers.offsets[i], sizeof(buffer));
        std::memcpy(&allocator, data + labels.offsets[i], sizeof(allocator));
        MemoryLabel label;
        if (GetScriptAllocatorLabel(allocator, label))
            FreeWithLabel(buffer, label);
    }
    header->remainingRuns.~atomic();
    FreeWithLabel(header, kMemTempJobAlloc);
}

bool GetScriptAllocatorLabel(int32_t allocator, MemoryLabel& label)
{
    if (allocator == 2 || allocator == 3)
        label = kMemTempJobAlloc;
    else if (allocator == 4)
        label = kMemNativeArray;
    else
        return false;
    return true;
}

// ---- scheduling ---------------------------------------------------------------------------------------------
JobFence ScheduleManagedJob(const JobScheduleParameters& parameters)
{
    if (parameters.reflection == nullptr)
        return parameters.dependency;
    ManagedJobData* header = AllocateHeader(parameters, kNoRanges, nullptr);
    if (header == nullptr)
        return parameters.dependency;
    JobFence fence;
    if (parameters.scheduleMode == kManagedJobRunNow)
    {
        RunSingleAndRelease(header);
        return fence;
    }
    Dispatcher().ScheduleJob(fence, &RunSingleAndRelease, header, parameters.dependency);
    return fence;
}

JobFence ScheduleManagedJobParallelFor(const JobScheduleParameters& parameters, int32_t arrayLength,
                                       int32_t innerLoopBatchCount)
{
    JobReflectionData* reflection = parameters.reflection;
    if (reflection == nullptr || arrayLength < 0 || innerLoopBatchCount < 0)
        return parameters.dependency;
    if (arrayLength == 0 && !HasContainersToFree(reflection))
        return parameters.dependency;
    JobRanges ranges{};
    ComputeJobRanges(ranges, arrayLength, innerLoopBatchCount, -1, WorkerCount());
    ManagedJobData* header = AllocateHeader(parameters, kStealingRanges, &ranges);
    if (header == nullptr)
        return parameters.dependency;
    JobFence fence;
    if (parameters.scheduleMode == kManagedJobRunNow)
    {
        // Index 0 takes every batch through stealing.
        RunParallelForIndex(header, 0);
        ReleaseManagedJob(header);
        return fence;
    }
    Dispatcher().ScheduleJobForEach(fence, &RunParallelForIndex, header, header->ranges.jobCount, &ReleaseCompletion,
                                    parameters.dependency);
    return fence;
}

JobFence ScheduleManagedJobParallelForDeferArraySize(const JobScheduleParameters& parameters,
                                                     int32_t innerLoopBatchCount, const DeferredListRecord* list)
{
    if (parameters.reflection == nullptr || innerLoopBatchCount < 0)
        return parameters.dependency;
    ManagedJobData* header = AllocateHeader(parameters, kNoRanges, nullptr);
    if (header == nullptr)
        return parameters.dependency;
    header->ranges.batchSize = std::max(innerLoopBatchCount, 1);
    header->additionalPointer = const_cast<DeferredListRecord*>(list);
    JobFence fence;
    if (parameters.scheduleMode == kManagedJobRunNow)
    {
        PrepareDeferredRanges(header);
        RunParallelForIndex(header, 0);
        ReleaseDeferredCompletion(header);
        return fence;
    }
    JobFence prepared;
    Dispatcher().ScheduleJob(prepared, &PrepareDeferredRanges, header, parameters.dependency);
    // Runs beyond the job count the preparation chooses find no range and return at once.
    Dispatcher().ScheduleJobForEach(fence, &RunParallelForIndex, header, WorkerCount() + 1,
                                    &ReleaseDeferredCompletion, prepared);
    return fence;
}

JobFence ScheduleManagedJobParallelForTransform(const JobScheduleParameters& parameters, TransformAccessArray& array)
{
    JobReflectionData* reflection = parameters.reflection;
    if (reflection == nullptr)
        return parameters.dependency;
    SortAndBuildJobRanges(array);
    const int32_t runs = GetJobRangeCount(array);
    if (runs == 0 && !HasContainersToFree(reflection))
        return parameters.dependency;

    ManagedJobData* header = nullptr;
    TransformRun* runRecords = nullptr;
    {
        const size_t size = static_cast<size_t>(std::max(reflection->jobSize, 1));
        BatchAllocator batch;
        batch.Allocate(&header, -1, sizeof(ManagedJobData), 1, 16);
        batch.Allocate(offsetof(ManagedJobData, jobData), 0, 1, size, 16);
        ReserveJobRanges(array, batch, 0, offsetof(ManagedJobData, ranges) + offsetof(JobRanges, ranges));
        batch.Allocate(&runRecords, -1, sizeof(TransformRun), static_cast<size_t>(std::max(runs, 1)), 16);
        if (batch.Commit(kMemTempJobAlloc) == nullptr || header == nullptr)
            return parameters.dependency;
        void* jobData = header->jobData;
        int32_t* pairs = header->ranges.ranges;
        new (&header->remainingRuns) std::atomic<int32_t>(std::max(runs, 1));
        header->reflection = reflection;
        header->additionalPointer = nullptr;
        header->jobData = jobData;
        header->ranges.ranges = pairs;
        FillJobRanges(array, header->ranges);
        if (reflection->jobSize > 0 && parameters.jobData != nullptr)
            std::memcpy(jobData, parameters.jobData, static_cast<size_t>(reflection->jobSize));
    }
    for (int32_t i = 0; i < std::max(runs, 1); ++i)
        runRecords[i] = TransformRun{header, i};

    JobFence combined;
    if (runs == 0)
    {
        // Nothing to run: only the release, after the dependency.
        Dispatcher().ScheduleJob(combined, &ReleaseCompletion, header, parameters.dependency);
        Dispatcher().KickJobs();
        return combined;
    }
    dynamic_array<JobFence> dependencies(kMemTempAlloc);
    dynamic_array<JobFence> runFences(kMemTempAlloc);
    runFences.resize_initialized(static_cast<size_t>(runs));
    for (int32_t i = 0; i < runs; ++i)
    {
        dependencies.clear();
        dependencies.push_back(parameters.dependency);
        GetJobDependencies(array, i, dependencies);
        JobFence dependency;
        CombineDependencies(dependency, Dispatcher(), dependencies.data(), static_cast<int>(dependencies.size()));
        if (parameters.scheduleMode == kManagedJobRunNow)
        {
            SyncFence(dependency);
            RunTransformRange(&runRecords[i]);
            continue;
        }
        Dispatcher().ScheduleJob(runFences[i], &RunTransformRange, &runRecords[i], dependency);
    }
    // The run-now form leaves the block freed by its last run: nothing below may read it.
    if (parameters.scheduleMode == kManagedJobRunNow)
        return JobFence();
    CombineDependencies(combined, Dispatcher(), runFences.data(), runs);
    AfterJobsScheduled(array, runFences.data(), combined);
    Dispatcher().KickJobs();
    return combined;
}

void PatchBufferMinMaxRanges(const void* header, void* jobData, int32_t begin, int32_t count)
{
    if (header == nullptr || jobData == nullptr || begin < 0 || count < 0)
        return;
    const JobReflectionData* reflection = static_cast<const ManagedJobData*>(header)->reflection;
    const JobOffsetList& containers = reflection->lists[kJobListMinMaxRange];
    unsigned char* data = static_cast<unsigned char*>(jobData);
    // A min-max container: buffer pointer, then length, minimum and maximum index (32-bit each).
    const size_t lengthOffset = sizeof(void*);
    for (int32_t i = 0; i < containers.count; ++i)
    {
        const int32_t offset = containers.offsets[i];
        if (!OffsetFits(offset, lengthOffset + 3 * sizeof(int32_t), reflection->jobSize))
            continue;
        int32_t length = 0;
        std::memcpy(&length, data + offset + lengthOffset, sizeof(length));
        const int64_t end = std::min<int64_t>(length, static_cast<int64_t>(begin) + count);
        const int32_t minIndex = begin;
        const int32_t maxIndex = static_cast<int32_t>(std::max<int64_t>(end - 1, -1));
        std::memcpy(data + offset + lengthOffset + sizeof(int32_t), &minIndex, sizeof(minIndex));
        std::memcpy(data + offset + lengthOffset + 2 * sizeof(int32_t), &maxIndex, sizeof(maxIndex));
    }
}

JobFence CombineManagedJobHandles(const JobFence* fences, int32_t count)
{
    JobFence combined;
    if (fences == nullptr || count <= 0)
        return combined;
    CombineDependencies(combined, Dispatcher(), fences, count);
    return combined;
}

void ScheduleBatchedJobs()
{
    Dispatcher().KickJobs();
}

void ScheduleBatchedJobsAndComplete(JobFence& fence)
{
    Dispatcher().KickJobs();
    SyncFence(fence);
}

bool ScheduleBatchedJobsAndIsCompleted(const JobFence& fence)
{
    Dispatcher().KickJobs();
    return IsFenceDone(fence);
}

void ScheduleBatchedJobsAndCompleteAll(JobFence* fences, int32_t count)
{
    Dispatcher().KickJobs();
    if (fences != nullptr && count > 0)
        SyncFences(fences, count);
}

bool ScheduleBatchQueryJob(JobFence& out, const JobFence& dependency, void* commands, int32_t commandCount,
                           void* hits, int32_t resultBufferLength, int32_t minCommandsPerJob, const int32_t* maxHits,
                           int32_t maxHitsStride, JobForEachFunc* execute, CoreString& error)
{
    error.clear();
    out = dependency;
    if (commandCount <= 0 || execute == nullptr)
        return true;
    JobRanges ranges{};
    ComputeJobRanges(ranges, commandCount, minCommandsPerJob, -1, WorkerCount());
    BatchQueryJobData* record = nullptr;
    BatchAllocator batch;
    batch.Allocate(&record, -1, sizeof(BatchQueryJobData), 1, 16);
    batch.Allocate(offsetof(BatchQueryJobData, ranges) + offsetof(JobRanges, ranges), 0, 1,
                   GetJobRangesWordsSize(ranges), 16);
    batch.Allocate(offsetof(BatchQueryJobData, ranges) + offsetof(JobRanges, phases), 0, 1,
                   GetJobRangesPhasesSize(ranges), 64);
    batch.Allocate(offsetof(BatchQueryJobData, resultOffsets), 0, sizeof(int32_t), static_cast<size_t>(commandCount),
                   4);
    if (batch.Commit(kMemTempJobAlloc) == nullptr || record == nullptr)
        return true;
    // The running total is 64-bit: a 32-bit sum could wrap, pass the check and let hits overrun the buffer.
    int64_t total = 0;
    const char* hitCounts = reinterpret_cast<const char*>(maxHits);
    for (int32_t i = 0; i < commandCount; ++i)
    {
        int32_t hitsForCommand = 1;
        if (hitCounts != nullptr)
            std::memcpy(&hitsForCommand, hitCounts + static_cast<int64_t>(i) * maxHitsStride, sizeof(int32_t));
        record->resultOffsets[i] = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
        total += std::max(1, hitsForCommand);
    }
    if (total > resultBufferLength)
    {
        FreeWithLabel(record, kMemTempJobAlloc);
        error = kBatchQueryResultBufferTooSmallMessage;
        return false;
    }
    int32_t* words = record->ranges.ranges;
    void* phases = record->ranges.phases;
    record->ranges = ranges;
    record->ranges.ranges = words;
    record->ranges.phases = phases;
    InitializeJobRanges(record->ranges);
    record->commands = commands;
    record->hits = hits;
    JobFence fence;
    Dispatcher().ScheduleJobForEach(fence, execute, record, record->ranges.jobCount,
                                    [](void* data) { FreeWithLabel(data, kMemTempJobAlloc); }, dependency);
    out = fence;
    return true;
}

JobFence ScheduleBatchQueryJobOrRaise(const JobFence& dependency, void* commands, int32_t commandCount, void* hits,
                                      int32_t resultBufferLength, int32_t minCommandsPerJob, const int32_t* maxHits,
                                      int32_t maxHitsStride, JobForEachFunc* execute)
{
    JobFence fence;
    bool scheduled = false;
    {
        CoreString error;
        scheduled = ScheduleBatchQueryJob(fence, dependency, commands, commandCount, hits, resultBufferLength,
                                          minCommandsPerJob, maxHits, maxHitsStride, execute, error);
    }
    if (!scheduled)
        RaiseInvalidOperationException("%s", kBatchQueryResultBufferTooSmallMessage);
    return fence;
}

extern "C" void ReportCompiledJobException(const char* exceptionType, const char* message)
{
    ReportCompiledJobExceptionText(exceptionType, message);
    const int32_t running = t_CompiledSlot;
    if (running > 0)
        longjmp(s_SlotJumps[running - 1], 1);
}

bool IsExecutingCompiledJob()
{
    return t_CompiledSlot != 0;
}

void SetJobCompilerEnabled(bool enabled)
{
    s_JobCompilerEnabled.store(enabled, std::memory_order_relaxed);
}

bool GetJobCompilerEnabled()
{
    return s_JobCompilerEnabled.load(std::memory_order_relaxed);
}
