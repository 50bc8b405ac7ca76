#include "Runtime/Startup/CoreShutdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
std::vector<std::string> s_Steps;
void ModuleCleanup() { s_Steps.push_back("module cleanup"); }
void Before() { s_Steps.push_back("19"); }
void DestroyObjects() { s_Steps.push_back("destroy objects"); }
void After() { s_Steps.push_back("20"); }
void Last() { s_Steps.push_back("21"); }
void TableCleanup(void*) { s_Steps.push_back("table cleanup"); }
void Nothing() {}
}

TEST(CoreShutdown, RunsTheRegistriesCleanUpInOrder)
{
    ModuleDescriptor descriptor = {nullptr, 0, "ShutdownTestModule", false};
    ModuleRegistry::Get().AddModule(descriptor, &Nothing, &Nothing, &ModuleCleanup);
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.shutdownBeforeDestroyObjects.Register(&Before);
    callbacks.shutdownAfterDestroyObjects.Register(&After);
    callbacks.shutdownLast.Register(&Last);
    uint64_t handle = 0;
    RegisterRuntimeInitializeAndCleanup::Register(&handle, nullptr, &TableCleanup);

    ShutdownCoreRegistries(&DestroyObjects);
    EXPECT_EQ(s_Steps, (std::vector<std::string>{"module cleanup", "19", "destroy objects", "20", "21",
                                                 "table cleanup"}));
    // The module registry's own holder record destroyed it in the clean-up pass.
    EXPECT_EQ(ModuleRegistry::GetIfExists(), nullptr);

    callbacks.shutdownBeforeDestroyObjects.Unregister(&Before);
    callbacks.shutdownAfterDestroyObjects.Unregister(&After);
    callbacks.shutdownLast.Unregister(&Last);
    RegisterRuntimeInitializeAndCleanup::Unregister(handle);
}
