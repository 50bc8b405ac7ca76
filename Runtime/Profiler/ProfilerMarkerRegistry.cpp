// The marker registry and its per-frame recorders.
#include "Runtime/Profiler/ProfilerMarker.h"

#include <cstring>

#include "Runtime/Utilities/TimeConversion.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

namespace
{
ProfilerMarkerRegistry* s_Registry = nullptr;
} // namespace

ProfilerMarker::ProfilerMarker(const CoreString& name, uint16_t category, uint16_t flags, uint32_t id)
    : m_Flags(flags), m_Category(category), m_ID(id), m_Reserved(0), m_Name(name, kMemProfiler),
      m_MetadataDescs(nullptr), m_Next(nullptr)
{
}

// ---- Recorder

Recorder::SpinLock::SpinLock(std::atomic<int32_t>& word) : m_Word(word)
{
    int32_t expected = 0;
    while (!m_Word.compare_exchange_weak(expected, -15, std::memory_order_acquire))
    {
        expected = 0;
        __builtin_ia32_pause();
    }
}

void Recorder::AddSample(int64_t time, int kind)
{
    SpinLock lock(m_CurrentLock);
    if (kind == kSampleBegin)
    {
        ++m_SampleCount;
        ++m_OpenSamples;
        m_Elapsed -= time;
    }
    else if (kind == kSampleEnd && m_OpenSamples != 0)
    {
        m_Elapsed += time;
        --m_OpenSamples;
    }
}

void Recorder::FlushFrame(int64_t time)
{
    int64_t elapsed;
    uint32_t count;
    {
        SpinLock lock(m_CurrentLock);
        elapsed = m_Elapsed;
        count = m_SampleCount;
        m_SampleCount = m_OpenSamples;
        const int64_t open = static_cast<int64_t>(m_OpenSamples) * time;
        elapsed += open;
        m_Elapsed = -open;
    }
    SpinLock lock(m_LastLock);
    m_LastElapsed = elapsed;
    m_LastSampleCount = count;
}

void Recorder::SetEnabled(bool enabled)
{
    if (IsEnabled() == enabled)
        return;
    if (enabled)
    {
        m_Marker->ChangeFlags(0, kProfilerMarkerRecorderEnabled);
        return;
    }
    m_Marker->ChangeFlags(kProfilerMarkerRecorderEnabled, 0);
    FlushFrame(static_cast<int64_t>(GetTimeSinceStartup() * 1e6));
}

void Recorder::Reset()
{
    SpinLock lock(m_CurrentLock);
    m_Elapsed = 0;
    m_SampleCount = 0;
    m_OpenSamples = 0;
}

uint64_t Recorder::GetElapsedNanoseconds() const
{
    SpinLock lock(m_LastLock);
    return m_LastElapsed < 0 ? 0 : MicrosecondsToNanoseconds(static_cast<uint64_t>(m_LastElapsed));
}

// ---- Registry

ProfilerMarkerRegistry* GetProfilerMarkerRegistry()
{
    return s_Registry;
}

void ProfilerMarkerRegistry::Create()
{
    if (s_Registry != nullptr)
        return;
    s_Registry = new ProfilerMarkerRegistry();
    s_Registry->RegisterStaticMarkers();
}

void ProfilerMarkerRegistry::Destroy()
{
    delete s_Registry;
    s_Registry = nullptr;
}

ProfilerMarkerRegistry::ProfilerMarkerRegistry() = default;

ProfilerMarkerRegistry::~ProfilerMarkerRegistry()
{
    for (dynamic_array<Recorder*>& list : m_ReleaseLists)
        for (Recorder* recorder : list)
            delete recorder;
    for (Recorder* recorder : m_Recorders)
    {
        recorder->GetMarker()->SetRecorder(nullptr);
        delete recorder;
    }
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    for (auto& entry : m_Names)
        if ((entry.second->GetFlags() & kProfilerMarkerMadeByRegistry) != 0)
            delete entry.second;
    m_Names.clear();
    for (ProfilerMarker* marker : m_ExtraMarkers)
        delete marker;
}

