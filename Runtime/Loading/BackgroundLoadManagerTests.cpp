#include "Runtime/Loading/BackgroundLoadManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Threads/WaitTestSupport.h"

namespace
{
struct OperationLog
{
    void Add(std::vector<std::string>& list, const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(name);
    }
    std::vector<std::string> Get(const std::vector<std::string>& list)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return list;
    }
    std::mutex mutex;
    std::vector<std::string> performed;
    std::vector<std::string> integrated;
    std::vector<std::string> callbacks;
};

class TestLoadOperation : public LoadOperation
{
public:
    TestLoadOperation(MemoryLabel label, const char* name, OperationLog* log, int priority = 0)
        : LoadOperation(label), m_Name(name), m_Log(log)
    {
        SetPriority(priority);
    }

    void Perform() override
    {
        m_Performing = true;
        EXPECT_TRUE(WaitUntil([this] { return m_Gate.load(); }, "the gate to open"));
        SetProgress(0.9f);
        m_Log->Add(m_Log->performed, m_Name);
    }
    bool IntegrateTimeSliced(int budgetMs) override
    {
        m_Budgets.push_back(budgetMs);
        return m_StepsFinish;
    }
    void IntegrateMainThread() override { m_Log->Add(m_Log->integrated, m_Name); }
    bool GetAllowSceneActivation() const override { return m_AllowActivation; }
    bool MustCompleteNextFrame() const override { return m_MustComplete; }
    bool MayLoadingThreadContinue() const override { return m_MayContinue; }

    bool IsPerformed() const { return GetState() != kLoadOperationQueued; }

    std::string m_Name;
    OperationLog* m_Log;
    std::atomic<bool> m_Performing{false};
    std::atomic<bool> m_Gate{true};
    std::atomic<bool> m_AllowActivation{true};
    std::atomic<bool> m_MustComplete{false};
    std::atomic<bool> m_MayContinue{true};
    bool m_StepsFinish = true; // main thread only
    std::vector<int> m_Budgets;
};

class BackgroundLoadManagerTest : public ::testing::Test
{
protected:
    TestLoadOperation* Make(const char* name, int priority = 0)
    {
        TestLoadOperation* operation = CreateAsyncOperation<TestLoadOperation>(kMemFile, name, &m_Log, priority);
        m_Operations.push_back(operation);
        return operation;
    }
    TestLoadOperation* Queue(const char* name, int priority = 0)
    {
        TestLoadOperation* operation = Make(name, priority);
        m_Manager.QueueOperation(operation);
        return operation;
    }
    void TearDown() override
    {
        // Whatever a failed test left unfinished can finish now, so stopping completes.
        for (TestLoadOperation* operation : m_Operations)
        {
            operation->m_StepsFinish = true;
            operation->m_Gate = true;
        }
        m_Manager.StopThread();
        for (TestLoadOperation* operation : m_Operations)
        {
            EXPECT_EQ(operation->GetReferenceCount(), 1) << operation->m_Name;
            operation->Release();
        }
    }
    // Frames until the condition holds.
    template <class Condition>
    bool RunFramesUntil(Condition condition)
    {
        return WaitUntil(
            [&] {
                m_Manager.UpdatePreloading();
                return condition();
            },
            "a frame in which the condition holds");
    }

    OperationLog m_Log;
    BackgroundLoadManager m_Manager;
    std::vector<TestLoadOperation*> m_Operations;
};

typedef std::vector<std::string> Names;

void OnCompleted(Object*, void* userData)
{
    static_cast<TestLoadOperation*>(userData)->m_Log->Add(static_cast<TestLoadOperation*>(userData)->m_Log->callbacks,
                                                          "completed");
}
void OnDone(void* userData)
{
    TestLoadOperation* operation = static_cast<TestLoadOperation*>(userData);
    operation->m_Log->Add(operation->m_Log->callbacks, "done " + operation->m_Name);
}
} // namespace

