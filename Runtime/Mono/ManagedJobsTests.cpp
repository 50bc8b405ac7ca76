// Managed-job scheduling and runs through compiled entries (no runtime needed): slots, per-run patches, stack
// and heap copies, container release by allocator value, exceptions of compiled jobs, batched queries and
// min-max patches.
#include "Runtime/Mono/ManagedJobs.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Threads/WaitTestSupport.h"
#include "Runtime/Transform/TransformAccessArray.h"

extern "C" void TolvoThrowingCompiledJob(void* jobData, void* additional, void* header, void* ranges, int32_t jobIndex);
extern "C" int TolvoCompiledJobRanPastReport(void);

namespace
{
// A record of the given lists (pairs of list index and offsets) whose compiled entry is function.
JobReflectionData* MakeReflection(int32_t jobSize, bool parallelFor, void* function,
                                  std::initializer_list<std::pair<int, std::vector<int32_t>>> lists = {})
{
    dynamic_array<int32_t> arrays[kJobReflectionListCount] = {};
    for (const auto& [index, offsets] : lists)
        for (int32_t offset : offsets)
            arrays[index].push_back(offset);
    JobReflectionData* data = RegisterJobReflectionData(arrays, jobSize, parallelFor, nullptr);
    SetCompiledJobFunction(data->id + kJobEntryRun, kCompiledJobPointerWidth, function);
    return data;
}

struct RunLog
{
    std::atomic<int> calls{0};
    std::atomic<int> lastJobIndex{-5};
    std::atomic<int> lastThreadIndex{-5};
    std::atomic<int> hits[1000];
};
RunLog* s_Log = nullptr;

void CountingEntry(void* jobData, void*, void*, JobRanges* ranges, int32_t jobIndex)
{
    s_Log->calls.fetch_add(1);
    s_Log->lastJobIndex = jobIndex;
    int32_t threadIndex = 0;
    std::memcpy(&threadIndex, static_cast<char*>(jobData) + 4, sizeof(threadIndex));
    s_Log->lastThreadIndex = threadIndex;
    int32_t begin = 0, end = 0;
    while (ranges != nullptr && GetWorkStealingRange(*ranges, jobIndex, begin, end))
        for (int32_t i = begin; i < end; ++i)
            s_Log->hits[i].fetch_add(1);
}

class ManagedJobsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CreateJobSystem(3);
        SetJobCompilerEnabled(true);
        s_Log = &m_Log;
    }
    void TearDown() override
    {
        SetJobCompilerEnabled(false);
        ShutdownJobWorkers();
        DestroyJobSystem();
        ReleaseJobReflectionData();
        s_Log = nullptr;
    }
    static JobScheduleParameters Parameters(JobReflectionData* reflection, const void* data, int32_t mode)
    {
        return JobScheduleParameters{JobFence(), mode, reflection, data};
    }
    RunLog m_Log;
};
} // namespace

TEST_F(ManagedJobsTest, CompiledEntriesAreDeliveredOnlyForThisWidthAndAKnownId)
{
    JobReflectionData* first = MakeReflection(8, false, nullptr);
    JobReflectionData* second = MakeReflection(8, false, nullptr);
    EXPECT_EQ(second->id - first->id, 3);
    EXPECT_EQ(first->id % 3, 0);
    SetCompiledJobFunction(first->id + 1, 32, reinterpret_cast<void*>(&CountingEntry));
    SetCompiledJobFunction(second->id + 3000, kCompiledJobPointerWidth, reinterpret_cast<void*>(&CountingEntry));
    EXPECT_EQ(first->compiledEntries[1].load(), nullptr);
    SetCompiledJobFunction(first->id + 2, 64, reinterpret_cast<void*>(&CountingEntry));
    EXPECT_EQ(first->compiledEntries[2].load(), &CountingEntry);
    EXPECT_EQ(second->compiledEntries[2].load(), nullptr);
    EXPECT_EQ(GetJobReflectionDataCount(), 2);
    ReleaseJobReflectionData();
    EXPECT_EQ(GetJobReflectionDataCount(), 0);
}

