#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/LifecycleTestSupport.h"
#include "Runtime/BaseClasses/ResourceManager.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ScriptingRuntimeTestSupport.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringFormat.h"

using namespace lifecycle_test;

namespace
{
TestClassRegistration s_Register(&RegisterLifecycleTestClasses);

const std::vector<InitializeOnLoadMethod> kMethods = {
    {"TolvoEngine.CoreModule.dll", "TolvoEngine", "EngineInit", "Before", true}, // 0
    {"TolvoEngine.CoreModule.dll", "TolvoEngine", "EngineInit", "After", true},  // 1
    {"Assembly-CSharp.dll", "", "GameInit", "Early", false},                     // 2
    {"Assembly-CSharp.dll", "Game", "GameInit", "Late", false},                  // 3
    {"Assembly-CSharp.dll", "", "Missing", "Early", false},                      // 4: no such class
    {"Assembly-CSharp.dll", "", "GameInit", "Absent", false},                    // 5: no such method
};

class InitializeOnLoadTest : public LifecycleTest
{
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        m_Runtime.AddStaticMethod("TolvoEngine.CoreModule.dll", "TolvoEngine", "EngineInit", "Before");
        m_Runtime.AddStaticMethod("TolvoEngine.CoreModule.dll", "TolvoEngine", "EngineInit", "After");
        m_Runtime.AddStaticMethod("Assembly-CSharp.dll", "", "GameInit", "Early", true); // throws: the rest still runs
        m_Runtime.AddStaticMethod("Assembly-CSharp.dll", "Game", "GameInit", "Late");
    }
    // A manager written to a file and loaded back, so the lists come through the serialized layout.
    RuntimeInitializeOnLoadManager* LoadManager(const std::vector<int32_t>& beforeTolvo,
                                                const std::vector<int32_t>& afterTolvo,
                                                const std::vector<int32_t>& before, const std::vector<int32_t>& after)
    {
        RuntimeInitializeOnLoadManager* source = Make<RuntimeInitializeOnLoadManager>();
        FillInitializeOnLoadManager(*source, kMethods, beforeTolvo, afterTolvo, before, after);
        const CoreString path = FilePath("globalgamemanagers");
        EXPECT_TRUE(WriteGameManagersFile(path, {{kRuntimeInitializeOnLoadManagerSlot, source}}));
        DeleteObject(source);
        auto* loaded = static_cast<RuntimeInitializeOnLoadManager*>(
            LoadObjectForInstanceID(IDOf(path, kRuntimeInitializeOnLoadManagerSlot + 1)));
        SetGameManagerByIndex(kRuntimeInitializeOnLoadManagerSlot, loaded);
        return loaded;
    }
    static std::string Method(int index)
    {
        const InitializeOnLoadMethod& m = kMethods[size_t(index)];
        return m.assembly + "|" + m.nameSpace + "|" + m.className + "::" + m.methodName;
    }

    FakeScriptingRuntime m_Runtime;
};

TEST_F(InitializeOnLoadTest, ListsRunEngineFirstOncePerListingAndSkipWhatIsMissing)
{
    RuntimeInitializeOnLoadManager* manager = LoadManager({0}, {1}, {2, 4, 5, 3, 2}, {3});
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->m_ClassInfos.size(), 4u);
    EXPECT_TRUE(manager->m_ClassInfos[0].m_IsTolvoClass);
    EXPECT_STREQ(manager->m_ClassMethodInfos[3].m_MethodName.c_str(), "Late");

    LogTestCapture capture;
    manager->ExecuteInitializeOnLoad(true);
    EXPECT_EQ(m_Runtime.m_Calls, (std::vector<std::string>{Method(0), Method(2), Method(3), Method(2)}));
    m_Runtime.m_Calls.clear();
    manager->ExecuteInitializeOnLoad(false);
    EXPECT_EQ(m_Runtime.m_Calls, (std::vector<std::string>{Method(1), Method(3)}));
    EXPECT_TRUE(capture.Entries().empty()); // missing classes and methods are silent
}

TEST_F(InitializeOnLoadTest, OnlyStartupLoadModesRunTheBeforeListsThroughTheCallbackArray)
{
    LoadManager({0}, {1}, {3}, {});
    RuntimeInitializeOnLoadManager::InitializeClass();
    AwakeQueue queue(kMemTempAlloc);
    struct Case
    {
        int32_t mode;
        size_t calls;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{5, 0}, Case{2, 2}, Case{4, 2}})
    {
        m_Runtime.m_Calls.clear();
        GetEngineCallbacks().preloadManagerLoad.Invoke(0, queue, c.mode);
        EXPECT_EQ(m_Runtime.m_Calls.size(), c.calls) << "mode " << c.mode;
    }
    RuntimeInitializeOnLoadManager::CleanupClass();
    m_Runtime.m_Calls.clear();
    GetEngineCallbacks().preloadManagerLoad.Invoke(0, queue, 2);
    EXPECT_TRUE(m_Runtime.m_Calls.empty());
}

TEST_F(InitializeOnLoadTest, EmptyListsLookNothingUp)
{
    RuntimeInitializeOnLoadManager* manager = LoadManager({}, {}, {}, {});
    manager->ExecuteInitializeOnLoad(true);
    manager->ExecuteInitializeOnLoad(false);
    EXPECT_EQ(m_Runtime.m_ClassLookups, 0);
}

