// The disable notification of a script component that no GameObject pass reaches (shutdown, unloading): its
// script's "OnDisable" and "OnDisableINTERNAL" on the managed instance, through the scripting runtime.
#pragma once

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"

inline constexpr const char* kOnDisableMethodName = "OnDisable";
inline constexpr const char* kOnDisableInternalMethodName = "OnDisableINTERNAL";

// Nothing without a runtime, without a managed instance, or while the behaviour is disabled.
inline void InvokeDisableMessages(MonoBehaviour& behaviour)
{
    const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices();
    ManagedObject* instance = behaviour.GetManagedInstance();
    if (runtime == nullptr || instance == nullptr || !behaviour.GetEnabled())
        return;
    runtime->invokeInstanceMethod(instance, kOnDisableMethodName, behaviour.GetInstanceID());
    runtime->invokeInstanceMethod(instance, kOnDisableInternalMethodName, behaviour.GetInstanceID());
}
