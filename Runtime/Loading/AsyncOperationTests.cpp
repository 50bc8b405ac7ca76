#include "Runtime/Loading/AsyncOperation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedCompletionEvent.h"

namespace
{
class CountingOperation : public AsyncOperation
{
public:
    CountingOperation(MemoryLabel label, int* destroyed) : AsyncOperation(label), m_Destroyed(destroyed) {}
    ~CountingOperation() override { ++*m_Destroyed; }
    bool IsDone() const override { return false; }
    float GetProgress() const override { return 0.0f; }

    int* m_Destroyed;
};

struct CallbackLog
{
    std::vector<std::string> calls;
    Object* context = nullptr;
};
void OnCompleted(Object* context, void* userData)
{
    CallbackLog& log = *static_cast<CallbackLog*>(userData);
    log.calls.push_back("completed");
    log.context = context;
}
void OnDone(void* userData)
{
    static_cast<CallbackLog*>(userData)->calls.push_back("done");
}

std::vector<std::pair<ManagedObject*, std::string>> g_Invocations;
void RecordInvocation(ManagedObject* object, const char* method)
{
    g_Invocations.emplace_back(object, method);
}

class AsyncOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        g_Invocations.clear();
        SetManagedCompletionEventInvoker(&RecordInvocation);
        m_Operation = CreateAsyncOperation<CountingOperation>(kMemFile, &m_Destroyed);
    }
    void TearDown() override
    {
        if (m_Destroyed == 0)
            m_Operation->Release();
        SetManagedCompletionEventInvoker(nullptr);
    }

    int m_Destroyed = 0;
    CountingOperation* m_Operation = nullptr;
    CallbackLog m_Log;
};
}

TEST_F(AsyncOperationTest, LastReleaseDestroysOnce)
{
    EXPECT_EQ(m_Operation->GetMemoryLabel(), kMemFile);
    m_Operation->Retain();
    m_Operation->Release();
    EXPECT_EQ(m_Destroyed, 0);
    m_Operation->Release();
    EXPECT_EQ(m_Destroyed, 1);
}

TEST_F(AsyncOperationTest, CompletionWithALiveContext)
{
    Object* widget = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                   kCreateObjectDefault);
    ASSERT_NE(widget, nullptr);
    m_Operation->SetCompletionCallback(&OnCompleted, widget, &m_Log, &OnDone);
    m_Operation->NotifyCompletion();
    m_Operation->NotifyCompletion(); // the second does nothing
    EXPECT_EQ(m_Log.calls, (std::vector<std::string>{"completed", "done"}));
    EXPECT_EQ(m_Log.context, widget);
    DeleteObject(widget);
}

TEST_F(AsyncOperationTest, MissingContextRunsOnlyTheDoneCallback)
{
    Object* widget = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                   kCreateObjectDefault);
    m_Operation->SetCompletionCallback(&OnCompleted, widget, &m_Log, &OnDone);
    DeleteObject(widget); // destroyed before completion
    m_Operation->NotifyCompletion();
    EXPECT_EQ(m_Log.calls, (std::vector<std::string>{"done"}));

    CallbackLog nullContext;
    int destroyed = 0;
    CountingOperation* other = CreateAsyncOperation<CountingOperation>(kMemDefault, &destroyed);
    other->SetCompletionCallback(&OnCompleted, nullptr, &nullContext, &OnDone);
    other->NotifyCompletion();
    EXPECT_EQ(nullContext.calls, (std::vector<std::string>{"done"}));
    other->Release();
}

TEST_F(AsyncOperationTest, DoneCallbackNeedsACompletionCallback)
{
    m_Operation->SetCompletionCallback(nullptr, nullptr, &m_Log, &OnDone);
    m_Operation->CancelCallbacks();
    m_Operation->NotifyCompletion();
    EXPECT_TRUE(m_Log.calls.empty());

    m_Operation->SetCompletionCallback(&OnCompleted, nullptr, &m_Log, &OnDone);
    m_Operation->CancelCallbacks();
    m_Operation->CancelCallbacks(); // cleared by the first
    EXPECT_EQ(m_Log.calls, (std::vector<std::string>{"done"}));
}

TEST_F(AsyncOperationTest, ManagedWrapperIsToldOnceAndReleased)
{
    m_Operation->NotifyCompletion(); // no wrapper: no managed call
    EXPECT_TRUE(g_Invocations.empty());

    ManagedObject* wrapper = reinterpret_cast<ManagedObject*>(0x1000);
    m_Operation->SetScriptingObject(wrapper);
    EXPECT_TRUE(m_Operation->HasScriptingObject());
    m_Operation->NotifyCompletion();
    m_Operation->NotifyCompletion();
    ASSERT_EQ(g_Invocations.size(), 1u);
    EXPECT_EQ(g_Invocations[0].first, wrapper);
    EXPECT_EQ(g_Invocations[0].second, "InvokeCompletionEvent");
    EXPECT_FALSE(m_Operation->HasScriptingObject());
}

TEST_F(AsyncOperationTest, NegativeScriptPriorityIsReportedAndZeroed)
{
    LogTestCapture capture;
    SetAsyncOperationPriorityFromScripts(*m_Operation, -3);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "Priority can't be set to negative value");
    EXPECT_EQ(m_Operation->GetPriority(), 0);
}