TEST_F(InitializeOnLoadTest, IndicesFromTheFileAreRangeCheckedAndReportedOnce)
{
    RuntimeInitializeOnLoadManager* manager = LoadManager({}, {}, {99, -1, 3}, {});
    manager->m_ClassMethodInfos[0].m_ClassIndex = 7; // a method naming no class
    manager->m_ClassInfos[1].m_NamespaceIndex = 50;  // a class naming no namespace (method 2)
    manager->m_BeforeMethodExecutionOrders.push_back(0);
    manager->m_BeforeMethodExecutionOrders.push_back(2);
    LogTestCapture capture;
    manager->ExecuteInitializeOnLoad(true);
    manager->ExecuteInitializeOnLoad(true);
    EXPECT_EQ(m_Runtime.m_Calls, (std::vector<std::string>{Method(3), Method(3)}));
    std::vector<std::string> messages;
    for (const LogTestCapture::Entry& entry : capture.Entries())
        messages.push_back(entry.message);
    EXPECT_EQ(
        messages,
        (std::vector<std::string>{
            "RuntimeInitializeOnLoadManager: skipped method entry 99, its data names no class or method.",
            Format(kInitializeOnLoadBadIndexFormat, -1).c_str(), Format(kInitializeOnLoadBadIndexFormat, 0).c_str(),
            Format(kInitializeOnLoadBadIndexFormat, 2).c_str()}));
}

TEST(InitializeOnLoadLayout, StringsAndBoolsArePaddedToFourBytes)
{
    EnsureSerializedFileTests();
    RuntimeInitializeOnLoadManager* manager = static_cast<RuntimeInitializeOnLoadManager*>(
        ProduceObject(RuntimeInitializeOnLoadManager::GetClassType(), RuntimeInitializeOnLoadManager::GetClassType(), 0,
                      kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back("abcde");
    RuntimeInitializeOnLoadManager::ClassInfo info;
    manager->m_ClassInfos.push_back(info);
    SerializedFileWriter writer("layout.file");
    writer.AddObject(*manager, 1);
    ASSERT_TRUE(writer.BuildLayout());
    // 4 + (4 + 5 + 3) assembly names, 4 namespaces, 4 + (4 + 4 + 4 + 4 + 4 + 1 + 3) class infos, 4 methods,
    // four empty int lists.
    EXPECT_EQ(writer.GetLayout().objects[0].data.size(), 16u + 4u + 28u + 4u + 16u);

    // The type tree names the fields in their stored order.
    const TypeTree& tree = writer.GetLayout().types[0].tree;
    std::vector<std::string> fields;
    for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.NextSibling())
        fields.push_back(std::string(field.Name()) + ":" + field.Type());
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_AssemblyNames:vector", "m_NamespaceNames:vector", "m_ClassInfos:vector",
                          "m_ClassMethodInfos:vector", "m_BeforeTolvoMethodExecutionOrders:vector",
                          "m_AfterTolvoMethodExecutionOrders:vector", "m_BeforeMethodExecutionOrders:vector",
                          "m_AfterMethodExecutionOrders:vector"}));
    DeleteObject(manager);
}
} // namespace

namespace
{
class ManagerFileCorruptionTest : public LifecycleTest
{
};

// A manager whose first stored count claims more elements than the object's bytes could hold is read as empty
// with the count refused, whatever the manager.
TEST_F(ManagerFileCorruptionTest, OversizedCountsAreRefusedWithoutReadingPastTheObject)
{
    RuntimeInitializeOnLoadManager* lists = Make<RuntimeInitializeOnLoadManager>();
    FillInitializeOnLoadManager(*lists, kMethods, {0}, {}, {2}, {});
    ResourceManager* resources = Make<ResourceManager>();
    resources->AddResource("a", 2);
    Object* managers[] = {lists, resources};
    for (Object* manager : managers)
    {
        const CoreString path = FilePath(manager == lists ? "lists.file" : "resources.file");
        SerializedFileWriter writer(path);
        writer.AddObject(*manager, 1);
        ASSERT_TRUE(writer.BuildLayout());
        std::vector<uint8_t>& data = writer.GetLayout().objects[0].data;
        ASSERT_GE(data.size(), 4u);
        data[0] = data[1] = data[2] = 0xFF;
        data[3] = 0x7F;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(WriteSerializedFileBytes(writer.GetLayout(), bytes));
        ASSERT_TRUE(WriteBytesToFile(path, bytes));
        DeleteObject(manager);

        LogTestCapture capture;
        Object* loaded = LoadObjectForInstanceID(IDOf(path, 1));
        ASSERT_NE(loaded, nullptr);
        EXPECT_FALSE(capture.Entries().empty());
        if (loaded->GetType() == RuntimeInitializeOnLoadManager::GetClassType())
            EXPECT_TRUE(static_cast<RuntimeInitializeOnLoadManager*>(loaded)->m_AssemblyNames.empty());
        else
            EXPECT_EQ(static_cast<ResourceManager*>(loaded)->GetAllResources().first,
                      static_cast<ResourceManager*>(loaded)->GetAllResources().second);
    }
}
} // namespace