ProfilerMarker* ProfilerMarkerRegistry::FindLocked(std::string_view name) const
{
    auto found = m_Names.find(name);
    return found != m_Names.end() ? found->second : nullptr;
}

void ProfilerMarkerRegistry::RegisterStaticMarkers()
{
    ReadWriteLock::AutoWriteLock lock(m_Lock);
    for (ProfilerMarker* marker = GetProfilerMarkerList(); marker != nullptr; marker = marker->GetNext())
    {
        const std::string_view name(marker->GetName().c_str(), marker->GetName().size());
        if (ProfilerMarker* mapped = FindLocked(name))
        {
            marker->SetID(mapped->GetID());
            continue;
        }
        marker->SetID(++m_NextID);
        m_Names.emplace(name, marker);
    }
}

ProfilerMarker* ProfilerMarkerRegistry::FindMarker(const char* name)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    return FindLocked(name);
}

ProfilerMarker* ProfilerMarkerRegistry::GetOrCreateMarker(const char* name, uint16_t category, uint16_t flags)
{
    const bool placeholder = (flags & kProfilerMarkerPlaceholder) != 0;
    {
        // Flags and category are read under the lock: a promotion on another thread writes them.
        ReadWriteLock::AutoReadLock lock(m_Lock);
        ProfilerMarker* found = FindLocked(name);
        if (found != nullptr &&
            (placeholder ||
             ((found->GetFlags() & kProfilerMarkerPlaceholder) == 0 && found->GetCategory() == category)))
            return found;
    }
    ProfilerMarker* created = nullptr;
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        // Looked at again: another thread may have mapped the name meanwhile. A placeholder request takes
        // whatever the name maps to, and a mapped placeholder is promoted in place (under the write lock), so
        // no second marker of the name is ever made beside it.
        if (ProfilerMarker* mapped = FindLocked(name))
        {
            if (placeholder)
                return mapped;
            if ((mapped->GetFlags() & kProfilerMarkerPlaceholder) != 0)
            {
                mapped->ChangeFlags(kProfilerMarkerPlaceholder, flags);
                mapped->SetCategory(category);
                return mapped;
            }
            if (mapped->GetCategory() == category)
                return mapped;
        }
        created = new ProfilerMarker(CoreString(name), category,
                                     static_cast<uint16_t>(flags | kProfilerMarkerMadeByRegistry), ++m_NextID);
        if (FindLocked(name) != nullptr)
            m_ExtraMarkers.push_back(created);
        else
            m_Names.emplace(std::string_view(created->GetName().c_str(), created->GetName().size()), created);
    }
    {
        // Outside the registry lock, but one invocation at a time: markers are made on many threads and the
        // array's pass state is not shared-safe. Recursive, so a listener may make markers or (un)register.
        Mutex::AutoLock lock(m_ListenersMutex);
        m_Listeners.Invoke(created);
    }
    return created;
}

void ProfilerMarkerRegistry::RemoveMarker(ProfilerMarker* marker, bool force)
{
    {
        ReadWriteLock::AutoWriteLock lock(m_Lock);
        auto found = m_Names.find(std::string_view(marker->GetName().c_str(), marker->GetName().size()));
        if (found == m_Names.end() || found->second != marker)
            return;
        if (!force && (marker->GetFlags() & kProfilerMarkerProtected) != 0)
            return;
        m_Names.erase(found);
    }
    delete marker;
}

void ProfilerMarkerRegistry::SetAllMarkersEnabled(bool enabled)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    // The read lock keeps the map as it is; the bit itself changes atomically beside recorders and promotion.
    for (auto& entry : m_Names)
        entry.second->ChangeFlags(enabled ? kProfilerMarkerDisabled : 0, enabled ? 0 : kProfilerMarkerDisabled);
}

