// Reference counting, callbacks and completion of asynchronous operations.
#include "Runtime/Loading/AsyncOperation.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedCompletionEvent.h"

const char* const kNegativePriorityMessage = "Priority can't be set to negative value";

AsyncOperation::AsyncOperation(MemoryLabel label) : m_Label(label)
{
}

AsyncOperation::~AsyncOperation()
{
    if (m_ManagedWrapper.m_Handle != -1)
        ManagedGCHandle::Release(m_ManagedWrapper);
}

void AsyncOperation::Release()
{
    // Acquire-release, so the destroying thread sees every write the other owners made.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemoryLabel label = m_Label;
        TOLVO_DELETE(this, label);
    }
}

void AsyncOperation::SetCompletionCallback(CompletionCallback* completion, Object* context, void* userData,
                                           DoneCallback* done)
{
    m_CompletionCallback = completion;
    m_DoneCallback = done;
    m_UserData = userData;
    m_ContextInstanceID = context != nullptr ? context->GetInstanceID() : 0;
}

void AsyncOperation::CancelCallbacks()
{
    if (m_CompletionCallback == nullptr)
        return;
    m_CompletionCallback = nullptr;
    if (m_DoneCallback != nullptr)
        m_DoneCallback(m_UserData);
}

void AsyncOperation::SetScriptingObject(ManagedObject* wrapper)
{
    ManagedGCHandle::AcquireStrong(m_ManagedWrapper, wrapper);
}

void AsyncOperation::ReleaseScriptingObject()
{
    if (m_ManagedWrapper.m_Handle != -1)
        ManagedGCHandle::Release(m_ManagedWrapper);
}

void AsyncOperation::NotifyCompletion()
{
    if (m_CompletionCallback != nullptr)
    {
        if (m_ContextInstanceID != 0)
        {
            // A context destroyed before completion skips the completion callback; the done callback runs.
            Object* context = FindInstanceIDInObjectMap(m_ContextInstanceID);
            if (context == nullptr)
                context = LoadObjectForInstanceID(m_ContextInstanceID);
            if (context != nullptr)
                m_CompletionCallback(context, m_UserData);
        }
        if (m_DoneCallback != nullptr)
            m_DoneCallback(m_UserData);
        m_CompletionCallback = nullptr;
    }
    if (m_ManagedWrapper.m_Handle == -1)
        return;
    ManagedObject* wrapper = m_ManagedWrapper.m_Kind == kManagedGCHandleStrong
                                 ? m_ManagedWrapper.m_Target
                                 : GetManagedGCHandleTarget(m_ManagedWrapper);
    if (wrapper != nullptr)
        InvokeManagedCompletionEvent(wrapper);
    ManagedGCHandle::Release(m_ManagedWrapper);
}

void SetAsyncOperationPriorityFromScripts(AsyncOperation& operation, int priority)
{
    if (priority < 0)
    {
        ErrorString(kNegativePriorityMessage);
        priority = 0;
    }
    operation.SetPriority(priority);
}
