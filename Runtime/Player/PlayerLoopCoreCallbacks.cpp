#include "Runtime/Player/PlayerLoopCoreCallbacks.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClusterNetworkModuleInterface.h"
#include "Runtime/BaseClasses/DeferredDelete.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/VRDeviceInterface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Player/ActiveColorSpace.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopMainThreadJobs.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/SplashScreen.h"
#include "Runtime/Utilities/CommandLine.h"

const char* const kSkippedFrameDeviceLostMessage =
    "Skipped rendering frame because GfxDevice is in invalid state (device lost)";

namespace
{
struct CoreLoopState
{
    bool frameReadyToPresent = true;
    bool firstPresentPending = true;
    bool textFieldInputAtFrameStart = false;
    int32_t targetFrameRate = -1;
};
CoreLoopState s_Core;

const int32_t kTempRenderTextureUnusedFrames = 15;

template <class F, class... Args>
void CallService(F function, Args... args)
{
    if (function != nullptr)
        function(args...);
}

bool AskService(bool (*function)())
{
    return function != nullptr && function();
}

void CallHook(PlayerLoopFunction hook)
{
    if (hook != nullptr)
        hook();
}

void RunDelayedCalls(int32_t mask)
{
    // Managed coroutine objects finalized since the last pass give their records back here, on this thread.
    DrainQueuedCoroutineReleases();
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->Update(mask);
}

bool ManagedRuntimeReady()
{
    return GetEngineManagedClassesOrNull() != nullptr;
}

GfxPresentTiming PresentTiming()
{
    return HasGfxDevice() ? GetGfxDevice().GetPresentTiming() : kPresentBeforeUpdate;
}

// The quality settings when their current level exists (loaded data may name a level it does not hold).
const QualitySettings* CurrentQualitySettings()
{
    const QualitySettings* quality = GetQualitySettingsOrNull();
    if (quality == nullptr || quality->GetCurrentIndex() < 0 || quality->GetCurrentIndex() >= quality->GetLevelCount())
        return nullptr;
    return quality;
}

// Steps 2 and 3 of the pacing: the target rate (-1 unlimited), and the vsync count that produced it.
float WorkOutTargetFrameRate(int32_t* vsyncOut)
{
    int32_t vsync = 0;
    float target;
    VRDevice* vr = GetVRDeviceInterface();
    const bool vrPaces = vr != nullptr && vr->GetPacesFramesItself();
    const QualitySettings* quality = CurrentQualitySettings();
    if (vrPaces || quality == nullptr)
        target = static_cast<float>(s_Core.targetFrameRate);
    else
    {
        vsync = quality->GetCurrent().vSyncCount;
        if (vsync <= 0)
            target = static_cast<float>(s_Core.targetFrameRate);
        else
        {
            int32_t refresh = 0;
            if (ScreenManager* screen = GetScreenManagerOrNull())
                refresh = screen->GetCurrentResolution().refreshRate;
            if (refresh <= 0)
                refresh = 60;
            target = static_cast<float>(refresh) / static_cast<float>(vsync);
        }
    }
    if (target <= 0.0f)
        target = -1.0f;
    else if (target > 1000.0f)
        target = 1000.0f;
    if (vsyncOut != nullptr)
        *vsyncOut = vsync;
    return target;
}
} // namespace

PlayerLoopCoreServices& GetPlayerLoopCoreServices()
{
    static PlayerLoopCoreServices s_Services;
    return s_Services;
}

void ResetPlayerLoopCoreState()
{
    s_Core = CoreLoopState();
}

bool IsFrameReadyToPresent()
{
    return s_Core.frameReadyToPresent;
}

bool IsFirstPresentPending()
{
    return s_Core.firstPresentPending;
}

void SetTargetFrameRate(int32_t rate)
{
    s_Core.targetFrameRate = rate;
}

int32_t GetTargetFrameRate()
{
    return s_Core.targetFrameRate;
}

float GetEffectiveTargetFrameRate()
{
    return WorkOutTargetFrameRate(nullptr);
}

int32_t GetCurrentVSyncCount()
{
    VRDevice* vr = GetVRDeviceInterface();
    if (vr != nullptr && vr->GetPacesFramesItself())
        return 0;
    const QualitySettings* quality = CurrentQualitySettings();
    return quality != nullptr ? quality->GetCurrent().vSyncCount : 0;
}

int32_t GetMaxVSyncCount()
{
    return GetGraphicsCaps().maxVSyncCount;
}