TEST_F(ManagedJobsTest, SingleJobsRunBatchedOrAtOnceWithTheirSlotInTheThreadIndexField)
{
    JobReflectionData* reflection = MakeReflection(8, false, reinterpret_cast<void*>(&CountingEntry),
                                                   {{kJobListThreadIndex, {4}}});
    const int32_t data[2] = {7, 0};
    JobFence fence = ScheduleManagedJob(Parameters(reflection, data, kManagedJobBatched));
    EXPECT_EQ(m_Log.calls.load(), 0); // collected until kicked
    ScheduleBatchedJobsAndComplete(fence);
    EXPECT_EQ(m_Log.calls.load(), 1);
    EXPECT_EQ(m_Log.lastJobIndex.load(), -1);
    EXPECT_GE(m_Log.lastThreadIndex.load(), 1);
    EXPECT_LE(m_Log.lastThreadIndex.load(), kManagedJobExecutionSlotCount);
    EXPECT_EQ(data[1], 0); // the caller's structure is never patched

    fence = ScheduleManagedJob(Parameters(reflection, data, kManagedJobRunNow));
    EXPECT_FALSE(fence.IsSet());
    EXPECT_EQ(m_Log.calls.load(), 2);
}

TEST_F(ManagedJobsTest, ParallelForsCoverEveryIterationOnceBatchedAndRunNow)
{
    JobReflectionData* reflection = MakeReflection(8, true, reinterpret_cast<void*>(&CountingEntry));
    const int32_t data[2] = {0, 0};
    JobFence fence = ScheduleManagedJobParallelFor(Parameters(reflection, data, kManagedJobBatched), 1000, 10);
    ScheduleBatchedJobsAndComplete(fence);
    EXPECT_EQ(m_Log.calls.load(), 4); // min(100 batches, 3 workers + 1)
    for (std::atomic<int>& hit : m_Log.hits)
        ASSERT_EQ(hit.exchange(0), 1);

    m_Log.calls = 0;
    fence = ScheduleManagedJobParallelFor(Parameters(reflection, data, kManagedJobRunNow), 1000, 10);
    EXPECT_FALSE(fence.IsSet());
    EXPECT_EQ(m_Log.calls.load(), 1);
    EXPECT_EQ(m_Log.lastJobIndex.load(), 0);
    for (std::atomic<int>& hit : m_Log.hits)
        ASSERT_EQ(hit.exchange(0), 1);

    // Nothing to do, or hostile counts: nothing is scheduled and the dependency comes back.
    m_Log.calls = 0;
    JobFence dependency;
    ScheduleJob(dependency, [](void*) {}, nullptr);
    JobScheduleParameters withDependency = Parameters(reflection, data, kManagedJobBatched);
    withDependency.dependency = dependency;
    for (auto [length, batch] : {std::pair{0, 10}, std::pair{-5, 10}, std::pair{100, -1}})
        EXPECT_EQ(ScheduleManagedJobParallelFor(withDependency, length, batch), dependency);
    SyncFence(dependency);
    EXPECT_EQ(m_Log.calls.load(), 0);
}

TEST_F(ManagedJobsTest, ADeferredParallelForReadsTheListLengthWhenItsWorkStarts)
{
    // The job's deferred container points at the list (bit 0 set) until the run converts it.
    JobReflectionData* reflection = MakeReflection(24, true, reinterpret_cast<void*>(&CountingEntry),
                                                   {{kJobListDeferredList, {8}}});
    static int32_t s_Storage[4];
    DeferredListRecord list{s_Storage, 10};
    unsigned char data[24] = {};
    const uintptr_t tagged = reinterpret_cast<uintptr_t>(&list) | 1;
    std::memcpy(data + 8, &tagged, sizeof(tagged));
    static std::atomic<const void*> s_SeenBuffer;
    static std::atomic<int32_t> s_SeenLength;
    SetCompiledJobFunction(reflection->id, 64, reinterpret_cast<void*>(+[](void* job, void* add, void* h, JobRanges* r, int32_t i) {
        const unsigned char* bytes = static_cast<const unsigned char*>(job);
        const void* buffer = nullptr;
        int32_t length = 0;
        std::memcpy(&buffer, bytes + 8, sizeof(buffer));
        std::memcpy(&length, bytes + 16, sizeof(length));
        s_SeenBuffer = buffer;
        s_SeenLength = length;
        CountingEntry(job, add, h, r, i);
    }));
    JobFence fence = ScheduleManagedJobParallelForDeferArraySize(Parameters(reflection, data, kManagedJobBatched), 7,
                                                                 &list);
    list.length = 500; // grows after scheduling, before the work starts
    ScheduleBatchedJobsAndComplete(fence);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(m_Log.hits[i].load(), i < 500 ? 1 : 0) << i;
    EXPECT_EQ(s_SeenBuffer.load(), s_Storage);
    EXPECT_EQ(s_SeenLength.load(), 500);
}

