// `PlayerLoopCallbacks`: the table of native player-loop functions. Slots 0 to 114 are the entries of the
// default loop, filled by the modules that own them at initialisation; slot 115 is never filled; slots 116 to
// 128 are hooks that core entries call from inside their own work. The default loop's shape is derived from
// the one entry list below, so the slot numbers, the member names and the managed names "Phase/Entry" cannot
// drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void (*PlayerLoopFunction)();
typedef void (*PlayerLoopDisplayFunction)(int32_t displayIndex);

// The phases of the default loop in order: X(phase).
#define TOLVO_PLAYER_LOOP_PHASE_LIST(X)                                                                          \
    X(Initialization) X(EarlyUpdate) X(FixedUpdate) X(PreUpdate) X(Update) X(PreLateUpdate) X(PostLateUpdate)

// The entries of the default loop in order: X(phase, entry). An entry's slot is its position in this list.
#define TOLVO_PLAYER_LOOP_ENTRY_LIST(X)                                                                          \
    X(Initialization, PlayerUpdateTime)                                                                          \
    X(Initialization, AsyncUploadTimeSlicedUpdate)                                                               \
    X(Initialization, SynchronizeInputs)                                                                         \
    X(Initialization, SynchronizeState)                                                                          \
    X(Initialization, XREarlyUpdate)                                                                             \
    X(EarlyUpdate, PollPlayerConnection)                                                                         \
    X(EarlyUpdate, ProfilerStartFrame)                                                                           \
    X(EarlyUpdate, GpuTimestamp)                                                                                 \
    X(EarlyUpdate, TolvoConnectClientUpdate)                                                                     \
    X(EarlyUpdate, CloudWebServicesUpdate)                                                                       \
    X(EarlyUpdate, TolvoWebRequestUpdate)                                                                        \
    X(EarlyUpdate, ExecuteMainThreadJobs)                                                                        \
    X(EarlyUpdate, ProcessMouseInWindow)                                                                         \
    X(EarlyUpdate, ClearIntermediateRenderers)                                                                   \
    X(EarlyUpdate, ClearLines)                                                                                   \
    X(EarlyUpdate, PresentBeforeUpdate)                                                                          \
    X(EarlyUpdate, ResetFrameStatsAfterPresent)                                                                  \
    X(EarlyUpdate, UpdateAllTolvoWebStreams)                                                                     \
    X(EarlyUpdate, UpdateAsyncReadbackManager)                                                                   \
    X(EarlyUpdate, UpdateTextureStreamingManager)                                                                \
    X(EarlyUpdate, UpdatePreloading)                                                                             \
    X(EarlyUpdate, RendererNotifyInvisible)                                                                      \
    X(EarlyUpdate, PlayerCleanupCachedData)                                                                      \
    X(EarlyUpdate, UpdateMainGameViewRect)                                                                       \
    X(EarlyUpdate, UpdateCanvasRectTransform)                                                                    \
    X(EarlyUpdate, UpdateInputManager)                                                                           \
    X(EarlyUpdate, ProcessRemoteInput)                                                                           \
    X(EarlyUpdate, XRUpdate)                                                                                     \
    X(EarlyUpdate, TangoUpdate)                                                                                  \
    X(EarlyUpdate, ScriptRunDelayedStartupFrame)                                                                 \
    X(EarlyUpdate, UpdateKinect)                                                                                 \
    X(EarlyUpdate, DeliverIosPlatformEvents)                                                                     \
    X(EarlyUpdate, DispatchEventQueueEvents)                                                                     \
    X(EarlyUpdate, DirectorSampleTime)                                                                           \
    X(EarlyUpdate, PhysicsResetInterpolatedTransformPosition)                                                    \
    X(EarlyUpdate, NewInputBeginFrame)                                                                           \
    X(EarlyUpdate, SpriteAtlasManagerUpdate)                                                                     \
    X(EarlyUpdate, PerformanceAnalyticsUpdate)                                                                   \
    X(FixedUpdate, ClearLines)                                                                                   \
    X(FixedUpdate, NewInputEndFixedUpdate)                                                                       \
    X(FixedUpdate, DirectorFixedSampleTime)                                                                      \
    X(FixedUpdate, AudioFixedUpdate)                                                                             \
    X(FixedUpdate, ScriptRunBehaviourFixedUpdate)                                                                \
    X(FixedUpdate, DirectorFixedUpdate)                                                                          \
    X(FixedUpdate, LegacyFixedAnimationUpdate)                                                                   \
    X(FixedUpdate, XRFixedUpdate)                                                                                \
    X(FixedUpdate, PhysicsFixedUpdate)                                                                           \
    X(FixedUpdate, Physics2DFixedUpdate)                                                                         \
    X(FixedUpdate, DirectorFixedUpdatePostPhysics)                                                               \
    X(FixedUpdate, ScriptRunDelayedFixedFrameRate)                                                               \
    X(FixedUpdate, ScriptRunDelayedTasks)                                                                        \
    X(FixedUpdate, NewInputBeginFixedUpdate)                                                                     \
    X(PreUpdate, PhysicsUpdate)                                                                                  \
    X(PreUpdate, Physics2DUpdate)                                                                                \
    X(PreUpdate, CheckTexFieldInput)                                                                             \
    X(PreUpdate, IMGUISendQueuedEvents)                                                                          \
    X(PreUpdate, NewInputUpdate)                                                                                 \
    X(PreUpdate, SendMouseEvents)                                                                                \
    X(PreUpdate, AIUpdate)                                                                                       \
    X(PreUpdate, WindUpdate)                                                                                     \
    X(PreUpdate, UpdateVideo)                                                                                    \
    X(Update, ScriptRunBehaviourUpdate)                                                                          \
    X(Update, ScriptRunDelayedDynamicFrameRate)                                                                  \
    X(Update, DirectorUpdate)                                                                                    \
    X(PreLateUpdate, AIUpdatePostScript)                                                                         \
    X(PreLateUpdate, DirectorUpdateAnimationBegin)                                                               \
    X(PreLateUpdate, LegacyAnimationUpdate)                                                                      \
    X(PreLateUpdate, DirectorUpdateAnimationEnd)                                                                 \
    X(PreLateUpdate, DirectorDeferredEvaluate)                                                                   \
    X(PreLateUpdate, UpdateNetworkManager)                                                                       \
    X(PreLateUpdate, UpdateMasterServerInterface)                                                                \
    X(PreLateUpdate, KNetUpdate)                                                                                 \
    X(PreLateUpdate, EndGraphicsJobsLate)                                                                        \
    X(PreLateUpdate, ParticleSystemBeginUpdateAll)                                                               \
    X(PreLateUpdate, ScriptRunBehaviourLateUpdate)                                                               \
    X(PreLateUpdate, ConstraintManagerUpdate)                                                                    \
    X(PostLateUpdate, PlayerSendFrameStarted)                                                                    \
    X(PostLateUpdate, DirectorLateUpdate)                                                                        \
    X(PostLateUpdate, ScriptRunDelayedDynamicFrameRate)                                                          \
    X(PostLateUpdate, PhysicsSkinnedClothBeginUpdate)                                                            \
    X(PostLateUpdate, UpdateRectTransform)                                                                       \
    X(PostLateUpdate, UpdateCanvasRectTransform)                                                                 \
    X(PostLateUpdate, PlayerUpdateCanvases)                                                                      \
    X(PostLateUpdate, UpdateAudio)                                                                               \
    X(PostLateUpdate, ParticlesLegacyUpdateAllParticleSystems)                                                   \
    X(PostLateUpdate, ParticleSystemEndUpdateAll)                                                                \
    X(PostLateUpdate, UpdateCustomRenderTextures)                                                                \
    X(PostLateUpdate, UpdateAllRenderers)                                                                        \
    X(PostLateUpdate, EnlightenRuntimeUpdate)                                                                    \
    X(PostLateUpdate, UpdateAllSkinnedMeshes)                                                                    \
    X(PostLateUpdate, ProcessWebSendMessages)                                                                    \
    X(PostLateUpdate, SortingGroupsUpdate)                                                                       \
    X(PostLateUpdate, UpdateVideoTextures)                                                                       \
    X(PostLateUpdate, UpdateVideo)                                                                               \
    X(PostLateUpdate, DirectorRenderImage)                                                                       \
    X(PostLateUpdate, PlayerEmitCanvasGeometry)                                                                  \
    X(PostLateUpdate, PhysicsSkinnedClothFinishUpdate)                                                           \
    X(PostLateUpdate, FinishFrameRendering)                                                                      \
    X(PostLateUpdate, BatchModeUpdate)                                                                           \
    X(PostLateUpdate, PlayerSendFrameComplete)                                                                   \
    X(PostLateUpdate, UpdateCaptureScreenshot)                                                                   \
    X(PostLateUpdate, PresentAfterDraw)                                                                          \
    X(PostLateUpdate, ClearImmediateRenderers)                                                                   \
    X(PostLateUpdate, PlayerSendFramePostPresent)                                                                \
    X(PostLateUpdate, UpdateResolution)                                                                          \
    X(PostLateUpdate, InputEndFrame)                                                                             \
    X(PostLateUpdate, TriggerEndOfFrameCallbacks)                                                                \
    X(PostLateUpdate, GUIClearEvents)                                                                            \
    X(PostLateUpdate, ShaderHandleErrors)                                                                        \
    X(PostLateUpdate, ResetInputAxis)                                                                            \
    X(PostLateUpdate, ThreadedLoadingDebug)                                                                      \
    X(PostLateUpdate, ProfilerSynchronizeStats)                                                                  \
    X(PostLateUpdate, MemoryFrameMaintenance)                                                                    \
    X(PostLateUpdate, ExecuteGameCenterCallbacks)                                                                \
    X(PostLateUpdate, ProfilerEndFrame)

