// The module's internal calls through the managed runtime: registered in the specified order from the module's
// bindings callback, and called from C# (TolvoTests.AssetBundleCalls) against bundles written by the writer.
#include "Modules/AssetBundle/AssetBundleBindings.h"

#include <cstring>

#include "Modules/AssetBundle/AssetBundleModule.gen.h"
#include "Modules/AssetBundle/BundleTestSupport.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Startup/ModuleRegistry.h"

namespace
{
class AssetBundleBindingsTest : public BundleLoadingTest
{
protected:
    void SetUp() override
    {
        BundleLoadingTest::SetUp();
        static const bool s_Hooked = [] {
            MonoTestExtraAssemblies().push_back({"TolvoEngine.AssetBundleModule.dll", 4});
            MonoTestBeforeStart() = [] { ModuleRegistry::Get().GetBindingsCallbacks().Register(&RegisterAssetBundleBindings); };
            return true;
        }();
        (void)s_Hooked;
        ASSERT_TRUE(StartMonoRuntimeForTests()) << "the scripting runtime did not start";
    }
    void TearDown() override
    {
        GetAssetBundleScripting() = AssetBundleScripting{};
        BundleLoadingTest::TearDown();
    }

    static ManagedInvocation Call(const char* method)
    {
        return ManagedInvocation(
            FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "AssetBundleCalls", method));
    }
    static std::string CallText(const char* method, const CoreString& argument)
    {
        ManagedInvocation call = Call(method);
        call.Arguments().AddCString(argument.c_str());
        return call.InvokeString().c_str();
    }
};
} // namespace

TEST_F(AssetBundleBindingsTest, ThirtyOneCallsRegisteredInTheSpecifiedOrder)
{
    const InternalCallTable& table = GetAssetBundleModuleInternalCallTable();
    std::vector<std::string> names;
    for (int i = 0; table.names[i] != nullptr; ++i)
        names.push_back(table.names[i]);
    ASSERT_EQ(31u, names.size());
    EXPECT_EQ("TolvoEngine.AssetBundleManifest::GetAllAssetBundles", names[0]);
    EXPECT_EQ("TolvoEngine.AssetBundleManifest::INTERNAL_CALL_GetAssetBundleHash", names[2]);
    EXPECT_EQ("TolvoEngine.AssetBundleManifest::GetAllDependencies", names[4]);
    EXPECT_EQ("TolvoEngine.AssetBundleCreateRequest::get_assetBundle", names[5]);
    EXPECT_EQ("TolvoEngine.AssetBundleRequest::get_allAssets", names[8]);
    EXPECT_EQ("TolvoEngine.AssetBundle::UnloadAllAssetBundles", names[9]);
    EXPECT_EQ("TolvoEngine.AssetBundle::LoadFromStreamInternal", names[16]);
    EXPECT_EQ("TolvoEngine.AssetBundle::GetAllScenePaths", names[29]);
    EXPECT_EQ("TolvoEngine.AssetBundleUtility::PatchAssetBundles", names[30]);

    // Each declared in the module's assembly as an internal call, and registered.
    auto lookup = reinterpret_cast<void* (*)(void*)>(LookupMonoRuntimeSymbol("mono_lookup_internal_call"));
    ASSERT_NE(nullptr, lookup);
    for (const std::string& name : names)
    {
        const size_t colons = name.find("::");
        const std::string type = name.substr(0, colons);
        const size_t dot = type.rfind('.');
        ManagedClass* klass = FindManagedClass("TolvoEngine.AssetBundleModule.dll", type.substr(0, dot).c_str(),
                                               type.substr(dot + 1).c_str());
        ASSERT_NE(nullptr, klass) << name;
        ManagedMethod* method = nullptr;
        dynamic_array<ManagedMethod*> methods;
        GetManagedClassMethods(klass, methods);
        for (ManagedMethod* m : methods)
            if (name.substr(colons + 2) == GetManagedMethodName(m))
                method = m;
        ASSERT_NE(nullptr, method) << name << " has no C# declaration";
        EXPECT_NE(nullptr, lookup(method)) << name << " is not registered";
    }
}

