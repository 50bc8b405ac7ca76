// Internal calls of TolvoEngine.GCHandleUtility: managed code's strong GC handles, as raw integer values.
#include "Runtime/Mono/ScriptingRuntimeBindings.h"

#include <cstddef>

#include "Runtime/Utilities/ManagedGCHandle.h"

namespace
{
int32_t GCHandleUtility_AllocStrong(ManagedObject* target)
{
    ManagedGCHandle holder;
    holder.AcquireStrong(target);
    return holder.m_Handle;
}

ManagedObject* GCHandleUtility_GetTarget(int32_t handle)
{
    return GetManagedGCHandleTarget(handle);
}

void GCHandleUtility_Free(int32_t handle)
{
    ManagedGCHandle::FromRawHandle(handle).FreeHandle();
}

const void* const kFunctions[] = {
    reinterpret_cast<const void*>(&GCHandleUtility_AllocStrong),
    reinterpret_cast<const void*>(&GCHandleUtility_GetTarget),
    reinterpret_cast<const void*>(&GCHandleUtility_Free),
};
const char* const kNames[] = {
    "TolvoEngine.GCHandleUtility::AllocStrong",
    "TolvoEngine.GCHandleUtility::GetTarget",
    "TolvoEngine.GCHandleUtility::Free",
    nullptr,
};
static_assert(sizeof(kFunctions) / sizeof(kFunctions[0]) + 1 == sizeof(kNames) / sizeof(kNames[0]),
              "one name per function and the terminating null");

const InternalCallTable kTable = {kFunctions, kNames};
} // namespace

const InternalCallTable& GetScriptingRuntimeInternalCallTable()
{
    return kTable;
}
