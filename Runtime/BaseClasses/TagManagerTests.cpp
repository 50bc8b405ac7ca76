#include "Runtime/BaseClasses/TagManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
// The stored layout, written by the test itself: "tags", "layers", "m_SortingLayers", each aligned.
struct StoredTagData
{
    dynamic_array<CoreString> tags;
    dynamic_array<CoreString> layers;
    dynamic_array<SortingLayerEntry> sortingLayers;

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(tags, "tags");
        serializer.Align();
        serializer.Transfer(layers, "layers");
        serializer.Align();
        serializer.Transfer(sortingLayers, "m_SortingLayers");
        serializer.Align();
    }
};

SortingLayerEntry Entry(const char* name, uint32_t id)
{
    SortingLayerEntry entry;
    entry.name = name;
    entry.uniqueID = id;
    return entry;
}

template <class T>
dynamic_array<uint8_t> WriteBytes(T& value, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryStreamCacheWriter writer(bytes);
    BinaryWriteSerializer serializer(flags);
    serializer.GetCursor().Begin(&writer);
    serializer.Transfer(value, "Base");
    EXPECT_TRUE(serializer.GetCursor().End());
    return bytes;
}

class TagManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        m_Manager = static_cast<TagManager*>(ProduceObject(TagManager::GetClassType(), TagManager::GetClassType(),
                                                           0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override { DeleteObject(m_Manager); }

    ::testing::AssertionResult Load(StoredTagData& data) { return ReadObjectBytes(*m_Manager, WriteBytes(data)); }
    StoredTagData Defaults()
    {
        StoredTagData data;
        for (int i = 0; i < TagManager::kLayerCount; ++i)
            data.layers.push_back(CoreString(m_Manager->LayerToName(static_cast<uint32_t>(i))));
        return data;
    }
    TagManager* m_Manager = nullptr;
};
}

TEST_F(TagManagerTest, DefaultsAfterConstruction)
{
    TagManager& tags = *m_Manager;
    EXPECT_EQ(tags.StringToTag("Player"), 6u);
    EXPECT_EQ(tags.StringToTag("GameController"), 7u);
    EXPECT_EQ(tags.StringToTag("Enemy"), TagManager::kUndefinedTag);
    EXPECT_EQ(tags.TagToString(4).size(), 0u);
    EXPECT_EQ(std::string(tags.TagToString(5).c_str()), "MainCamera");
    EXPECT_EQ(tags.NameToLayer("Water"), 4);
    EXPECT_EQ(tags.NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(tags.LayerToName(3).size(), 0u);
    EXPECT_EQ(tags.GetSortingLayerCount(), 1);
    EXPECT_EQ(std::string(tags.GetSortingLayerName(0).c_str()), "Default");
    EXPECT_EQ(tags.GetSortingLayerUniqueID(0), 0u);
    EXPECT_EQ(tags.GetDefaultSortingLayerIndex(), 0);
    EXPECT_EQ(tags.GetTags().size(), 7u);
    EXPECT_TRUE(m_Manager->SkipsReferenceScan());
}

TEST_F(TagManagerTest, LayerIndexOutOfBounds)
{
    LogTestCapture capture;
    for (uint32_t index : {32u, static_cast<uint32_t>(-1)})
        EXPECT_EQ(m_Manager->LayerToName(index).size(), 0u);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].message, "Layer index out of bounds");
    EXPECT_EQ(entries[0].type, kLogTypeError);
}

TEST_F(TagManagerTest, LoadsTagsAndUserLayers)
{
    StoredTagData data = Defaults();
    data.tags.push_back("Enemy");
    data.tags.push_back("Pickup");
    data.layers[2] = "Renamed builtin"; // built-in names never change
    data.layers[8] = "Water";            // already a name: logged, index kept
    data.layers[9] = "Clouds";
    data.sortingLayers.push_back(Entry("Default", 0));

    LogTestCapture capture;
    ASSERT_TRUE(Load(data));
    EXPECT_EQ(m_Manager->StringToTag("Enemy"), 20000u);
    EXPECT_EQ(m_Manager->StringToTag("Pickup"), 20001u);
    EXPECT_EQ(m_Manager->NameToLayer("Water"), 4);
    EXPECT_EQ(std::string(m_Manager->LayerToName(8).c_str()), "Water");
    EXPECT_EQ(m_Manager->NameToLayer("Clouds"), 9);
    EXPECT_EQ(std::string(m_Manager->LayerToName(2).c_str()), "Ignore Raycast");
    EXPECT_EQ(m_Manager->NameToLayer("Renamed builtin"), -1);
    bool logged = false;
    for (const auto& entry : capture.Entries())
        logged |= entry.message == std::string("Default GameObject BitMask: ") + "Water" + " already registered";
    EXPECT_TRUE(logged);
}

