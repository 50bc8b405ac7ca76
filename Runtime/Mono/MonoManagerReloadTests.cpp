// The MonoManager's assembly list against the real runtime: the reload's engine and game passes and their
// results, the refused names, the search-path override, and the class lookup by assembly.
#include <filesystem>
#include <string>

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
struct ListEntry
{
    const char* name;
    int32_t kind;
};

template <size_t N>
MonoManager* LoadList(const char* fileName, const ListEntry (&entries)[N], size_t kindCount = N)
{
    dynamic_array<CoreString> names;
    dynamic_array<int32_t> kinds;
    for (size_t i = 0; i < N; ++i)
    {
        names.push_back(CoreString(entries[i].name));
        if (i < kindCount)
            kinds.push_back(entries[i].kind);
    }
    return LoadMonoManagerFixture(fileName, names, kinds);
}

int InitializerRuns()
{
    ManagedClass* klass = FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "ClassLibraryInitializer");
    ManagedInvocation call(FindManagedMethod(klass, "get_initCount", 0));
    return call.InvokeInt32();
}

int s_AfterLoaded = 0;
int s_Finished = 0;
bool s_FinishedFailed = false;
void CountAfterLoaded() { ++s_AfterLoaded; }
void CountFinished(bool failed)
{
    ++s_Finished;
    s_FinishedFailed = failed;
}
} // namespace

using MonoManagerReload = MonoRuntimeTest;

TEST_F(MonoManagerReload, EngineAssembliesLoadFirstThenTheGameAndTheInitializerRunsOnce)
{
    MonoManager& manager = GetMonoManager();
    ASSERT_EQ(4, manager.GetAssemblyCount());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(nullptr, manager.GetAssemblyImage(i)) << i;
    EXPECT_TRUE(manager.IsEngineAssembly(0));
    EXPECT_FALSE(manager.IsEngineAssembly(3));
    // Only the engine pass loaded an engine assembly.
    EXPECT_EQ(1, InitializerRuns());
    ManagedInvocation score(FindManagedMethodInAssembly(kGameAssembly, "Game", "Player", "Score"));
    EXPECT_EQ(42, score.InvokeInt32());
    // Without an override every assembly is looked for in "Managed" of the current folder.
    EXPECT_EQ(0, manager.GetSearchPathOverrideState());
    EXPECT_STREQ("Managed/Assembly-CSharp.dll", manager.GetAssemblyPath(3).c_str());
}

TEST_F(MonoManagerReload, ASecondReloadIsReportedLoadsTheEngineAgainAndFiresBothEvents)
{
    EngineCallbacks& callbacks = GetEngineCallbacks();
    callbacks.assemblyReloadSerialization.Register(&CountAfterLoaded);
    callbacks.assemblyReload.Register(&CountFinished);
    LogTestCapture capture;
    EXPECT_EQ(0, GetMonoManager().ReloadAssembly());
    callbacks.assemblyReloadSerialization.Unregister(&CountAfterLoaded);
    callbacks.assemblyReload.Unregister(&CountFinished);

    EXPECT_EQ(1, s_AfterLoaded);
    EXPECT_EQ(1, s_Finished);
    EXPECT_FALSE(s_FinishedFailed);
    ASSERT_EQ(1u, capture.Entries().size());
    EXPECT_EQ("Reload Assembly may not be called multiple times in the player", capture.Entries()[0].message);
    EXPECT_EQ(0u, capture.Text().find("Begin MonoManager ReloadAssembly\n"));
    EXPECT_NE(std::string::npos, capture.Text().find("- Completed reload, in "));
    EXPECT_EQ(2, InitializerRuns());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(nullptr, GetMonoManager().GetAssemblyImage(i)) << i;
}