void PlayerUpdateTime()
{
    if (ClusterNetworkModuleInterface* cluster = GetClusterNetworkModuleInterface())
    {
        if (!cluster->IsMasterOfCluster() && !cluster->IsClusterDisconnected())
            return;
    }
    const PlayerLoopCoreServices& services = GetPlayerLoopCoreServices();

    int32_t vsync = 0;
    const float target = WorkOutTargetFrameRate(&vsync);
    TimeManager* time = GetTimeManager();
    if (time != nullptr)
    {
        if (VRDevice* vr = GetVRDeviceInterface())
        {
            if (!vr->GetPacesFramesItself())
                time->Sync(target);
        }
        else if (!(vsync > 0 && vsync <= GetGraphicsCaps().maxVSyncCount))
        {
            time->Sync(target > 0.0f ? target : 1000.0f);
        }
    }
    if (AskService(services.hasEnabledStereoCamera))
    {
        CallService(services.advanceRendererFrame);
        CallService(services.refreshCameraStereo);
    }
    if (time != nullptr)
        time->Update();
}

void PresentFrame()
{
    VRDevice* vr = GetVRDeviceInterface();
    if (vr != nullptr && vr->GetPresentsItself())
        return;
    if (!HasGfxDevice())
        return;
    int32_t argument = -1;
    if (GetGraphicsCaps().requiresBlitToScreen)
    {
        if (ScreenManager* screen = GetScreenManagerOrNull())
            argument = screen->SetupBlitToScreen();
    }
    GfxDevice& device = GetGfxDevice();
    device.SetInvertProjectionMatrix(false);
    device.PresentFrameWithArgument(argument);
    s_Core.frameReadyToPresent = false;
}

void FinishFrameRendering(bool presentNow)
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // One recovery attempt per frame: a device whose recovery answers true but stays lost must not hold the
    // frame loop here.
    if (!device.IsValidState())
    {
        if (!device.HandleInvalidState() || !device.IsValidState())
        {
            LogString(kSkippedFrameDeviceLostMessage);
            return;
        }
    }
    const PlayerLoopCoreServices& services = GetPlayerLoopCoreServices();
    device.SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);
    CallService(services.renderOffscreenCameras);
    CallService(services.setBackBufferActive);
    if (!device.IsInsideFrame())
        device.BeginFrame();

    ScreenManager* screen = GetScreenManagerOrNull();
    const int32_t displays = services.displayCount != nullptr ? services.displayCount() : 1;
    for (int32_t display = 0; display < displays; ++display)
    {
        if (services.isDisplayActive != nullptr && !services.isDisplayActive(display))
            continue;
        if (screen != nullptr)
            screen->SetActiveDisplay(display);
        device.SetActiveDisplay(display);
        CallService(services.renderDisplayCameras, display);
        CallService(GetPlayerLoopCallbacks().RenderCanvasesForDisplay, display);

        const bool stereo = screen != nullptr && screen->GetStereoscopic();
        for (int32_t eye = 0; eye < (stereo ? 2 : 1); ++eye)
        {
            if (eye == 1)
                device.SetStereoActiveEye(1);
            const bool sRGBWrite = device.GetSRGBWrite();
            device.SetSRGBWrite(false);
            CallService(GetPlayerLoopCallbacks().RenderIMGUIForDisplay, display);
            SplashScreen::DrawForDisplay();
            CallService(services.drawSoftwareCursor, display);
            device.SetSRGBWrite(sRGBWrite);
            if (eye == 1)
                device.SetStereoActiveEye(0);
        }
    }

    device.EndAllGeometryJobs();
    if (!device.HandlesFrameEndItself())
    {
        if (services.gfxThreadingMode != nullptr && services.gfxThreadingMode() == 4)
            device.WaitOnJobFences();
        const TimeManager* time = GetTimeManager();
        device.AdvanceDynamicBuffersFrame(time != nullptr ? time->GetFrameCount() : 0);
        device.RecycleFinishedGPUFences();
    }
    CallService(services.setBackBufferActive);
    s_Core.frameReadyToPresent = true;
    if (presentNow)
    {
        device.EndFrame();
        PresentFrame();
    }
    if (screen != nullptr)
        screen->SetActiveDisplay(0);
}

void PresentAfterDraw()
{
    if (!HasGfxDevice())
        return;
    const GfxPresentTiming timing = PresentTiming();
    GfxDevice& device = GetGfxDevice();
    if (device.IsInsideFrame())
        device.EndFrame();
    if (timing == kPresentAfterDraw || (timing == kPresentBeforeUpdate && s_Core.firstPresentPending))
        PresentFrame();
    s_Core.firstPresentPending = false;
}

void InvokeOnBeforeRenderHook()
{
    if (ManagedRuntimeReady())
        Invoke_Application_InvokeOnBeforeRender();
}

