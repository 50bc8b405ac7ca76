#include "Runtime/Serialize/SerializedObjectFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/EngineVersionText.h"

namespace
{
TestClassRegistration s_RegisterFileTestClasses(&RegisterSerializedFileTestClasses);

void PutBigEndian(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    bytes[offset + 0] = static_cast<uint8_t>(value >> 24);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    bytes[offset + 3] = static_cast<uint8_t>(value);
}

uint32_t GetBigEndian(const std::vector<uint8_t>& bytes, size_t offset)
{
    return (uint32_t(bytes[offset]) << 24) | (uint32_t(bytes[offset + 1]) << 16) | (uint32_t(bytes[offset + 2]) << 8) |
           uint32_t(bytes[offset + 3]);
}

bool HasEntry(LogTestCapture& capture, const std::string& message)
{
    return capture.HasEntry(message);
}

bool HasEntryStartingWith(LogTestCapture& capture, const std::string& prefix)
{
    for (const LogTestCapture::Entry& entry : capture.Entries())
    {
        if (entry.message.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

class SerializedObjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializedFileTests();
        AwakeLog().clear();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObject(object);
    }

    FileTestAsset* MakeAsset(const char* name, int32_t value)
    {
        FileTestAsset* asset = MakeTestObject<FileTestAsset>(name);
        asset->m_Value = value;
        asset->m_Text = CoreString(name);
        asset->m_Numbers.push_back(value);
        asset->m_Numbers.push_back(value * 2);
        m_Objects.push_back(asset);
        return asset;
    }
    FileTestAsset* MakeReader()
    {
        FileTestAsset* asset = MakeTestObject<FileTestAsset>();
        m_Objects.push_back(asset);
        return asset;
    }

    // A layout of count assets (local identifiers 1, 2, ...), the first referencing the last.
    SerializedFileLayout AssetLayout(int32_t version, int count, const char* path = "memory/assets.file")
    {
        SerializedFileWriter writer(path);
        writer.GetLayout().version = version;
        std::vector<FileTestAsset*> assets;
        for (int i = 0; i < count; ++i)
            assets.push_back(MakeAsset(Format("asset%d", i).c_str(), 100 + i));
        if (count > 1)
            assets[0]->m_Reference = assets.back();
        for (int i = 0; i < count; ++i)
            writer.AddObject(*assets[static_cast<size_t>(i)], i + 1);
        EXPECT_TRUE(writer.BuildLayout());
        return writer.GetLayout();
    }

    std::vector<Object*> m_Objects;
};

// ---------------------------------------------------------------------------------------------------------------
// Header

TEST_F(SerializedObjectFileTest, HeaderRules)
{
    SerializedFileLayout empty;
    const std::vector<uint8_t> valid = LayoutBytes(empty);
    ASSERT_EQ(MemorySerializedFile(valid).Result(), kSerializedFileOpenSuccess);

    struct Case
    {
        const char* name;
        void (*edit)(std::vector<uint8_t>&);
        int32_t expected;
    };
    const Case cases[] = {
        {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(19); }, kSerializedFileOpenInvalid},
        {"metadata size all ones", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, 0xFFFFFFFFu); }, kSerializedFileOpenInvalid},
        {"version 1", [](std::vector<uint8_t>& b) { PutBigEndian(b, 8, 1); }, kSerializedFileOpenInvalid},
        {"version 18", [](std::vector<uint8_t>& b) { PutBigEndian(b, 8, 18); }, kSerializedFileOpenTooNew},
        {"file longer than the source", [](std::vector<uint8_t>& b) { PutBigEndian(b, 4, uint32_t(b.size() + 1)); }, kSerializedFileOpenInvalid},
        {"file size below data offset", [](std::vector<uint8_t>& b) { PutBigEndian(b, 12, uint32_t(b.size() + 4)); }, kSerializedFileOpenInvalid},
        {"file size 0", [](std::vector<uint8_t>& b) { PutBigEndian(b, 4, 0); }, kSerializedFileOpenInvalid},
        {"file size all ones", [](std::vector<uint8_t>& b) { PutBigEndian(b, 4, 0xFFFFFFFFu); }, kSerializedFileOpenInvalid},
        {"endianness 2", [](std::vector<uint8_t>& b) { b[16] = 2; }, kSerializedFileOpenInvalid},
        {"metadata past the file end", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, uint32_t(b.size())); }, kSerializedFileOpenInvalid},
        {"metadata not consumed", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, GetBigEndian(b, 0) - 1); }, kSerializedFileOpenInvalid},
        {"reserved bytes ignored", [](std::vector<uint8_t>& b) { b[17] = b[18] = b[19] = 0xAB; }, kSerializedFileOpenSuccess},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = valid;
        c.edit(bytes);
        EXPECT_EQ(MemorySerializedFile(bytes).Result(), c.expected) << c.name;
    }
}

