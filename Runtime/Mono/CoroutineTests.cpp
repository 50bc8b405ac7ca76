// Coroutines with the running runtime: every yield kind and the pass it resumes in, nested and awaited
// coroutines, asynchronous operations, each stop operation, deactivation, and the release of records from
// the managed finalizer.
#include "Runtime/Mono/Coroutine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Mono/BehaviourTestSupport.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"

namespace
{
class TestOperation : public AsyncOperation
{
public:
    explicit TestOperation(MemoryLabel label) : AsyncOperation(label) {}
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

class CoroutineTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        m_Owner = &Make("Owner");
        m_Behaviour = &Attach(*m_Owner, "CoroutineScript");
        TakeLog();
    }
    // Starts the enumerator the script's method returns, as a native start does.
    Coroutine* Start(const char* method, const char* argument = nullptr, bool* started = nullptr,
                     MonoBehaviour* behaviour = nullptr)
    {
        MonoBehaviour& owner = behaviour != nullptr ? *behaviour : *m_Behaviour;
        Coroutine* coroutine = nullptr;
        const bool ok = StartCoroutineForEnumerator(&owner, CallScript(owner, method, argument),
                                                    FindManagedMethodInClass(owner.GetClass(), method), &coroutine);
        if (started != nullptr)
            *started = ok;
        return coroutine;
    }
    static void SetStatic(const char* field, ManagedObject* value)
    {
        const std::string setter = std::string("Set") + field;
        ManagedInvocation set(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace,
                                                          "CoroutineScript", setter.c_str()));
        set.Arguments().AddObject(value);
        set.InvokeVoid();
    }
    // A managed start whose record the test hands back itself (as the finalizer would) when it ends.
    ManagedObject* StartManaged(const char* method, const char* argument, MonoBehaviour* behaviour = nullptr)
    {
        MonoBehaviour& owner = behaviour != nullptr ? *behaviour : *m_Behaviour;
        ManagedObject* handle = StartCoroutineManaged2(&owner, CallScript(owner, method, argument));
        if (handle != nullptr)
            m_Handles.push_back(handle);
        return handle;
    }
    // The test released the record itself: the managed object forgets it.
    void Forget(ManagedObject* handle)
    {
        m_Handles.erase(std::remove(m_Handles.begin(), m_Handles.end(), handle), m_Handles.end());
        Coroutine* none = nullptr;
        ManagedField* field = GetManagedClassFieldByName(GetManagedObjectClass(handle), "m_Ptr");
        std::memcpy(reinterpret_cast<char*>(handle) + GetManagedFieldOffset(field), &none, sizeof(none));
    }
    void TearDown() override
    {
        for (ManagedObject* handle : std::vector<ManagedObject*>(m_Handles))
        {
            Coroutine* record = GetCoroutineOfManagedObject(handle);
            if (record == nullptr)
                continue;
            if (record->behaviour != nullptr)
                StopAllCoroutines(record->behaviour);
            m_Calls->ClearAll();
            QueueCoroutineRelease(record);
            DrainQueuedCoroutineReleases();
            // The managed object's finalizer must not hand the record back a second time.
            Forget(handle);
        }
        m_Handles.clear();
        ScriptBehaviourTest::TearDown();
    }
    size_t ListLength() const
    {
        size_t n = 0;
        CoroutineListNode& head = m_Behaviour->GetCoroutineList();
        for (CoroutineListNode* node = head.next; node != &head; node = node->next)
            ++n;
        return n;
    }

    GameObject* m_Owner = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    std::vector<ManagedObject*> m_Handles;
};

