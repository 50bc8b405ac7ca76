// RegisterAllModules: the engine's optional modules in their one fixed registration order.
#include "Runtime/Startup/RegisterAllModules.h"

#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

// The registration order as data; each entry names a RegisterModule_<Name> function.
#define TOLVO_MODULE_REGISTRATION_LIST(X) \
    X(ClusterNetwork) \
    X(ClusterInput) \
    X(UI) \
    X(AudioBindings) \
    X(KNet) \
    X(TilemapBindings) \
    X(Grid) \
    X(Tilemap) \
    X(TolvoWebRequest) \
    X(DownloadHandlerAssetBundle) \
    X(DownloadHandlerAudioClip) \
    X(DownloadHandlerTexture) \
    X(WebRequestWWW) \
    X(Animation) \
    X(ParticleSystem) \
    X(ParticlesLegacy) \
    X(Terrain) \
    X(Wind) \
    X(AI) \
    X(TerrainPhysics) \
    X(Physics) \
    X(Physics2D) \
    X(SpriteMask) \
    X(TolvoConnect) \
    X(CloudWebServices) \
    X(TolvoAnalytics) \
    X(CrashReporting) \
    X(PerformanceReporting) \
    X(Audio) \
    X(Director) \
    X(TextRendering) \
    X(Umbra) \
    X(VR) \
    X(ScreenCaptureBindings) \
    X(IMGUI) \
    X(JSONSerialize) \
    X(Video) \
    X(TerrainPhysicsBindings) \
    X(Vehicles) \
    X(NativeInputSystem) \
    X(Cloth) \
    X(ImageConversion) \
    X(ScreenCapture) \
    X(DirectorBindings) \
    X(AssetBundle) \
    X(GridBindings) \
    X(Jobs) \
    X(AIBindings) \
    X(UIElements) \
    X(TerrainPhysicsBindings2) \
    X(WindBindings) \
    X(SpriteShape) \
    X(Substance) \
    X(XR)

#define TOLVO_DECLARE_MODULE_REGISTRATION(name) void RegisterModule_##name();
TOLVO_MODULE_REGISTRATION_LIST(TOLVO_DECLARE_MODULE_REGISTRATION)
#undef TOLVO_DECLARE_MODULE_REGISTRATION

void RegisterAllModules()
{
#define TOLVO_CALL_MODULE_REGISTRATION(name) RegisterModule_##name();
    TOLVO_MODULE_REGISTRATION_LIST(TOLVO_CALL_MODULE_REGISTRATION)
#undef TOLVO_CALL_MODULE_REGISTRATION
}

void ModuleRegistry::RegisterAllModules(ModuleRegistry& registry)
{
    if (registry.m_Initialized || registry.m_Registering)
        return;
    registry.m_Registering = true;
    ::RegisterAllModules();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    registry.m_AfterInitializeCallbacks.Invoke(registry);
    registry.m_Initialized = true;
    registry.m_Registering = false;
}
