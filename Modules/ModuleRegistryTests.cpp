#include "Runtime/Startup/ModuleRegistry.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
struct ExpectedModule
{
    const char* name;
    bool registersClasses;
    int32_t requirementCount;
};

// The fixed registration order, written out independently of the list that drives RegisterAllModules.
const ExpectedModule kExpectedOrder[] = {
    {"ClusterNetwork", false, 0},
    {"ClusterInput", true, 0},
    {"UI", true, 1},
    {"AudioBindings", false, 0},
    {"KNet", false, 0},
    {"TilemapBindings", false, 0},
    {"Grid", true, 3},
    {"Tilemap", true, 6},
    {"TolvoWebRequest", false, 0},
    {"DownloadHandlerAssetBundle", false, 0},
    {"DownloadHandlerAudioClip", false, 0},
    {"DownloadHandlerTexture", false, 0},
    {"WebRequestWWW", false, 0},
    {"Animation", true, 5},
    {"ParticleSystem", true, 4},
    {"ParticlesLegacy", true, 4},
    {"Terrain", true, 0},
    {"Wind", true, 0},
    {"AI", true, 0},
    {"TerrainPhysics", true, 1},
    {"Physics", true, 14},
    {"Physics2D", true, 32},
    {"SpriteMask", true, 1},
    {"TolvoConnect", true, 0},
    {"CloudWebServices", true, 0},
    {"TolvoAnalytics", true, 0},
    {"CrashReporting", true, 0},
    {"PerformanceReporting", true, 0},
    {"Audio", true, 9},
    {"Director", true, 0},
    {"TextRendering", true, 3},
    {"Umbra", true, 0},
    {"VR", false, 0},
    {"ScreenCaptureBindings", false, 0},
    {"IMGUI", false, 0},
    {"JSONSerialize", false, 0},
    {"Video", true, 1},
    {"TerrainPhysicsBindings", false, 0},
    {"Vehicles", true, 1},
    {"NativeInputSystem", false, 0},
    {"Cloth", true, 2},
    {"ImageConversion", false, 0},
    {"ScreenCapture", false, 0},
    {"DirectorBindings", false, 0},
    {"AssetBundle", true, 0},
    {"GridBindings", false, 0},
    {"Jobs", false, 0},
    {"AIBindings", false, 0},
    {"UIElements", false, 0},
    {"TerrainPhysicsBindings2", false, 0},
    {"WindBindings", false, 0},
    {"SpriteShape", true, 1},
    {"Substance", true, 0},
    {"XR", false, 0},
};
static_assert(sizeof(kExpectedOrder) / sizeof(kExpectedOrder[0]) == 54);

int s_AfterInitializeCalls;
bool s_LateInitializerRan;

void AfterInitialize(ModuleRegistry& registry)
{
    ++s_AfterInitializeCalls;
    // Runs after the modules and the second initialise pass, before the registry is marked initialised.
    EXPECT_EQ(registry.GetDescriptors().size(), 54u);
    EXPECT_TRUE(s_LateInitializerRan);
    EXPECT_FALSE(registry.IsInitialized());
}

}

TEST(ModuleRegistry, RegistersThe54ModulesOnceInTheFixedOrder)
{
    ModuleRegistry& registry = ModuleRegistry::Get();
    EXPECT_EQ(&ModuleRegistry::Get(), &registry);
    ASSERT_FALSE(registry.IsInitialized());
    EXPECT_TRUE(registry.GetDescriptors().empty());

    // A record registered after the first pass runs in the pass that module registration triggers.
    uint64_t handle = 0;
    RegisterRuntimeInitializeAndCleanup::Register(&handle, [](void*) { s_LateInitializerRan = true; }, nullptr);
    registry.RegisterAfterInitialize(&AfterInitialize);

    ModuleRegistry::RegisterAllModules(registry);
    ModuleRegistry::RegisterAllModules(registry);
    RegisterRuntimeInitializeAndCleanup::Unregister(handle);

    EXPECT_TRUE(registry.IsInitialized());
    EXPECT_EQ(s_AfterInitializeCalls, 1);
    const dynamic_array<ModuleDescriptor*>& descriptors = registry.GetDescriptors();
    ASSERT_EQ(descriptors.size(), 54u);
    for (uint32_t i = 0; i < 54; ++i)
    {
        const ExpectedModule& expected = kExpectedOrder[i];
        const ModuleDescriptor& actual = *descriptors[i];
        EXPECT_EQ(std::string(actual.name), expected.name) << "position " << i + 1;
        EXPECT_EQ(actual.registersClasses, expected.registersClasses) << expected.name;
        EXPECT_EQ(actual.requirementCount, expected.requirementCount) << expected.name;
        EXPECT_EQ(actual.requirements == nullptr, expected.requirementCount == 0) << expected.name;
    }
    // Each module put exactly one function into each of the three arrays.
    EXPECT_EQ(registry.GetBindingsCallbacks().GetCount(), 54u);
    EXPECT_EQ(registry.GetInitializeCallbacks().GetCount(), 54u);
    EXPECT_EQ(registry.GetCleanupCallbacks().GetCount(), 54u);
    registry.GetInitializeCallbacks().Invoke();
    registry.GetBindingsCallbacks().Invoke();
    registry.GetCleanupCallbacks().Invoke();
}