TEST_F(MonoManagerReload, ReloadAnswersZeroOneOrTwoByWhichPassFailed)
{
    struct Case
    {
        const char* file;
        ListEntry entries[3];
        int32_t expected;
        const char* error; // the one error logged, or null
    };
    const Case cases[] = {
        {"ok", {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {kGameAssembly, 16}}, 0, nullptr},
        {"game", {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {"Broken.dll", 16}}, 1,
         "Loading script assembly \"Managed/Broken.dll\" failed!"},
        {"engine", {{"TolvoEngine.dll", 2}, {"Broken.dll", 4}, {kGameAssembly, 16}}, 2,
         "Loading script assembly \"Managed/Broken.dll\" failed!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        LogTestCapture capture;
        MonoManager* manager = LoadList(c.file, c.entries);
        ASSERT_NE(nullptr, manager);
        if (c.expected == 0)
            EXPECT_TRUE(capture.Entries().empty());
        else
        {
            ASSERT_EQ(1u, capture.Entries().size());
            EXPECT_EQ(c.error, capture.Entries()[0].message);
            EXPECT_EQ(kLogModeError, capture.Entries()[0].mode);
            EXPECT_NE(std::string::npos, capture.Text().find("Failed loading assembly Managed/Broken.dll\n"));
        }
        // The answer of a reload from the same state (the images are loaded, so the repeat is also reported).
        LogTestCapture again;
        EXPECT_EQ(c.expected, manager->ReloadAssembly());
        if (c.expected == 2)
        {
            // The engine pass failed: engine images and class tables are cleared, and the game is not loaded.
            EXPECT_EQ(nullptr, manager->GetAssemblyImage(0));
            EXPECT_EQ(nullptr, manager->GetCorlibManagedClasses().string);
            EXPECT_EQ(nullptr, manager->FindClass("TolvoEngine.dll", "TolvoEngine", "Object"));
            EXPECT_EQ(nullptr, manager->GetAssemblyImage(2));
        }
        else
            EXPECT_NE(nullptr, manager->FindClass("TolvoEngine.dll", "TolvoEngine", "Object"));
    }
}

TEST_F(MonoManagerReload, IlbakeCodeGenerationLeavesMissingAssembliesUnreported)
{
    GetBootConfig().Set("mono-codegen", "ilbake");
    LogTestCapture capture;
    const ListEntry entries[] = {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {"Broken.dll", 16}};
    MonoManager* manager = LoadList("ilbake", entries);
    GetBootConfig().Set("mono-codegen", "");
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_NE(std::string::npos, capture.Text().find("Failed loading assembly Managed/Broken.dll\n"));
    EXPECT_EQ(nullptr, manager->GetAssemblyImage(2));
}

TEST_F(MonoManagerReload, AnEmptyListLoadsNothingAndCallsNoInitializer)
{
    const int before = InitializerRuns();
    dynamic_array<CoreString> names;
    dynamic_array<int32_t> kinds;
    MonoManager* manager = LoadMonoManagerFixture("empty", names, kinds);
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(0, manager->GetAssemblyCount());
    EXPECT_EQ(0, manager->ReloadAssembly());
    EXPECT_EQ(before, InitializerRuns());
    EXPECT_TRUE(manager->GetAvailableAssemblies(false).empty());
}

TEST_F(MonoManagerReload, NamesThatAreNotPlainFileNamesAreNeverOpenedAndFailTheirPass)
{
    // Each would reach a file outside the assembly folders (the game assembly exists at each of these paths).
    const std::string data = GetMonoTestDataFolder();
    const std::string absolute = data + "/Managed/" + kGameAssembly;
    const ListEntry game[] = {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {"../Managed/Assembly-CSharp.dll", 16},
                              {absolute.c_str(), 16}, {"..", 16}};
    LogTestCapture capture;
    MonoManager* manager = LoadList("unsafe-game", game);
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(3u, capture.Entries().size());
    EXPECT_EQ("Loading script assembly \"Managed/../Managed/Assembly-CSharp.dll\" failed!", capture.Entries()[0].message);
    EXPECT_EQ("Loading script assembly \"Managed" + absolute + "\" failed!", capture.Entries()[1].message);
    EXPECT_EQ("Loading script assembly \"Managed/..\" failed!", capture.Entries()[2].message);
    EXPECT_EQ(std::string::npos, capture.Text().find("Found Assembly"));
    for (int32_t i = 2; i < 5; ++i)
    {
        EXPECT_FALSE(manager->LocateAssembly(i));
        EXPECT_EQ(nullptr, manager->GetAssemblyImage(i));
    }
    EXPECT_EQ(1, manager->ReloadAssembly());

    const ListEntry engine[] = {{"TolvoEngine.dll", 2}, {"sub/TolvoEngine.CoreModule.dll", 4}};
    manager = LoadList("unsafe-engine", engine);
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(2, manager->ReloadAssembly());

    struct NameCase
    {
        const char* name;
        bool plain;
    };
    const NameCase names[] = {{"Game.dll", true}, {"..dll", true}, {"", false},   {".", false},
                              {"..", false},      {"a/b.dll", false}, {"a\\b.dll", false}, {"/x.dll", false}};
    for (const NameCase& n : names)
        EXPECT_EQ(n.plain, IsPlainAssemblyFileName(CoreString(n.name))) << n.name;
    EXPECT_FALSE(IsPlainAssemblyFileName(CoreString("a\0b.dll", size_t(7))));
}

TEST_F(MonoManagerReload, AShortKindListMakesTheMissingEntriesGameAssemblies)
{
    const ListEntry entries[] = {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {kRuntimeTestsAssembly, 4}};
    MonoManager* manager = LoadList("short-kinds", entries, 2);
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->IsEngineAssembly(1));
    EXPECT_FALSE(manager->IsEngineAssembly(2));
    EXPECT_EQ(32, manager->GetAssemblyType(2));
    const AssemblyBitSet engine = manager->GetAvailableAssemblies(true);
    EXPECT_EQ((AssemblyBitSet{true, true, false}), engine);
    EXPECT_EQ((AssemblyBitSet{true, true, true}), manager->GetAvailableAssemblies(false));
    EXPECT_NE(nullptr, manager->GetAssemblyImage(2));
}

