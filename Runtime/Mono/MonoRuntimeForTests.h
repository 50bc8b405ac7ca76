// Starts the scripting runtime once per process from a staged data folder (latest runtime layout), creates
// the MonoManager, loads the engine and test assemblies and runs the class-cache load pass. Used by the
// runtime tests (MonoTestSupport.h) and the benchmarks.
#pragma once

#include <cstdlib>
#include <string>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"

inline constexpr const char* kRuntimeTestsAssembly = "TolvoRuntimeTests.dll";
inline constexpr const char* kRuntimeTestsNamespace = "TolvoTests";
inline constexpr const char* kCoreModuleAssembly = "TolvoEngine.CoreModule.dll";

// The manager is an object of its own class: registered with the test classes of the process.
inline TestClassRegistration s_MonoManagerTestRegistration([] {
    if (!MonoManager::GetClassType()->IsRegistered())
        MonoManager::RegisterClass("Core");
});

// The staged data folder; empty when the test was started outside ctest.
inline std::string GetMonoTestDataFolder()
{
    const char* folder = std::getenv("TOLVO_MONO_DATA");
#ifdef TOLVO_MONO_DATA_FOLDER
    if (folder == nullptr)
        folder = TOLVO_MONO_DATA_FOLDER;
#endif
    return folder != nullptr ? folder : "";
}

inline CoreString& MonoTestNativeLibraryFolder()
{
    static CoreString folder;
    return folder;
}

// True once the runtime runs in this process with the test assemblies loaded.
inline bool StartMonoRuntimeForTests()
{
    static const bool s_Started = [] {
        const std::string data = GetMonoTestDataFolder();
        if (data.empty())
            return false;
        SetScriptingRuntimeVersion(kScriptingRuntimeVersionLatest);
        MonoTestNativeLibraryFolder() = CoreString((data + "/Mono/x86").c_str());
        GetMonoPlatformServices().getNativeLibraryFolder = [] { return MonoTestNativeLibraryFolder(); };
        dynamic_array<CoreString> folders;
        folders.push_back(CoreString((data + "/Managed").c_str()));
        const char* argv[] = {"TolvoMonoTests", nullptr};
        if (!InitializeMonoRuntime(folders, CoreString((data + "/MonoBleedingEdge/etc").c_str()),
                                   CoreString((data + "/Managed").c_str()),
                                   CoreString((data + "/MonoBleedingEdge/x86/libmonobdwgc-2.0.so").c_str()), 1, argv,
                                   nullptr))
            return false;
        EnsureObjectModelForTests();
        MonoManager* created = CreateMonoManager();
        if (created == nullptr)
            return false;
        MonoManager& manager = *created;
        for (const char* name : {kCoreModuleAssembly, "TolvoEngine.dll", kRuntimeTestsAssembly})
        {
            if (manager.LoadAssembly(CoreString((data + "/Managed/" + name).c_str())) < 0)
                return false;
        }
        manager.OnAssembliesLoaded();
        return true;
    }();
    return s_Started;
}

