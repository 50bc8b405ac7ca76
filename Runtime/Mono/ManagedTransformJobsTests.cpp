// The transform parallel for of managed jobs over real transform hierarchies: one run per job range, every
// transform covered once, fences stored into the array, and the last run releasing the job.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedJobs.h"
#include "Runtime/Transform/TransformAccessArray.h"
#include "Runtime/Transform/TransformTestSupport.h"

namespace
{
std::atomic<int> s_Runs{0};
std::atomic<int> s_Covered[64];

void TransformEntry(void*, void*, void*, JobRanges* ranges, int32_t jobIndex)
{
    s_Runs.fetch_add(1);
    int begin = 0, end = 0;
    if (ranges != nullptr && GetJobRangePair(*ranges, jobIndex, begin, end))
        for (int i = begin; i < end && i < 64; ++i)
            s_Covered[i].fetch_add(1);
}

class ManagedTransformJobsTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        SetJobCompilerEnabled(true);
        s_Runs = 0;
        for (std::atomic<int>& covered : s_Covered)
            covered = 0;
    }
    void TearDown() override
    {
        SetJobCompilerEnabled(false);
        ReleaseJobReflectionData();
        TransformTest::TearDown();
    }
};
} // namespace

TEST_F(ManagedTransformJobsTest, OneRunPerJobRangeCoversEveryTransformOnce)
{
    std::vector<Transform*> list;
    for (int root = 0; root < 3; ++root)
    {
        Transform* parent = Make("root");
        list.push_back(parent);
        for (int i = 0; i < 10; ++i)
            list.push_back(Make("child", parent));
    }
    TransformAccessArray* array = CreateTransformAccessArray(0, 0);
    SetTransforms(*array, list.data(), static_cast<int32_t>(list.size()));

    // The job owns one container (allocator value 4) that the last run frees.
    dynamic_array<int32_t> lists[kJobReflectionListCount] = {};
    lists[kJobListDeallocateBuffer].push_back(0);
    lists[kJobListDeallocateLabel].push_back(8);
    JobReflectionData* reflection = RegisterJobReflectionData(lists, 16, false, nullptr);
    SetCompiledJobFunction(reflection->id, kCompiledJobPointerWidth, reinterpret_cast<void*>(&TransformEntry));
    struct
    {
        void* buffer;
        int32_t allocator;
        int32_t pad;
    } job{MallocWithLabel(32, 16, kMemNativeArray), 4, 0};

    JobFence fence = ScheduleManagedJobParallelForTransform(
        JobScheduleParameters{JobFence(), kManagedJobBatched, reflection, &job}, *array);
    EXPECT_TRUE(fence.IsSet());
    EXPECT_EQ(array->fence, fence);
    const int runs = GetJobRangeCount(*array);
    EXPECT_GE(runs, 1);
    EXPECT_LE(runs, 3); // never more ranges than storages
    SyncFence(fence);
    EXPECT_EQ(s_Runs.load(), runs);
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(s_Covered[i].load(), 1) << i;

    // Run now: the same ranges on this thread; the second container is freed as well.
    job.buffer = MallocWithLabel(32, 16, kMemNativeArray);
    fence = ScheduleManagedJobParallelForTransform(JobScheduleParameters{JobFence(), kManagedJobRunNow, reflection, &job},
                                                   *array);
    EXPECT_FALSE(fence.IsSet());
    EXPECT_EQ(s_Runs.load(), 2 * runs);
    SyncFence(array->fence);
    DestroyTransformAccessArray(array);
}
