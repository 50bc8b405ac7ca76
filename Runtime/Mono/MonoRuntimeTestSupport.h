// Starts the scripting runtime once per process from a staged data folder (latest runtime layout), then reads
// a MonoManager from a "globalgamemanagers" fixture that lists the engine, test and game assemblies, which
// loads them as the player does. Used by the runtime tests (MonoTestSupport.h) and the benchmarks.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Player/PlayerBindingsInstall.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"
#include "Tools/SerializedFileWriter/ScriptObjectFixtures.h"

inline constexpr const char* kRuntimeTestsAssembly = "TolvoRuntimeTests.dll";
inline constexpr const char* kRuntimeTestsNamespace = "TolvoTests";
inline constexpr const char* kCoreModuleAssembly = "TolvoEngine.CoreModule.dll";
inline constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

// The assembly list of the test data: the facade first, engine modules (the test assembly is one), the game.
struct MonoTestAssembly
{
    const char* name;
    int32_t kind;
};
inline constexpr MonoTestAssembly kMonoTestAssemblies[] = {
    {"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {kRuntimeTestsAssembly, 4}, {kGameAssembly, 16}};

// Further engine-kind assemblies a test binary lists after those, before the runtime starts.
inline std::vector<MonoTestAssembly>& MonoTestExtraAssemblies()
{
    static std::vector<MonoTestAssembly> s_Extra;
    return s_Extra;
}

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

// A folder of this process for fixture files (under the test temporary folder).
inline std::string MonoTestFixtureFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TOLVO_TEST_TMP");
        std::string root = base != nullptr && base[0] != '\0' ? base : "/tmp";
        CreateDirectoryRecursive(CoreString(root.c_str()));
        std::string pattern = root + "/tolvo-mono-XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? pattern : root;
    }();
    return folder;
}

// Writes a game-managers file (in the fixture folder) holding a MonoManager with the list and reads it back.
inline MonoManager* LoadMonoManagerFixture(const char* fileName, const dynamic_array<CoreString>& names,
                                           const dynamic_array<int32_t>& kinds)
{
    return WriteAndLoadMonoManager(CoreString((MonoTestFixtureFolder() + "/" + fileName).c_str()), names, kinds);
}

// Run right before the runtime starts (a test may put a module's bindings callback into the registry).
inline void (*&MonoTestBeforeStart())()
{
    static void (*hook)() = nullptr;
    return hook;
}

// True once the runtime runs in this process with the test assemblies loaded.
inline bool StartMonoRuntimeForTests()
{
    static const bool s_Started = [] {
        ScriptRuntimeStart start;
        start.dataFolder = CoreString(GetMonoTestDataFolder().c_str());
        start.processName = "TolvoMonoTests";
        for (const MonoTestAssembly& assembly : kMonoTestAssemblies)
        {
            start.assemblies.push_back(CoreString(assembly.name));
            start.kinds.push_back(assembly.kind);
        }
        for (const MonoTestAssembly& assembly : MonoTestExtraAssemblies())
        {
            start.assemblies.push_back(CoreString(assembly.name));
            start.kinds.push_back(assembly.kind);
        }
        start.managersFilePath = CoreString((MonoTestFixtureFolder() + "/globalgamemanagers").c_str());
        start.beforeStart = [] {
            InstallPlayerBindings();
            if (MonoTestBeforeStart() != nullptr)
                MonoTestBeforeStart()();
        };
        start.afterStart = [] { EnsureObjectModelForTests(); };
        return StartScriptRuntimeOnDataFolder(start);
    }();
    return s_Started;
}
