// Job-structure reflection and delegate runs against the running runtime: every refusal text, nested offsets,
// ids, and single, parallel-for and deferred runs through the delegate's Invoke on the job workers.
#include "Runtime/Mono/ManagedJobReflection.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedJobs.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
bool GetWorkStealingRangeCall(JobRanges* ranges, int32_t jobIndex, int32_t* begin, int32_t* end)
{
    return GetWorkStealingRange(*ranges, jobIndex, *begin, *end);
}

std::atomic<int> s_Hits[1000];
void RecordRangeCall(int32_t begin, int32_t end)
{
    for (int32_t i = std::max(begin, 0); i < std::min(end, 1000); ++i)
        s_Hits[i].fetch_add(1);
}

class ManagedJobReflectionTest : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        MonoRuntimeTest::SetUp();
        RegisterInternalCall("TolvoTests.JobEntries::GetWorkStealingRange",
                             reinterpret_cast<const void*>(&GetWorkStealingRangeCall));
        RegisterInternalCall("TolvoTests.JobEntries::RecordRange", reinterpret_cast<const void*>(&RecordRangeCall));
    }
    void TearDown() override { ReleaseJobReflectionData(); }

    static ManagedObject* Type(const char* name) { return MonoGetSystemTypeObject(TestClass(name)); }
    static ManagedObject* Entry(const char* method)
    {
        return ManagedInvocation(TestMethod("JobEntries", method)).InvokeObject();
    }
    static JobReflectionData* Create(const char* job, bool parallelFor, CoreString& error,
                                     ManagedObject* entry = nullptr)
    {
        ManagedObject* delegates[kJobEntryVariantCount] = {entry, nullptr, nullptr};
        return CreateJobReflectionData(Type(job), Type(job), parallelFor, delegates, error);
    }
    static std::vector<int32_t> List(const JobReflectionData* data, int index)
    {
        const JobOffsetList& list = data->lists[index];
        return std::vector<int32_t>(list.offsets, list.offsets + list.count);
    }
    static int32_t StaticInt(const char* field)
    {
        static const char* const kNames[] = {"Calls", "LastThreadIndex", "LastJobIndex", "LastValue", "LastDeferredLength"};
        int32_t which = 0;
        while (which < 4 && std::string(kNames[which]) != field)
            ++which;
        return CallInt("Read", which);
    }
    static int32_t CallInt(const char* method, int32_t argument)
    {
        ManagedInvocation invocation(TestMethod("JobEntries", method));
        invocation.Arguments().AddInt32(argument);
        return invocation.InvokeInt32();
    }
    static void Reset()
    {
        ManagedInvocation(TestMethod("JobEntries", "Reset")).InvokeVoid();
        for (std::atomic<int>& hit : s_Hits)
            hit = 0;
    }
    static int HitCount(int index) { return s_Hits[index].load(); }
};
} // namespace

TEST_F(ManagedJobReflectionTest, RefusedLayoutsNameTheJobAndLeaveNothingBehind)
{
    struct Case
    {
        const char* job;
        bool parallelFor;
        const char* message; // null: accepted
    };
    const Case cases[] = {
        {"BothReadAndWriteJob", false, "BothReadAndWriteJob can not be marked with both [ReadOnly] and [WriteOnly]."},
        {"AtomicAndMinMaxJob", false,
         "NativeContainer can not be NativeContainerSupportsAtomicWrite and NativeContainerSupportsMinMaxWriteRestriction "
         "at the same time"},
        {"WritableContainerJob", true,
         "WritableContainerJob is not declared [ReadOnly] in a IJobParallelFor job. The container does not support "
         "parallel writing. Please use a more suitable container type."},
        {"WritableContainerJob", false, nullptr},
        {"ReadOnlyContainerJob", true, nullptr},
        {"UnrestrictedContainerJob", true, nullptr},
        {"SafeContainersJob", true, nullptr},
        {"ThreadIndexNotIntJob", false, "ThreadIndexNotIntJob uses [NativeSetThreadIndex], but the field is not an instance int."},
        {"MissingThreadIndexJob", false,
         "MissingThreadIndexJob uses [NativeContainerNeedsThreadIndex], but the native container type has no ThreadIndex "
         "property."},
        {"DeallocateUnsupportedJob", false,
         "DeallocateUnsupportedJob uses [DeallocateOnJobCompletion] but the native container does not support "
         "deallocation of the memory from a job."},
        {"DeallocateWithoutFieldsJob", false,
         "DeallocateWithoutFieldsJob uses the [DeallocateOnJobCompletion] but has no fields named m_Buffer, "
         "m_AllocatorLabel, m_DisposeSentinel. This is an internal error in the container type, fields name must match "
         "the required names."},
        {"ReferenceJob", false, "ReferenceJob is not a value type. Job structs may not contain any reference types."},
        {"ClearedReferenceJob", false, nullptr},
    };
    for (const Case& c : cases)
    {
        const int32_t before = GetJobReflectionDataCount();
        CoreString error;
        JobReflectionData* data = Create(c.job, c.parallelFor, error);
        if (c.message == nullptr)
        {
            EXPECT_NE(data, nullptr) << c.job << ": " << error.c_str();
            EXPECT_EQ(GetJobReflectionDataCount(), before + 1);
            continue;
        }
        EXPECT_EQ(data, nullptr) << c.job;
        EXPECT_STREQ(error.c_str(), c.message);
        EXPECT_EQ(GetJobReflectionDataCount(), before) << c.job;
    }
}

