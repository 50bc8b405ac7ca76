// ProfilerMarker: one named kind of profiler sample. Markers with static storage are chained, newest first,
// into one global list when their units' static initialisers construct them; the marker registry numbers
// the listed markers, and samples then carry the id instead of the name.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Startup/FixedCallbackArray.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"

class Recorder;

// One value that samples of a marker may carry (singly linked, owned by the registry).
struct ProfilerMarkerMetadataDesc
{
    ProfilerMarkerMetadataDesc* next = nullptr;
    uint16_t type = 0;
    CoreString name;
};

enum ProfilerMarkerFlags : uint16_t
{
    kProfilerMarkerMadeByRegistry = 0x0001,
    kProfilerMarkerProtected = 0x0080,
    kProfilerMarkerPlaceholder = 0x2000,
    kProfilerMarkerRecorderEnabled = 0x4000,
    kProfilerMarkerDisabled = 0x8000
};

class ProfilerMarker
{
public:
    // The name is borrowed, not copied: it must live as long as the marker (a string literal).
    ProfilerMarker(const char* name, uint16_t category, uint16_t flags = 0);
    // A marker the registry makes at run time: it owns a copy of the name and is not listed.
    ProfilerMarker(const CoreString& name, uint16_t category, uint16_t flags, uint32_t id);
    // Leaves the global list as it is; a borrowed name is not freed.
    ~ProfilerMarker() = default;
    ProfilerMarker(const ProfilerMarker&) = delete;
    ProfilerMarker& operator=(const ProfilerMarker&) = delete;

    const CoreString& GetName() const { return m_Name; }
    // Flags and category are read and changed from any thread (lookups, recorders, enabling, promotion).
    uint16_t GetCategory() const { return m_Category.load(std::memory_order_relaxed); }
    uint16_t GetFlags() const { return m_Flags.load(std::memory_order_relaxed); }
    // 0 until the registry has numbered the marker.
    uint32_t GetID() const { return m_ID; }
    void SetID(uint32_t id) { m_ID = id; }
    void SetFlags(uint16_t flags) { m_Flags.store(flags, std::memory_order_relaxed); }
    // Clears, then sets, bits in one atomic step, so threads that change different bits lose none of them.
    void ChangeFlags(uint16_t clear, uint16_t set);
    void SetCategory(uint16_t category) { m_Category.store(category, std::memory_order_relaxed); }
    Recorder* GetRecorder() const { return m_Recorder; }
    void SetRecorder(Recorder* recorder) { m_Recorder = recorder; }
    ProfilerMarker* GetNext() const { return m_Next; }
    const ProfilerMarkerMetadataDesc* GetMetadataDescs() const { return m_MetadataDescs; }
    void SetMetadataDescs(ProfilerMarkerMetadataDesc* first) { m_MetadataDescs = first; }

private:
    std::atomic<uint16_t> m_Flags;
    std::atomic<uint16_t> m_Category;
    uint32_t m_ID;
    Recorder* m_Recorder = nullptr;
    uint32_t m_Reserved;
    CoreString m_Name;
    ProfilerMarkerMetadataDesc* m_MetadataDescs;
    ProfilerMarker* m_Next;
};

// The most recently constructed static marker; null before any exists.
ProfilerMarker* GetProfilerMarkerList();

// Sums the time a marker's samples take per frame. Begin/end accounting may run on any thread while the
// main thread flushes the frame: the current and last-frame counters have a spin lock each.
class Recorder
{
public:
    explicit Recorder(ProfilerMarker* marker) : m_Marker(marker) {}

    enum SampleKind
    {
        kSampleBegin = 0,
        kSampleEnd = 1
    };
    // time in microseconds.
    void AddSample(int64_t time, int kind);
    // Closes the frame at time: open samples are split there and counted again in the next frame.
    void FlushFrame(int64_t time);
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return (m_Marker->GetFlags() & kProfilerMarkerRecorderEnabled) != 0; }
    void Reset();
    uint64_t GetElapsedNanoseconds() const;
    uint32_t GetSampleCount() const { return m_LastSampleCount; }
    ProfilerMarker* GetMarker() const { return m_Marker; }

