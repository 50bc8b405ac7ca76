// The managed half of an asynchronous operation's completion: the wrapper a handle holds and the call of its
// "InvokeCompletionEvent". There is no scripting runtime yet, so the call goes to a replaceable invoker
// (none by default: no managed code runs); the runtime installs the real invocation here.
#pragma once

#include "Runtime/Utilities/ManagedGCHandle.h"

inline constexpr const char* kInvokeCompletionEventMethodName = "InvokeCompletionEvent";

// Invokes a parameterless managed method on an object; managed exceptions stay inside the invocation.
typedef void (*ManagedMethodInvoker)(ManagedObject* object, const char* methodName);

inline ManagedMethodInvoker& GetManagedCompletionEventInvoker()
{
    static ManagedMethodInvoker invoker = nullptr;
    return invoker;
}
inline void SetManagedCompletionEventInvoker(ManagedMethodInvoker invoker)
{
    GetManagedCompletionEventInvoker() = invoker;
}

// The managed object a handle resolves to.
inline ManagedObject* GetManagedGCHandleTarget(const ManagedGCHandle& handle)
{
    return handle.GetTarget();
}

// Calls the wrapper's "InvokeCompletionEvent"; nothing for a null wrapper or without a runtime.
inline void InvokeManagedCompletionEvent(ManagedObject* wrapper)
{
    if (wrapper != nullptr && GetManagedCompletionEventInvoker() != nullptr)
        GetManagedCompletionEventInvoker()(wrapper, kInvokeCompletionEventMethodName);
}
