// What lower areas ask the scripting runtime about a managed instance: the target of a GC handle, the
// instance's class and the byte size of that class's instances. They go through ManagedGCHandleRuntime,
// which the runtime installs at domain start; without a runtime they answer null and 0.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/ManagedGCHandle.h"

// The managed class of an object (mono_object_get_class), or null.
inline ManagedClass* GetManagedObjectClass(ManagedObject* object)
{
    const ManagedGCHandleRuntime& runtime = GetManagedGCHandleRuntime();
    return object != nullptr && runtime.objectClass != nullptr ? runtime.objectClass(object) : nullptr;
}

// The byte size of the class's instances, header included (mono_class_instance_size); 0 without a runtime.
inline int32_t GetManagedClassInstanceSize(ManagedClass* klass)
{
    const ManagedGCHandleRuntime& runtime = GetManagedGCHandleRuntime();
    return klass != nullptr && runtime.classInstanceSize != nullptr ? runtime.classInstanceSize(klass) : 0;
}