TEST(BackgroundLoadManagerBudget, FollowsThreadPriority)
{
    const std::pair<ThreadPriority, int> table[] = {{0, 2}, {1, 4}, {2, 10}, {4, 50}, {3, 4}, {5, 4}, {-1, 4}};
    for (const auto& row : table)
        EXPECT_EQ(GetIntegrationTimeBudget(row.first), row.second) << row.first;
    BackgroundLoadManager manager;
    EXPECT_EQ(manager.GetThreadPriority(), kBelowNormalPriority);
    EXPECT_FALSE(manager.IsThreadRunning()); // started lazily
}

TEST_F(BackgroundLoadManagerTest, PerformedByPriorityThenQueueOrderAndIntegratedInThatOrder)
{
    Queue("a");
    Queue("b");
    Queue("c", 5);
    Queue("d", 5);
    EXPECT_TRUE(m_Manager.IsLoadingAnything());
    m_Manager.WaitForAllOperations();
    EXPECT_EQ(m_Log.Get(m_Log.performed), (Names{"c", "d", "a", "b"}));
    EXPECT_EQ(m_Log.Get(m_Log.integrated), (Names{"c", "d", "a", "b"}));
    EXPECT_FALSE(m_Manager.IsLoadingAnything());
    for (TestLoadOperation* operation : m_Operations)
        EXPECT_TRUE(operation->IsDone());
}

TEST_F(BackgroundLoadManagerTest, DoneOnlyAfterMainThreadIntegration)
{
    TestLoadOperation* operation = Queue("a");
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 0.0f);
    operation->m_StepsFinish = false;
    m_Manager.UpdatePreloading(); // starts the thread
    ASSERT_TRUE(WaitUntil([&] { return operation->IsPerformed(); }, "the operation to be performed"));
    EXPECT_FLOAT_EQ(operation->GetProgress(), 0.9f);
    m_Manager.UpdatePreloading();
    EXPECT_FALSE(operation->IsDone()); // its time-sliced step is not finished
    operation->m_StepsFinish = true;
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(operation->IsDone());
}

TEST_F(BackgroundLoadManagerTest, FrameBudgetComesFromThreadPriority)
{
    TestLoadOperation* operation = Queue("a");
    operation->m_StepsFinish = false;
    m_Manager.StartThreadIfNeeded(0);
    ASSERT_TRUE(WaitUntil([&] { return operation->m_Performing.load(); },
                          "the loading thread to take the operation")); // taken by the thread
    for (ThreadPriority priority : {kLowPriority, kNormalPriority, kHighPriority, kBelowNormalPriority})
    {
        m_Manager.SetThreadPriority(priority);
        m_Manager.UpdatePreloading();
        ASSERT_FALSE(operation->m_Budgets.empty());
        EXPECT_EQ(operation->m_Budgets.back(), GetIntegrationTimeBudget(priority));
    }
    operation->m_StepsFinish = true;
    m_Manager.WaitForAllOperations();
    EXPECT_EQ(m_Manager.GetThreadPriority(), kBelowNormalPriority); // restored after the blocking wait
    EXPECT_EQ(operation->m_Budgets.back(), 16);
}

TEST_F(BackgroundLoadManagerTest, HeldActivationHoldsBackLaterOperations)
{
    TestLoadOperation* first = Queue("a");
    TestLoadOperation* second = Queue("b");
    first->m_AllowActivation = false;
    ASSERT_TRUE(RunFramesUntil([&] { return second->IsPerformed(); }));
    for (int frame = 0; frame < 3; ++frame)
        m_Manager.UpdatePreloading();
    EXPECT_FALSE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
    EXPECT_TRUE(m_Log.Get(m_Log.integrated).empty());

    first->m_AllowActivation = true;
    ASSERT_TRUE(RunFramesUntil([&] { return second->IsDone(); }));
    EXPECT_EQ(m_Log.Get(m_Log.integrated), (Names{"a", "b"}));
}