enum PlayerLoopSlot : int32_t
{
#define TOLVO_PLAYER_LOOP_SLOT_ENUM(phase, entry) kPlayerLoopSlot_##phase##_##entry,
    TOLVO_PLAYER_LOOP_ENTRY_LIST(TOLVO_PLAYER_LOOP_SLOT_ENUM)
#undef TOLVO_PLAYER_LOOP_SLOT_ENUM
    kPlayerLoopEntryCount,                        // 115
    kPlayerLoopEntrySlotCount = kPlayerLoopEntryCount + 1, // slot 115 belongs to the entries but is never filled
    kPlayerLoopCallbackSlotCount = 129
};
static_assert(kPlayerLoopEntryCount == 115, "the default loop has 115 entries");

enum PlayerLoopPhase : int32_t
{
#define TOLVO_PLAYER_LOOP_PHASE_ENUM(phase) kPlayerLoopPhase_##phase,
    TOLVO_PLAYER_LOOP_PHASE_LIST(TOLVO_PLAYER_LOOP_PHASE_ENUM)
#undef TOLVO_PLAYER_LOOP_PHASE_ENUM
    kPlayerLoopPhaseCount
};

struct PlayerLoopCallbacks
{
#define TOLVO_PLAYER_LOOP_SLOT_MEMBER(phase, entry) PlayerLoopFunction phase##_##entry = nullptr;
    TOLVO_PLAYER_LOOP_ENTRY_LIST(TOLVO_PLAYER_LOOP_SLOT_MEMBER)
#undef TOLVO_PLAYER_LOOP_SLOT_MEMBER
    PlayerLoopFunction UnusedEntry115 = nullptr;