TEST_F(SerializedObjectFileTest, FileInsideALargerSourceCountsFromTheSourceStart)
{
    const std::vector<uint8_t> file = LayoutBytes(AssetLayout(17, 2));
    std::vector<uint8_t> source(100, 0xEE);
    source.insert(source.end(), file.begin(), file.end());
    source.resize(source.size() + 30, 0xEE);
    MemorySerializedFile inside(source, 0, 100, int64_t(100 + file.size()));
    ASSERT_EQ(inside.Result(), kSerializedFileOpenSuccess);
    FileTestAsset* asset = MakeReader();
    EXPECT_TRUE(inside.File().ReadObject(2, 1, false, nullptr, nullptr, *asset));
    EXPECT_EQ(asset->m_Value, 101);
    // The given length counts from the source's start: one byte short of the file's end is invalid.
    EXPECT_EQ(MemorySerializedFile(source, 0, 100, int64_t(100 + file.size() - 1)).Result(), kSerializedFileOpenInvalid);
    EXPECT_EQ(MemorySerializedFile(source, 0, uint32_t(source.size() - 10), -1).Result(), kSerializedFileOpenInvalid);
}

TEST_F(SerializedObjectFileTest, OldFilesKeepTheirMetadataAtTheEnd)
{
    const std::vector<uint8_t> bytes = LayoutBytes(AssetLayout(8, 2));
    const uint32_t metadataSize = GetBigEndian(bytes, 0);
    const uint32_t fileSize = GetBigEndian(bytes, 4);
    ASSERT_EQ(fileSize, bytes.size());
    EXPECT_EQ(bytes[fileSize - metadataSize], 0); // the endianness byte stands before the metadata
    MemorySerializedFile file(bytes);
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    // The last object may end right at the first metadata byte.
    const ObjectTableEntry& last = file.File().GetObjects()[1];
    EXPECT_LE(last.dataPosition + last.byteSize, fileSize - metadataSize);

    struct Case
    {
        const char* name;
        uint32_t metadataSize;
    };
    const Case cases[] = {{"metadata size 0", 0}, {"metadata larger than the file", fileSize + 1}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> edited = bytes;
        PutBigEndian(edited, 0, c.metadataSize);
        EXPECT_EQ(MemorySerializedFile(edited).Result(), kSerializedFileOpenInvalid) << c.name;
    }
    // An object reaching into the metadata is outside the data area.
    SerializedFileLayout layout = AssetLayout(8, 1);
    layout.objects[0].overrideRange = true;
    layout.objects[0].byteStart = kSerializedFileHeaderSize;
    layout.objects[0].byteSize = uint32_t(layout.objects[0].data.size() + 8);
    EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenInvalid);
}

// ---------------------------------------------------------------------------------------------------------------
// Metadata of every version

TEST_F(SerializedObjectFileTest, EveryVersionRoundTripsThroughTheWriter)
{
    const int32_t versions[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    for (int32_t version : versions)
    {
        SerializedFileLayout layout = AssetLayout(version, 3, "memory/versions.file");
        layout.externals.push_back({CoreString("other/shared.file"), GUID(), 3});
        MemorySerializedFile file(LayoutBytes(layout));
        ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess) << "version " << version;
        const SerializedObjectFile& opened = file.File();
        EXPECT_EQ(opened.GetFormatVersion(), version);
        EXPECT_EQ(opened.GetBuildTarget(), version >= 8 ? kPlayerBuildTarget : -2) << version;
        EXPECT_TRUE(opened.AreTypeTreesEnabled());
        ASSERT_EQ(opened.GetObjects().size(), 3u);
        EXPECT_EQ(opened.GetHighestLocalIdentifier(), 3);
        EXPECT_EQ(opened.GetObjectType(2), FileTestAsset::GetClassType()) << version;
        ASSERT_EQ(opened.GetExternalCount(), 1u);
        EXPECT_STREQ(opened.GetExternal(0).path.c_str(), "other/shared.file");
        EXPECT_EQ(opened.GetExternal(0).type, version >= 5 ? 3 : 0);

        // Version 3 trees carry no meta flags, so data that aligns cannot be described in them.
        if (version == 3)
            continue;
        FileTestAsset* asset = MakeReader();
        bool converted = true;
        EXPECT_TRUE(file.File().ReadObject(3, 1, false, nullptr, &converted, *asset)) << version;
        EXPECT_FALSE(converted);
        EXPECT_EQ(asset->m_Value, 102);
        EXPECT_STREQ(asset->m_Text.c_str(), "asset2");
        ASSERT_EQ(asset->m_Numbers.size(), 2u);
        EXPECT_EQ(asset->m_Numbers[1], 204);
        EXPECT_STREQ(asset->GetName(), "asset2");
    }
}

