// The handle by which a native object keeps or remembers a managed object: {runtime GC handle (-1 none),
// kind (0 none, 1 weak, 2 strong), target cached for strong handles only}. The runtime's handle calls reach
// this area through ManagedGCHandleRuntime, which the scripting runtime installs at domain start; without it
// (programs and tests that run no runtime) a strong handle only records its target and uses the marker
// number 0. A managed reference kept in native memory must always be held by a handle: the collector scans
// stacks, not the native heap.
#pragma once

#include <cstdint>

struct ManagedObject;
struct ManagedClass;

enum ManagedGCHandleKind : int32_t
{
    kManagedGCHandleNone = 0,
    kManagedGCHandleWeak = 1,
    kManagedGCHandleStrong = 2
};

// The runtime's side, installed once by the scripting runtime (before any handle is taken through it).
struct ManagedGCHandleRuntime
{
    int32_t (*newStrong)(ManagedObject* object) = nullptr; // pinned
    int32_t (*newWeak)(ManagedObject* object) = nullptr;   // tracks resurrection
    ManagedObject* (*getTarget)(int32_t handle) = nullptr;
    void (*free)(int32_t handle) = nullptr;
    ManagedClass* (*objectClass)(ManagedObject* object) = nullptr;
    int32_t (*classInstanceSize)(ManagedClass* klass) = nullptr;
};

inline ManagedGCHandleRuntime& GetManagedGCHandleRuntime()
{
    static ManagedGCHandleRuntime runtime;
    return runtime;
}

struct ManagedGCHandle
{
    int32_t m_Handle = -1;
    ManagedGCHandleKind m_Kind = kManagedGCHandleNone;
    ManagedObject* m_Target = nullptr;

    ManagedGCHandle() = default;
    // A holder of a raw handle value (kind none, no cached target): used to free a handle managed code had.
    static ManagedGCHandle FromRawHandle(int32_t handle)
    {
        ManagedGCHandle holder;
        holder.m_Handle = handle;
        return holder;
    }

    bool HasTarget() const { return m_Handle != -1; }

    // Stores kind; a null object leaves handle -1 and no target. Any kind but weak takes a strong, pinned
    // handle and caches the target. An old handle is not freed: owners release first.
    void Acquire(ManagedObject* object, ManagedGCHandleKind kind)
    {
        m_Kind = kind;
        m_Target = nullptr;
        m_Handle = -1;
        if (object == nullptr)
            return;
        const ManagedGCHandleRuntime& runtime = GetManagedGCHandleRuntime();
        if (kind == kManagedGCHandleWeak)
        {
            m_Handle = runtime.newWeak != nullptr ? runtime.newWeak(object) : 0;
            return;
        }
        m_Handle = runtime.newStrong != nullptr ? runtime.newStrong(object) : 0;
        m_Target = object;
    }
    void AcquireWeak(ManagedObject* object) { Acquire(object, kManagedGCHandleWeak); }
    void AcquireStrong(ManagedObject* object) { Acquire(object, kManagedGCHandleStrong); }

    // Frees the runtime handle (once) and empties the holder.
    void Release()
    {
        FreeHandle();
        m_Handle = -1;
        m_Kind = kManagedGCHandleNone;
        m_Target = nullptr;
    }
    // Frees the runtime handle and leaves the fields as they are (for a temporary holder of a raw value).
    void FreeHandle() const
    {
        if (m_Handle != -1 && GetManagedGCHandleRuntime().free != nullptr)
            GetManagedGCHandleRuntime().free(m_Handle);
    }

    // Strong: the cached target; no handle: null; otherwise the runtime's answer (null once a weak target
    // has been collected).
    ManagedObject* GetTarget() const
    {
        if (m_Kind == kManagedGCHandleStrong)
            return m_Target;
        if (m_Handle == -1)
            return nullptr;
        const ManagedGCHandleRuntime& runtime = GetManagedGCHandleRuntime();
        return runtime.getTarget != nullptr ? runtime.getTarget(m_Handle) : m_Target;
    }

    static void AcquireStrong(ManagedGCHandle& handle, ManagedObject* object) { handle.AcquireStrong(object); }
    static void Release(ManagedGCHandle& handle) { handle.Release(); }
};

// The target of a raw runtime handle; null without a runtime.
inline ManagedObject* GetManagedGCHandleTarget(int32_t handle)
{
    const ManagedGCHandleRuntime& runtime = GetManagedGCHandleRuntime();
    return handle != -1 && runtime.getTarget != nullptr ? runtime.getTarget(handle) : nullptr;
}