TEST_F(ManagedJobReflectionTest, NestedOffsetsAddTheEnclosingFieldsOffsetAndIdsStepByThree)
{
    CoreString error;
    JobReflectionData* nested = Create("NestedJob", false, error);
    ASSERT_NE(nested, nullptr) << error.c_str();
    // A 0, Kind 4, Inner 8 {Padding 8, Owned 16 {m_Buffer 16, m_Length 24, m_AllocatorLabel 28},
    // Indexed 32 {m_Buffer 32, m_ThreadIndex 40}}, ThreadIndex 48, Deferred 56.
    EXPECT_EQ(List(nested, kJobListDeallocateBuffer), std::vector<int32_t>({16}));
    EXPECT_EQ(List(nested, kJobListDeallocateLabel), std::vector<int32_t>({28}));
    EXPECT_EQ(List(nested, kJobListThreadIndex), std::vector<int32_t>({40, 48}));
    EXPECT_EQ(List(nested, kJobListDeferredList), std::vector<int32_t>({56}));
    EXPECT_EQ(nested->jobSize, GetManagedClassArrayElementSize(TestClass("NestedJob")));
    EXPECT_EQ(nested->jobSize, 72);
    EXPECT_EQ(FindFieldOffsetRecursive(TestClass("NestedJob"), 100, "m_AllocatorLabel"), 128);
    EXPECT_EQ(FindFieldOffsetRecursive(TestClass("NestedJob"), 0, "Missing"), -1);

    JobReflectionData* cleared = Create("ClearedReferenceJob", false, error);
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(List(cleared, kJobListClearOnSchedule), std::vector<int32_t>({8}));
    EXPECT_EQ(cleared->id - nested->id, 3);
}

TEST_F(ManagedJobReflectionTest, DelegateRunsOnWorkersCoverBatchedRunNowAndDeferredWork)
{
    CreateJobSystem(3);
    CoreString error;
    JobReflectionData* single = Create("CountJob", false, error, Entry("SingleEntry"));
    JobReflectionData* parallel = Create("CountJob", true, error, Entry("ForEntry"));
    ASSERT_NE(single, nullptr);
    ASSERT_NE(parallel, nullptr);
    ASSERT_NE(single->invokeMethods[kJobEntryRun], nullptr);
    struct CountJob
    {
        int32_t value, threadIndex;
        void* deferredBuffer;
        int32_t deferredLength, pad;
    } job{41, 0, nullptr, 0, 0};

    Reset();
    JobFence fence = ScheduleManagedJob(JobScheduleParameters{JobFence(), kManagedJobBatched, single, &job});
    ScheduleBatchedJobsAndComplete(fence);
    EXPECT_EQ(StaticInt("Calls"), 1);
    EXPECT_EQ(StaticInt("LastValue"), 41);
    EXPECT_EQ(StaticInt("LastJobIndex"), -1);
    EXPECT_GE(StaticInt("LastThreadIndex"), 1);

    Reset();
    fence = ScheduleManagedJobParallelFor(JobScheduleParameters{JobFence(), kManagedJobBatched, parallel, &job}, 1000, 10);
    ScheduleBatchedJobsAndComplete(fence);
    EXPECT_EQ(StaticInt("Calls"), 4);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(HitCount(i), 1) << i;

    Reset();
    fence = ScheduleManagedJobParallelFor(JobScheduleParameters{JobFence(), kManagedJobRunNow, parallel, &job}, 1000, 10);
    EXPECT_EQ(StaticInt("Calls"), 1);
    EXPECT_EQ(StaticInt("LastJobIndex"), 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(HitCount(i), 1) << i;

    // Deferred: the list grows after scheduling; the deferred container is converted from it for the run.
    Reset();
    static int32_t s_Items[1];
    DeferredListRecord list{s_Items, 3};
    job.deferredBuffer = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&list) | 1);
    fence = ScheduleManagedJobParallelForDeferArraySize(JobScheduleParameters{JobFence(), kManagedJobBatched, parallel, &job},
                                                        16, &list);
    list.length = 700;
    ScheduleBatchedJobsAndComplete(fence);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(HitCount(i), i < 700 ? 1 : 0) << i;
    EXPECT_EQ(StaticInt("LastDeferredLength"), 700);
    ShutdownJobWorkers();
    DestroyJobSystem();
}

TEST_F(ManagedJobReflectionTest, AThrowingDelegateIsLoggedAndTheGroupCompletes)
{
    CreateJobSystem(3);
    LogTestCapture capture;
    CoreString error;
    JobReflectionData* throwing = Create("CountJob", true, error, Entry("ThrowingEntry"));
    ASSERT_NE(throwing, nullptr);
    unsigned char job[24] = {};
    Reset();
    JobFence fence =
        ScheduleManagedJobParallelFor(JobScheduleParameters{JobFence(), kManagedJobBatched, throwing, job}, 100, 1);
    ScheduleBatchedJobsAndComplete(fence);
    EXPECT_EQ(StaticInt("Calls"), 4);
    EXPECT_FALSE(capture.EntriesOfType(kLogTypeException).empty());
    ShutdownJobWorkers();
    DestroyJobSystem();
}
