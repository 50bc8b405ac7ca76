#include "Runtime/Jobs/BackgroundJobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Jobs/JobTestFixture.h"
#include "Runtime/Player/PlayerLoopMainThreadJobs.h"

namespace
{
void Increment(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}
} // namespace

using BackgroundJobQueueTest = JobSystemTest;

TEST_F(BackgroundJobQueueTest, WorkersAreNamedAndRunAtLowPriority)
{
    JobQueue& queue = GetBackgroundJobQueue().GetJobQueue();
    ASSERT_EQ(queue.GetWorkerCount(), 16);
    EXPECT_STREQ(queue.GetGroupName(), "BackgroundWorker");
    for (int i = 0; i < queue.GetWorkerCount(); ++i)
    {
        EXPECT_STREQ(queue.GetWorker(i).GetName(), "BackgroundWorker");
        EXPECT_EQ(queue.GetWorker(i).GetTempAllocatorSize(), 0x8000u);
        EXPECT_EQ(queue.GetWorker(i).GetPriority(), kLowPriority);
    }
}

TEST_F(BackgroundJobQueueTest, MainThreadJobsRunInTheSameCallIncludingOnesTheyQueue)
{
    BackgroundJobQueue& background = GetBackgroundJobQueue();
    background.ExecuteMainThreadJobs(); // nothing queued: returns at once
    struct Nested
    {
        std::vector<int> order;
        static void Inner(void* d) { static_cast<Nested*>(d)->order.push_back(2); }
        static void Outer(void* d)
        {
            static_cast<Nested*>(d)->order.push_back(1);
            GetBackgroundJobQueue().ScheduleMainThreadJob(&Inner, d);
        }
    };
    Nested nested;
    background.ScheduleMainThreadJob(&Nested::Outer, &nested);
    EXPECT_TRUE(nested.order.empty());
    PlayerLoop_EarlyUpdate_ExecuteMainThreadJobs();
    EXPECT_EQ(nested.order, (std::vector<int>{1, 2}));
    EXPECT_STREQ(kPlayerLoopExecuteMainThreadJobsName, "EarlyUpdate/ExecuteMainThreadJobs");
}

TEST_F(BackgroundJobQueueTest, BackgroundJobsReportBackToTheMainThreadInEnqueueOrder)
{
    BackgroundJobQueue& background = GetBackgroundJobQueue();
    const int kJobs = 8;
    const int kPerJob = 50;
    struct Report
    {
        int job, index;
        std::vector<std::pair<int, int>>* log;
        static void Run(void* d)
        {
            Report* r = static_cast<Report*>(d);
            r->log->push_back({r->job, r->index});
        }
    };
    std::vector<std::pair<int, int>> log;
    std::vector<Report> reports(kJobs * kPerJob);
    struct Producer
    {
        Report* reports;
        static void Run(void* d)
        {
            Report* r = static_cast<Producer*>(d)->reports;
            for (int i = 0; i < kPerJob; ++i)
                GetBackgroundJobQueue().ScheduleMainThreadJob(&Report::Run, &r[i]);
        }
    };
    std::vector<Producer> producers(kJobs);
    std::vector<JobFence> fences(kJobs);
    for (int j = 0; j < kJobs; ++j)
    {
        for (int i = 0; i < kPerJob; ++i)
            reports[j * kPerJob + i] = Report{j, i, &log};
        producers[j].reports = &reports[j * kPerJob];
        fences[j] = background.ScheduleJob(&Producer::Run, &producers[j]);
    }
    for (const JobFence& fence : fences)
        background.WaitForJob(fence);
    for (const JobFence& fence : fences)
        EXPECT_TRUE(background.IsJobDone(fence));
    background.ExecuteMainThreadJobs();
    ASSERT_EQ(log.size(), static_cast<size_t>(kJobs * kPerJob));
    std::vector<int> next(kJobs, 0);
    for (const auto& entry : log)
        EXPECT_EQ(entry.second, next[entry.first]++);
    EXPECT_TRUE(background.IsJobDone(JobFence()));
}

TEST_F(BackgroundJobQueueTest, DependentBackgroundJobStartsAfterItsDependency)
{
    BackgroundJobQueue& background = GetBackgroundJobQueue();
    struct Steps
    {
        std::atomic<bool> release{false};
        std::atomic<int> step{0};
        int secondSaw = -1;
        static void First(void* d)
        {
            Steps* s = static_cast<Steps*>(d);
            while (!s->release.load())
                Thread::Sleep(0.0001);
            s->step = 1;
        }
        static void Second(void* d)
        {
            Steps* s = static_cast<Steps*>(d);
            s->secondSaw = s->step.load();
        }
    };
    Steps steps;
    const JobFence first = background.ScheduleJob(&Steps::First, &steps);
    const JobFence second = background.ScheduleJob(&Steps::Second, &steps, first);
    Thread::Sleep(0.005);
    EXPECT_FALSE(background.IsJobDone(second));
    steps.release = true;
    background.WaitForJob(second);
    EXPECT_EQ(steps.secondSaw, 1);
}

// Shutting down must not free records another queue still uses: background work that schedules and waits on
// main-queue jobs finishes during ShutdownJobWorkers, and main-queue work left behind runs at destruction.
TEST(JobSystemLifecycle, ShutdownOrderKeepsSharedPoolsAlive)
{
    for (int round = 0; round < 5; ++round)
    {
        CreateJobSystem(2);
        std::atomic<int> counter{0};
        struct UsesMainQueue
        {
            static void Run(void* c)
            {
                JobFence fence;
                ScheduleJobForEach(fence, [](void* counter, unsigned) { Increment(counter); }, c, 8, nullptr,
                                   kScheduleImmediate);
                Thread::Sleep(0.001);
                SyncFence(fence);
                ScheduleJobWithoutFence(&Increment, c, kScheduleDeferred);
            }
        };
        for (int i = 0; i < 10; ++i)
            GetBackgroundJobQueue().ScheduleJob(&UsesMainQueue::Run, &counter);
        GetBackgroundJobQueue().ScheduleMainThreadJob(&Increment, &counter); // dropped, never run
        ShutdownJobWorkers();
        EXPECT_GE(counter.load(), 80);
        DestroyJobSystem();
        EXPECT_EQ(counter.load(), 90);
    }
}

TEST(JobSystemLifecycle, SecondaryQueueOutlivesTheMainQueueSafely)
{
    CreateJobSystem(1);
    JobQueue* navMesh = new JobQueue(1, 0x10000, -1, "NavMesh Builder", "NavMesh Builder");
    navMesh->SetWorkerPriority(kBelowNormalPriority);
    ShutdownJobWorkers();
    DestroyJobSystem();
    // The pools are freed only once the last queue is gone.
    std::atomic<int> counter{0};
    const JobFence fence = navMesh->ScheduleJobInternal(&Increment, &counter, JobFence(), kScheduleImmediate);
    navMesh->WaitForJobGroup(fence.group, fence.version);
    EXPECT_EQ(counter.load(), 1);
    delete navMesh;
}
