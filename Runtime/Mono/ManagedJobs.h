// Managed jobs: the native half of the scripting API's job utilities. A scheduled job's structure is copied
// into native memory with its reflection record and handed, as one job or a work-stealing parallel for, to
// the global batch dispatcher. Each run takes one of 128 execution slots, patches its per-run values into a
// copy of the structure and calls the job's compiled entry or its delegate's Invoke; the last run frees the
// containers marked for deallocation.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Mono/ManagedJobReflection.h"
#include "Runtime/Strings/CoreString.h"

struct TransformAccessArray;

// "%s: %s\nThis Exception was thrown from a job compiled with Kiln, ..."
extern const char* const kCompiledJobExceptionFormat;
// "Result buffer too small, this will be possible once the API uses NativeList"
extern const char* const kBatchQueryResultBufferTooSmallMessage;

static constexpr int32_t kManagedJobExecutionSlotCount = 128;
// Job structures of this size or more are copied to the heap for a run, smaller ones to the stack.
static constexpr int32_t kManagedJobStackCopyLimit = 2000;

// The header of a scheduled managed job; the copy of the structure and the range arrays follow in the same
// block (label TempJobAlloc).
struct ManagedJobData
{
    std::atomic<int32_t> remainingRuns;
    JobReflectionData* reflection;
    void* additionalPointer; // deferred list, then its ranges block; otherwise null
    void* jobData;           // 16-byte aligned copy, reflection->jobSize bytes
    JobRanges ranges;
};

enum ManagedJobScheduleMode : int32_t
{
    kManagedJobRunNow = 0,
    kManagedJobBatched = 1
};

// The script's schedule parameter record.
struct JobScheduleParameters
{
    JobFence dependency;
    int32_t scheduleMode;
    JobReflectionData* reflection;
    const void* jobData; // the managed structure, reflection->jobSize bytes
};

// The list record whose length a deferred-size parallel for reads when its work starts.
struct DeferredListRecord
{
    void* buffer;
    int32_t length;
};

JobFence ScheduleManagedJob(const JobScheduleParameters& parameters);
JobFence ScheduleManagedJobParallelFor(const JobScheduleParameters& parameters, int32_t arrayLength,
                                       int32_t innerLoopBatchCount);
JobFence ScheduleManagedJobParallelForDeferArraySize(const JobScheduleParameters& parameters,
                                                     int32_t innerLoopBatchCount, const DeferredListRecord* list);
JobFence ScheduleManagedJobParallelForTransform(const JobScheduleParameters& parameters, TransformAccessArray& array);

// Sets each min-max container's write range to [begin, min(length, begin + count) - 1]; header is the pointer a
// run passes as its third argument. A negative begin or count patches nothing.
void PatchBufferMinMaxRanges(const void* header, void* jobData, int32_t begin, int32_t count);
JobFence CombineManagedJobHandles(const JobFence* fences, int32_t count);

// The JobHandle calls: the dispatcher is kicked before the wait or test.
void ScheduleBatchedJobs();
void ScheduleBatchedJobsAndComplete(JobFence& fence);
bool ScheduleBatchedJobsAndIsCompleted(const JobFence& fence);
void ScheduleBatchedJobsAndCompleteAll(JobFence* fences, int32_t count);

// The physics subsystem's batched queries: commands spread over work-stealing runs; result offset i is the
// sum of max(1, maximum hits) of the commands before i. False (record freed, error set) when the hits would
// not fit the result buffer.
struct BatchQueryJobData
{
    JobRanges ranges;
    void* commands;
    void* hits;
    int32_t* resultOffsets;
};
bool ScheduleBatchQueryJob(JobFence& out, const JobFence& dependency, void* commands, int32_t commandCount,
                           void* hits, int32_t resultBufferLength, int32_t minCommandsPerJob,
                           const int32_t* maxHits, int32_t maxHitsStride, JobForEachFunc* execute, CoreString& error);
// The binding's form: raises InvalidOperationException instead of returning false.
JobFence ScheduleBatchQueryJobOrRaise(const JobFence& dependency, void* commands, int32_t commandCount, void* hits,
                                      int32_t resultBufferLength, int32_t minCommandsPerJob, const int32_t* maxHits,
                                      int32_t maxHitsStride, JobForEachFunc* execute);

// One run: copies the structure, takes a slot, patches, calls compiled (when given) or the delegate.
void ExecuteManagedJob(ManagedJobData* header, CompiledJobFunction compiled, int32_t jobIndex);
// The same on the caller's data without a copy, with the given variant, null ranges and job index -1.
void ExecuteManagedJobWithData(void* jobData, void* additionalPointer, void* secondPointer,
                               JobReflectionData* reflection, JobEntryVariant variant);
// The memory label of a script's allocator value: 2 and 3 TempJobAlloc, 4 NativeArray; false for any other
// value, which allocates and frees nothing.
bool GetScriptAllocatorLabel(int32_t allocator, MemoryLabel& label);
// Frees the marked containers by their allocator value (GetScriptAllocatorLabel), then the header block.
void ReleaseManagedJob(ManagedJobData* header);

// Reports the exception of a compiled job and ends its run (jumps back to it); the caller must hold no object
// with a destructor. Without a running compiled job it only reports.
extern "C" void ReportCompiledJobException(const char* exceptionType, const char* message);
bool IsExecutingCompiledJob();

void SetJobCompilerEnabled(bool enabled);
bool GetJobCompilerEnabled();
inline bool GetJobDebuggerEnabled() { return false; }
inline void SetJobDebuggerEnabled(bool) {}
