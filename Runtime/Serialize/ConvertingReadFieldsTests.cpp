#include "Runtime/Serialize/ConvertingReadFields.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/ConvertingReadSerializer.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
struct StoredLOD
{
    int32_t m_Count = 0;
    int64_t m_PathID = 0;
    int16_t m_Size = 0;
    static const char* GetTypeString() { return "StoredLOD"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(m_Count, "m_Count");
        s.Transfer(m_PathID, "m_PathID");
        s.Transfer(m_Size, "m_Size");
    }
};

struct ReadBack
{
    int32_t count = -1;
    int64_t pathID = -1;
    int32_t size = -1; // stored as 16 bits: read through the converter
    int32_t missing = -1;
    bool countRead = false, pathIDRead = false, missingRead = false;
};

ReadBack Read(const TypeTree& tree, const std::vector<uint8_t>& bytes, uint32_t flags)
{
    ReadBack back;
    ConvertingReadWith(
        tree, bytes.data(), bytes.size(),
        [&](ConvertingReadSerializer& reader) {
            TypeConverter converter = nullptr;
            reader.BeginField("Base", "StoredLOD", &converter, true);
            back.countRead = ReadInt32Field(reader, back.count, "m_Count", "int");
            back.pathIDRead = ReadPathIDField(reader, back.pathID, GetSerializeTypeName<int64_t>());
            ReadInt32Field(reader, back.size, "m_Size", "int");
            back.missingRead = ReadInt32Field(reader, back.missing, "m_Missing", "int");
            reader.EndField();
        },
        flags);
    return back;
}

class ConvertingReadFieldsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureObjectModelForTests();
        RegisterBuiltinTypeConverters();
    }
};

TEST_F(ConvertingReadFieldsTest, StoredConvertedAndMissingFields)
{
    StoredLOD stored;
    stored.m_Count = -12345;
    stored.m_PathID = 0x0102030405060708ll;
    stored.m_Size = 7;
    const TypeTree tree = BuildValueTypeTree(stored);
    for (bool swapped : {false, true})
    {
        const std::vector<uint8_t> bytes =
            swapped ? WriteValueBytes<SwappedBinaryWriteSerializer>(stored) : WriteValueBytes(stored);
        const ReadBack back = Read(tree, bytes, swapped ? uint32_t(kSerializeSwapEndianness) : 0u);
        EXPECT_TRUE(back.countRead && back.pathIDRead && back.missingRead);
        EXPECT_EQ(back.count, -12345);
        EXPECT_EQ(back.pathID, 0x0102030405060708ll);
        EXPECT_EQ(back.size, 7);
        EXPECT_EQ(back.missing, -1); // not stored: left as it was
    }
}

TEST_F(ConvertingReadFieldsTest, ShortDataLeavesTheValue)
{
    StoredLOD stored;
    stored.m_Count = 5;
    stored.m_PathID = 77;
    const TypeTree tree = BuildValueTypeTree(stored);
    std::vector<uint8_t> bytes = WriteValueBytes(stored);
    bytes.resize(8); // the count and half of the path id
    LogTestCapture log;
    const ReadBack back = Read(tree, bytes, 0);
    EXPECT_TRUE(back.countRead);
    EXPECT_EQ(back.count, 5);
    EXPECT_FALSE(back.pathIDRead);
    EXPECT_EQ(back.pathID, -1);
}
} // namespace
