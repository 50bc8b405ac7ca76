// The start-up markers, constructed in one unit in the order their owners' initialisers run (the profiler's
// own four, then GPU sample collection, then the collector), so the list always runs from "GC.Collect" back
// to "FrameTime" whatever order the linker gives the units.
#include "Runtime/Profiler/ProfilerStartupMarkers.h"

ProfilerMarker g_FrameTimeMarker("FrameTime", kProfilerCategoryFrame);
ProfilerMarker g_GCAllocMarker("GC.Alloc", kProfilerCategoryMemory);
ProfilerMarker g_CollectGlobalStatsMarker("Profiler.CollectGlobalStats", kProfilerCategoryInternal);
ProfilerMarker g_CollectAudioStatsMarker("Profiler.CollectAudioStats", kProfilerCategoryInternal);
ProfilerMarker g_CollectGPUSamplesMarker("CollectGPUSamples", kProfilerCategoryInternal);
ProfilerMarker g_GCCollectMarker("GC.Collect", kProfilerCategoryGC);