TEST_F(TagManagerTest, SortingLayersWithoutDefaultGetOneInFront)
{
    StoredTagData data = Defaults();
    data.sortingLayers.push_back(Entry("Back", 7));
    data.sortingLayers.push_back(Entry("Front", 9));
    ASSERT_TRUE(Load(data));
    ASSERT_EQ(m_Manager->GetSortingLayerCount(), 3);
    EXPECT_EQ(std::string(m_Manager->GetSortingLayerName(0).c_str()), "Default");
    EXPECT_EQ(std::string(m_Manager->GetSortingLayerName(1).c_str()), "Back");
    EXPECT_EQ(m_Manager->GetSortingLayerValueFromUniqueID(9), 2);
    EXPECT_EQ(m_Manager->GetSortingLayerUniqueIDFromValue(-1), 0u);
    EXPECT_EQ(m_Manager->GetSortingLayerUniqueIDFromName("default"), 0u);
    EXPECT_EQ(m_Manager->GetSortingLayerUniqueIDFromName("Front"), 9u);
}

TEST_F(TagManagerTest, SortingLayerValuesAroundTheDefault)
{
    StoredTagData data = Defaults();
    data.sortingLayers.push_back(Entry("Back", 7));
    data.sortingLayers.push_back(Entry("Middle", 0));
    data.sortingLayers.push_back(Entry("Front", 9));
    ASSERT_TRUE(Load(data));
    EXPECT_EQ(m_Manager->GetDefaultSortingLayerIndex(), 1);
    EXPECT_EQ(m_Manager->GetSortingLayerValueFromName("Back"), -1);
    EXPECT_EQ(std::string(m_Manager->GetSortingLayerNameFromValue(-1).c_str()), "Back");
    EXPECT_EQ(std::string(m_Manager->GetSortingLayerNameFromValue(-2).c_str()), kUnknownSortingLayerName);
    EXPECT_EQ(std::string(m_Manager->GetSortingLayerNameFromUniqueID(0).c_str()), "Default");
    EXPECT_EQ(std::string(m_Manager->GetSortingLayerNameFromUniqueID(5).c_str()), kUnknownSortingLayerName);
    EXPECT_TRUE(m_Manager->IsSortingLayerUniqueIDValid(0));
    EXPECT_TRUE(m_Manager->IsSortingLayerUniqueIDValid(9));
    EXPECT_FALSE(m_Manager->IsSortingLayerUniqueIDValid(8));
    EXPECT_EQ(m_Manager->GetSortingLayerIndexFromValue(1), 2);
    EXPECT_EQ(m_Manager->GetSortingLayerIndexFromValue(5), 0);
}

TEST_F(TagManagerTest, WritesItsLayoutAndReadsItBack)
{
    StoredTagData data = Defaults();
    data.tags.push_back("Enemy");
    data.tags.push_back("");
    data.sortingLayers.push_back(Entry("Default", 0));
    data.sortingLayers.push_back(Entry("Front", 9));
    ASSERT_TRUE(Load(data));

    // Writing for a file leaves out user tags with empty names; otherwise the bytes are the stored layout.
    dynamic_array<uint8_t> plain = WriteBytes(*m_Manager);
    dynamic_array<uint8_t> expected = WriteBytes(data);
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.end()), std::vector<uint8_t>(expected.begin(), expected.end()));
    dynamic_array<uint8_t> forFile = WriteBytes(*m_Manager, kSerializeForFile);
    data.tags.pop_back();
    expected = WriteBytes(data);
    EXPECT_EQ(std::vector<uint8_t>(forFile.begin(), forFile.end()),
              std::vector<uint8_t>(expected.begin(), expected.end()));
}

TEST_F(TagManagerTest, CorruptCountsFailTheRead)
{
    StoredTagData data = Defaults();
    dynamic_array<uint8_t> bytes = WriteBytes(data);
    // The tag count claims far more entries than bytes exist.
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(bytes.data(), &huge, 4);
    LogTestCapture capture;
    MemoryStreamCacheReader reader(bytes);
    BinaryReadSerializer serializer(0, kMemBaseObject);
    serializer.GetCursor().Begin(&reader, 0, bytes.size());
    m_Manager->VirtualSerialize(serializer);
    serializer.GetCursor().End();
    EXPECT_TRUE(serializer.HasFailed());
    EXPECT_FALSE(capture.Entries().empty());
    EXPECT_EQ(m_Manager->GetSortingLayerCount() >= 1, true);
}
