#include "Runtime/BaseClasses/ResourceManager.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/LifecycleTestSupport.h"

using namespace lifecycle_test;

namespace
{
TestClassRegistration s_Register(&RegisterLifecycleTestClasses);

std::vector<std::string> g_Order;

class ResourceManagerTest : public LifecycleTest
{
protected:
    // resources.file: 1 "a" (A), 2 "b" (B), 3 script, 4 "x", 5 "y"; the manager (loaded back from its own file)
    // lists A and B under "textures/wall" (stored lower case) and A under "Upper" (never found), with
    // A -> [x, script, B], B -> [A, y] (a cycle).
    void Build()
    {
        FileTestAsset* a = MakeTestObject<FileTestAsset>("a");
        FileTestAsset* b = MakeTestObject<FileTestAsset>("b");
        MonoScript* script = MakeTestObject<MonoScript>("Script");
        FileTestAsset* x = MakeTestObject<FileTestAsset>("x");
        FileTestAsset* y = MakeTestObject<FileTestAsset>("y");
        m_Resources = FilePath("resources.file");
        ASSERT_TRUE(WriteObjectsFile(m_Resources, {{1, a}, {2, b}, {3, script}, {4, x}, {5, y}}));
        std::vector<Object*> written = {a, b, script, x, y};
        for (Object* object : written)
            DeleteObject(object);
        m_A = IDOf(m_Resources, 1);
        m_B = IDOf(m_Resources, 2);
        m_Script = IDOf(m_Resources, 3);
        m_X = IDOf(m_Resources, 4);
        m_Y = IDOf(m_Resources, 5);

        ResourceManager* source = Make<ResourceManager>();
        source->AddResource("textures/wall", m_A);
        source->AddResource("textures/wall", m_B);
        source->AddResource("Upper", m_A);
        source->AddResource("textures/wall2", 0);
        source->SetDependencies(m_B, {m_A, m_Y});
        source->SetDependencies(m_A, {m_X, m_Script, m_B});
        const CoreString managers = FilePath("globalgamemanagers");
        ASSERT_TRUE(WriteGameManagersFile(managers, {{kResourceManagerSlot, source}}));
        DeleteObject(source);
        m_Manager = static_cast<ResourceManager*>(LoadObjectForInstanceID(IDOf(managers, kResourceManagerSlot + 1)));
        ASSERT_NE(m_Manager, nullptr);
    }
    static std::vector<InstanceID> Ids(ResourceManager::Range range)
    {
        std::vector<InstanceID> out;
        for (auto it = range.first; it != range.second; ++it)
            out.push_back(it->second.GetInstanceID());
        return out;
    }

    CoreString m_Resources;
    ResourceManager* m_Manager = nullptr;
    InstanceID m_A = 0, m_B = 0, m_Script = 0, m_X = 0, m_Y = 0;
};

TEST_F(ResourceManagerTest, PathLookupLowersTheQueryAndKeepsStoredOrder)
{
    Build();
    EXPECT_EQ(Ids(m_Manager->GetPathRange("Textures/WALL")), (std::vector<InstanceID>{m_A, m_B}));
    EXPECT_TRUE(Ids(m_Manager->GetPathRange("Upper")).empty()); // stored upper case: never found
    EXPECT_TRUE(Ids(m_Manager->GetPathRange("textures")).empty());
    std::vector<std::string> keys;
    for (auto it = m_Manager->GetAllResources().first; it != m_Manager->GetAllResources().second; ++it)
        keys.push_back(it->first.c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"Upper", "textures/wall", "textures/wall", "textures/wall2"}));
}

TEST_F(ResourceManagerTest, PreloadLoadsScriptsFirstThenEverythingButNotTheObjectItself)
{
    Build();
    const InstanceID script = m_Script;
    AwakeLog().clear();
    static InstanceID s_Script;
    s_Script = script;
    g_Order.clear();
    // Every asset that wakes notes whether the script was already resident.
    GetSerializedObjectManager().SetProduceCallback(
        [](void*, InstanceID, const Type*, Object* object) -> ManagedObject* {
            if (object != nullptr && object->GetType() == FileTestAsset::GetClassType())
                static_cast<FileTestAsset*>(object)->m_OnAwake = [](FileTestAsset* asset) {
                    g_Order.push_back(std::string(asset->GetName()) +
                                      (FindInstanceIDInObjectMap(s_Script) != nullptr ? "+script" : "-script"));
                };
            return nullptr;
        },
        nullptr);
    m_Manager->PreloadDependencies(m_A);
    GetSerializedObjectManager().SetProduceCallback(nullptr, nullptr);
    EXPECT_EQ(g_Order, (std::vector<std::string>{"x+script", "b+script", "a+script", "y+script"}));
    m_Manager->PreloadDependencies(m_X); // no entry: nothing
}

TEST_F(ResourceManagerTest, CollectDependenciesDepthFirstEachOnceThroughCycles)
{
    Build();
    dynamic_array<InstanceID> out(kMemTempAlloc);
    m_Manager->CollectDependencies(m_A, out);
    EXPECT_EQ(std::vector<InstanceID>(out.begin(), out.end()), (std::vector<InstanceID>{m_A, m_X, m_Script, m_B, m_Y}));
    out.clear();
    m_Manager->CollectDependencies(m_Y, out);
    EXPECT_EQ(out.size(), 1u);
    m_Manager->ClearDependencyInfo();
    out.clear();
    m_Manager->CollectDependencies(m_A, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(ResourceManagerTest, LongDependencyChainsNeedNoCallStack)
{
    ResourceManager* manager = Make<ResourceManager>();
    const int kLength = 100000;
    for (InstanceID id = 2; id < 2 + 2 * kLength; id += 2)
        manager->SetDependencies(id, {id + 2});
    // Ids of no file: the walk only follows the table (loading each finds nothing).
    manager->PreloadDependencies(2);
    dynamic_array<InstanceID> out(kMemTempAlloc);
    manager->CollectDependencies(2 * kLength - 4000, out); // the collection searches its output: a shorter tail
    EXPECT_EQ(out.size(), 2002u);
    DeleteObject(manager);
}
} // namespace
