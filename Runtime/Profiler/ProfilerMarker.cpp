// The marker record, the global list of static markers and their numbering.
#include "Runtime/Profiler/ProfilerMarker.h"

#include <cstring>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Containers/dynamic_array.h"

namespace
{
// Constant-initialised: markers may be constructed by any static initialiser, before this unit's own.
constinit ProfilerMarker* s_MarkerList = nullptr;

struct RegisteredName
{
    CoreString name;
    uint32_t id;
};

struct Registry
{
    Mutex mutex;
    dynamic_array<RegisteredName> names{kMemProfiler};
    uint32_t nextID = 1;
};

Registry& GetRegistry()
{
    static Registry s_Registry;
    return s_Registry;
}

uint32_t FindNumberedLocked(Registry& registry, const CoreString& name)
{
    for (const RegisteredName& entry : registry.names)
        if (entry.name == name)
            return entry.id;
    return 0;
}
} // namespace

ProfilerMarker::ProfilerMarker(const char* name, uint16_t category, uint16_t flags)
    : m_Flags(flags), m_Category(category), m_ID(0), m_Reserved(0),
      m_Name(CoreString::Borrow(name, std::strlen(name), kMemProfiler)), m_MetadataDescs(nullptr),
      m_Next(s_MarkerList)
{
    s_MarkerList = this;
}

void ProfilerMarker::ChangeFlags(uint16_t clear, uint16_t set)
{
    uint16_t flags = m_Flags.load(std::memory_order_relaxed);
    while (!m_Flags.compare_exchange_weak(flags, static_cast<uint16_t>((flags & ~clear) | set),
                                          std::memory_order_relaxed))
    {
    }
}

ProfilerMarker* GetProfilerMarkerList()
{
    return s_MarkerList;
}

void ProfilerMarkerRegistry::Initialize()
{
    Initialize(s_MarkerList);
}

void ProfilerMarkerRegistry::Initialize(ProfilerMarker* head)
{
    Registry& registry = GetRegistry();
    Mutex::AutoLock lock(registry.mutex);
    for (ProfilerMarker* marker = head; marker != nullptr; marker = marker->GetNext())
    {
        uint32_t id = FindNumberedLocked(registry, marker->GetName());
        if (id == 0)
        {
            id = registry.nextID++;
            registry.names.push_back(RegisteredName{CoreString(marker->GetName(), kMemProfiler), id});
        }
        marker->SetID(id);
    }
}

void ProfilerMarkerRegistry::Cleanup()
{
    Registry& registry = GetRegistry();
    Mutex::AutoLock lock(registry.mutex);
    registry.names.clear();
    registry.names.shrink_to_fit();
    registry.nextID = 1;
}

uint32_t ProfilerMarkerRegistry::FindMarkerID(const char* name)
{
    Registry& registry = GetRegistry();
    Mutex::AutoLock lock(registry.mutex);
    return FindNumberedLocked(registry, CoreString::Borrow(name, std::strlen(name), kMemProfiler));
}