TEST_F(MonoManagerReload, ClassesAreFoundByAssemblyNamespaceAndName)
{
    MonoManager& manager = GetMonoManager();
    auto find = [&manager](const char* assembly, const char* nameSpace, const char* name) {
        return manager.FindManagedClassInAssembly(CoreString(name), CoreString(nameSpace), CoreString(assembly));
    };
    ManagedClass* baseClass = FindManagedClassInImage(manager.GetAssemblyImage(2), "TolvoTests", "BaseClass");
    ASSERT_NE(nullptr, baseClass);
    ManagedClass* player = FindManagedClassInImage(manager.GetAssemblyImage(3), "Game", "Player");
    ASSERT_NE(nullptr, player);
    struct Case
    {
        const char* assembly;
        const char* nameSpace;
        const char* name;
        ManagedClass* expected;
    };
    const Case cases[] = {
        // "mscorlib.dll", exactly, is the core library even though it is not listed.
        {"mscorlib.dll", "System", "String", GetCorlibManagedClasses().string},
        // Other letter case: not listed, no loaded assembly of that name.
        {"MSCORLIB.DLL", "System", "String", nullptr},
        {"Mscorlib.dll", "System", "String", nullptr},
        // The first listed assembly falls back to the other engine assemblies, in index order.
        {"TolvoEngine.dll", "TolvoTests", "BaseClass", baseClass},
        // ...never to a game assembly, and no other listed assembly falls back.
        {"TolvoEngine.dll", "Game", "Player", nullptr},
        {kCoreModuleAssembly, "TolvoTests", "BaseClass", nullptr},
        {kGameAssembly, "Game", "Player", player},
        {kGameAssembly, "", "GlobalScript", FindManagedClassInImage(manager.GetAssemblyImage(3), "", "GlobalScript")},
        // Unlisted names are the loaded assembly of that name, without a ".dll" extension.
        {"Assembly-CSharp", "Game", "Player", player},
        {"mscorlib", "System", "String", GetCorlibManagedClasses().string},
        {"NotLoaded.dll", "Game", "Player", nullptr},
        {"../Managed/Assembly-CSharp.dll", "Game", "Player", nullptr},
        {"", "Game", "Player", nullptr},
        {kGameAssembly, "Game", "Missing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, find(c.assembly, c.nameSpace, c.name)) << c.assembly << " " << c.name;

    // An unlisted name with the ".dll" extension: a list without the game assembly still finds it loaded.
    const ListEntry engineOnly[] = {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}};
    MonoManager* other = LoadList("engine-only", engineOnly);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(player, other->FindManagedClassInAssembly(CoreString("Player"), CoreString("Game"),
                                                         CoreString(kGameAssembly)));
    // A listed assembly whose image is missing answers null, though the runtime has it loaded.
    const ListEntry withBroken[] = {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {"Broken.dll", 16}};
    LogTestCapture capture;
    other = LoadList("broken-listed", withBroken);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(nullptr, other->FindManagedClassInAssembly(CoreString("Player"), CoreString("Game"),
                                                          CoreString("Broken.dll")));
}

namespace
{
// Starts the runtime with "overrideMonoSearchPath" on the command line; only possible as the process's first
// start (ctest runs each test in a process of its own).
class MonoSearchPathOverride : public ::testing::Test
{
protected:
    void StartWithOverride(const std::string& folder)
    {
        if (IsMonoRuntimeLoaded())
            GTEST_SKIP() << "the runtime already runs in this process";
        static std::string s_Folder;
        s_Folder = folder;
        static char program[] = "TolvoMonoTests";
        static char option[] = "-overrideMonoSearchPath";
        static char* argv[] = {program, option, s_Folder.data(), nullptr};
        SetupCommandLine(3, argv);
        LogTestCapture capture;
        ASSERT_TRUE(StartMonoRuntimeForTests());
        m_StartText = capture.Text();
    }
    std::string m_StartText;
};
} // namespace

TEST_F(MonoSearchPathOverride, AFolderHoldingACopyComesFirstAndItsCopyIsLoaded)
{
    const std::string folder = MonoTestFixtureFolder() + "/override";
    const std::string managed = GetMonoTestDataFolder() + "/Managed";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(managed + "/" + kGameAssembly, folder + "/" + kGameAssembly,
                               std::filesystem::copy_options::overwrite_existing);
    StartWithOverride(folder);
    EXPECT_NE(std::string::npos, m_StartText.find("Mono path[0] = '" + folder + "'\n"));
    EXPECT_NE(std::string::npos, m_StartText.find("Mono path[1] = '" + managed + "'\n"));
    EXPECT_NE(std::string::npos, m_StartText.find("Mono config path = '"));
    // One found line per assembly, with the folder it was found in.
    EXPECT_NE(std::string::npos, m_StartText.find("Found Assembly:" + folder + "/Assembly-CSharp.dll\n"));
    EXPECT_NE(std::string::npos, m_StartText.find("Found Assembly:" + managed + "/TolvoEngine.dll\n"));
    const size_t first = m_StartText.find("Found Assembly:" + folder);
    EXPECT_EQ(std::string::npos, m_StartText.find("Found Assembly:" + folder, first + 1));

    MonoManager& manager = GetMonoManager();
    EXPECT_EQ(1, manager.GetSearchPathOverrideState());
    EXPECT_EQ(0, manager.GetSearchPathCacheEntry(3));
    EXPECT_EQ(1, manager.GetSearchPathCacheEntry(0));
    EXPECT_EQ(folder + "/Assembly-CSharp.dll", manager.GetAssemblyPath(3).c_str());
    MonoImage* image = ToMono(manager.GetAssemblyImage(3));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(folder + "/Assembly-CSharp.dll", gMono.mono_image_get_filename(image));

    // Missing from every search path: the first query answers false, a later one asks the "Managed" folder
    // of the current folder.
    const std::string current = MonoTestFixtureFolder() + "/current";
    std::filesystem::create_directories(current + "/Managed");
    std::filesystem::copy_file(managed + "/" + kGameAssembly, current + "/Managed/Extra.dll",
                               std::filesystem::copy_options::overwrite_existing);
    const ListEntry entries[] = {{"TolvoEngine.dll", 2}, {kCoreModuleAssembly, 4}, {"Extra.dll", 16}};
    MonoManager* other = LoadList("override-extra", entries);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(-1, other->GetSearchPathCacheEntry(2));
    EXPECT_EQ(nullptr, other->GetAssemblyImage(2));
    const CoreString previous = GetFileSystem().GetCurrentDirectory();
    GetFileSystem().SetCurrentDirectory(CoreString(current.c_str()));
    EXPECT_TRUE(other->LocateAssembly(2));
    EXPECT_STREQ("Managed/Extra.dll", other->GetAssemblyPath(2).c_str());
    GetFileSystem().SetCurrentDirectory(previous);
    EXPECT_FALSE(other->LocateAssembly(2));
}

TEST_F(MonoSearchPathOverride, AMissingFolderKeepsThePathsButResolvesThroughTheCache)
{
    const std::string folder = MonoTestFixtureFolder() + "/no-such-folder";
    StartWithOverride(folder);
    const std::string managed = GetMonoTestDataFolder() + "/Managed";
    EXPECT_NE(std::string::npos, m_StartText.find("Mono path[0] = '" + managed + "'\n"));
    EXPECT_EQ(std::string::npos, m_StartText.find(folder));
    ASSERT_EQ(1u, GetMonoSearchPaths()->size());
    MonoManager& manager = GetMonoManager();
    EXPECT_EQ(1, manager.GetSearchPathOverrideState());
    EXPECT_EQ(0, manager.GetSearchPathCacheEntry(3));
    EXPECT_EQ(managed + "/Assembly-CSharp.dll", manager.GetAssemblyPath(3).c_str());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NE(nullptr, manager.GetAssemblyImage(i)) << i;
}

TEST_F(MonoManagerReload, PlatformAssembliesAreThoseOfTheSearchFoldersAndStackTracesArePostprocessed)
{
    const std::string managed = GetMonoTestDataFolder() + "/Managed";
    EXPECT_TRUE(IsCoreClrPlatformAssembly((managed + "/TolvoEngine.dll").c_str()));
    EXPECT_TRUE(IsCoreClrPlatformAssembly((GetMonoTestDataFolder() + "\\Managed\\Game.dll").c_str()));
    EXPECT_FALSE(IsCoreClrPlatformAssembly((GetMonoTestDataFolder() + "/Game.dll").c_str()));
    // The project folder handed over at load is cut from the paths of a stack trace.
    CoreString out;
    const std::string trace = "Player:Update() (at " + GetMonoTestDataFolder() + "/Assets/P.cs:3)\n";
    PostprocessManagedStacktrace(trace.c_str(), out);
    EXPECT_STREQ("Player:Update() (at Assets/P.cs:3)\n", out.c_str());
}

TEST_F(MonoManagerReload, BehavioursLoseTheirInstancesAndTheirPresenceIsReported)
{
    auto* behaviour = static_cast<MonoBehaviour*>(ProduceObject(
        MonoBehaviour::GetClassType(), MonoBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, behaviour);
    ManagedClass* klass = TestClass("NoUpdateScript");
    MonoBehaviour::AttachScriptOnLoad(behaviour, klass, CreateManagedObject(klass), nullptr);
    ASSERT_NE(nullptr, behaviour->GetManagedInstance());

    LogTestCapture capture;
    EXPECT_EQ(0, GetMonoManager().ReloadAssembly());
    EXPECT_EQ(nullptr, behaviour->GetManagedInstance());
    EXPECT_EQ(nullptr, behaviour->GetScriptClass());
    ASSERT_EQ(2u, capture.Entries().size());
    EXPECT_EQ("Instances of MonoBehaviour or MonoScript found during assembly reload.", capture.Entries()[1].message);
    DeleteObject(behaviour);
}
