// EngineCallbacks: the process-wide record of the engine's event callback arrays, numbered 0 to 62.
// The code that owns an event invokes its array; subsystems that react to it register into it.
#pragma once

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMutex.h"
#include "Runtime/Startup/FixedCallbackArray.h"

class GameObject;
class LoadedScene;
class AwakeQueue;
struct UnloadMarkingState;
struct MonoScriptCache;
// The splash screen's states (the splash defines the values).
enum SplashScreenState : int32_t;

// Array 5: (a value of the load, the load's awake queue, the load mode) after a load's objects are integrated.
typedef FixedCallbackArray<int32_t, AwakeQueue&, int32_t> ObjectsIntegratedCallbackArray;
// Array 9: asked by unused-asset unloading to mark the objects each subsystem keeps alive.
typedef FixedCallbackArray<UnloadMarkingState&> UnloadRootsCallbackArray;
// Arrays 57 and 58: two scenes (previous and new active scene; merge source and destination).
typedef FixedCallbackArray<LoadedScene*, LoadedScene*> SceneChangeCallbackArray;

// The arrays as data: X(index, member name, array type). The member order is the numbering.
// Arrays marked "parameters open" carry no event arguments yet: their invoking subsystem fixes the list
// when it arrives (today nothing invokes them).
#define TOLVO_ENGINE_CALLBACK_LIST(X)                                                                              \
    X(0, legacyParticlesAndConnect, FixedCallbackArray<>)          /* parameters open */                        \
    X(1, assemblyReload, FixedCallbackArray<bool>)                 /* script reload finished: failure flag */  \
    X(2, sceneUnloaded, FixedCallbackArray<int32_t>)               /* scene handle */                           \
    X(3, aroundAssetUnload, FixedCallbackArray<>)                                                                \
    X(4, preloadManagerEvent, FixedCallbackArray<>)                                                              \
    X(5, preloadManagerLoad, ObjectsIntegratedCallbackArray)      /* load value, awake queue, load mode */    \
    X(6, sceneLoadedAfterAwake, ObjectsIntegratedCallbackArray)   /* scene handle, awake queue, load mode */  \
    X(7, sceneRootAdded, FixedCallbackArray<GameObject*>)          /* the new root's GameObject */              \
    X(8, splashScreenStateChanged, FixedCallbackArray<SplashScreenState>) /* the new state */             \
    X(9, unusedAssetsUnload, UnloadRootsCallbackArray)            /* marks the unload's extra roots */        \
    X(10, scriptCacheCreated, FixedCallbackArray<MonoScriptCache*>) /* each new script cache, once built */    \
    X(11, afterSceneLoadCleanup, FixedCallbackArray<>)                                                           \
    X(12, unused12, FixedCallbackArray<>)                                                                        \
    X(13, initializeEngineNoGraphics, FixedCallbackArray<>)        /* parameters open */                        \
    X(14, beforeGfxDeviceCreated, FixedCallbackArray<>)                                                          \
    X(15, initializeEngineGraphics, FixedCallbackArray<>)                                                        \
    X(16, playerInitializeGraphics, FixedCallbackArray<>)          /* parameters open */                        \
    X(17, graphicsCapabilitiesSetup, FixedCallbackArray<>)                                                       \
    X(18, linuxScreenEvent, FixedCallbackArray<>)                  /* parameters open: three values */          \
    X(19, shutdownBeforeDestroyObjects, FixedCallbackArray<>)                                                    \
    X(20, shutdownAfterDestroyObjects, FixedCallbackArray<>)                                                     \
    X(21, shutdownLast, FixedCallbackArray<>)                                                                    \
    X(22, componentsAndLoop, FixedCallbackArray<>)                 /* parameters open */                        \
    X(23, audioAndPerformance, FixedCallbackArray<>)               /* parameters open */                        \
    X(24, audioAndPerformanceReporting, FixedCallbackArray<>)      /* parameters open */                        \
    X(25, assemblyReloadSerialization, FixedCallbackArray<>)       /* after script assemblies loaded */         \
    X(26, animatorEvent, FixedCallbackArray<>)                     /* parameters open */                        \
    X(27, imguiAndPerformance, FixedCallbackArray<>)               /* parameters open */                        \
    X(28, audioConfigurationChanged, FixedCallbackArray<>)                                                       \
    X(29, connectServicesEvent, FixedCallbackArray<>)              /* parameters open: five values */           \
    X(30, playerPauseChanged, FixedCallbackArray<bool>)                                                          \
    X(31, whilePlayerPaused, FixedCallbackArray<>)                                                               \
    X(32, unusedRoutine, FixedCallbackArray<>)                                                                   \
    X(33, quitAccepted, FixedCallbackArray<>)                                                                    \
    X(34, vrEvent34, FixedCallbackArray<>)                         /* parameters open */                        \
    X(35, playablesEvent35, FixedCallbackArray<>)                  /* parameters open */                        \
    X(36, vrEvent36, FixedCallbackArray<>)                         /* parameters open */                        \
    X(37, playablesEvent37, FixedCallbackArray<>)                  /* parameters open */                        \
    X(38, engineInitializationEvent, FixedCallbackArray<>)         /* parameters open */                        \
    X(39, beforeFirstFrame, FixedCallbackArray<>)                                                                \
    X(40, cameraRender, FixedCallbackArray<>)                      /* parameters open */                        \
    X(41, scriptCameraRender, FixedCallbackArray<>)                /* parameters open */                        \
    X(42, cullingAndShadows, FixedCallbackArray<>)                 /* parameters open: two values */            \
    X(43, renderManagerCulling, FixedCallbackArray<>)              /* parameters open */                        \
    X(44, unused44, FixedCallbackArray<>)                                                                        \
    X(45, unused45, FixedCallbackArray<>)                                                                        \
    X(46, tilemapEvent46, FixedCallbackArray<>)                    /* parameters open */                        \
    X(47, tilemapRendering, FixedCallbackArray<>)                  /* parameters open */                        \
    X(48, trailEvent48, FixedCallbackArray<>)                      /* parameters open */                        \
    X(49, trailRenderers, FixedCallbackArray<>)                    /* parameters open */                        \
    X(50, lineRenderers, FixedCallbackArray<>)                     /* parameters open */                        \
    X(51, particleSystems, FixedCallbackArray<>)                   /* parameters open */                        \
    X(52, unused52, FixedCallbackArray<>)                                                                        \
    X(53, unused53, FixedCallbackArray<>)                                                                        \
    X(54, unused54, FixedCallbackArray<>)                                                                        \
    X(55, unused55, FixedCallbackArray<>)                                                                        \
    X(56, logEntryListeners, LogEntryListenerArray)                                                              \
    X(57, activeSceneChanged, SceneChangeCallbackArray)            /* previous scene or null, new scene */      \
    X(58, scenesMerged, SceneChangeCallbackArray)                  /* source scene, destination scene */        \
    X(59, lightProbeProxyVolumes, FixedCallbackArray<>)            /* parameters open */                        \
    X(60, lightCulling, FixedCallbackArray<>)                      /* parameters open */                        \
    X(61, loadingBusy, FixedCallbackArray<bool>)                   /* true while loads are still queued */      \
    X(62, cachingAndPlugins, FixedCallbackArray<>)                 /* parameters open */

// Array 56 is invoked by whatever thread reports a log entry, so it is guarded by the log mutex
// (re-entrant: a listener may report, register or unregister from inside the call). Arguments after the
// optional user data: the entry, its LogType, and whether the reporting thread is the main thread.
typedef SynchronizedCallbackArray<GetLogMutex, const LogEntry&, LogType, bool> LogEntryListenerArray;

enum : int
{
    kEngineCallbackArrayCount = 63
};

struct EngineCallbacks
{
#define TOLVO_ENGINE_CALLBACK_MEMBER(index, name, type) type name;
    TOLVO_ENGINE_CALLBACK_LIST(TOLVO_ENGINE_CALLBACK_MEMBER)
#undef TOLVO_ENGINE_CALLBACK_MEMBER
};

// The one record; constant-initialised, so usable by static initialisers of any translation unit.
EngineCallbacks& GetEngineCallbacks();
