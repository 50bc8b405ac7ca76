// `TransformAccessArray`: the list of transforms a parallel transform job works on. Entries are stored as
// `TransformAccess` handles; before a job runs they are sorted by storage and slot and cut into job ranges that
// never split one storage between two jobs. A process-wide registry keeps entries valid while transforms move
// between storages and empties the entries of transforms being destroyed.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Jobs/BlockRange.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Transform/TransformHierarchy.h"

class Transform;
class BatchAllocator;

struct TransformAccessArray
{
    TransformHierarchy** sortedHierarchies;
    int32_t sortedHierarchyCount;
    BlockRange* hierarchyRanges;
    BlockRange* transformRanges;
    int32_t jobRangeCount;
    int32_t jobCapacity;
    int32_t length;
    int32_t capacity;
    int32_t desiredJobCount;
    TransformAccess* sortedTransforms;
    int32_t* userToSorted;
    int32_t* sortedToUser;
    JobFence fence;
    bool needsSort;
};

// Scripting entry points.
TransformAccessArray* CreateTransformAccessArray(int32_t capacity, int32_t desiredJobCount);
void DestroyTransformAccessArray(TransformAccessArray* array);
void SetTransforms(TransformAccessArray& array, Transform* const* transforms, int32_t count);
void AddTransform(TransformAccessArray& array, Transform* transform);
void RemoveTransformAtSwapBack(TransformAccessArray& array, int32_t index);
Transform* GetTransform(const TransformAccessArray& array, int32_t index);
void SetTransform(TransformAccessArray& array, int32_t index, Transform* transform);
inline int32_t GetLength(const TransformAccessArray& array) { return array.length; }
inline int32_t GetCapacity(const TransformAccessArray& array) { return array.capacity; }
void SetCapacity(TransformAccessArray& array, int32_t capacity);
inline const TransformAccess* GetSortedTransformAccess(const TransformAccessArray& array) { return array.sortedTransforms; }
inline const int32_t* GetSortedToUserIndex(const TransformAccessArray& array) { return array.sortedToUser; }

// Services to the transform-job scheduler.
void SortAndBuildJobRanges(TransformAccessArray& array);
inline int32_t GetSortedHierarchyCount(const TransformAccessArray& array) { return array.sortedHierarchyCount; }
inline int32_t GetJobRangeCount(const TransformAccessArray& array) { return array.jobRangeCount; }
// Copies the transform ranges of the last sort (jobRangeCount records) into out.
void CopyTransformRanges(const TransformAccessArray& array, BlockRange* out);
// Reserves, in the scheduler's batch, room for one {begin, end} int32 pair per job range and points the record's
// ranges at it when the batch is committed. The record either lives outside the batch (first form) or inside the
// batch entry parentIndex at byte offset rangesPointerOffset of its ranges pointer (second form).
void ReserveJobRanges(const TransformAccessArray& array, BatchAllocator& batch, JobRanges& ranges);
void ReserveJobRanges(const TransformAccessArray& array, BatchAllocator& batch, int parentIndex,
                      size_t rangesPointerOffset);
// Writes the record of the transform parallel for: fixed pairs, one run per job range, `length` iterations in
// all, and each range's {start, start + count}. The pairs must have been reserved after the last sort.
void FillJobRanges(const TransformAccessArray& array, JobRanges& ranges);
void GetJobDependencies(const TransformAccessArray& array, int32_t job, dynamic_array<JobFence>& out);
void AfterJobsScheduled(TransformAccessArray& array, const JobFence* perJobFences, const JobFence& combined);
// Whole-array forms: the fences of every sorted storage; queueing every sorted storage behind one fence.
int GatherAllHierarchyFences(const TransformAccessArray& array, JobFence* out);
void AfterJobScheduledWhole(TransformAccessArray& array, const JobFence& fence);

// Shared with other job schedulers: ranges of at most ceil(count / maxJobs) entries, extended so that equal
// keys never straddle two ranges; leading null keys belong to no range. Returns the range count.
int SplitRangesByKey(const TransformAccess* keys, int count, int maxJobs, BlockRange* out);
int SplitRangesByKey(const int32_t* keys, int count, int maxJobs, BlockRange* out);
// Fences of the listed storages, skipping empty ones and collapsing consecutive duplicates; the Take form also
// clears every visited storage's fence.
int GatherHierarchyFences(TransformHierarchy* const* list, int count, JobFence* out);
int TakeHierarchyFences(TransformHierarchy* const* list, int count, JobFence* out);

// Registry queries for tests and diagnostics.
int32_t GetTransformAccessArrayRegistryRecordCount();
int32_t GetTransformAccessArrayStorageChangedSystem();
int32_t GetTransformAccessArrayDestroyedSystem();
// Registers the two hierarchy-change systems (runtime initialisation, order 0) and removes them.
void InitializeTransformAccessArrayRegistry(void* userData = nullptr);
void CleanupTransformAccessArrayRegistry(void* userData = nullptr);
