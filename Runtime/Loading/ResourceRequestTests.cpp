#include "Runtime/Loading/ResourceRequest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/LoadingFileTestSupport.h"
#include "Runtime/Loading/SortInstanceIDsForLoading.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);

std::vector<InstanceID> g_Container;
std::vector<std::string> g_RequestedPaths;
void CollectFromContainer(const CoreString& path, dynamic_array<InstanceID>& objects)
{
    g_RequestedPaths.push_back(path.c_str());
    for (InstanceID id : g_Container)
        objects.push_back(id);
}

class ResourceRequestTest : public LoadingFileTest
{
protected:
    void SetUp() override
    {
        LoadingFileTest::SetUp();
        g_Container.clear();
        g_RequestedPaths.clear();
        SetResourceCollectFunction(&CollectFromContainer);
    }
    void TearDown() override
    {
        SetResourceCollectFunction(nullptr);
        DestroyBackgroundLoadManager();
        LoadingFileTest::TearDown();
    }
};
}

TEST_F(ResourceRequestTest, LoadsTheContainerEntriesInFileOrderAndAwakesThem)
{
    const CoreString path = WriteAssets("resources.file", 4);
    g_Container = {IDOf(path, 4), IDOf(path, 1), IDOf(path, 3)};

    ResourceRequest* request = LoadResourceAsync(CoreString("Sprites\\Hero"));
    EXPECT_EQ(g_RequestedPaths, (std::vector<std::string>{"Sprites/Hero"}));
    EXPECT_FALSE(request->GetKeepOrder());
    EXPECT_EQ(request->GetMemoryLabel(), kMemFile);
    EXPECT_EQ(request->GetObjectList().size(), 3u);
    EXPECT_TRUE(GetBackgroundLoadManager().IsLoadingAnything());

    GetBackgroundLoadManager().WaitForAllOperations();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetProgress(), 1.0f);
    // Each awoke once (in the order the manager listed its waiting objects).
    std::vector<std::string> awoken = AwakeLog();
    std::sort(awoken.begin(), awoken.end());
    EXPECT_EQ(awoken, (std::vector<std::string>{"resources.file0:3", "resources.file2:3", "resources.file3:3"}));
    for (InstanceID id : g_Container)
        EXPECT_NE(FindInstanceIDInObjectMap(id), nullptr);
    EXPECT_EQ(GetSerializedObjectManager().GetPendingObjectCount(), 0u);
    request->Release();
}

TEST_F(ResourceRequestTest, WithoutResourcesOnlyCompletes)
{
    SetResourceCollectFunction(nullptr);
    ResourceRequest* request = CreateResourceRequest(CoreString("missing"));
    EXPECT_TRUE(request->GetObjectList().empty());
    GetBackgroundLoadManager().WaitForAllOperations();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetProgress(), 1.0f);
    request->Release();
}

TEST_F(ResourceRequestTest, SortForLoadingPutsScriptsFirstThenFileOrder)
{
    const CoreString first = WriteAssets("first.file", 3);
    MonoScript* script = MakeTestObject<MonoScript>("Script");
    const CoreString second = WriteObjects("second.file", {MakeTestObject<FileTestAsset>("a"), script});
    const InstanceID scriptID = IDOf(second, 2);
    const InstanceID unknown = 987654;

    dynamic_array<InstanceID> ids;
    for (InstanceID id : {IDOf(first, 3), IDOf(second, 1), scriptID, IDOf(first, 1), IDOf(first, 2)})
        ids.push_back(id);
    SortInstanceIDsForLoading(ids, false);
    const std::vector<InstanceID> sorted(ids.begin(), ids.end());
    EXPECT_EQ(sorted,
              (std::vector<InstanceID>{scriptID, IDOf(first, 1), IDOf(first, 2), IDOf(first, 3), IDOf(second, 1)}));
    // Nothing was loaded to find that out.
    EXPECT_EQ(FindInstanceIDInObjectMap(IDOf(first, 1)), nullptr);

    // Scripts only: the rest is dropped, and a list without scripts ends empty.
    ids.push_back(unknown);
    SortInstanceIDsForLoading(ids, true);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], scriptID);
    dynamic_array<InstanceID> noScripts;
    noScripts.push_back(IDOf(first, 2));
    noScripts.push_back(unknown);
    SortInstanceIDsForLoading(noScripts, true);
    EXPECT_TRUE(noScripts.empty());
}