TEST_F(ManagedJobsTest, TheLastRunFreesContainersByTheirAllocatorValue)
{
    // Three containers {buffer, allocator value}: TempJob (2) and Persistent (4) are freed, value 1 is not.
    JobReflectionData* reflection = MakeReflection(48, false, reinterpret_cast<void*>(&CountingEntry),
                                                   {{kJobListDeallocateBuffer, {0, 16, 32}},
                                                    {kJobListDeallocateLabel, {8, 24, 40}}});
    struct Container
    {
        void* buffer;
        int32_t allocator;
        int32_t pad;
    } containers[3] = {
        {MallocWithLabel(64, 16, kMemTempJobAlloc), 2, 0},
        {MallocWithLabel(64, 16, kMemNativeArray), 4, 0},
        {MallocWithLabel(64, 16, kMemNativeArray), 1, 0},
    };
    static_assert(sizeof(containers) == 48);
    JobFence fence = ScheduleManagedJob(Parameters(reflection, containers, kManagedJobBatched));
    ScheduleBatchedJobsAndComplete(fence);
    // The third is still ours (a second free would be reported); the other two are gone (a leak would be).
    std::memset(containers[2].buffer, 0, 64);
    FreeWithLabel(containers[2].buffer, kMemNativeArray);

    // A parallel for of length 0 still runs once to free what it owns.
    containers[0].buffer = MallocWithLabel(64, 16, kMemTempJobAlloc);
    containers[1].buffer = MallocWithLabel(64, 16, kMemNativeArray);
    containers[2].allocator = 0;
    fence = ScheduleManagedJobParallelFor(Parameters(reflection, containers, kManagedJobBatched), 0, 1);
    ScheduleBatchedJobsAndComplete(fence);
}

TEST_F(ManagedJobsTest, StructuresBelow2000BytesAreCopiedToTheStackLargerOnesToTheHeap)
{
    static std::atomic<int> s_OnStack{-1};
    auto entry = +[](void* job, void*, void*, JobRanges*, int32_t) {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        void* low = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_destroy(&attributes);
        const uintptr_t address = reinterpret_cast<uintptr_t>(job);
        s_OnStack = address >= reinterpret_cast<uintptr_t>(low) && address < reinterpret_cast<uintptr_t>(low) + size;
    };
    std::vector<unsigned char> data(2000, 3);
    for (auto [size, onStack] : {std::pair{1999, 1}, std::pair{2000, 0}})
    {
        JobReflectionData* reflection = MakeReflection(size, false, reinterpret_cast<void*>(entry));
        ScheduleManagedJob(Parameters(reflection, data.data(), kManagedJobRunNow));
        EXPECT_EQ(s_OnStack.load(), onStack) << size;
    }
}

