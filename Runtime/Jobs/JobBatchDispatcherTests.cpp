#include "Runtime/Jobs/JobBatchDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/JobTestFixture.h"

namespace
{
void Increment(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}
} // namespace

using JobBatchDispatcherTest = JobSystemTest;

TEST_F(JobBatchDispatcherTest, KicksWhenTheBatchSizeIsReached)
{
    std::atomic<int> counter{0};
    JobBatchDispatcher dispatcher(0, 4);
    JobFence fences[4];
    for (int i = 0; i < 3; ++i)
        dispatcher.ScheduleJob(fences[i], &Increment, &counter);
    EXPECT_TRUE(dispatcher.HasPendingJobs());
    EXPECT_EQ(dispatcher.GetPendingJobCount(), 3);
    Thread::Sleep(0.005);
    EXPECT_EQ(counter.load(), 0); // collected groups are invisible to the workers
    dispatcher.ScheduleJob(fences[3], &Increment, &counter);
    EXPECT_FALSE(dispatcher.HasPendingJobs());
    EXPECT_TRUE(WaitUntil([&] { return counter.load() == 4; }));
    SyncFences(fences, 4);
}

TEST_F(JobBatchDispatcherTest, OnRequestNeverKicksByItselfAndWaitersReleaseTheirGroup)
{
    std::atomic<int> counter{0};
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchOnRequest);
    JobFence fences[20];
    for (JobFence& fence : fences)
        dispatcher.ScheduleJob(fence, &Increment, &counter);
    EXPECT_EQ(dispatcher.GetPendingJobCount(), 20);
    // Waiting on one collected fence releases and runs it here, before any kick.
    SyncFence(fences[7]);
    EXPECT_EQ(counter.load(), 1);
    dispatcher.KickJobs();
    EXPECT_FALSE(dispatcher.HasPendingJobs());
    dispatcher.KickJobs(); // empty: nothing happens
    SyncFences(fences, 20);
    EXPECT_EQ(counter.load(), 20);
}

TEST_F(JobBatchDispatcherTest, WorkerCountBatchSizeAndParallelFor)
{
    JobBatchDispatcher dispatcher(kScheduleNoDefaultDependency, JobBatchDispatcher::kBatchWorkerCount);
    EXPECT_EQ(dispatcher.GetBatchSize(), kWorkers);
    std::atomic<int> counter{0};
    JobFence fence;
    dispatcher.ScheduleJobForEach(fence, [](void* c, unsigned) { static_cast<std::atomic<int>*>(c)->fetch_add(1); },
                                  &counter, 10, nullptr);
    EXPECT_FALSE(dispatcher.HasPendingJobs()); // 10 jobs >= batch size
    SyncFence(fence);
    EXPECT_EQ(counter.load(), 10);
}

TEST_F(JobBatchDispatcherTest, DestroyedDispatcherHandsItsJobsToTheQueue)
{
    std::atomic<int> counter{0};
    JobFence fence;
    {
        JobBatchDispatcher dispatcher;
        dispatcher.ScheduleJob(fence, &Increment, &counter);
    }
    SyncFence(fence);
    EXPECT_EQ(counter.load(), 1);
}

TEST(JobSystemLifecycle, DestroyRunsJobsStillCollectedInTheGlobalDispatcher)
{
    CreateJobSystem(2);
    std::atomic<int> counter{0};
    JobFence fences[3];
    for (JobFence& fence : fences)
        GetGlobalJobBatchDispatcher()->ScheduleJob(fence, &Increment, &counter);
    ShutdownJobWorkers();
    DestroyJobSystem();
    EXPECT_EQ(counter.load(), 3);
    EXPECT_FALSE(IsJobQueueCreated());
}
