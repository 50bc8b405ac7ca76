#include "Modules/AssetBundle/AssetBundleManifest.h"

#include <gtest/gtest.h>

#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
TestClassRegistration s_RegisterBundle([] { RegisterAssetBundleClasses("AssetBundle"); });

class AssetBundleManifestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        m_Manifest = MakeTestObject<AssetBundleManifest>("manifest");
    }
    void TearDown() override { DeleteObject(m_Manifest); }

    void AddBundle(int32_t index, const char* name, std::vector<int32_t> dependencies, uint8_t hashByte = 0)
    {
        m_Manifest->m_Names.emplace_back(index, SharedConstString());
        m_Manifest->m_Names.back().second.AssignText(name, kMemString);
        AssetBundleInfo info;
        info.AssetBundleHash.hashData.bytes[0] = hashByte;
        for (int32_t d : dependencies)
            info.AssetBundleDependencies.push_back(d);
        m_Manifest->m_Infos.emplace_back(index, info);
    }
    std::vector<std::string> All(const char* name)
    {
        std::vector<CoreString> out;
        m_Manifest->GetAllDependencies(name, out);
        return Strings(out);
    }
    std::vector<std::string> Direct(const char* name)
    {
        std::vector<CoreString> out;
        m_Manifest->GetDirectDependencies(name, out);
        return Strings(out);
    }
    static std::vector<std::string> Strings(const std::vector<CoreString>& list)
    {
        std::vector<std::string> out;
        for (const CoreString& s : list)
            out.emplace_back(s.c_str());
        return out;
    }

    AssetBundleManifest* m_Manifest = nullptr;
};
typedef std::vector<std::string> Names;
}

TEST_F(AssetBundleManifestTest, QueriesCyclesAndDiamonds)
{
    EXPECT_EQ(AssetBundleManifest::GetClassType()->GetPersistentTypeID(), 290);
    EXPECT_EQ(m_Manifest->GetHideFlags(), 61);
    // a -> b -> c -> a, and the diamond d -> e, d -> f, e -> g, f -> g; "textures/hero" has no info entry.
    AddBundle(0, "a", {1});
    AddBundle(1, "b", {2});
    AddBundle(2, "c", {0});
    AddBundle(3, "d", {5, 4}, 7);
    AddBundle(4, "e", {6});
    AddBundle(5, "f", {6, 6});
    AddBundle(6, "g", {});
    m_Manifest->m_Names.emplace_back(7, SharedConstString());
    m_Manifest->m_Names.back().second.AssignText("textures/hero", kMemString);
    m_Manifest->m_WithVariant.push_back(4);
    m_Manifest->m_WithVariant.push_back(2);
    m_Manifest->m_WithVariant.push_back(9); // no name: answers empty

    EXPECT_EQ(All("a"), (Names{"b", "c"}));
    EXPECT_EQ(All("b"), (Names{"a", "c"}));
    EXPECT_EQ(All("d"), (Names{"e", "f", "g"}));
    EXPECT_EQ(Direct("d"), (Names{"e", "f"})); // sorted, not stored order
    EXPECT_EQ(Direct("f"), (Names{"g", "g"}));
    EXPECT_TRUE(All("missing").empty());
    EXPECT_EQ(m_Manifest->FindBundleIndex("Textures\\Hero"), 7);
    std::vector<CoreString> list;
    m_Manifest->GetAllAssetBundlesWithVariant(list);
    EXPECT_EQ(Strings(list), (Names{"", "c", "e"}));
    m_Manifest->GetAllAssetBundles(list);
    EXPECT_EQ(list.size(), 8u);

    LogTestCapture log;
    EXPECT_EQ(m_Manifest->GetAssetBundleHash("D").hashData.bytes[0], 7);
    // A named bundle without info answers zero, silently, and the manifest does not grow.
    EXPECT_EQ(m_Manifest->GetAssetBundleHash("textures/hero"), Hash128());
    EXPECT_EQ(m_Manifest->m_Infos.size(), 7u);
    EXPECT_EQ(m_Manifest->m_Names.size(), 8u);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_EQ(m_Manifest->GetAssetBundleHash("Nope"), Hash128());
    EXPECT_TRUE(log.Contains("AssetBundle with name \"Nope\" doesn't exist in the AssetBundleManifest."));
}

TEST_F(AssetBundleManifestTest, LongChainsNeedNoRecursion)
{
    const int count = 50000;
    for (int i = 0; i < count; ++i)
        AddBundle(i, Format("b%d", i).c_str(), i + 1 < count ? std::vector<int32_t>{i + 1} : std::vector<int32_t>{});
    EXPECT_EQ(All("b0").size(), static_cast<size_t>(count - 1));
}

TEST_F(AssetBundleManifestTest, StoredLayoutSortingAndRepeatedIndices)
{
    AddBundle(3, "abcde", {1, 1}, 0xAB);
    m_Manifest->m_WithVariant.push_back(3);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*m_Manifest);
    std::vector<uint8_t> expected = {8, 0, 0, 0, 'm', 'a', 'n', 'i', 'f', 'e', 's', 't', // m_Name
                                     1, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0,
                                     1, 0, 0, 0, 3, 0, 0, 0, // variants
                                     1, 0, 0, 0, 3, 0, 0, 0, 0xAB};
    expected.insert(expected.end(), 15, 0);
    const std::vector<uint8_t> tail = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(bytes, expected);

    TypeTree tree;
    TypeTreeBuildSerializer builder(tree, 0, m_Manifest, 0);
    m_Manifest->VirtualSerialize(builder);
    TypeTreeIterator variants = tree.Root().FirstChild().NextSibling().NextSibling();
    EXPECT_STREQ(variants.Name(), "AssetBundlesWithVariant");
    EXPECT_STREQ(variants.Type(), "set");
    AssetBundleManifest* converted = MakeTestObject<AssetBundleManifest>();
    ASSERT_TRUE(ConvertingReadObjectBytes(*converted, tree, bytes));
    EXPECT_EQ(WriteObjectBytes(*converted), bytes);
    DeleteObject(converted);

    // Stored out of order with a repeated index: read sorted, the first of the repeat kept, with a warning.
    m_Manifest->m_Names.clear();
    m_Manifest->m_Infos.clear();
    m_Manifest->m_WithVariant.clear();
    AddBundle(5, "five", {});
    AddBundle(2, "two", {}, 1);
    AddBundle(5, "again", {}, 9);
    std::vector<uint8_t> unsorted = WriteObjectBytes(*m_Manifest);
    LogTestCapture log;
    AssetBundleManifest* read = MakeTestObject<AssetBundleManifest>("read");
    ASSERT_TRUE(ReadObjectBytes(*read, unsorted));
    ASSERT_EQ(read->m_Names.size(), 2u);
    EXPECT_EQ(read->m_Names[0].first, 2);
    EXPECT_STREQ(read->m_Names[1].second.c_str(), "five");
    EXPECT_EQ(read->GetAssetBundleHash("five"), Hash128());
    EXPECT_EQ(read->GetAssetBundleHash("two").hashData.bytes[0], 1);
    EXPECT_TRUE(log.Contains("AssetBundleManifest 'manifest' lists bundle index 5 more than once; the first entry is kept."));
    DeleteObject(read);
}
