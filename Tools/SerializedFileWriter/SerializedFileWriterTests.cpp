#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"

namespace
{
// Reads object bytes by following a stored tree alone: every leaf right after the previous one, with the
// 4-byte padding only where the stored node carries the alignment flag. Collects the strings and ints of the
// root's direct fields by name; false when the bytes do not fit.
bool WalkStored(const TypeTreeIterator& node, const uint8_t* data, size_t size, size_t& position, int depth,
                std::map<std::string, std::string>& fields)
{
    const TypeTreeNode& n = node.GetNode();
    const std::string name = node.Name();
    const std::string type = node.Type();
    if (type == "string" && depth == 1)
    {
        // Peeked here; the generic walk below reads it through its "Array" child (which carries the flag).
        int32_t length = 0;
        if (position + 4 > size)
            return false;
        std::memcpy(&length, data + position, 4);
        if (length < 0 || position + 4 + size_t(length) > size)
            return false;
        fields[name] = std::string(reinterpret_cast<const char*>(data + position + 4), size_t(length));
    }
    if (n.m_IsArray)
    {
        int32_t count = 0;
        if (position + 4 > size)
            return false;
        std::memcpy(&count, data + position, 4);
        position += 4;
        const TypeTreeIterator element = node.FirstChild().NextSibling();
        for (int32_t i = 0; i < count; ++i)
        {
            if (element.IsNull() || !WalkStored(element, data, size, position, depth + 1, fields))
                return false;
        }
    }
    else if (node.FirstChild().IsNull())
    {
        if (n.m_ByteSize < 0 || position + size_t(n.m_ByteSize) > size)
            return false;
        if (depth == 1 && n.m_ByteSize == 4)
        {
            int32_t value = 0;
            std::memcpy(&value, data + position, 4);
            fields[name] = std::to_string(value);
        }
        position += size_t(n.m_ByteSize);
    }
    else
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        {
            if (!WalkStored(child, data, size, position, depth + 1, fields))
                return false;
        }
    }
    if ((n.m_MetaFlag & kFieldAlignBytes) != 0)
        position = (position + 3) & ~size_t(3);
    return true;
}
} // namespace

// Version 3 stores trees without alignment flags: the object bytes must carry no padding either, or every field
// after the first padded string is misread. Read back by the stored tree alone at every version.
TEST(SerializedFileWriter, ObjectBytesFollowTheirStoredTreeAtEveryVersion)
{
    EnsureSerializedFileTests();
    for (int32_t version : {3, 5, 9, 17})
    {
        SCOPED_TRACE(version);
        SerializedFileWriter writer(CoreString("scripts.assets"));
        writer.GetLayout().version = version;
        const std::vector<MonoScript*> scripts = AddSampleScriptAssets(writer, 2);
        scripts[1]->SetName("Padded"); // 6 characters: two bytes of padding where alignment is written
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        ASSERT_TRUE(writer.WriteToBytes(bytes));
        for (MonoScript* script : scripts)
            DeleteObject(script);

        MemorySerializedFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_EQ(file.Result(), kSerializedFileOpenSuccess);
        const ObjectTableEntry& object = file.File().GetObjects()[1];
        const TypeTree* tree = file.File().GetTypes()[object.typeIndex].tree;
        ASSERT_NE(tree, nullptr);
        std::map<std::string, std::string> fields;
        size_t position = 0;
        ASSERT_TRUE(WalkStored(tree->Root(), bytes.data() + object.dataPosition, object.byteSize, position, 0, fields));
        EXPECT_EQ(position, size_t(object.byteSize));
        EXPECT_EQ(fields["m_Name"], "Padded");
        EXPECT_EQ(fields["m_ClassName"], "Script1");
        EXPECT_EQ(fields["m_Namespace"], "Samples");
        EXPECT_EQ(fields["m_ExecutionOrder"], "1");
    }
}
