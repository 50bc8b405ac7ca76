// The core's own entries of the default player loop (44 entry slots and hook 126), frame pacing, the
// end-of-frame rendering with its lost-device check, and presentation. The VR device and the cluster network
// are asked through their module interfaces. Work of subsystems that have not
// landed (input manager, renderers, cameras, displays) is reached through PlayerLoopCoreServices,
// which each owner fills when it arrives; an empty service is skipped.
#pragma once

#include <cstdint>

// "Skipped rendering frame because GfxDevice is in invalid state (device lost)"
extern const char* const kSkippedFrameDeviceLostMessage;

struct PlayerLoopCoreServices
{
    // Input manager (platform layer).
    void (*inputUpdate)() = nullptr;
    void (*inputEndFrame)() = nullptr;
    bool (*inputTextFieldInput)() = nullptr;
    void (*inputResetAxes)() = nullptr;
    void (*inputClearEvents)() = nullptr;
    // Renderers, cameras and render textures.
    void (*rendererNotifyInvisible)() = nullptr;
    void (*collectTemporaryRenderTextures)(int32_t framesUnused) = nullptr;
    void (*updateCustomRenderTextures)() = nullptr;
    void (*updateAllRenderers)() = nullptr;
    void (*clearIntermediateRenderers)() = nullptr;
    void (*clearCameraIntermediateRenderers)() = nullptr;
    bool (*hasEnabledStereoCamera)() = nullptr;
    void (*advanceRendererFrame)() = nullptr;
    void (*refreshCameraStereo)() = nullptr;
    void (*renderOffscreenCameras)() = nullptr;
    void (*setBackBufferActive)() = nullptr;
    void (*renderDisplayCameras)(int32_t displayIndex) = nullptr;
    void (*drawSoftwareCursor)(int32_t displayIndex) = nullptr;
    // Displays: count and active flags (without them only display 0, always active).
    int32_t (*displayCount)() = nullptr;
    bool (*isDisplayActive)(int32_t displayIndex) = nullptr;
    int32_t (*gfxThreadingMode)() = nullptr;
    void (*handleShaderErrors)() = nullptr;
    void (*updateNetworkManager)() = nullptr;
    void (*updateMasterServerInterface)() = nullptr;
};
PlayerLoopCoreServices& GetPlayerLoopCoreServices();

// Stores the core's functions in their slots and InvokeOnBeforeRenderHook in hook 126.
void RegisterCorePlayerLoopCallbacks();
void InvokeOnBeforeRenderHook();

// Frame pacing and the time update of "Initialization/PlayerUpdateTime".
void PlayerUpdateTime();
float GetEffectiveTargetFrameRate();
void SetTargetFrameRate(int32_t rate);
int32_t GetTargetFrameRate();
int32_t GetCurrentVSyncCount();
int32_t GetMaxVSyncCount();

void FinishFrameRendering(bool presentNow);
void PresentFrame();
void PresentAfterDraw();

// The flags the callbacks keep, for tests: frame ready to present, first present pending.
bool IsFrameReadyToPresent();
bool IsFirstPresentPending();
// Back to the state at load (flags set, target frame rate -1).
void ResetPlayerLoopCoreState();

#define TOLVO_CORE_PLAYER_LOOP_ENTRY_LIST(X)                                                                     \
    X(Initialization, PlayerUpdateTime)                                                                          \
    X(Initialization, AsyncUploadTimeSlicedUpdate)                                                               \
    X(EarlyUpdate, GpuTimestamp)                                                                                 \
    X(EarlyUpdate, ExecuteMainThreadJobs)                                                                        \
    X(EarlyUpdate, ProcessMouseInWindow)                                                                         \
    X(EarlyUpdate, ClearLines)                                                                                   \
    X(EarlyUpdate, PresentBeforeUpdate)                                                                          \
    X(EarlyUpdate, ResetFrameStatsAfterPresent)                                                                  \
    X(EarlyUpdate, UpdatePreloading)                                                                             \
    X(EarlyUpdate, RendererNotifyInvisible)                                                                      \
    X(EarlyUpdate, PlayerCleanupCachedData)                                                                      \
    X(EarlyUpdate, UpdateInputManager)                                                                           \
    X(EarlyUpdate, ScriptRunDelayedStartupFrame)                                                                 \
    X(FixedUpdate, ClearLines)                                                                                   \
    X(FixedUpdate, ScriptRunBehaviourFixedUpdate)                                                                \
    X(FixedUpdate, ScriptRunDelayedFixedFrameRate)                                                               \
    X(FixedUpdate, ScriptRunDelayedTasks)                                                                        \
    X(PreUpdate, CheckTexFieldInput)                                                                             \
    X(PreUpdate, SendMouseEvents)                                                                                \
    X(Update, ScriptRunBehaviourUpdate)                                                                          \
    X(Update, ScriptRunDelayedDynamicFrameRate)                                                                  \
    X(PreLateUpdate, UpdateNetworkManager)                                                                       \
    X(PreLateUpdate, UpdateMasterServerInterface)                                                                \
    X(PreLateUpdate, ScriptRunBehaviourLateUpdate)                                                               \
    X(PostLateUpdate, PlayerSendFrameStarted)                                                                    \
    X(PostLateUpdate, ScriptRunDelayedDynamicFrameRate)                                                          \
    X(PostLateUpdate, PlayerUpdateCanvases)                                                                      \
    X(PostLateUpdate, UpdateCustomRenderTextures)                                                                \
    X(PostLateUpdate, UpdateAllRenderers)                                                                        \
    X(PostLateUpdate, PlayerEmitCanvasGeometry)                                                                  \
    X(PostLateUpdate, FinishFrameRendering)                                                                      \
    X(PostLateUpdate, BatchModeUpdate)                                                                           \
    X(PostLateUpdate, PlayerSendFrameComplete)                                                                   \
    X(PostLateUpdate, PresentAfterDraw)                                                                          \
    X(PostLateUpdate, ClearImmediateRenderers)                                                                   \
    X(PostLateUpdate, PlayerSendFramePostPresent)                                                                \
    X(PostLateUpdate, UpdateResolution)                                                                          \
    X(PostLateUpdate, InputEndFrame)                                                                             \
    X(PostLateUpdate, TriggerEndOfFrameCallbacks)                                                                \
    X(PostLateUpdate, GUIClearEvents)                                                                            \
    X(PostLateUpdate, ShaderHandleErrors)                                                                        \
    X(PostLateUpdate, ResetInputAxis)                                                                            \
    X(PostLateUpdate, MemoryFrameMaintenance)                                                                    \
    X(PostLateUpdate, ProfilerEndFrame)

#define TOLVO_CORE_PLAYER_LOOP_DECLARE(phase, entry) void PlayerLoop_##phase##_##entry();
TOLVO_CORE_PLAYER_LOOP_ENTRY_LIST(TOLVO_CORE_PLAYER_LOOP_DECLARE)
#undef TOLVO_CORE_PLAYER_LOOP_DECLARE