TEST_F(SerializedObjectFileTest, ObjectEntrySizesPerVersion)
{
    // Two more objects add two entries; from version 14 every entry starts 4-aligned.
    struct Case
    {
        int32_t version;
        uint32_t twoEntries;
    };
    const Case cases[] = {{9, 40}, {10, 40}, {11, 40}, {13, 40}, {14, 48}, {15, 56}, {16, 48}, {17, 40}};
    for (const Case& c : cases)
    {
        SerializedFileWriteInfo one;
        SerializedFileWriteInfo three;
        SerializedFileLayout layout = AssetLayout(c.version, 3);
        const std::vector<uint8_t> bytes = LayoutBytes(layout, &three);
        layout.objects.resize(1);
        LayoutBytes(layout, &one);
        EXPECT_EQ(three.metadataSize - one.metadataSize, c.twoEntries) << "version " << c.version;
        MemorySerializedFile file(bytes);
        ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess) << c.version;
        EXPECT_EQ(file.File().GetObjects()[2].localIdentifierInFile, 3) << c.version;
    }
}

TEST_F(SerializedObjectFileTest, TypeTableRulesByVersion)
{
    // Zero types: allowed from version 16, refused (with the message) before.
    {
        LogTestCapture capture;
        SerializedFileLayout layout;
        layout.version = 17;
        EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenSuccess);
        layout.version = 16;
        EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenSuccess);
        layout.version = 15;
        EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenInvalid);
        EXPECT_TRUE(HasEntry(capture, "Unable to load type information from this file."));
    }
    // A version 12 file always has type trees (no type-trees byte) and skips the engine version check.
    {
        SerializedFileLayout layout = AssetLayout(12, 1);
        layout.engineVersion = "1.0.0";
        MemorySerializedFile file(LayoutBytes(layout));
        ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
        EXPECT_TRUE(file.File().AreTypeTreesEnabled());
        ASSERT_NE(file.File().GetTypes()[0].tree, nullptr);
    }
    // Version 11 stores its trees in the recursive layout, version 10 in the blob layout.
    EXPECT_TRUE(TypeTreeUsesBlobLayout(10));
    EXPECT_FALSE(TypeTreeUsesBlobLayout(11));
    EXPECT_EQ(MemorySerializedFile(LayoutBytes(AssetLayout(11, 2))).Result(), kSerializedFileOpenSuccess);
}

TEST_F(SerializedObjectFileTest, ClassKeysOfOldVersions)
{
    // Version 15 and older key objects by class id: an unknown key maps to entry 0, and an object whose own
    // class differs from its entry's moves to an entry of its class.
    SerializedFileLayout layout = AssetLayout(15, 2);
    layout.objects[1].overrideTypeReference = true;
    layout.objects[1].typeReference = 4242;
    MemorySerializedFile file(LayoutBytes(layout));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    EXPECT_EQ(file.File().GetObjects()[1].typeIndex, 0u);

    // Two entries of one class (the writer gives the second a negative key): each object keeps its own.
    SerializedFileLayout twoEntries = AssetLayout(13, 2);
    twoEntries.types.push_back(twoEntries.types[0]);
    twoEntries.objects[1].typeIndex = 1;
    MemorySerializedFile second(LayoutBytes(twoEntries));
    ASSERT_EQ(second.Result(), kSerializedFileOpenSuccess);
    EXPECT_EQ(second.File().GetObjects()[1].typeIndex, 1u);
    EXPECT_EQ(second.File().GetTypes()[1].type, FileTestAsset::GetClassType());
    EXPECT_EQ(second.File().GetTypes()[1].treeDescribesClass, 0);
}