// ---- The entries, in loop order ------------------------------------------------------------------------

void PlayerLoop_Initialization_PlayerUpdateTime()
{
    PlayerUpdateTime();
}

void PlayerLoop_Initialization_AsyncUploadTimeSlicedUpdate()
{
    GetAsyncUploadManager().TimeSlicedUpdate();
}

void PlayerLoop_EarlyUpdate_GpuTimestamp() {}

void PlayerLoop_EarlyUpdate_ProcessMouseInWindow()
{
    if (IsBatchMode())
        return;
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->UpdateMouseInWindow();
}

void PlayerLoop_EarlyUpdate_ClearLines() {}

void PlayerLoop_EarlyUpdate_PresentBeforeUpdate()
{
    if (!IsPlayerLoopGraphicsEnabled() || IsBatchMode())
        return;
    if (PresentTiming() == kPresentBeforeUpdate && s_Core.frameReadyToPresent)
        PresentFrame();
}

void PlayerLoop_EarlyUpdate_ResetFrameStatsAfterPresent()
{
    if (HasGfxDevice() && PresentTiming() == kPresentBeforeUpdate)
        GetGfxDevice().ResetFrameStats();
}

void PlayerLoop_EarlyUpdate_UpdatePreloading()
{
    GetBackgroundLoadManager().UpdatePreloading();
}

void PlayerLoop_EarlyUpdate_RendererNotifyInvisible()
{
    if (IsPlayerLoopGraphicsEnabled())
        CallService(GetPlayerLoopCoreServices().rendererNotifyInvisible);
}

void PlayerLoop_EarlyUpdate_PlayerCleanupCachedData()
{
    CallService(GetPlayerLoopCoreServices().collectTemporaryRenderTextures, kTempRenderTextureUnusedFrames);
    CallHook(GetPlayerLoopCallbacks().TextRenderingCleanupCache);
}

void PlayerLoop_EarlyUpdate_UpdateInputManager()
{
    if (IsWorldPlayingAtFrameStart())
        CallService(GetPlayerLoopCoreServices().inputUpdate);
}

void PlayerLoop_EarlyUpdate_ScriptRunDelayedStartupFrame()
{
    RunDelayedCalls(kDelayedCallStartupMask);
}

void PlayerLoop_FixedUpdate_ClearLines() {}

void PlayerLoop_FixedUpdate_ScriptRunBehaviourFixedUpdate()
{
    if (IsWorldPlayingAtFrameStart() && BehaviourManagersExist())
        GetFixedUpdateBehaviourManager().Update();
}

void PlayerLoop_FixedUpdate_ScriptRunDelayedFixedFrameRate()
{
    if (IsWorldPlayingAtFrameStart())
        RunDelayedCalls(kDelayedCallFixedStepMask);
}

void PlayerLoop_FixedUpdate_ScriptRunDelayedTasks()
{
    if (ManagedRuntimeReady())
        Invoke_TolvoSynchronizationContext_ExecuteTasks();
}

void PlayerLoop_PreUpdate_CheckTexFieldInput()
{
    s_Core.textFieldInputAtFrameStart = AskService(GetPlayerLoopCoreServices().inputTextFieldInput);
}

void PlayerLoop_PreUpdate_SendMouseEvents()
{
    if (!IsWorldPlayingAtFrameStart())
        return;
    const BuildSettings* build = GetBuildSettingsOrNull();
    if (build != nullptr && build->usesOnMouseEvents && ManagedRuntimeReady())
        Invoke_SendMouseEvents_DoSendMouseEvents(1);
}

void PlayerLoop_Update_ScriptRunBehaviourUpdate()
{
    if (BehaviourManagersExist())
        GetUpdateBehaviourManager().Update();
}

void PlayerLoop_Update_ScriptRunDelayedDynamicFrameRate()
{
    RunDelayedCalls(kDelayedCallFrameMask);
}

void PlayerLoop_PreLateUpdate_UpdateNetworkManager()
{
    if (IsWorldPlayingAtFrameStart())
        CallService(GetPlayerLoopCoreServices().updateNetworkManager);
}

void PlayerLoop_PreLateUpdate_UpdateMasterServerInterface()
{
    if (IsWorldPlayingAtFrameStart())
        CallService(GetPlayerLoopCoreServices().updateMasterServerInterface);
}

void PlayerLoop_PreLateUpdate_ScriptRunBehaviourLateUpdate()
{
    if (BehaviourManagersExist())
        GetLateUpdateBehaviourManager().Update();
}