TEST_F(BackgroundLoadManagerTest, BlockingWaitsForceActivation)
{
    TestLoadOperation* held = Queue("held");
    held->m_AllowActivation = false;
    Queue("after");
    m_Manager.WaitForAllOperations();
    EXPECT_TRUE(held->IsDone());
    EXPECT_EQ(m_Log.Get(m_Log.integrated), (Names{"held", "after"}));

    // An operation that must complete next frame turns that frame's update into the blocking wait.
    TestLoadOperation* urgent = Queue("urgent");
    urgent->m_AllowActivation = false;
    urgent->m_MustComplete = true;
    TestLoadOperation* last = Queue("last");
    m_Manager.UpdatePreloading();
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_TRUE(last->IsDone());
}

TEST_F(BackgroundLoadManagerTest, LoadingThreadWaitsForIntegrationWhenAsked)
{
    TestLoadOperation* first = Queue("a");
    TestLoadOperation* second = Queue("b");
    first->m_MayContinue = false;
    m_Manager.StartThreadIfNeeded(0);
    ASSERT_TRUE(WaitUntil([&] { return first->IsPerformed(); }, "the first operation"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(second->m_Performing); // the thread waits for the main thread
    EXPECT_TRUE(m_Manager.IntegrateNextOperation(0, 10));
    ASSERT_TRUE(WaitUntil([&] { return second->IsPerformed(); }, "the second operation"));
    m_Manager.WaitForAllOperations();
    EXPECT_TRUE(second->IsDone());
}

TEST_F(BackgroundLoadManagerTest, StopCompletesTakenAndDiscardsPending)
{
    TestLoadOperation* taken = Queue("taken");
    taken->m_Gate = false;
    TestLoadOperation* pending = Queue("pending");
    TestLoadOperation* quiet = Queue("quiet");
    taken->SetCompletionCallback(&OnCompleted, nullptr, taken, &OnDone);
    pending->SetCompletionCallback(&OnCompleted, nullptr, pending, &OnDone);
    quiet->SetCompletionCallback(nullptr, nullptr, quiet, &OnDone); // done alone never runs

    m_Manager.StartThreadIfNeeded(0);
    ASSERT_TRUE(WaitUntil([&] { return taken->m_Performing.load(); }, "the loading thread to take the operation"));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        taken->m_Gate = true;
    });
    m_Manager.StopThread();
    opener.join();

    EXPECT_FALSE(m_Manager.IsThreadRunning());
    EXPECT_FALSE(m_Manager.IsLoadingAnything());
    EXPECT_TRUE(taken->IsDone());
    EXPECT_FALSE(pending->IsDone());
    EXPECT_EQ(m_Log.Get(m_Log.performed), (Names{"taken"}));
    EXPECT_EQ(m_Log.Get(m_Log.callbacks), (Names{"done taken", "done pending"}));

    // The manager starts again on the next queued work.
    TestLoadOperation* later = Queue("later");
    m_Manager.WaitForAllOperations();
    EXPECT_TRUE(later->IsDone());
}

namespace
{
std::vector<bool>& BusyLog()
{
    static std::vector<bool> s_Log;
    return s_Log;
}
void RecordBusy(bool busy)
{
    BusyLog().push_back(busy);
}
}

TEST_F(BackgroundLoadManagerTest, LoadingBusyFollowsTheQueues)
{
    BusyLog().clear();
    GetEngineCallbacks().loadingBusy.Register(&RecordBusy);

    // Nothing queued: the blocking wait returns at once without firing.
    m_Manager.WaitForAllOperations();
    EXPECT_TRUE(BusyLog().empty());

    // A frame fires false once, busy or not.
    TestLoadOperation* held = Queue("held");
    held->m_StepsFinish = false;
    m_Manager.UpdatePreloading();
    EXPECT_EQ(BusyLog(), std::vector<bool>{false});

    // The blocking wait fires true while work remains (a step completes at most one operation, so after
    // the first of two there is) and false once the last one completed.
    BusyLog().clear();
    held->m_StepsFinish = true;
    Queue("second");
    m_Manager.WaitForAllOperations();
    GetEngineCallbacks().loadingBusy.Unregister(&RecordBusy);
    ASSERT_GE(BusyLog().size(), 2u);
    EXPECT_TRUE(BusyLog().front());
    EXPECT_FALSE(BusyLog().back());
    EXPECT_EQ(std::count(BusyLog().begin(), BusyLog().end(), false), 1);
}
