// AsyncOperation: the reference-counted base of every asynchronous request handed back to the game (loads,
// unloads, downloads), with a one-shot native completion callback and a strong handle on its managed wrapper.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/ManagedGCHandle.h"

class Object;
struct ManagedObject;

// Reported when scripts set a negative priority; 0 is used instead.
extern const char* const kNegativePriorityMessage; // "Priority can't be set to negative value"

class AsyncOperation
{
public:
    typedef void CompletionCallback(Object* context, void* userData);
    typedef void DoneCallback(void* userData);

    // One reference, held by the creator.
    explicit AsyncOperation(MemoryLabel label);
    virtual ~AsyncOperation();
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() const { return true; }
    virtual void SetAllowSceneActivation(bool) {}
    // Main thread, once the operation has finished: the callbacks, then the managed completion event.
    virtual void NotifyCompletion();

    // Any thread.
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    // The last release destroys the operation and frees it under the label it was created with.
    void Release();
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // Only the context object's InstanceID is kept (0 for none); the object is looked up at completion.
    void SetCompletionCallback(CompletionCallback* completion, Object* context, void* userData, DoneCallback* done);
    // The coroutine that waits for the operation: the same one-shot callback, with the waiting behaviour as the
    // context; four nulls clear it (without running the clean-up).
    void SetCoroutineCallback(CompletionCallback* callback, Object* behaviour, void* userData, DoneCallback* cleanup)
    {
        SetCompletionCallback(callback, behaviour, userData, cleanup);
    }
    bool HasCoroutineCallback() const { return m_CompletionCallback != nullptr; }
    // For an operation dropped without completing: only the done callback runs, and only when a completion
    // callback is set; the completion callback is cleared.
    void CancelCallbacks();

    void SetScriptingObject(ManagedObject* wrapper);
    void ReleaseScriptingObject();
    bool HasScriptingObject() const { return m_ManagedWrapper.m_Handle != -1; }

private:
    MemoryLabel m_Label;
    std::atomic<int32_t> m_ReferenceCount{1};
    CompletionCallback* m_CompletionCallback = nullptr;
    DoneCallback* m_DoneCallback = nullptr;
    void* m_UserData = nullptr;
    int32_t m_ContextInstanceID = 0;
    ManagedGCHandle m_ManagedWrapper;
};

// The priority setter scripts reach: a negative value is reported and replaced by 0.
void SetAsyncOperationPriorityFromScripts(AsyncOperation& operation, int priority);

// Creates an operation of class T under label; the caller holds its one reference.
template <class T, class... Args>
T* CreateAsyncOperation(MemoryLabel label, Args&&... args)
{
    return TOLVO_NEW(T, label)(label, std::forward<Args>(args)...);
}
