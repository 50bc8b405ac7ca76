// The start-up choice of how the graphics device is threaded, from the boot options the device declares.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BootConfig.h"

enum GfxThreadingMode : int32_t
{
    kGfxThreadingModeDirect = 0,              // the main thread owns the real device
    kGfxThreadingModeNonThreadedClient = 1,   // commands recorded and executed on the main thread
    kGfxThreadingModeThreaded = 2,            // commands executed by the worker thread
    kGfxThreadingModeClientWorkerJobs = 3,    // as 2, with graphics jobs in the legacy form
    kGfxThreadingModeDirectNativeJobs = 4     // as 2, with native graphics jobs
};

// The six boot options of the device, declared at start-up and read when the device is created.
extern const BootConfigParameter<bool> g_GfxEnableGfxJobs;        // "gfx-enable-gfx-jobs", false
extern const BootConfigParameter<bool> g_GfxEnableNativeGfxJobs;  // "gfx-enable-native-gfx-jobs", false
extern const BootConfigParameter<const char*> g_ForceGfxJobs;     // "force-gfx-jobs", none
extern const BootConfigParameter<bool> g_ForceGfxDirect;          // "force-gfx-direct", false
extern const BootConfigParameter<bool> g_ForceGfxSt;              // "force-gfx-st", false
extern const BootConfigParameter<bool> g_ForceGfxMt;              // "force-gfx-mt", false

// First rule that applies: forced direct, single-threaded or multi-threaded; a forced job kind ("native",
// "legacy", "off", ASCII case ignored; any other text goes to the job rule); a session that is not
// interactive; jobs disabled (direct on a single processor); native or legacy jobs.
GfxThreadingMode ChooseGfxThreadingMode();
// The same with the session kind and the processor count given.
GfxThreadingMode ChooseGfxThreadingMode(bool interactiveSession, int processorCount);

// "gfx-disable-mt-rendering": declared with the others, not consulted by the choice.
extern const BootConfigParameter<bool> g_GfxDisableMtRendering;

// The renderer-specific adjustment: the no-jobs group drops the job modes to 2; mode 4 survives only for the
// native-jobs group (the others get 3); renderers that cannot run behind a client get 0.
GfxThreadingMode AdjustThreadingModeForRenderer(GfxThreadingMode mode, int renderer);

GfxThreadingMode GetGfxThreadingMode();
void SetGfxThreadingMode(GfxThreadingMode mode);

// The renderer the command line (or the screen selector) forces, -1 for none, and the OpenGL core level asked
// for (0 none; 5 = 3.2 ... 12 = 4.5).
int GetForcedGfxRenderer();
void SetForcedGfxRenderer(int renderer);
int GetRequestedGLCoreLevel();
// Reads "force-glcore32" to "force-glcore45", "force-glcore", "force-opengl" and "force-vulkan".
void ParseGfxDeviceOptions();