    // Hooks (116 to 128), called by core entries when set.
    PlayerLoopFunction UpdateCanvasesBegin = nullptr;          // 116, canvas UI
    PlayerLoopFunction UpdateCanvasesEnd = nullptr;            // 117, canvas UI
    PlayerLoopFunction EmitCanvasGeometryEnd = nullptr;        // 118, canvas UI (called after 119)
    PlayerLoopFunction EmitCanvasGeometryBegin = nullptr;      // 119, canvas UI
    PlayerLoopDisplayFunction RenderCanvasesForDisplay = nullptr; // 120, after a display's cameras
    PlayerLoopDisplayFunction RenderIMGUIForDisplay = nullptr;    // 121, in a display's overlay pass
    PlayerLoopFunction XRFrameStarted = nullptr;               // 122
    PlayerLoopFunction XRFrameComplete = nullptr;              // 123
    PlayerLoopFunction XRFramePostPresent = nullptr;           // 124
    PlayerLoopFunction NativeInputFrameStarted = nullptr;      // 125
    PlayerLoopFunction InvokeOnBeforeRender = nullptr;         // 126, the core's managed "InvokeOnBeforeRender"
    PlayerLoopFunction UnusedFrameStarted = nullptr;           // 127, nobody fills it
    PlayerLoopFunction TextRenderingCleanupCache = nullptr;    // 128, text rendering
};
static_assert(offsetof(PlayerLoopCallbacks, UnusedEntry115) == 115 * sizeof(PlayerLoopFunction) &&
                  offsetof(PlayerLoopCallbacks, TextRenderingCleanupCache) == 128 * sizeof(PlayerLoopFunction) &&
                  sizeof(PlayerLoopCallbacks) == kPlayerLoopCallbackSlotCount * sizeof(PlayerLoopFunction),
              "one pointer per slot, in slot order");

PlayerLoopCallbacks& GetPlayerLoopCallbacks();

// The entry slot at an index 0 to 115 (the storage loops point their nodes at).
PlayerLoopFunction* GetPlayerLoopEntrySlot(int32_t slot);
// The index of an entry slot when the pointer is exactly one of slots 0 to 115, else -1. Only entry slots can
// be walked by a loop: the hooks take arguments or belong inside a core entry.
int32_t FindPlayerLoopEntrySlot(const void* pointer);

// The entry's managed name "Phase/Entry" and the phase of a slot (0 to 114).
extern const char* const kPlayerLoopEntryNames[kPlayerLoopEntryCount];
extern const PlayerLoopPhase kPlayerLoopEntryPhases[kPlayerLoopEntryCount];
extern const char* const kPlayerLoopPhaseNames[kPlayerLoopPhaseCount];

// "PostLateUpdate/UpdateRectTransform": runs every frame in PostLateUpdate, before
// "PostLateUpdate/UpdateCanvasRectTransform".
extern const char* const kPlayerLoopUpdateRectTransformName;

// Once per frame on the main thread; does nothing while the slot is empty.
void PlayerLoop_PostLateUpdate_UpdateRectTransform();
