// ProfilerMarker: one named kind of profiler sample. Markers with static storage are chained, newest first,
// into one global list when their units' static initialisers construct them; the marker registry numbers
// the listed markers, and samples then carry the id instead of the name.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

struct ProfilerMarkerMetadataDesc;

class ProfilerMarker
{
public:
    // The name is borrowed, not copied: it must live as long as the marker (a string literal).
    ProfilerMarker(const char* name, uint16_t category, uint16_t flags = 0);
    // Leaves the global list as it is; a borrowed name is not freed.
    ~ProfilerMarker() = default;
    ProfilerMarker(const ProfilerMarker&) = delete;
    ProfilerMarker& operator=(const ProfilerMarker&) = delete;

    const CoreString& GetName() const { return m_Name; }
    uint16_t GetCategory() const { return m_Category; }
    uint16_t GetFlags() const { return m_Flags; }
    // 0 until the registry has numbered the marker.
    uint32_t GetID() const { return m_ID; }
    void SetID(uint32_t id) { m_ID = id; }
    ProfilerMarker* GetNext() const { return m_Next; }

private:
    uint16_t m_Flags;
    uint16_t m_Category;
    uint32_t m_ID;
    uint32_t m_Reserved;
    CoreString m_Name;
    ProfilerMarkerMetadataDesc* m_MetadataDescs;
    ProfilerMarker* m_Next;
};

// The most recently constructed static marker; null before any exists.
ProfilerMarker* GetProfilerMarkerList();

// The numbering of the listed markers (the least of the marker registry): walks the list from its head;
// a name seen before gives that name's id, a new name the next id, counting from 1.
namespace ProfilerMarkerRegistry
{
void Initialize();
// The same from a given marker of the list (the markers constructed before it).
void Initialize(ProfilerMarker* head);
// Forgets every name; the markers keep the ids they were given.
void Cleanup();
// The id of a registered name, 0 when unknown.
uint32_t FindMarkerID(const char* name);
}
