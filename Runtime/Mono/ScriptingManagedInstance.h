// What native code asks the scripting runtime about a script component's managed instance: the target of a
// garbage-collector handle, the instance's class and the byte size of that class's instances. Until the
// scripting runtime is built there are no runtime handles and no managed classes, so these answer null and
// 0; the runtime replaces these definitions in place.
#pragma once

#include <cstdint>

struct ManagedObject;
struct ManagedClass;

// The managed object a runtime handle points to, or null.
inline ManagedObject* GetManagedGCHandleTarget(int32_t handle)
{
    (void)handle;
    return nullptr;
}

// The managed class of an object, or null.
inline ManagedClass* GetManagedObjectClass(ManagedObject* object)
{
    (void)object;
    return nullptr;
}

// The byte size of the class's instances (the runtime's mono_class_instance_size).
inline int32_t GetManagedClassInstanceSize(ManagedClass* klass)
{
    (void)klass;
    return 0;
}