TEST_F(CoroutineTest, YieldKindsResumeInTheirPasses)
{
    struct Case
    {
        const char* method;
        const char* argument;
        bool fixedStep;
        const char* afterStart;
        const char* afterFrame;
    };
    const Case cases[] = {
        // null: the per-frame pass of the next frame.
        {"YieldNull", "n", false, "n0", "n1"},
        // 0 seconds still waits for the next frame.
        {"WaitSeconds", "0", false, "seconds0", "seconds1"},
        {"WaitFixed", nullptr, true, "fixed0", "fixed1"},
        {"WaitFixed", nullptr, false, "fixed0", ""},
        {"WaitEnd", nullptr, false, "end0", "end1"},
        // Any other value waits one frame.
        {"YieldOther", nullptr, false, "other0", "other1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        if (std::string(c.method) == "WaitSeconds")
        {
            ManagedInvocation invocation(m_Behaviour->GetInstance(),
                                         FindManagedMethodInClass(m_Behaviour->GetClass(), c.method));
            invocation.Arguments().AddSingle(0.0f);
            Coroutine* coroutine = nullptr;
            ASSERT_TRUE(StartCoroutineForEnumerator(m_Behaviour, invocation.InvokeObject(),
                                                    FindManagedMethodInClass(m_Behaviour->GetClass(), c.method),
                                                    &coroutine));
        }
        else
            Start(c.method, c.argument);
        EXPECT_EQ(c.afterStart, TakeLog());
        Frame(0.02, c.fixedStep);
        EXPECT_EQ(c.afterFrame, TakeLog());
        StopAllCoroutines(m_Behaviour);
    }
}

TEST_F(CoroutineTest, WaitForSecondsCountsGameTimeAndNaNNeverResumes)
{
    ManagedMethod* method = FindManagedMethodInClass(m_Behaviour->GetClass(), "WaitSeconds");
    auto startWaiting = [&](float seconds) {
        ManagedInvocation invocation(m_Behaviour->GetInstance(), method);
        invocation.Arguments().AddSingle(seconds);
        Coroutine* coroutine = nullptr;
        EXPECT_TRUE(StartCoroutineForEnumerator(m_Behaviour, invocation.InvokeObject(), method, &coroutine));
        return coroutine;
    };
    startWaiting(0.5f);
    EXPECT_EQ("seconds0", TakeLog());
    Frame(0.2);
    Frame(0.2);
    EXPECT_EQ("", TakeLog());
    Frame(0.2);
    EXPECT_EQ("seconds1", TakeLog());

    LogTestCapture capture;
    startWaiting(std::nanf(""));
    EXPECT_TRUE(capture.HasEntry("float.NaN has been passed into WaitForSeconds which will result in an infinite wait time."));
    for (int i = 0; i < 3; ++i)
        Frame(1.0);
    EXPECT_EQ("seconds0", TakeLog());
    // The wait that can never end holds nothing: the record is gone.
    EXPECT_EQ(0u, ListLength());
}

TEST_F(CoroutineTest, NullYieldAtFrameNResumesInTheUpdatePassOfFrameNPlusOne)
{
    // Started from a LateUpdate-time point: the PostLateUpdate pass of the same frame must not resume it.
    Start("YieldNull", "late");
    EXPECT_EQ("late0", TakeLog());
    PlayerLoop_PostLateUpdate_ScriptRunDelayedDynamicFrameRate();
    EXPECT_EQ("", TakeLog());
    Frame();
    EXPECT_EQ("late1", TakeLog());
}

TEST_F(CoroutineTest, EndingInTheFirstStepLeavesNoRecordAndAThrowingFirstStepFails)
{
    bool started = false;
    EXPECT_EQ(nullptr, Start("NoYield", nullptr, &started));
    EXPECT_TRUE(started);
    EXPECT_EQ(nullptr, Start("Throwing", nullptr, &started));
    EXPECT_FALSE(started);
    EXPECT_EQ(0u, ListLength());
    EXPECT_EQ(nullptr, StartManaged("NoYield", nullptr));
    EXPECT_EQ("noyield throw0 noyield", TakeLog());

    // A later throwing step ends the coroutine; its exception is the only report.
    Start("ThrowsLater");
    Frame();
    Frame();
    EXPECT_EQ("later0", TakeLog().substr(0, 6));
    EXPECT_EQ(0u, ListLength());

    // A boxed value-type enumerator: Current is read from its unboxed data.
    Start("ValueEnumerator");
    Frame();
    Frame();
    EXPECT_EQ("value1 value2 value3", TakeLog());
}

TEST_F(CoroutineTest, NestedEnumeratorsRunInsideTheirParent)
{
    Start("Outer");
    EXPECT_EQ("outer0 inner0", TakeLog());
    Frame();
    // The child ends in its step and resumes the parent at once.
    EXPECT_EQ("inner1 outer1", TakeLog());
    EXPECT_EQ(0u, ListLength());

    // A nested enumerator that ends at once: the parent waits one frame.
    Start("OuterOfFinished");
    EXPECT_EQ("outer0 noyield", TakeLog());
    Frame();
    EXPECT_EQ("outer1", TakeLog());
}

TEST_F(CoroutineTest, AwaitedCoroutinesResumeTheirWaiterAndOnlyOneMayWait)
{
    ManagedObject* awaited = StartManaged("YieldNull", "a");
    ASSERT_NE(nullptr, awaited);
    SetStatic("Awaited", awaited);
    LogTestCapture capture;
    Start("AwaitCoroutine", "first");
    Start("AwaitCoroutine", "second");
    EXPECT_TRUE(capture.HasEntry("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                 "coroutine can wait for another coroutine!"));
    EXPECT_EQ("a0 first-wait second-wait", TakeLog());
    Frame();
    Frame();
    // The first resumes within the step that ends the awaited one; the second has ended.
    EXPECT_EQ("a1 a2 first-done", TakeLog());

    // Yielding a finished coroutine resumes within the same step.
    Start("AwaitCoroutine", "late");
    EXPECT_EQ("late-wait late-done", TakeLog());
    SetStatic("Awaited", nullptr);
}

TEST_F(CoroutineTest, AsynchronousOperationsResumeOnCompletionAndOnlyOnce)
{
    TestOperation* operation = CreateAsyncOperation<TestOperation>(kMemDefault);
    ManagedClass* klass = GetEngineManagedClasses()->GetClass(kEngineClass_AsyncOperation);
    ManagedObject* wrapper = CreateManagedObject(klass);
    ManagedField* field = GetManagedClassFieldByName(klass, "m_Ptr");
    std::memcpy(reinterpret_cast<char*>(wrapper) + GetManagedFieldOffset(field), &operation, sizeof(operation));
    SetStatic("Operation", wrapper);

    LogTestCapture capture;
    Start("AwaitOperation", "op");
    Start("AwaitOperation", "twice");
    EXPECT_TRUE(capture.HasEntry("This asynchronous operation is already being yielded from another coroutine. An "
                                 "asynchronous operation can only be yielded once."));
    EXPECT_EQ(2, operation->GetReferenceCount());
    Frame();
    EXPECT_EQ("op-wait twice-wait twice-done", TakeLog());
    operation->done = true;
    operation->NotifyCompletion();
    EXPECT_EQ("op-done", TakeLog());
    EXPECT_EQ(1, operation->GetReferenceCount());

    // A done operation resumes in the next frame.
    Start("AwaitOperation", "done");
    Frame();
    EXPECT_EQ("done-wait done-done", TakeLog());
    SetStatic("Operation", nullptr);
    operation->Release();
}

TEST_F(CoroutineTest, StopByNameEnumeratorHandleAndAll)
{
    // By name: both scheduled coroutines of that name stop.
    ManagedMethod* named = FindManagedMethodInClass(m_Behaviour->GetClass(), "YieldNull");
    for (const char* tag : {"x", "y"})
    {
        Coroutine* coroutine = nullptr;
        StartCoroutineForEnumerator(m_Behaviour, CallScript(*m_Behaviour, "YieldNull", tag), named, &coroutine);
    }
    Start("WaitEnd");
    TakeLog();
    StopCoroutine(m_Behaviour, "YieldNull");
    Frame();
    EXPECT_EQ("end1", TakeLog());

    // By enumerator, including the nested child it started.
    ManagedObject* outer = CallScript(*m_Behaviour, "Outer");
    Coroutine* record = nullptr;
    StartCoroutineForEnumerator(m_Behaviour, outer, nullptr, &record);
    TakeLog();
    StopCoroutineFromEnumeratorManaged(m_Behaviour, outer);
    Frame();
    EXPECT_EQ("", TakeLog());

    // By handle, and a handle of another behaviour's coroutine: its resumption stays and fails later.
    ManagedObject* handle = StartManaged("YieldNull", "h");
    StopCoroutineManaged(m_Behaviour, GetCoroutineOfManagedObject(handle));
    MonoBehaviour& other = Attach(*m_Owner, "CoroutineScript");
    ManagedObject* foreign = StartManaged("YieldNull", "f", &other);
    LogTestCapture capture;
    StopCoroutineManaged(m_Behaviour, GetCoroutineOfManagedObject(foreign));
    Frame();
    EXPECT_TRUE(capture.HasEntry("Coroutine continue failure"));
    EXPECT_EQ("h0 f0", TakeLog());

    // All, from inside a step: the running coroutine is detached, ends its step and schedules nothing.
    Start("YieldNull", "z");
    ScriptNativeHook() = [this](const std::string&) { StopAllCoroutines(m_Behaviour); };
    Start("StopsAll");
    EXPECT_EQ("z0 stops0 stops1", TakeLog());
    Frame();
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ(0u, ListLength());
}

TEST_F(CoroutineTest, DeactivationStopsCoroutinesAndDisablingDoesNot)
{
    Start("YieldNull", "d");
    TakeLog();
    m_Behaviour->SetEnabled(false);
    Frame();
    EXPECT_EQ("d1", TakeLog());
    m_Behaviour->SetEnabled(true);
    m_Owner->SetActive(false);
    m_Owner->SetActive(true);
    Frame();
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ(0u, ListLength());

    LogTestCapture capture;
    m_Owner->SetActive(false);
    EXPECT_EQ(nullptr, StartManaged("YieldNull", "i"));
    EXPECT_EQ(nullptr, StartCoroutineManaged(m_Behaviour, "YieldNull", nullptr));
    EXPECT_TRUE(capture.HasEntry("Coroutine couldn't be started because the the game object 'Owner' is inactive!"));
    EXPECT_TRUE(capture.HasEntry("Coroutine 'YieldNull' couldn't be started because the the game object 'Owner' is inactive!"));
}

TEST_F(CoroutineTest, StartByNameAndStartMessages)
{
    LogTestCapture capture;
    EXPECT_EQ(nullptr, StartCoroutineManaged(m_Behaviour, "Missing", nullptr));
    EXPECT_TRUE(capture.HasEntry("Coroutine 'Missing' couldn't be started!"));
    // A method that is no coroutine starts nothing.
    EXPECT_EQ(nullptr, StartCoroutineManaged(m_Behaviour, "NotACoroutine", nullptr));
    Coroutine* none = nullptr;
    EXPECT_FALSE(StartCoroutineForEnumerator(m_Behaviour, AsManagedObject(MonoCreateString("no enumerator")), nullptr, &none));
    EXPECT_TRUE(capture.HasEntry("Coroutine couldn't be started!"));

    ManagedObject* handle = StartCoroutineManaged(m_Behaviour, "Named", nullptr);
    ASSERT_NE(nullptr, handle);
    m_Handles.push_back(handle);
    EXPECT_EQ("named0", TakeLog());
}

TEST_F(CoroutineTest, FinalizerReleaseIsQueuedAndFreesOnlyEndedRecords)
{
    // Released while running: only the managed ownership goes; the record lives until it ends.
    ManagedObject* handle = StartManaged("YieldNull", "r");
    Coroutine* record = GetCoroutineOfManagedObject(handle);
    ASSERT_NE(nullptr, record);
    std::thread finalizer([record] { QueueCoroutineRelease(record); });
    finalizer.join();
    EXPECT_EQ(1, record->managedOwned);
    DrainQueuedCoroutineReleases();
    EXPECT_EQ(0, record->managedOwned);
    Frame();
    Frame();
    EXPECT_EQ("r0 r1 r2", TakeLog());
    Forget(handle);

    // Ended first: the storage waits for the release, which frees it on the main thread.
    ManagedObject* ended = StartManaged("YieldNull", "e");
    Coroutine* kept = GetCoroutineOfManagedObject(ended);
    StopAllCoroutines(m_Behaviour);
    Frame();
    EXPECT_TRUE(kept->finished);
    EXPECT_EQ(1, kept->managedOwned);
    QueueCoroutineRelease(kept);
    Frame(); // the frame's delayed passes drain the queue
    Forget(ended);
    TakeLog();
}

TEST_F(CoroutineTest, ALinkedRecordIsUnlinkedBeforeItIsFreed)
{
    LogTestCapture capture;
    ManagedObject* handle = StartManaged("YieldNull", "l");
    Coroutine* record = GetCoroutineOfManagedObject(handle);
    // An ended record kept for its managed object, found linked again (a consistency fault), must not leave
    // the list pointing at freed memory when it is released.
    StopAllCoroutines(m_Behaviour);
    m_Calls->ClearAll();
    ASSERT_TRUE(record->finished);
    CoroutineListNode& head = m_Behaviour->GetCoroutineList();
    record->prev = head.prev;
    record->next = &head;
    head.prev->next = record;
    head.prev = record;
    Coroutine::ReleaseCoroutine(record);
    Forget(handle);
    EXPECT_TRUE(capture.HasEntry("coroutine->IsInList()"));
    EXPECT_EQ(0u, ListLength());
    TakeLog();
}
} // namespace