void PlayerLoop_PostLateUpdate_PlayerSendFrameStarted()
{
    const PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    CallHook(hooks.XRFrameStarted);
    CallHook(hooks.UnusedFrameStarted);
    CallHook(hooks.NativeInputFrameStarted);
    CallHook(hooks.InvokeOnBeforeRender);
}

void PlayerLoop_PostLateUpdate_ScriptRunDelayedDynamicFrameRate()
{
    RunDelayedCalls(kDelayedCallFrameMask);
}

void PlayerLoop_PostLateUpdate_PlayerUpdateCanvases()
{
    CallHook(GetPlayerLoopCallbacks().UpdateCanvasesBegin);
    CallHook(GetPlayerLoopCallbacks().UpdateCanvasesEnd);
}

void PlayerLoop_PostLateUpdate_UpdateCustomRenderTextures()
{
    if (IsPlayerLoopGraphicsEnabled() && HasGfxDevice() && GetGfxDevice().IsValidState())
        CallService(GetPlayerLoopCoreServices().updateCustomRenderTextures);
}

void PlayerLoop_PostLateUpdate_UpdateAllRenderers()
{
    CallService(GetPlayerLoopCoreServices().updateAllRenderers);
}

void PlayerLoop_PostLateUpdate_PlayerEmitCanvasGeometry()
{
    CallHook(GetPlayerLoopCallbacks().EmitCanvasGeometryBegin);
    CallHook(GetPlayerLoopCallbacks().EmitCanvasGeometryEnd);
}

void PlayerLoop_PostLateUpdate_FinishFrameRendering()
{
    if (IsPlayerLoopGraphicsEnabled() && !IsBatchMode())
        FinishFrameRendering(false);
}

void PlayerLoop_PostLateUpdate_BatchModeUpdate()
{
    if (IsPlayerLoopGraphicsEnabled() && IsBatchMode())
        CallService(GetPlayerLoopCoreServices().clearCameraIntermediateRenderers);
}

void PlayerLoop_PostLateUpdate_PlayerSendFrameComplete()
{
    if (!IsPlayerLoopGraphicsEnabled())
        return;
    RunDelayedCalls(kDelayedCallEndOfFrameMask);
    CallHook(GetPlayerLoopCallbacks().XRFrameComplete);
}

void PlayerLoop_PostLateUpdate_PresentAfterDraw()
{
    if (IsPlayerLoopGraphicsEnabled() && !IsBatchMode())
        PresentAfterDraw();
}

void PlayerLoop_PostLateUpdate_ClearImmediateRenderers()
{
    CallService(GetPlayerLoopCoreServices().clearIntermediateRenderers);
}

void PlayerLoop_PostLateUpdate_PlayerSendFramePostPresent()
{
    if (IsPlayerLoopGraphicsEnabled())
        CallHook(GetPlayerLoopCallbacks().XRFramePostPresent);
}

void PlayerLoop_PostLateUpdate_UpdateResolution()
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->ApplyRequestedResolution();
}

void PlayerLoop_PostLateUpdate_InputEndFrame()
{
    CallService(GetPlayerLoopCoreServices().inputEndFrame);
}

void PlayerLoop_PostLateUpdate_TriggerEndOfFrameCallbacks()
{
    ProcessDeferredDeletes();
}

void PlayerLoop_PostLateUpdate_GUIClearEvents()
{
    CallService(GetPlayerLoopCoreServices().inputClearEvents);
}

void PlayerLoop_PostLateUpdate_ShaderHandleErrors()
{
    CallService(GetPlayerLoopCoreServices().handleShaderErrors);
}

void PlayerLoop_PostLateUpdate_ResetInputAxis()
{
    const PlayerLoopCoreServices& services = GetPlayerLoopCoreServices();
    if (AskService(services.inputTextFieldInput) && !s_Core.textFieldInputAtFrameStart)
        CallService(services.inputResetAxes);
}

void PlayerLoop_PostLateUpdate_MemoryFrameMaintenance()
{
    GetMemoryManager().FrameMaintenance(false);
}

void PlayerLoop_PostLateUpdate_ProfilerEndFrame()
{
    if (HasGfxDevice() && PresentTiming() == kPresentAfterDraw)
        GetGfxDevice().ResetFrameStats();
}

void RegisterCorePlayerLoopCallbacks()
{
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
#define TOLVO_CORE_PLAYER_LOOP_STORE(phase, entry) callbacks.phase##_##entry = &PlayerLoop_##phase##_##entry;
    TOLVO_CORE_PLAYER_LOOP_ENTRY_LIST(TOLVO_CORE_PLAYER_LOOP_STORE)
#undef TOLVO_CORE_PLAYER_LOOP_STORE
    callbacks.InvokeOnBeforeRender = &InvokeOnBeforeRenderHook;
}
