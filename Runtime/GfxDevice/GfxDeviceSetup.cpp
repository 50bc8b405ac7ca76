// Boot options of the graphics device and the threading-mode choice.
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include "Runtime/Utilities/SystemInfo.h"
#include "Runtime/Strings/StringComparison.h"
#include "Runtime/Utilities/CommandLine.h"

const BootConfigParameter<bool> g_GfxEnableGfxJobs(kBootConfigGfxEnableGfxJobs, false);
const BootConfigParameter<bool> g_GfxEnableNativeGfxJobs(kBootConfigGfxEnableNativeGfxJobs, false);
const BootConfigParameter<const char*> g_ForceGfxJobs(kBootConfigForceGfxJobs, nullptr);
const BootConfigParameter<bool> g_ForceGfxDirect(kBootConfigForceGfxDirect, false);
const BootConfigParameter<bool> g_ForceGfxSt(kBootConfigForceGfxSt, false);
const BootConfigParameter<bool> g_ForceGfxMt(kBootConfigForceGfxMt, false);

namespace
{
GfxThreadingMode JobsMode()
{
    return g_GfxEnableNativeGfxJobs ? kGfxThreadingModeDirectNativeJobs : kGfxThreadingModeClientWorkerJobs;
}
} // namespace

GfxThreadingMode ChooseGfxThreadingMode(bool interactiveSession, int processorCount)
{
    if (g_ForceGfxDirect)
        return kGfxThreadingModeDirect;
    if (g_ForceGfxSt)
        return kGfxThreadingModeNonThreadedClient;
    if (g_ForceGfxMt)
        return kGfxThreadingModeThreaded;
    if (const char* jobs = g_ForceGfxJobs.Get())
    {
        if (StrICmp(jobs, "native") == 0)
            return kGfxThreadingModeDirectNativeJobs;
        if (StrICmp(jobs, "legacy") == 0)
            return kGfxThreadingModeClientWorkerJobs;
        if (StrICmp(jobs, "off") == 0)
            return kGfxThreadingModeThreaded;
        return JobsMode();
    }
    if (!interactiveSession)
        return kGfxThreadingModeNonThreadedClient;
    if (!g_GfxEnableGfxJobs)
        return processorCount < 2 ? kGfxThreadingModeDirect : kGfxThreadingModeThreaded;
    return JobsMode();
}

GfxThreadingMode ChooseGfxThreadingMode()
{
    return ChooseGfxThreadingMode(IsInteractiveSession(), GetProcessorCount());
}