TEST_F(ManagedJobsTest, A129thConcurrentRunWaitsForASlot)
{
    static std::atomic<int> s_Entered{0};
    static std::atomic<bool> s_Release{false};
    static std::atomic<int> s_MaxSlot{0};
    s_Entered = 0;
    s_Release = false;
    auto entry = +[](void* job, void*, void*, JobRanges*, int32_t) {
        int32_t slot = 0;
        std::memcpy(&slot, job, sizeof(slot));
        int seen = s_MaxSlot.load();
        while (slot > seen && !s_MaxSlot.compare_exchange_weak(seen, slot)) {}
        s_Entered.fetch_add(1);
        s_Release.wait(false); // sleeps: 128 waiting runs must not starve the rest of the machine
    };
    JobReflectionData* reflection = MakeReflection(4, false, reinterpret_cast<void*>(entry), {{kJobListThreadIndex, {0}}});
    std::vector<std::thread> runs;
    // Whatever happens below, the runs are let go and joined.
    struct ReleaseRuns
    {
        std::vector<std::thread>& runs;
        ~ReleaseRuns()
        {
            s_Release = true;
            s_Release.notify_all();
            for (std::thread& run : runs)
                if (run.joinable())
                    run.join();
        }
    } releaseRuns{runs};
    std::vector<std::array<int32_t, 1>> datas(kManagedJobExecutionSlotCount + 1);
    for (int i = 0; i < kManagedJobExecutionSlotCount; ++i)
        runs.emplace_back([&, i] { ExecuteManagedJobWithData(datas[i].data(), nullptr, nullptr, reflection, kJobEntryRun); });
    ASSERT_TRUE(WaitUntil([] { return s_Entered.load() == kManagedJobExecutionSlotCount; }, "128 runs inside"));
    std::atomic<bool> lastStarted{false};
    runs.emplace_back([&] {
        lastStarted = true;
        ExecuteManagedJobWithData(datas.back().data(), nullptr, nullptr, reflection, kJobEntryRun);
    });
    ASSERT_TRUE(WaitUntil([&] { return lastStarted.load(); }, "the 129th run to start"));
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_EQ(s_Entered.load(), kManagedJobExecutionSlotCount);
    s_Release = true;
    s_Release.notify_all();
    for (std::thread& run : runs)
        run.join();
    EXPECT_EQ(s_Entered.load(), kManagedJobExecutionSlotCount + 1);
    EXPECT_EQ(s_MaxSlot.load(), kManagedJobExecutionSlotCount);
}

TEST_F(ManagedJobsTest, ACompiledJobExceptionIsReportedAndEndsOnlyItsRun)
{
    LogTestCapture capture;
    JobReflectionData* reflection = MakeReflection(4, false, reinterpret_cast<void*>(&TolvoThrowingCompiledJob));
    int32_t data[1] = {0};
    EXPECT_FALSE(IsExecutingCompiledJob());
    JobFence fence = ScheduleManagedJob(Parameters(reflection, data, kManagedJobBatched));
    ScheduleBatchedJobsAndComplete(fence);
    fence = ScheduleManagedJob(Parameters(reflection, data, kManagedJobRunNow));
    EXPECT_EQ(TolvoCompiledJobRanPastReport(), 0);
    EXPECT_FALSE(IsExecutingCompiledJob());
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].message,
              "InvalidOperationException: thrown from a compiled job\nThis Exception was thrown from a job compiled "
              "with Kiln, which has limited exception support. Turn off kiln (Jobs -> Enable Kiln Compiler) to "
              "inspect full exceptions & stacktraces.");
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeException);
    // Every slot came back: 128 more runs at once still fit.
    JobReflectionData* counting = MakeReflection(8, false, reinterpret_cast<void*>(&CountingEntry));
    std::vector<JobFence> fences(kManagedJobExecutionSlotCount);
    for (JobFence& f : fences)
        f = ScheduleManagedJob(Parameters(counting, data, kManagedJobBatched));
    ScheduleBatchedJobsAndCompleteAll(fences.data(), static_cast<int32_t>(fences.size()));
    EXPECT_EQ(m_Log.calls.load(), kManagedJobExecutionSlotCount);
}

