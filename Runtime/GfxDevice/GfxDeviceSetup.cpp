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
const BootConfigParameter<bool> g_GfxDisableMtRendering(kBootConfigGfxDisableMtRendering, false);

namespace
{
GfxThreadingMode s_ThreadingMode = kGfxThreadingModeDirect;
int s_ForcedRenderer = -1;
int s_GLCoreLevel = 0;

bool IsClientGroupRenderer(int renderer)
{
    switch (renderer)
    {
        case 2: case 4: case 8: case 11: case 12: case 13: case 14: case 16: case 17: case 18: case 21: case 22:
        case 23:
            return true;
        default: return false;
    }
}

bool IsNoJobsRenderer(int renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 22;
}

bool IsNativeJobsRenderer(int renderer)
{
    return renderer == 13 || renderer == 18 || renderer == 21 || renderer == 23;
}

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

GfxThreadingMode AdjustThreadingModeForRenderer(GfxThreadingMode mode, int renderer)
{
    if (IsNoJobsRenderer(renderer))
    {
        if (mode == kGfxThreadingModeClientWorkerJobs || mode == kGfxThreadingModeDirectNativeJobs)
            mode = kGfxThreadingModeThreaded;
    }
    else if (mode == kGfxThreadingModeDirectNativeJobs && !IsNativeJobsRenderer(renderer))
        mode = kGfxThreadingModeClientWorkerJobs;
    return IsClientGroupRenderer(renderer) ? mode : kGfxThreadingModeDirect;
}

GfxThreadingMode GetGfxThreadingMode()
{
    return s_ThreadingMode;
}

void SetGfxThreadingMode(GfxThreadingMode mode)
{
    s_ThreadingMode = mode;
}

int GetForcedGfxRenderer()
{
    return s_ForcedRenderer;
}

void SetForcedGfxRenderer(int renderer)
{
    s_ForcedRenderer = renderer;
}

int GetRequestedGLCoreLevel()
{
    return s_GLCoreLevel;
}

void ParseGfxDeviceOptions()
{
    static const struct
    {
        const char* option;
        int level;
    } kCoreLevels[] = {{"force-glcore32", 5}, {"force-glcore33", 6}, {"force-glcore40", 7}, {"force-glcore41", 8},
                       {"force-glcore42", 9}, {"force-glcore43", 10}, {"force-glcore44", 11}, {"force-glcore45", 12},
                       {"force-glcore", 12}, {"force-opengl", 12}};
    for (const auto& entry : kCoreLevels)
    {
        if (HasCommandLineArgument(entry.option))
        {
            s_GLCoreLevel = entry.level;
            s_ForcedRenderer = 17;
            break;
        }
    }
    // Tested last, so it wins over the OpenGL options.
    if (HasCommandLineArgument("force-vulkan"))
        s_ForcedRenderer = 21;
}