TEST_F(AssetBundleBindingsTest, ScriptsLoadQueryAndUnloadBundlesFromFilesAndMemory)
{
    const CoreString path = WriteBundle("managed", BundleCompression::kLZ4Chunked);
    // names | Contains("assets/a") | streamed scene | scene paths | loaded count | LoadAsset class | count after
    // The test asset's class has no managed class below Object's, which stands only for Object: no wrapper.
    EXPECT_EQ("assets/a,assets/b|True|False|0|1|none|0", CallText("FromFile", path));
    EXPECT_EQ("null|0|none|0", CallText("FromFile", CorePath("missing.bundle")));

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(ReadBytesFromFile(bytes, path));
    ManagedClass* byteClass = GetMonoManagerOrNull()->GetCorlibManagedClasses().byte;
    ManagedArray array = CreateManagedArray(byteClass, 1, static_cast<uint32_t>(bytes.size()));
    std::memcpy(GetManagedArrayElementAddress(array, 0, 1), bytes.data(), bytes.size());
    ManagedInvocation memory = Call("FromMemory");
    memory.Arguments().AddObject(reinterpret_cast<ManagedObject*>(array));
    EXPECT_EQ("assets/a,assets/b|True|False|0|True", std::string(memory.InvokeString().c_str()));
}

TEST_F(AssetBundleBindingsTest, RequestWaitsForItsOperationWithinTheCall)
{
    // The operation sits in the first field of the request, where the binding reads it.
    ManagedClass* asyncOperation = FindManagedClass(kCoreModuleAssembly, "TolvoEngine", "AsyncOperation");
    ASSERT_NE(nullptr, asyncOperation);
    EXPECT_EQ(g_BindingLayouts.firstFieldOffset,
              GetManagedFieldOffset(GetManagedClassFieldByName(asyncOperation, "m_Ptr")));
    const CoreString path = WriteBundle("requested", BundleCompression::kLZMAStreamed);
    const bool ownQueue = GetBackgroundJobQueuePtr() == nullptr;
    if (ownQueue)
        CreateBackgroundJobQueue();
    ManagedInvocation start = Call("StartFromFile");
    start.Arguments().AddCString(path.c_str());
    ManagedObject* request = start.InvokeObject();
    ASSERT_NE(nullptr, request);
    auto* operation = static_cast<BundleCreateOperation*>(BindingReadFirstField(request));
    ASSERT_NE(nullptr, operation);
    ManagedInvocation wait = Call("RequestedBundle");
    wait.Arguments().AddObject(request);
    EXPECT_EQ("assets/a,assets/b|True|False|0", std::string(wait.InvokeString().c_str()));
    EXPECT_TRUE(operation->IsDone());
    // The wrapper holds the creator's reference; without the managed finaliser the test lets it go.
    operation->ReleaseScriptingObject();
    operation->Release();
    if (ownQueue)
        DestroyBackgroundJobQueue();
}

TEST_F(AssetBundleBindingsTest, RefusalsAndCallsThatDoNothing)
{
    AssetBundle* bundle = MakeTestObject<AssetBundle>("scenes");
    bundle->m_AssetBundleName.AssignText("scenes", kMemString);
    SceneBundleScene scene;
    scene.path = "Assets/Level.tolvo";
    const CoreString path = CorePath("scenes.bundle");
    ASSERT_TRUE(WriteSceneBundleArchive(path, CoreString("CAB-scenes"), *bundle, {scene}, BundleCompression::kLZ4Chunked));
    DeleteObject(bundle);
    const std::string expected = "System.NullReferenceException: GetRef\n"
                                 "System.NullReferenceException: GetRef\n"
                                 "|False|True|1\n"
                                 "System.InvalidOperationException: This method cannot be used on a streamed scene "
                                 "AssetBundle.\n"
                                 "System.InvalidOperationException: This method cannot be used on a streamed scene "
                                 "AssetBundle.\n"
                                 "True,True,True";
    LogTestCapture log;
    EXPECT_EQ(expected, CallText("Refusals", path));
    // Patching with two null arrays patches nothing and reports nothing.
    EXPECT_TRUE(log.EntriesOfType(kLogTypeError).empty());
}
