// Managed job reflection: a job structure's fields are inspected once per job type, layouts the native side
// cannot run safely are refused with a message naming the job, and the byte offsets that every run patches or
// releases are recorded. Records live in one registry until the engine's clean-up; the scheduler
// (ManagedJobs.h) reads them on every schedule and run.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/ManagedGCHandle.h"

struct JobRanges;

// The refusal texts; %s stands for the user job type's class name.
extern const char* const kJobThreadIndexNotIntFormat;         // "%s uses [NativeSetThreadIndex], but the field is not an instance int."
extern const char* const kJobReadOnlyAndWriteOnlyFormat;      // "%s can not be marked with both [ReadOnly] and [WriteOnly]."
extern const char* const kJobAtomicAndMinMaxMessage;          // "NativeContainer can not be ... at the same time"
extern const char* const kJobNotReadOnlyInParallelForFormat;  // "%s is not declared [ReadOnly] in a IJobParallelFor job. ..."
extern const char* const kJobNoThreadIndexFieldFormat;        // "%s uses [NativeContainerNeedsThreadIndex], but ..."
extern const char* const kJobDeallocateNotSupportedFormat;    // "%s uses [DeallocateOnJobCompletion] but the native container ..."
extern const char* const kJobDeallocateFieldsMissingFormat;   // "%s uses the [DeallocateOnJobCompletion] but has no fields named ..."
extern const char* const kJobReferenceTypeFormat;             // "%s is not a value type. Job structs may not contain any reference types."

enum JobReflectionList : int32_t
{
    kJobListDeferredList = 7,       // containers converted from a list when the run starts
    kJobListDeallocateBuffer = 9,   // m_Buffer of each container freed after the last run
    kJobListDeallocateLabel = 10,   // m_AllocatorLabel of the same containers, same order
    kJobListMinMaxRange = 12,       // containers whose write range PatchBufferMinMaxRanges sets
    kJobListClearOnSchedule = 18,   // reference fields cleared on schedule
    kJobListThreadIndex = 19,       // 32-bit fields that receive the run's slot + 1
    kJobReflectionListCount = 20
};

enum JobEntryVariant : int32_t
{
    kJobEntryRun = 0,
    kJobEntryParallelFor = 1,
    kJobEntryParallelForTransform = 2,
    kJobEntryVariantCount = 3
};

// A compiled job entry: (job data, additional pointer, job header, ranges, job index). It may leave through
// ReportCompiledJobException, which jumps back to the run that called it.
typedef void (*CompiledJobFunction)(void* jobData, void* additionalPointer, void* header, JobRanges* ranges,
                                    int32_t jobIndex);

struct JobOffsetList
{
    int32_t* offsets;
    int32_t count;
};

// One allocation (label NativeArray): this header, then the contents of the offset lists.
struct JobReflectionData
{
    JobOffsetList lists[kJobReflectionListCount];
    int32_t jobSize; // from the runtime: the wrapper type's array element size
    bool isParallelFor;
    ManagedGCHandle methodHandles[kJobEntryVariantCount];
    ManagedMethod* invokeMethods[kJobEntryVariantCount];
    std::atomic<CompiledJobFunction> compiledEntries[kJobEntryVariantCount];
    int32_t id; // a multiple of 3; id + variant names one entry
    ManagedDomain* domain;
};

// Inspects the wrapper job type (System.Type objects) and records it; null with the error text filled when a
// field is refused (nothing is then kept). delegates: the three entry delegates, each may be null.
JobReflectionData* CreateJobReflectionData(ManagedObject* wrapperJobType, ManagedObject* userJobType,
                                           bool isParallelFor, ManagedObject* const delegates[kJobEntryVariantCount],
                                           CoreString& error);
// The binding's form: raises InvalidOperationException with the error text instead of returning null.
JobReflectionData* CreateJobReflectionDataOrRaise(ManagedObject* wrapperJobType, ManagedObject* userJobType,
                                                  bool isParallelFor, ManagedObject* delegates[kJobEntryVariantCount]);
// Records a layout whose offsets are already known (lists indexed by JobReflectionList; null for none) and
// enters it in the registry. The runtime-backed path above ends here; so do native callers with their own
// layouts.
JobReflectionData* RegisterJobReflectionData(const dynamic_array<int32_t>* lists, int32_t jobSize, bool isParallelFor,
                                             ManagedObject* const delegates[kJobEntryVariantCount]);

// The job compiler's delivery: entry id = record id + variant. Ignored for another pointer width than this
// host's (64) and for ids that match no record.
void SetCompiledJobFunction(int32_t entryID, int32_t pointerWidth, void* function);
static constexpr int32_t kCompiledJobPointerWidth = static_cast<int32_t>(sizeof(void*) * 8);

// The offset of the named instance field inside a value of the class, nested value types searched too; -1
// when absent.
int32_t FindFieldOffsetRecursive(ManagedClass* klass, int32_t baseOffset, const char* fieldName);

// The clean-up callback: kicks the global batch dispatcher, then releases every record's handles and frees
// every record and the registry storage.
void ReleaseJobReflectionData();
int32_t GetJobReflectionDataCount();