TEST_F(SerializedObjectFileTest, ParseMessages)
{
    struct Case
    {
        const char* name;
        int32_t version;
        void (*edit)(SerializedFileLayout&);
        std::string message; // empty: the file opens
    };
    const Case cases[] = {
        {"build target not accepted", 17, [](SerializedFileLayout& l) { l.buildTarget = 9; },
         Format("The file can not be loaded because it was created for another build target that is not compatible "
                "with this platform.\nPlease make sure to build AssetBundles using the build target platform that it "
                "is used by.\nFile's Build target is: %d\n",
                9)
             .c_str()},
        {"stripped flags differ", 16,
         [](SerializedFileLayout& l) {
             l.objects[0].stripped = 1;
             l.objects[1].stripped = 0;
         },
         Format("Invalid serialized file. File: \"%s\"", "MemoryStream").c_str()},
        {"engine version with a line break and 2", 17,
         [](SerializedFileLayout& l) {
             l.typeTreesEnabled = false;
             l.engineVersion = "anything\n2";
         },
         ""},
        {"own engine version", 17, [](SerializedFileLayout& l) { l.typeTreesEnabled = false; }, ""},
        {"engine version with a trailing space", 17,
         [](SerializedFileLayout& l) {
             l.typeTreesEnabled = false;
             l.engineVersion = TOLVO_ENGINE_VERSION " ";
         },
         (Format("Invalid serialized file version. File: \"%s\". Expected version: ", "MemoryStream") +
          kPlayerEngineVersionText + Format(". Actual version: %s.", TOLVO_ENGINE_VERSION " "))
             .c_str()},
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        SerializedFileLayout layout = AssetLayout(c.version, 2);
        c.edit(layout);
        MemorySerializedFile file(LayoutBytes(layout));
        if (c.message.empty())
        {
            EXPECT_EQ(file.Result(), kSerializedFileOpenSuccess) << c.name;
            continue;
        }
        EXPECT_EQ(file.Result(), kSerializedFileOpenInvalid) << c.name;
        EXPECT_TRUE(HasEntry(capture, c.message)) << c.name;
    }
    // The built-in resources are not checked against the engine version.
    SerializedFileLayout layout = AssetLayout(17, 1);
    layout.typeTreesEnabled = false;
    layout.engineVersion = "0.0";
    EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenInvalid);
    EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout), kSerializeBuiltinResources).Result(), kSerializedFileOpenSuccess);
}

TEST_F(SerializedObjectFileTest, HostileTablesAreRefused)
{
    struct Case
    {
        const char* name;
        void (*edit)(SerializedFileLayout&);
    };
    const Case cases[] = {
        {"data range wraps past 32 bits",
         [](SerializedFileLayout& l) {
             l.objects[0].overrideRange = true;
             l.objects[0].byteStart = 0xFFFFFFF0u;
             l.objects[0].byteSize = 0x20;
         }},
        {"data range past the file end",
         [](SerializedFileLayout& l) {
             l.objects[1].overrideRange = true;
             l.objects[1].byteStart = 0;
             l.objects[1].byteSize = 0x100000;
         }},
        {"type index outside the table",
         [](SerializedFileLayout& l) {
             l.objects[1].overrideTypeReference = true;
             l.objects[1].typeReference = 5;
         }},
        {"negative type index",
         [](SerializedFileLayout& l) {
             l.objects[1].overrideTypeReference = true;
             l.objects[1].typeReference = -1;
         }},
        {"descending local identifiers", [](SerializedFileLayout& l) { l.objects[1].localIdentifier = -5; }},
        {"script type index outside the table", [](SerializedFileLayout& l) { l.types[0].scriptTypeIndex = 3; }},
        {"type tree cut short", [](SerializedFileLayout& l) { l.types[0].tree.GetStringBuffer().clear(); }},
    };
    for (const Case& c : cases)
    {
        SerializedFileLayout layout = AssetLayout(17, 2);
        c.edit(layout);
        LogTestCapture capture;
        EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenInvalid) << c.name;
    }
    // Counts larger than the bytes left fail without allocating for them.
    std::vector<uint8_t> bytes = LayoutBytes(AssetLayout(17, 1));
    SerializedFileWriteInfo info;
    LayoutBytes(AssetLayout(17, 1), &info);
    bytes[info.objectTableOffset - 4] = 0xFF;
    bytes[info.objectTableOffset - 3] = 0xFF;
    bytes[info.objectTableOffset - 2] = 0xFF;
    bytes[info.objectTableOffset - 1] = 0x3F;
    EXPECT_EQ(MemorySerializedFile(bytes).Result(), kSerializedFileOpenInvalid);
}

