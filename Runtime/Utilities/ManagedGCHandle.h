// The handle by which a native object keeps its managed wrapper alive. Only the handle's shape and its
// acquire/release rules live here until the scripting runtime exists; no runtime handle is ever taken yet.
#pragma once

#include <cstdint>

struct ManagedObject;

enum ManagedGCHandleKind : int32_t
{
    kManagedGCHandleNone = 0,
    kManagedGCHandleWeak = 1,
    kManagedGCHandleStrong = 2
};

struct ManagedGCHandle
{
    int32_t m_Handle = -1;
    ManagedGCHandleKind m_Kind = kManagedGCHandleNone;
    ManagedObject* m_Target = nullptr;

    bool HasTarget() const { return m_Handle != -1; }

    // A strong handle caching its target; a null object leaves handle -1.
    static void AcquireStrong(ManagedGCHandle& handle, ManagedObject* object)
    {
        handle.m_Kind = kManagedGCHandleStrong;
        handle.m_Target = object;
        // Without a runtime the handle number only marks that a target is held.
        handle.m_Handle = object != nullptr ? 0 : -1;
    }
    static void Release(ManagedGCHandle& handle)
    {
        handle.m_Handle = -1;
        handle.m_Kind = kManagedGCHandleNone;
        handle.m_Target = nullptr;
    }
};
