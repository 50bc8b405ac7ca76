// The markers the player declares at start-up, with their categories.
#pragma once

#include "Runtime/Profiler/ProfilerMarker.h"

enum ProfilerMarkerCategory : uint16_t
{
    kProfilerCategoryGC = 15,
    kProfilerCategoryInternal = 17,
    kProfilerCategoryMemory = 21,
    kProfilerCategoryFrame = 22
};

extern ProfilerMarker g_FrameTimeMarker;           // "FrameTime"
extern ProfilerMarker g_GCAllocMarker;             // "GC.Alloc"; the allocation sample's marker
extern ProfilerMarker g_CollectGlobalStatsMarker;  // "Profiler.CollectGlobalStats"
extern ProfilerMarker g_CollectAudioStatsMarker;   // "Profiler.CollectAudioStats"
extern ProfilerMarker g_CollectGPUSamplesMarker;   // "CollectGPUSamples", of the GPU sample collection
extern ProfilerMarker g_GCCollectMarker;           // "GC.Collect", of the scripting runtime's collector