TEST_F(ManagedJobsTest, BatchQueriesSumHitsIn64BitsAndRefuseSmallBuffers)
{
    static std::atomic<int> s_Commands{0};
    s_Commands = 0;
    auto execute = +[](void* userData, unsigned index) {
        BatchQueryJobData* record = static_cast<BatchQueryJobData*>(userData);
        int32_t begin = 0, end = 0;
        while (GetWorkStealingRange(record->ranges, static_cast<int32_t>(index), begin, end))
            s_Commands.fetch_add(end - begin);
    };
    struct Case
    {
        std::vector<int32_t> maxHits;
        int32_t bufferLength;
        bool scheduled;
    };
    const Case cases[] = {
        {{1, 2, 0, 5}, 9, true},                     // 1 + 2 + max(1, 0) + 5
        {{1, 2, 0, 5}, 8, false},
        {{0x7FFFFFFF, 0x7FFFFFFF, 3}, 10, false},    // wraps to 1 in 32 bits
        {std::vector<int32_t>(100, 1), 100, true},
    };
    for (const Case& c : cases)
    {
        s_Commands = 0;
        JobFence fence;
        CoreString error;
        const bool scheduled = ScheduleBatchQueryJob(fence, JobFence(), nullptr, static_cast<int32_t>(c.maxHits.size()),
                                                     nullptr, c.bufferLength, 3, c.maxHits.data(), sizeof(int32_t),
                                                     execute, error);
        EXPECT_EQ(scheduled, c.scheduled) << c.bufferLength;
        if (!scheduled)
        {
            EXPECT_STREQ(error.c_str(), "Result buffer too small, this will be possible once the API uses NativeList");
            continue;
        }
        ScheduleBatchedJobsAndComplete(fence);
        EXPECT_EQ(s_Commands.load(), static_cast<int>(c.maxHits.size()));
    }
}

TEST_F(ManagedJobsTest, MinMaxPatchesClampToTheLengthAndRefuseNegativeRanges)
{
    JobReflectionData* reflection = MakeReflection(24, true, nullptr, {{kJobListMinMaxRange, {0}}});
    ManagedJobData header{};
    header.reflection = reflection;
    struct MinMaxContainer
    {
        void* buffer;
        int32_t length, minIndex, maxIndex, pad;
    };
    struct Case
    {
        int32_t begin, count, expectMin, expectMax;
    };
    const Case cases[] = {
        {10, 5, 10, 14},
        {95, 10, 95, 99},
        {0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0, 99}, // no wrap: min(length, begin + count) - 1
        {-1, 5, -7, -7},
        {3, -1, -7, -7},
    };
    for (const Case& c : cases)
    {
        MinMaxContainer container{nullptr, 100, -7, -7, 0};
        PatchBufferMinMaxRanges(&header, &container, c.begin, c.count);
        EXPECT_EQ(container.minIndex, c.expectMin) << c.begin;
        EXPECT_EQ(container.maxIndex, c.expectMax) << c.begin;
    }
}

TEST_F(ManagedJobsTest, TransformArraysTakeTheirJobRangeCapacityFromTheDesiredCount)
{
    struct Case
    {
        int32_t capacity, desired, expectJobCapacity;
    };
    // 3 workers: min(ceil(1000 / 32), 16, 2 x (3 + 1)) = 8.
    const Case cases[] = {{1000, 0, 8}, {1000, 5, 5}, {0, 0, 0}, {0, 5, 0}};
    for (const Case& c : cases)
    {
        TransformAccessArray* array = CreateTransformAccessArray(c.capacity, c.desired);
        EXPECT_EQ(array->jobCapacity, c.expectJobCapacity) << c.capacity << " " << c.desired;
        EXPECT_EQ(array->sortedTransforms == nullptr, c.capacity == 0);
        EXPECT_EQ(array->length, 0);
        // No transforms: no ranges, so nothing but the dependency comes back.
        JobReflectionData* reflection = MakeReflection(8, false, reinterpret_cast<void*>(&CountingEntry));
        const int32_t data[2] = {};
        JobFence fence = ScheduleManagedJobParallelForTransform(Parameters(reflection, data, kManagedJobBatched), *array);
        EXPECT_FALSE(fence.IsSet());
        DestroyTransformAccessArray(array);
    }
    EXPECT_EQ(m_Log.calls.load(), 0);
}
