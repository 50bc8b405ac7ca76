#include "Runtime/Loading/PreloadData.h"

#include <gtest/gtest.h>

#include "Runtime/Loading/LoadingFileTestSupport.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);
TestClassRegistration s_RegisterPreloadData([] {
    if (!PreloadData::GetClassType()->IsRegistered())
        PreloadData::RegisterClass("Core");
});

typedef LoadingFileTest PreloadDataTest;
}

TEST_F(PreloadDataTest, ListsSurviveAFileRoundTrip)
{
    EXPECT_EQ(PreloadData::GetClassType()->GetPersistentTypeID(), 150);
    PreloadData* preload = MakeTestObject<PreloadData>("");
    FileTestAsset* first = MakeTestObject<FileTestAsset>("first");
    FileTestAsset* second = MakeTestObject<FileTestAsset>("second");
    preload->GetAssetList().push_back(PPtr<Object>(second));
    preload->GetAssetList().push_back(PPtr<Object>(first));
    preload->GetDependencies().resize(2);
    preload->GetDependencies()[0].AssignText("bundle-with-a-longer-name", kMemString);
    preload->GetDependencies()[1].AssignText("b", kMemString);
    const CoreString path = WriteObjects("sharedassets0.assets", {preload, first, second});

    PreloadData* loaded = dynamic_cast<PreloadData*>(PPtrToObject(IDOf(path, 1)));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->SkipsReferenceScan());
    dynamic_array<InstanceID> assets;
    loaded->GetAssets(assets);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0], IDOf(path, 3));
    EXPECT_EQ(assets[1], IDOf(path, 2));
    ASSERT_EQ(loaded->GetDependencies().size(), 2u);
    EXPECT_STREQ(loaded->GetDependencies()[0].c_str(), "bundle-with-a-longer-name");
    EXPECT_STREQ(loaded->GetDependencies()[1].c_str(), "b");
}

TEST_F(PreloadDataTest, EmptyAssetsEmptyTheResult)
{
    PreloadData* preload = MakeTestObject<PreloadData>("");
    dynamic_array<InstanceID> assets;
    assets.push_back(5);
    assets.push_back(7);
    preload->GetAssets(assets);
    EXPECT_TRUE(assets.empty());
    DeleteObject(preload);
}