void ProfilerMarkerRegistry::AddCreatedMarkerListener(CreatedMarkerListener function, const void* userData)
{
    Mutex::AutoLock lock(m_ListenersMutex);
    m_Listeners.Register(function, userData);
}

void ProfilerMarkerRegistry::RemoveCreatedMarkerListener(CreatedMarkerListener function, const void* userData)
{
    // Waits for a pass on another thread, so a removed listener is never called afterwards.
    Mutex::AutoLock lock(m_ListenersMutex);
    m_Listeners.Unregister(function, userData);
}

uint32_t ProfilerMarkerRegistry::CollectMarkersNewerThan(uint32_t id, dynamic_array<ProfilerMarker*>& out)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    uint32_t largest = 0;
    for (auto& entry : m_Names)
    {
        const uint32_t markerID = entry.second->GetID();
        if (markerID > id)
            out.push_back(entry.second);
        if (markerID > largest)
            largest = markerID;
    }
    return largest;
}

uint32_t ProfilerMarkerRegistry::CollectMarkerNames(dynamic_array<CoreString>& out)
{
    ReadWriteLock::AutoReadLock lock(m_Lock);
    out.clear();
    for (auto& entry : m_Names)
        if ((entry.second->GetFlags() & kProfilerMarkerPlaceholder) == 0)
            out.push_back(entry.second->GetName());
    return static_cast<uint32_t>(m_Names.size());
}

Recorder* ProfilerMarkerRegistry::GetOrCreateRecorder(ProfilerMarker* marker)
{
    Mutex::AutoLock lock(m_RecordersMutex);
    if (Recorder* recorder = marker->GetRecorder())
    {
        ++recorder->m_References;
        return recorder;
    }
    Recorder* recorder = new Recorder(marker);
    m_Recorders.push_back(recorder);
    marker->SetRecorder(recorder);
    recorder->SetEnabled(true);
    return recorder;
}

Recorder* ProfilerMarkerRegistry::GetOrCreateRecorderByName(const char* name)
{
    return GetOrCreateRecorder(GetOrCreateMarker(name, kRecorderCategory, kProfilerMarkerPlaceholder));
}

void ProfilerMarkerRegistry::ReleaseRecorder(Recorder* recorder)
{
    {
        Mutex::AutoLock lock(m_RecordersMutex);
        if (--recorder->m_References > 0)
            return;
        ProfilerMarker* marker = recorder->GetMarker();
        marker->ChangeFlags(kProfilerMarkerRecorderEnabled, 0);
        marker->SetRecorder(nullptr);
        for (size_t i = 0; i < m_Recorders.size(); ++i)
            if (m_Recorders[i] == recorder)
            {
                m_Recorders[i] = m_Recorders.back();
                m_Recorders.pop_back();
                break;
            }
    }
    Mutex::AutoLock lock(m_ReleaseMutex);
    m_ReleaseLists[m_ReceivingList].push_back(recorder);
}

void ProfilerMarkerRegistry::FlushRecorders(int64_t now)
{
    Mutex::AutoLock lock(m_RecordersMutex);
    for (Recorder* recorder : m_Recorders)
        if (recorder->IsEnabled())
            recorder->FlushFrame(now);
}

void ProfilerMarkerRegistry::FrameTick()
{
    FrameTick(static_cast<int64_t>(GetTimeSinceStartup() * 1e6));
}

void ProfilerMarkerRegistry::FrameTick(int64_t now)
{
    FlushRecorders(now);
    Mutex::AutoLock lock(m_ReleaseMutex);
    dynamic_array<Recorder*>& waiting = m_ReleaseLists[1 - m_ReceivingList];
    for (Recorder* recorder : waiting)
        delete recorder;
    waiting.clear();
    m_ReceivingList = 1 - m_ReceivingList;
}
