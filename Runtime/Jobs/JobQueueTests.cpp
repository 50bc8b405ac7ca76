#include "Runtime/Jobs/JobQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobFence.h"
#include "Runtime/Jobs/JobTestFixture.h"

namespace
{
void Increment(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

// Holds a worker until released.
struct Gate
{
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    static void Hold(void* data)
    {
        Gate* gate = static_cast<Gate*>(data);
        gate->entered = true;
        while (!gate->open.load())
            Thread::Sleep(0.0001);
    }
};
} // namespace

TEST(JobQueue, WorkerCountsFollowTheProcessorCount)
{
    struct Case
    {
        int requested;
        int processors;
        int expected;
    };
    const Case cases[] = {
        {-1, 1, 1}, {-1, 2, 1}, {-1, 15, 14}, {-1, 200, 128}, {-1, 129, 128},
        {0, 8, 1},  {-7, 8, 1}, {5, 1, 5},    {300, 4, 128},  {-1, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeJobWorkerCount(c.requested, c.processors), c.expected) << c.requested << " " << c.processors;
}

TEST(JobQueue, ExecuteOneJobQueueJobWithoutAQueueIsFalse)
{
    ASSERT_FALSE(IsJobQueueCreated());
    EXPECT_FALSE(ExecuteOneJobQueueJob());
    EXPECT_EQ(GetJobWorkerCount(), 0);
}

TEST(JobQueue, MainQueueWorkersAreNamedAndSized)
{
    CreateJobQueue(kJobSystemGroupName, kJobWorkerThreadName, 0); // an explicit 0 gives one worker
    ASSERT_TRUE(IsJobQueueCreated());
    JobQueue& queue = GetJobQueue();
    ASSERT_EQ(queue.GetWorkerCount(), 1);
    EXPECT_STREQ(queue.GetWorker(0).GetName(), "Worker Thread");
    EXPECT_STREQ(queue.GetGroupName(), "Tolvo Job System");
    EXPECT_EQ(queue.GetWorker(0).GetTempAllocatorSize(), 0x40000u);
    EXPECT_EQ(queue.GetWorker(0).GetPriority(), kNormalPriority);
    DestroyJobQueue();
    EXPECT_FALSE(IsJobQueueCreated());
}

using JobQueueTest = JobSystemTest;

TEST_F(JobQueueTest, FenceStaysDoneAfterItsGroupIsReused)
{
    std::atomic<int> counter{0};
    JobFence first;
    ScheduleJob(first, &Increment, &counter, kScheduleImmediate);
    const JobFence old = first;
    SyncFence(first);
    EXPECT_FALSE(first.IsSet());
    EXPECT_TRUE(IsFenceDone(old));
    // Schedule until the recycled group comes back: its new fence is the old version + 2 per reuse. A group rests
    // in the cache of records of the thread that finished it, so the jobs are left to the workers, whose caches
    // hand their oldest records back to the shared pool as they fill.
    JobFence again;
    bool reused = false;
    for (int i = 0; i < 5000 && !reused; ++i)
    {
        ScheduleJob(again, &Increment, &counter, kScheduleImmediate);
        ASSERT_TRUE(WaitUntil([&] { return IsFenceDone(again); }));
        if (again.group == old.group)
        {
            reused = true;
            EXPECT_EQ((again.version - old.version) % 2, 0u);
            EXPECT_GT(again.version - old.version, 0u);
            EXPECT_TRUE(IsFenceDone(old));
        }
        SyncFence(again);
    }
    EXPECT_TRUE(reused);
    EXPECT_TRUE(IsFenceDone(old));
}

TEST_F(JobQueueTest, DeferredGroupIsReleasedAndRunByTheWaitingMainThread)
{
    // Keep every worker busy so that only the main thread can run the deferred job.
    Gate gates[kWorkers];
    JobFence held[kWorkers];
    for (int i = 0; i < kWorkers; ++i)
        ScheduleJob(held[i], &Gate::Hold, &gates[i], kScheduleImmediate);
    ASSERT_TRUE(WaitUntil([&] {
        for (Gate& gate : gates)
            if (!gate.entered.load())
                return false;
        return true;
    }));
    struct Record
    {
        static void Run(void* thread) { *static_cast<pthread_t*>(thread) = pthread_self(); }
    };
    pthread_t ranOn = 0;
    JobFence fence;
    ScheduleJob(fence, &Record::Run, &ranOn, kScheduleDeferred);
    SyncFence(fence);
    EXPECT_TRUE(pthread_equal(ranOn, pthread_self()));
    for (Gate& gate : gates)
        gate.open = true;
    SyncFences(held, kWorkers);
}

namespace
{
struct CompletionProbe
{
    std::atomic<int> jobsRun{0};
    std::atomic<int> completions{0};
    std::atomic<int> jobsSeenByCompletion{-1};
    pthread_t jobThreads[4] = {};
    pthread_t completionThread = 0;
    std::atomic<bool> indices[4] = {};
    static void Job(void* data, unsigned index)
    {
        CompletionProbe* probe = static_cast<CompletionProbe*>(data);
        probe->indices[index] = true;
        Thread::Sleep(0.001);
        probe->jobThreads[index] = pthread_self();
        probe->jobsRun.fetch_add(1);
    }
    static void Complete(void* data)
    {
        CompletionProbe* probe = static_cast<CompletionProbe*>(data);
        probe->jobsSeenByCompletion = probe->jobsRun.load();
        probe->completions.fetch_add(1);
        probe->completionThread = pthread_self();
    }
};
} // namespace

TEST_F(JobQueueTest, CompletionRunsOnceAfterAllJobsOnTheFinishingThread)
{
    for (int round = 0; round < 20; ++round)
    {
        CompletionProbe probe;
        JobFence fence;
        ScheduleJobForEach(fence, &CompletionProbe::Job, &probe, 4, &CompletionProbe::Complete, kScheduleImmediate);
        SyncFence(fence);
        EXPECT_EQ(probe.completions.load(), 1);
        EXPECT_EQ(probe.jobsSeenByCompletion.load(), 4);
        for (std::atomic<bool>& index : probe.indices)
            EXPECT_TRUE(index.load());
        // The completion ran on a thread that ran one of the jobs (the one that finished the last).
        bool onAJobThread = false;
        for (pthread_t thread : probe.jobThreads)
            onAJobThread = onAJobThread || pthread_equal(thread, probe.completionThread);
        EXPECT_TRUE(onAJobThread);
    }
}

TEST_F(JobQueueTest, DependentRunsAfterTheDependencyAndItsCompletion)
{
    struct Order
    {
        std::atomic<int> step{0};
        int dependencyJobAt = -1, completionAt = -1, dependentAt = -1;
        static void DependencyJob(void* d, unsigned) { auto* o = static_cast<Order*>(d); o->dependencyJobAt = o->step++; }
        static void Completion(void* d) { auto* o = static_cast<Order*>(d); o->completionAt = o->step++; }
        static void Dependent(void* d) { auto* o = static_cast<Order*>(d); o->dependentAt = o->step++; }
    };
    for (int round = 0; round < 20; ++round)
    {
        Order order;
        JobFence dependency;
        // Deferred and never waited on directly: scheduling the dependent releases it.
        ScheduleJobForEach(dependency, &Order::DependencyJob, &order, 1, &Order::Completion, kScheduleDeferred);
        JobFence dependent;
        ScheduleJobDepends(dependent, &Order::Dependent, &order, dependency, kScheduleImmediate);
        SyncFence(dependent);
        EXPECT_EQ(order.dependencyJobAt, 0);
        EXPECT_EQ(order.completionAt, 1);
        EXPECT_EQ(order.dependentAt, 2);
        EXPECT_TRUE(IsFenceDone(dependency));
    }
}

TEST_F(JobQueueTest, ScheduleIntoASetFenceWaitsForItsWorkFirst)
{
    Gate gate;
    JobFence fence;
    ScheduleJob(fence, &Gate::Hold, &gate, kScheduleImmediate);
    ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
    std::atomic<bool> rescheduled{false};
    std::thread opener([&] {
        Thread::Sleep(0.01);
        EXPECT_FALSE(rescheduled.load());
        gate.open = true;
    });
    std::atomic<int> counter{0};
    ScheduleJob(fence, &Increment, &counter, kScheduleImmediate);
    rescheduled = true;
    SyncFence(fence);
    opener.join();
    EXPECT_EQ(counter.load(), 1);
}

TEST_F(JobQueueTest, SyncAndWaitOnClearedFencesReturnAtOnce)
{
    JobFence fence;
    SyncFence(fence);
    WaitForFence(fence);
    EXPECT_FALSE(fence.IsSet());
    EXPECT_TRUE(IsFenceDone(fence));
    SyncFences(&fence, 0);

    // A job list of 0 entries leaves out as it was; a parallel for of 0 gives a cleared fence.
    std::atomic<int> counter{0};
    JobFence out;
    ScheduleJob(out, &Increment, &counter, kScheduleImmediate);
    const JobFence before = out;
    ScheduleJobList(out, nullptr, 0);
    EXPECT_EQ(out, before);
    SyncFence(out);
    ScheduleJobForEach(out, nullptr, nullptr, 0, nullptr);
    EXPECT_FALSE(out.IsSet());
}

TEST_F(JobQueueTest, JobListAndWaitForFenceKeepTheFenceSet)
{
    std::atomic<int> counter{0};
    JobListEntry jobs[5];
    for (JobListEntry& job : jobs)
        job = JobListEntry{&Increment, &counter};
    JobFence fence;
    ScheduleJobList(fence, jobs, 5, kScheduleDeferred);
    WaitForFence(fence);
    EXPECT_TRUE(fence.IsSet());
    EXPECT_TRUE(IsFenceDone(fence));
    EXPECT_EQ(counter.load(), 5);
}

TEST_F(JobQueueTest, CombineDependencies)
{
    JobBatchDispatcher& dispatcher = *GetGlobalJobBatchDispatcher();
    Gate a, b;
    JobFence fences[2];
    ScheduleJob(fences[0], &Gate::Hold, &a, kScheduleImmediate);
    ScheduleJob(fences[1], &Gate::Hold, &b, kScheduleImmediate);
    // Both gates must sit on workers: a waiting main thread would otherwise pick one up and hold itself.
    ASSERT_TRUE(WaitUntil([&] { return a.entered.load() && b.entered.load(); }));

    JobFence combined;
    const JobFence same[2] = {fences[0], fences[0]};
    CombineDependencies(combined, dispatcher, same, 2);
    EXPECT_EQ(combined, fences[0]);
    CombineDependencies(combined, dispatcher, fences, 1);
    EXPECT_EQ(combined, fences[0]);
    CombineDependencies(combined, dispatcher, fences, 0);
    EXPECT_FALSE(combined.IsSet());

    CombineDependencies(combined, dispatcher, fences, 2);
    ASSERT_TRUE(combined.IsSet());
    EXPECT_NE(combined.group, fences[0].group);
    a.open = true;
    WaitForFence(fences[0]);
    Thread::Sleep(0.005);
    EXPECT_FALSE(IsFenceDone(combined));
    b.open = true;
    SyncFence(combined);
    EXPECT_TRUE(IsFenceDone(fences[1]));
}

TEST_F(JobQueueTest, CombiningDoneFencesCountsThemOffAtOnceAndStillWaitsForTheRest)
{
    JobBatchDispatcher& dispatcher = *GetGlobalJobBatchDispatcher();
    std::atomic<int> counter{0};
    JobFence fences[4];
    for (int i = 0; i < 3; ++i)
    {
        ScheduleJob(fences[i], &Increment, &counter, kScheduleImmediate);
        WaitForFence(fences[i]);
    }

    // Every input already done: the combined fence is done when the call returns and nothing stays pending.
    JobFence combined;
    CombineDependencies(combined, dispatcher, fences, 3);
    ASSERT_TRUE(combined.IsSet());
    EXPECT_TRUE(IsFenceDone(combined));
    EXPECT_EQ(GetJobQueue().GetPendingJobCount(), 0);

    // Done inputs mixed with a running one: done only once that one is.
    Gate gate;
    ScheduleJob(fences[3], &Gate::Hold, &gate, kScheduleImmediate);
    ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
    CombineDependencies(combined, dispatcher, fences, 4);
    Thread::Sleep(0.005);
    EXPECT_FALSE(IsFenceDone(combined));
    gate.open = true;
    SyncFence(combined);
    EXPECT_TRUE(IsFenceDone(fences[3]));
    EXPECT_EQ(counter.load(), 3);
}

TEST_F(JobQueueTest, SchedulingWakesOneSleepingWorkerPerJob)
{
    JobQueue& queue = GetJobQueue();
    ASSERT_TRUE(WaitUntil([&] { return queue.GetWakeCount() == -kWorkers; }));
    Gate gate;
    JobFence fence;
    ScheduleJob(fence, &Gate::Hold, &gate, kScheduleImmediate);
    EXPECT_EQ(queue.GetWakeCount(), -kWorkers + 1);
    ASSERT_TRUE(WaitUntil([&] { return gate.entered.load(); }));
    gate.open = true;
    SyncFence(fence);
}

TEST(JobQueueShutdown, WhenIdleDrainsQueuedWorkAndSecondCallDoesNothing)
{
    AcquireJobPools();
    {
        JobQueue queue(2, 0x10000, -1, "Test", "Test Worker");
        std::atomic<int> counter{0};
        for (int i = 0; i < 50; ++i)
            queue.ScheduleJobInternal(&Increment, &counter, JobFence(), i % 2);
        queue.Shutdown(JobQueue::kQuitWhenIdle);
        EXPECT_EQ(counter.load(), 50);
        queue.Shutdown(JobQueue::kQuitImmediately);
        EXPECT_EQ(counter.load(), 50);
    }
    ReleaseJobPools();
}

TEST(JobQueueShutdown, StoppingAtOnceKeepsQueuedWorkForTheWaiters)
{
    AcquireJobPools();
    JobQueue* queue = new JobQueue(1, 0x10000, -1, "Test", "Test Worker");
    queue->Shutdown(JobQueue::kQuitImmediately);
    // No workers any more: a waiting thread runs the work itself.
    std::atomic<int> counter{0};
    const JobFence fence = queue->ScheduleJobForEachInternal(
        [](void* c, unsigned) { static_cast<std::atomic<int>*>(c)->fetch_add(1); }, &counter, 10, nullptr,
        JobFence(), kScheduleDeferred);
    std::thread waiter([&] { queue->WaitForJobGroup(fence.group, fence.version); });
    waiter.join();
    EXPECT_EQ(counter.load(), 10);
    // Work nobody waited for runs when the queue is destroyed, so no record is lost.
    queue->ScheduleJobInternal(&Increment, &counter, JobFence(), kScheduleDeferred);
    queue->ScheduleJobInternal(&Increment, &counter, JobFence(), kScheduleImmediate);
    delete queue;
    EXPECT_EQ(counter.load(), 12);
    ReleaseJobPools();
}

// Bounded stress: chains of dependent groups and parallel fors scheduled from several threads at once.
TEST_F(JobQueueTest, ConcurrentSchedulersWithDependencies)
{
    const int kSchedulers = 3;
    const int kRounds = 150;
    std::atomic<int> total{0};
    std::atomic<bool> orderBroken{false};
    std::vector<std::thread> schedulers;
    for (int s = 0; s < kSchedulers; ++s)
    {
        schedulers.emplace_back([&, s] {
            struct Chain
            {
                std::atomic<int> stage{0};
                std::atomic<int>* total;
                std::atomic<bool>* broken;
                static void First(void* d, unsigned) { static_cast<Chain*>(d)->total->fetch_add(1); }
                static void FirstDone(void* d) { static_cast<Chain*>(d)->stage = 1; }
                static void Second(void* d)
                {
                    Chain* chain = static_cast<Chain*>(d);
                    if (chain->stage.load() != 1)
                        chain->broken->store(true);
                    chain->stage = 2;
                    chain->total->fetch_add(1);
                }
            };
            for (int round = 0; round < kRounds; ++round)
            {
                Chain chain;
                chain.total = &total;
                chain.broken = &orderBroken;
                JobFence first, second;
                ScheduleJobForEach(first, &Chain::First, &chain, 5, &Chain::FirstDone, (round + s) % 2);
                ScheduleJobDepends(second, &Chain::Second, &chain, first, round % 2);
                JobFence both[2] = {first, second};
                if (round % 3 == 0)
                    SyncFences(both, 2);
                else
                    SyncFence(second);
                if (chain.stage.load() != 2)
                    orderBroken = true;
            }
        });
    }
    for (std::thread& scheduler : schedulers)
        scheduler.join();
    EXPECT_FALSE(orderBroken.load());
    EXPECT_EQ(total.load(), kSchedulers * kRounds * 6);
}

namespace
{
// Counts the calls of every index of one parallel for, and what the completion saw.
struct IndexTally
{
    std::vector<std::atomic<int>> calls;
    std::atomic<int> total{0};
    std::atomic<int> completions{0};
    std::atomic<int> totalSeenByCompletion{-1};
    explicit IndexTally(int count) : calls(count) {}
    static void Job(void* data, unsigned index)
    {
        IndexTally* tally = static_cast<IndexTally*>(data);
        tally->calls[index].fetch_add(1);
        tally->total.fetch_add(1);
    }
    static void Complete(void* data)
    {
        IndexTally* tally = static_cast<IndexTally*>(data);
        tally->totalSeenByCompletion = tally->total.load();
        tally->completions.fetch_add(1);
    }
    bool EachIndexOnce() const
    {
        for (const std::atomic<int>& c : calls)
            if (c.load() != 1)
                return false;
        return true;
    }
};
} // namespace

// Loops longer than the thread count share their indices out among the queued jobs: every index still runs
// exactly once, the completion runs once after all of them, and dependents wait for it.
TEST_F(JobQueueTest, ParallelForOfAnyLengthRunsEveryIndexOnce)
{
    const int threads = kWorkers + 1;
    const int counts[] = {1, threads - 1, threads, threads + 1, 2 * threads + 3, 1000, 4099};
    for (const int count : counts)
    {
        for (uint32_t flags : {kScheduleImmediate, kScheduleDeferred})
        {
            IndexTally tally(count);
            JobFence fence;
            ScheduleJobForEach(fence, &IndexTally::Job, &tally, count, &IndexTally::Complete, flags);
            std::atomic<int> after{0};
            JobFence dependent;
            ScheduleJobDepends(dependent, &Increment, &after, fence, kScheduleImmediate);
            SyncFence(dependent);
            EXPECT_TRUE(IsFenceDone(fence));
            EXPECT_TRUE(tally.EachIndexOnce()) << count << " flags " << flags;
            EXPECT_EQ(tally.completions.load(), 1) << count;
            EXPECT_EQ(tally.totalSeenByCompletion.load(), count) << count;
            EXPECT_EQ(after.load(), 1);
        }
    }
    // The same through a batch: held, kicked, and released by the waiter.
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kBatchOnRequest);
    IndexTally tally(777);
    JobFence fence;
    dispatcher.ScheduleJobForEach(fence, &IndexTally::Job, &tally, 777, &IndexTally::Complete, JobFence());
    dispatcher.KickJobs();
    SyncFence(fence);
    EXPECT_TRUE(tally.EachIndexOnce());
    EXPECT_EQ(tally.completions.load(), 1);
}

// Work scheduled with nobody waiting must still reach a worker, whether the workers are busy, polling for work,
// just giving up polling or asleep: the gaps between jobs straddle the time idle workers poll before sleeping.
TEST_F(JobQueueTest, JobsWithoutWaitersAlwaysReachAWorker)
{
    std::atomic<int> counter{0};
    const double gaps[] = {0.0, 0.00002, 0.00005, 0.00008, 0.0002};
    int expected = 0;
    for (int round = 0; round < 200; ++round)
    {
        const int jobs = 1 + round % 3;
        for (int j = 0; j < jobs; ++j)
            ScheduleJobWithoutFence(&Increment, &counter, round % 2 == 0 ? kScheduleImmediate : kScheduleDeferred);
        expected += jobs;
        ASSERT_TRUE(WaitUntil([&] { return counter.load() == expected; })) << "round " << round;
        Thread::Sleep(gaps[round % 5]);
    }
}

namespace
{
// A job that schedules children without fences and then holds its worker until they have all run: the children
// sit on that worker's own list, so only other workers (woken, polling or stealing) can run them.
struct Spawner
{
    std::atomic<int>* counter;
    int children;
    uint32_t flags;
    std::atomic<bool> timedOut{false};
    static void Run(void* data)
    {
        Spawner* spawner = static_cast<Spawner*>(data);
        const int start = spawner->counter->load();
        for (int i = 0; i < spawner->children; ++i)
            ScheduleJobWithoutFence(&Increment, spawner->counter, spawner->flags);
        if (!WaitUntil([&] { return spawner->counter->load() >= start + spawner->children; }))
            spawner->timedOut = true;
    }
};
} // namespace

// Jobs pushed onto a busy worker's own list reach the other workers whether they are running, polling, just
// giving up polling or asleep.
TEST_F(JobQueueTest, JobsScheduledByABusyWorkerAreTakenByTheOtherWorkers)
{
    std::atomic<int> counter{0};
    const double gaps[] = {0.0, 0.00002, 0.00005, 0.00008, 0.0002};
    for (int round = 0; round < 150; ++round)
    {
        Spawner spawner{&counter, 1 + round % 4, round % 3 == 0 ? kScheduleDeferred : kScheduleImmediate};
        JobFence fence;
        ScheduleJob(fence, &Spawner::Run, &spawner, kScheduleImmediate);
        // The main thread stays out of the way: it only waits once the children have run.
        ASSERT_TRUE(WaitUntil([&] { return IsFenceDone(fence) || spawner.timedOut.load(); })) << "round " << round;
        SyncFence(fence);
        ASSERT_FALSE(spawner.timedOut.load()) << "round " << round;
        Thread::Sleep(gaps[round % 5]);
    }
}

// Several threads that are not workers schedule at once: they share one list (its owner lock taken in turn, the
// overflow chain beside it), and every job runs exactly once.
TEST_F(JobQueueTest, JobsFromManyOutsideThreadsAllRunOnce)
{
    constexpr int kThreads = 4;
    constexpr int kJobsPerThread = 2000;
    std::vector<std::atomic<int>> runs(kThreads * kJobsPerThread);
    struct Slot
    {
        std::atomic<int>* run;
        static void Job(void* data) { static_cast<std::atomic<int>*>(data)->fetch_add(1); }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kJobsPerThread; ++i)
            {
                std::atomic<int>* run = &runs[static_cast<size_t>(t * kJobsPerThread + i)];
                if (i % 7 == 0)
                {
                    // Some are waited for: the waiter runs jobs of any list meanwhile.
                    JobFence fence;
                    ScheduleJob(fence, &Slot::Job, run, kScheduleImmediate);
                    SyncFence(fence);
                }
                else
                    ScheduleJobWithoutFence(&Slot::Job, run, i % 5 == 0 ? kScheduleDeferred : kScheduleImmediate);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(WaitUntil([&] {
        for (const std::atomic<int>& run : runs)
            if (run.load() == 0)
                return false;
        return true;
    }));
    for (const std::atomic<int>& run : runs)
        EXPECT_EQ(run.load(), 1);
    EXPECT_TRUE(WaitUntil([&] { return GetJobQueue().GetPendingJobCount() == 0; }));
}