TEST_F(SerializedObjectFileTest, ScriptTypesSplitEntriesOfVersion16)
{
    SerializedFileLayout layout = AssetLayout(16, 3);
    layout.scriptTypes.push_back({0, 7});
    layout.scriptTypes.push_back({0, 8});
    layout.objects[0].scriptTypeIndex = 0;
    layout.objects[1].scriptTypeIndex = 1;
    layout.objects[2].scriptTypeIndex = 0;
    MemorySerializedFile file(LayoutBytes(layout));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    const SerializedObjectFile& opened = file.File();
    ASSERT_EQ(opened.GetTypes().size(), 2u);
    EXPECT_EQ(opened.GetObjects()[0].typeIndex, opened.GetObjects()[2].typeIndex);
    EXPECT_NE(opened.GetObjects()[0].typeIndex, opened.GetObjects()[1].typeIndex);
    EXPECT_EQ(opened.GetTypes()[opened.GetObjects()[1].typeIndex].scriptTypeIndex, 1);
    // The split entry inherits the stored tree (the source has a type hash).
    EXPECT_NE(opened.GetTypes()[1].tree, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Fix-ups

TEST_F(SerializedObjectFileTest, LegacyTerrainScriptsBecomeTerrain)
{
    struct Case
    {
        const char* path;
        GUID guid;
        int64_t scriptID;
        int32_t expectedClass;
    };
    GUID defaultGUID;
    defaultGUID.data[2] = 14;
    const Case cases[] = {
        {"library/tolvo default resources", GUID(), 12000, kTerrainClassID},
        {"elsewhere", defaultGUID, 12000, kTerrainClassID},
        {"library/tolvo default resources", GUID(), 12001, kMonoBehaviourClassID},
    };
    for (const Case& c : cases)
    {
        SerializedFileLayout layout;
        SerializedFileLayout::TypeEntry type;
        type.classID = kMonoBehaviourClassID;
        type.scriptTypeIndex = 0;
        type.hasTree = false;
        layout.typeTreesEnabled = false;
        layout.types.push_back(type);
        SerializedFileLayout::ObjectEntry object;
        object.localIdentifier = 1;
        object.data.assign(8, 0);
        layout.objects.push_back(object);
        layout.scriptTypes.push_back({1, c.scriptID});
        layout.externals.push_back({CoreString(c.path), c.guid, 0});
        MemorySerializedFile file(LayoutBytes(layout));
        ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
        const TypeTableEntry& entry = file.File().GetTypes()[file.File().GetObjects()[0].typeIndex];
        EXPECT_EQ(entry.GetClassID(), c.expectedClass) << c.path << " " << c.scriptID;
        EXPECT_EQ(entry.scriptTypeIndex, c.expectedClass == kTerrainClassID ? -1 : 0);
    }
}

TEST_F(SerializedObjectFileTest, FormerClassIDsLoadAsTheCurrentClass)
{
    EXPECT_EQ(SerializedObjectFile::RemapFormerClassID(FileTestAsset::kFormerClassID), 30101);
    EXPECT_EQ(SerializedObjectFile::RemapFormerClassID(30152), 30101);
    EXPECT_EQ(SerializedObjectFile::RemapFormerClassID(-7), -1);
    EXPECT_EQ(SerializedObjectFile::RemapFormerClassID(30101), 30101);

    for (bool hashed : {true, false})
    {
        SerializedFileLayout layout = AssetLayout(17, 1);
        layout.types[0].classID = FileTestAsset::kFormerClassID;
        if (!hashed)
            layout.types[0].typeHash = Hash128();
        MemorySerializedFile file(LayoutBytes(layout));
        ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
        const SerializedObjectFile& opened = file.File();
        EXPECT_EQ(opened.GetObjectType(1), FileTestAsset::GetClassType());
        ASSERT_EQ(opened.GetTypes().size(), 2u);
        // The new entry inherits the stored tree only from an entry with a type hash.
        EXPECT_EQ(opened.GetTypes()[1].tree != nullptr, hashed);
        if (hashed)
        {
            FileTestAsset* asset = MakeReader();
            EXPECT_TRUE(file.File().ReadObject(1, 1, false, nullptr, nullptr, *asset));
            EXPECT_EQ(asset->m_Value, 100);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Reading objects

TEST_F(SerializedObjectFileTest, ReadObjectChoosesTheReader)
{
    // A stored layout with a field the class no longer has: read by conversion after a reset, and the
    // smaller consumed size is accepted silently.
    SerializedFileLayout layout = AssetLayout(17, 2);
    TypeTree& tree = layout.types[0].tree;
    TypeTreeIterator extra = tree.AddChild(tree.Root());
    tree.SetNodeType(extra, "int");
    tree.SetNodeName(extra, "m_Removed");
    extra.GetNode().m_ByteSize = 4;
    for (SerializedFileLayout::ObjectEntry& object : layout.objects)
        object.data.insert(object.data.end(), {1, 2, 3, 4});
    LogTestCapture capture;
    MemorySerializedFile file(LayoutBytes(layout));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    FileTestAsset* asset = MakeReader();
    bool converted = false;
    const TypeTree* used = nullptr;
    EXPECT_TRUE(file.File().ReadObject(2, 1, true, &used, &converted, *asset));
    EXPECT_TRUE(converted);
    EXPECT_EQ(used, file.File().GetTypes()[0].tree);
    EXPECT_EQ(asset->m_Resets, 1);
    EXPECT_EQ(asset->m_Value, 101);
    EXPECT_TRUE(asset->IsPersistent());
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(file.File().GetTypes()[0].comparison, 1);

    // An absent identifier touches nothing.
    asset->m_Value = 7;
    EXPECT_FALSE(file.File().ReadObject(99, 1, false, nullptr, &converted, *asset));
    EXPECT_EQ(asset->m_Value, 7);
    EXPECT_FALSE(converted);
}

TEST_F(SerializedObjectFileTest, SizeMismatchesAreReported)
{
    struct Case
    {
        const char* name;
        int32_t classID; // of the type entry; 0 keeps the asset class
        int32_t sizeChange;
        std::string expected; // with a read past the stored range only the text before "(Read" is fixed
    };
    // The stored data of the first asset is 4 bytes longer or shorter than what the class reads.
    SerializedFileLayout probe = AssetLayout(17, 1);
    const int size = static_cast<int>(probe.objects[0].data.size());
    const Case cases[] = {
        {"fewer bytes read", 0, 4,
         Format("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                "FileTestAsset", size, size + 4)
             .c_str()},
        {"more bytes than stored", 0, -4, "Mismatched serialization in the builtin class 'FileTestAsset'."},
        {"no class", -1, 4,
         Format("Mismatched serialization in an unknown class. (Read %d bytes but expected %d bytes)", size, size + 4)
             .c_str()},
        {"class without a factory", 910777, 4,
         Format(
             "Mismatched serialization in the unknown class with type id '%d'. (Read %d bytes but expected %d bytes)",
             910777, size, size + 4)
             .c_str()},
        {"script behaviour", kMonoBehaviourClassID, 4,
         Format(
             "A script behaviour (%s) has a different serialization layout when loading. (Read %d bytes but expected "
             "%d bytes)\nDid you #ifdef TOLVO_EDITOR a section of your serialized properties in any of your scripts?",
             "script unknown or not yet loaded", size, size + 4)
             .c_str()},
    };
    for (const Case& c : cases)
    {
        SerializedFileLayout layout = AssetLayout(17, 1);
        layout.typeTreesEnabled = false; // the plain binary reader
        if (c.classID != 0)
            layout.types[0].classID = c.classID;
        SerializedFileLayout::ObjectEntry& object = layout.objects[0];
        if (c.sizeChange > 0)
            object.data.insert(object.data.end(), size_t(c.sizeChange), 0);
        else
        {
            object.overrideRange = true;
            object.byteStart = 0;
            object.byteSize = uint32_t(size + c.sizeChange);
        }
        MemorySerializedFile file(LayoutBytes(layout));
        ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess) << c.name;
        LogTestCapture capture;
        FileTestAsset* asset = MakeReader();
        EXPECT_FALSE(file.File().ReadObject(1, 1, false, nullptr, nullptr, *asset)) << c.name;
        EXPECT_TRUE(c.sizeChange > 0 ? HasEntry(capture, c.expected) : HasEntryStartingWith(capture, c.expected)) << c.name;
    }
}

// The stored range ends 4 bytes early, just before the last field: the cursor stops where the range ends, so
// only the refused read shows the bytes the object needs.
TEST_F(SerializedObjectFileTest, MismatchReportsTheBytesTheReadAskedFor)
{
    SerializedFileLayout layout = AssetLayout(17, 1);
    layout.typeTreesEnabled = false;
    const int size = static_cast<int>(layout.objects[0].data.size());
    layout.objects[0].overrideRange = true;
    layout.objects[0].byteStart = 0;
    layout.objects[0].byteSize = uint32_t(size - 4);
    MemorySerializedFile file(LayoutBytes(layout));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    LogTestCapture capture;
    EXPECT_FALSE(file.File().ReadObject(1, 1, false, nullptr, nullptr, *MakeReader()));
    EXPECT_TRUE(HasEntry(capture, "Mismatched serialization in the builtin class 'FileTestAsset'. (Read " +
                                      std::to_string(size) + " bytes but expected " + std::to_string(size - 4) +
                                      " bytes)"));
}

// A script type index outside the script table is reported like every other metadata fault.
TEST_F(SerializedObjectFileTest, ScriptTypeIndexOutsideTheTableIsReported)
{
    SerializedFileLayout layout = AssetLayout(17, 1);
    layout.types[0].scriptTypeIndex = 3;
    LogTestCapture capture;
    EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenInvalid);
    EXPECT_TRUE(HasEntry(capture, "Invalid serialized file. File: \"MemoryStream\""));
}

TEST_F(SerializedObjectFileTest, TruncatedObjectsSpanningBlocksNeverReadAsSuccess)
{
    // An object larger than several cache blocks whose stored size is cut by 8 bytes.
    SerializedFileWriter writer("memory/large.file");
    FileTestAsset* large = MakeAsset("large", 1);
    for (int i = 0; i < 300; ++i)
        large->m_Numbers.push_back(i);
    writer.AddObject(*large, 1);
    ASSERT_TRUE(writer.BuildLayout());
    SerializedFileLayout layout = writer.GetLayout();
    layout.typeTreesEnabled = false;
    SerializedFileLayout::ObjectEntry& object = layout.objects[0];
    ASSERT_GT(object.data.size(), 4 * MemoryStreamCacheReader::kBlockSize);
    object.overrideRange = true;
    object.byteStart = 0;
    object.byteSize = uint32_t(object.data.size() - 8);
    MemorySerializedFile file(LayoutBytes(layout));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    LogTestCapture capture;
    FileTestAsset* asset = MakeReader();
    EXPECT_FALSE(file.File().ReadObject(1, 1, false, nullptr, nullptr, *asset));
    EXPECT_TRUE(HasEntryStartingWith(capture, "Mismatched serialization in the builtin class 'FileTestAsset'."));
}

TEST_F(SerializedObjectFileTest, BigEndianFiles)
{
    // With stored trees the data goes through the converting reader, which swaps.
    SerializedFileLayout layout;
    {
        SerializedFileWriter writer("memory/big.file");
        writer.GetLayout().bigEndian = true;
        writer.AddObject(*MakeAsset("big", 0x01020304), 1);
        ASSERT_TRUE(writer.BuildLayout());
        layout = writer.GetLayout();
    }
    MemorySerializedFile file(LayoutBytes(layout));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    EXPECT_TRUE(file.File().IsSwapped());
    FileTestAsset* asset = MakeReader();
    bool converted = false;
    EXPECT_TRUE(file.File().ReadObject(1, 1, false, nullptr, &converted, *asset));
    EXPECT_TRUE(converted);
    EXPECT_EQ(asset->m_Value, 0x01020304);
    ASSERT_EQ(asset->m_Numbers.size(), 2u);
    EXPECT_EQ(asset->m_Numbers[1], 0x02040608);

    // Without stored trees nothing is read at all.
    layout.typeTreesEnabled = false;
    MemorySerializedFile bare(LayoutBytes(layout));
    ASSERT_EQ(bare.Result(), kSerializedFileOpenSuccess);
    FileTestAsset* untouched = MakeReader();
    untouched->m_Value = 5;
    EXPECT_FALSE(bare.File().ReadObject(1, 1, false, nullptr, &converted, *untouched));
    EXPECT_FALSE(converted);
    EXPECT_EQ(untouched->m_Value, 5);
}

TEST_F(SerializedObjectFileTest, BuiltinResourcesComeOutHidden)
{
    MemorySerializedFile file(LayoutBytes(AssetLayout(17, 1)), kSerializeBuiltinResources);
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    FileTestAsset* asset = MakeReader();
    asset->SetHideFlags(2);
    EXPECT_TRUE(file.File().ReadObject(1, 1, false, nullptr, nullptr, *asset));
    EXPECT_EQ(asset->GetHideFlags(), 63);
}

TEST_F(SerializedObjectFileTest, QueriesOfAnEmptyFile)
{
    MemorySerializedFile file(LayoutBytes(SerializedFileLayout()));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    EXPECT_EQ(file.File().GetHighestLocalIdentifier(), 0);
    EXPECT_EQ(file.File().GetObjectType(1), nullptr);
    EXPECT_EQ(file.File().GetObjectTypeTree(1), nullptr);
    EXPECT_EQ(file.File().GetObjectByteSize(1), 0u);
    const Type* type = nullptr;
    SerializedPPtr script;
    MemoryLabel label = kMemDefault;
    EXPECT_FALSE(file.File().GetObjectTypeAndScript(1, type, script, label));
}

TEST_F(SerializedObjectFileTest, ScriptReferenceInRawData)
{
    // Fields {int32, bool aligned after, m_Script}: the reference lies at base + 8.
    TypeTree tree;
    struct Field
    {
        const char* type;
        const char* name;
        int32_t size;
        uint32_t meta;
    };
    const Field fields[] = {{"int", "m_Number", 4, 0}, {"bool", "m_Flag", 1, kFieldAlignBytes}, {"PPtr<MonoScript>", "m_Script", 12, 0}};
    for (const Field& field : fields)
    {
        TypeTreeIterator node = tree.AddChild(tree.Root());
        tree.SetNodeType(node, field.type);
        tree.SetNodeName(node, field.name);
        node.GetNode().m_ByteSize = field.size;
        node.GetNode().m_MetaFlag = field.meta;
    }
    std::vector<uint8_t> data(32, 0);
    const int32_t fileID = 2;
    const int32_t pathID = -9;
    std::memcpy(&data[16 + 8], &fileID, 4);
    std::memcpy(&data[16 + 12], &pathID, 4);
    MemoryStreamCacheReader reader(data.data(), uint32_t(data.size()));
    SerializedPPtr out;
    ASSERT_TRUE(SerializedObjectManager::ReadScriptReference(tree, 16, reader, false, out));
    EXPECT_EQ(out.m_FileID, 2);
    EXPECT_EQ(out.m_PathID, -9);
    // Too close to the end of the source: refused instead of read past it.
    EXPECT_FALSE(SerializedObjectManager::ReadScriptReference(tree, 24, reader, false, out));
    // A variable-size field before it ends the walk.
    tree.GetNodes()[1].m_ByteSize = -1;
    EXPECT_FALSE(SerializedObjectManager::ReadScriptReference(tree, 16, reader, false, out));
}

TEST_F(SerializedObjectFileTest, OldScriptBehavioursTakeTheirScriptFromTheirData)
{
    MonoBehaviour* behaviour = MakeTestObject<MonoBehaviour>();
    m_Objects.push_back(behaviour);
    behaviour->SetScriptInstanceID(GetSerializedObjectManager().PathAndLocalIDToInstanceID("scripts.file", 77));
    SerializedFileWriter writer("memory/old-scripts.file");
    writer.GetLayout().version = 10;
    writer.AddObject(*behaviour, 1);
    ASSERT_TRUE(writer.BuildLayout());
    MemorySerializedFile file(LayoutBytes(writer.GetLayout()));
    ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
    ASSERT_EQ(file.File().GetScriptTypes().size(), 1u);
    EXPECT_EQ(file.File().GetScriptTypes()[0].fileIndex, 1);
    EXPECT_EQ(file.File().GetScriptTypes()[0].localIdentifier, 77);
    EXPECT_EQ(file.File().GetTypes()[0].scriptTypeIndex, 0);

    // Without an m_Script field the extraction fails.
    SerializedFileLayout layout = writer.GetLayout();
    TypeTree& tree = layout.types[0].tree;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (std::strcmp(child.Name(), "m_Script") == 0)
            tree.SetNodeName(child, "m_Other");
    }
    LogTestCapture capture;
    EXPECT_EQ(MemorySerializedFile(LayoutBytes(layout)).Result(), kSerializedFileOpenInvalid);
    EXPECT_TRUE(HasEntry(capture, "Script extraction failure"));
}
}