private:
    friend class ProfilerMarkerRegistry;
    class SpinLock
    {
    public:
        explicit SpinLock(std::atomic<int32_t>& word);
        ~SpinLock() { m_Word.store(0, std::memory_order_release); }

    private:
        std::atomic<int32_t>& m_Word;
    };

    ProfilerMarker* m_Marker;
    uint32_t m_OpenSamples = 0;
    int64_t m_Elapsed = 0;
    uint32_t m_SampleCount = 0;
    int64_t m_LastElapsed = 0;
    uint32_t m_LastSampleCount = 0;
    mutable std::atomic<int32_t> m_CurrentLock{0};
    mutable std::atomic<int32_t> m_LastLock{0};
    int32_t m_References = 1;
};

// The registry of markers by name: every marker gets an id, markers are made at run time by name and
// category, listeners hear of each new marker, and recorders sum the time per frame. It exists only once a
// user creates it (the player does not); every user must work without it.
class ProfilerMarkerRegistry
{
public:
    typedef void (*CreatedMarkerListener)(const void* userData, ProfilerMarker* marker);
    static constexpr uint16_t kRecorderCategory = 22;

    static void Create();
    static void Destroy();

    ProfilerMarker* FindMarker(const char* name);
    ProfilerMarker* GetOrCreateMarker(const char* name, uint16_t category, uint16_t flags);
    void RemoveMarker(ProfilerMarker* marker, bool force);
    void SetAllMarkersEnabled(bool enabled);
    void AddCreatedMarkerListener(CreatedMarkerListener function, const void* userData);
    void RemoveCreatedMarkerListener(CreatedMarkerListener function, const void* userData);
    uint32_t CollectMarkersNewerThan(uint32_t id, dynamic_array<ProfilerMarker*>& out);
    uint32_t CollectMarkerNames(dynamic_array<CoreString>& out);

    Recorder* GetOrCreateRecorder(ProfilerMarker* marker);
    Recorder* GetOrCreateRecorderByName(const char* name);
    void ReleaseRecorder(Recorder* recorder);
    // now: the current time in microseconds (the clock by default).
    void FrameTick();
    void FrameTick(int64_t now);
    void FlushRecorders(int64_t now);

    // ---- The start-up numbering of the listed static markers, used while no registry exists: walks the
    // list from its head; a name seen before gives that name's id, a new name the next id, counting from 1.
    static void Initialize();
    static void Initialize(ProfilerMarker* head);
    static void Cleanup();
    static uint32_t FindMarkerID(const char* name);

private:
    ProfilerMarkerRegistry();
    ~ProfilerMarkerRegistry();
    void RegisterStaticMarkers();
    ProfilerMarker* FindLocked(std::string_view name) const;

    // Keys view the mapped marker's own name.
    std::unordered_map<std::string_view, ProfilerMarker*> m_Names;
    uint32_t m_NextID = 0;
    dynamic_array<ProfilerMarker*> m_ExtraMarkers{kMemProfiler};
    FixedCallbackArray<ProfilerMarker*> m_Listeners;
    // Guards the listeners (their registration and each pass over them) instead of the lock.
    Mutex m_ListenersMutex;
    ReadWriteLock m_Lock;
    dynamic_array<Recorder*> m_Recorders{kMemProfiler};
    Mutex m_RecordersMutex;
    dynamic_array<Recorder*> m_ReleaseLists[2] = {dynamic_array<Recorder*>(kMemDynamicArray),
                                                  dynamic_array<Recorder*>(kMemDynamicArray)};
    int m_ReceivingList = 0;
    Mutex m_ReleaseMutex;
};

// Null unless a user created the registry.
ProfilerMarkerRegistry* GetProfilerMarkerRegistry();
