// The hierarchy change dispatcher: system slots and the two immediate dispatch walks.
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Transform/TransformTempArray.h"

const char* const kTransformHierarchyChangeDispatchTooManySystemsMessage =
    "TransformHierarchyChangeDispatch only supports up to 31 systems";

namespace
{
TransformHierarchyChangeDispatch* s_Instance = nullptr;

RegisterRuntimeInitializeAndCleanup s_Registration(&TransformHierarchyChangeDispatch::InitializeClass,
                                                   &TransformHierarchyChangeDispatch::CleanupClass, -2);
} // namespace

TransformHierarchyChangeDispatch* GetTransformHierarchyChangeDispatchPtr()
{
    return s_Instance;
}

void TransformHierarchyChangeDispatch::InitializeClass(void*)
{
    if (s_Instance == nullptr)
        s_Instance = TOLVO_NEW(TransformHierarchyChangeDispatch, kMemDefault)();
}

void TransformHierarchyChangeDispatch::CleanupClass(void*)
{
    TOLVO_DELETE(s_Instance, kMemDefault);
    s_Instance = nullptr;
}

int32_t TransformHierarchyChangeDispatch::RegisterSystem(uint32_t kinds, TransformHierarchyChangeCallback callback)
{
    for (int32_t i = 0; i < kMaxSystems; ++i)
    {
        if (m_Systems[i].kinds != 0)
            continue;
        m_Systems[i].kinds = kinds;
        m_Systems[i].callback = callback;
        m_UsedSystems |= 1u << i;
        return i;
    }
    ReportLogMessage(kTransformHierarchyChangeDispatchTooManySystemsMessage, kLogModeError, __FILE__, __LINE__);
    return -1;
}

void TransformHierarchyChangeDispatch::UnregisterSystem(int32_t* system)
{
    if (system == nullptr || *system < 0 || *system >= kMaxSystems)
        return;
    const int32_t s = *system;
    m_UsedSystems &= ~(1u << s);
    m_Systems[s].kinds = 0;
    m_Systems[s].callback = nullptr;
    for (int32_t i = 0, n = GetLiveTransformHierarchyCount(); i < n; ++i)
    {
        TransformHierarchy& h = *GetLiveTransformHierarchy(i);
        SyncTransformHierarchyFence(h);
        for (int32_t slot = 0; slot < h.capacity; ++slot)
            h.hierarchySystemInterested[slot] &= ~(1u << s);
    }
    *system = -1;
}

bool TransformHierarchyChangeDispatch::IsSystemRegistered(int32_t system) const
{
    if (system < 0 || system >= kMaxSystems)
        return false;
    return m_Systems[system].kinds != 0;
}

void TransformHierarchyChangeDispatch::DispatchSelfAndParents(TransformHierarchy* hierarchy, int32_t slot,
                                                              uint32_t kinds)
{
    int count = 0;
    for (int32_t i = slot; i != -1; i = hierarchy->parentIndices[i])
        ++count;
    if (count == 0)
        return;
    TransformTempArray<TransformAccess> list(static_cast<size_t>(count));
    for (int32_t system = 0; system < kMaxSystems; ++system)
    {
        const System& s = m_Systems[system];
        if ((s.kinds & kinds) == 0)
            continue;
        int n = 0;
        for (int32_t i = slot; i != -1; i = hierarchy->parentIndices[i])
        {
            if ((hierarchy->hierarchySystemInterested[i] & (1u << system)) != 0)
                list[static_cast<size_t>(n++)] = TransformAccess{hierarchy, i};
        }
        if (n != 0)
            s.callback(list.data(), n);
    }
}

void TransformHierarchyChangeDispatch::DispatchSelfAndAllChildren(TransformHierarchy* hierarchy, int32_t slot,
                                                                  uint32_t kinds)
{
    const int32_t count = hierarchy->deepChildCount[slot];
    TransformTempArray<TransformAccess> list(static_cast<size_t>(count));
    for (int32_t system = 0; system < kMaxSystems; ++system)
    {
        const System& s = m_Systems[system];
        if ((s.kinds & kinds) == 0)
            continue;
        int n = 0;
        int32_t i = slot;
        for (int32_t k = 0; k < count; ++k)
        {
            if ((hierarchy->hierarchySystemInterested[i] & (1u << system)) != 0)
                list[static_cast<size_t>(n++)] = TransformAccess{hierarchy, i};
            i = hierarchy->nextIndices[i];
        }
        if (n != 0)
            s.callback(list.data(), n);
    }
}
