#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/SerializedObjectManager.h"

namespace
{
struct Inner
{
    int16_t a = 0;
    CoreString label;
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(a, "a");
        s.Transfer(label, "label");
    }
    bool operator==(const Inner& o) const { return a == o.a && label == o.label; }
};

struct BoolThenInt
{
    bool flag = true;
    int32_t value = 0x01020304;
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(flag, "flag");
        s.Transfer(value, "value");
    }
};

struct Block
{
    int32_t after = 7;
    template <class S>
    void Serialize(S& s)
    {
        int32_t size = 0;
        s.SerializeTypelessSize(size, "data");
        s.SerializeTypelessBytes(size, nullptr);
        s.Transfer(after, "after");
    }
};

// One field of every primitive and container.
struct AllKinds
{
    bool b = false;
    char c = 0;
    uint8_t u8 = 0;
    int8_t s8 = 0;
    uint16_t u16 = 0;
    int16_t s16 = 0;
    int32_t i32 = 0;
    uint32_t u32 = 0;
    float f = 0;
    uint64_t u64 = 0;
    int64_t s64 = 0;
    double d = 0;
    CoreString text;
    dynamic_array<int32_t> ints;
    std::vector<float> floats;
    dynamic_array<CoreString> strings;
    std::map<int32_t, CoreString> map;
    std::pair<uint16_t, double> pair{};
    dynamic_array<Inner> inners;
    PPtr<TestWidget> reference;
    dynamic_array<uint8_t> blob;
    StreamingInfo streaming;

    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(b, "b");
        s.Transfer(c, "c");
        s.Transfer(u8, "u8");
        s.Transfer(s8, "s8");
        s.Transfer(u16, "u16");
        s.Transfer(s16, "s16");
        s.Transfer(i32, "i32");
        s.Transfer(u32, "u32");
        s.Transfer(f, "f");
        s.Transfer(u64, "u64");
        s.Transfer(s64, "s64");
        s.Transfer(d, "d");
        s.Transfer(text, "text");
        s.Transfer(ints, "ints");
        s.Align();
        s.Transfer(floats, "floats");
        s.Align();
        s.Transfer(strings, "strings");
        s.Align();
        s.Transfer(map, "map");
        s.Transfer(pair, "pair");
        s.Transfer(inners, "inners");
        s.Align();
        s.Transfer(reference, "reference");
        int32_t size = static_cast<int32_t>(blob.size());
        s.SerializeTypelessSize(size, "blob");
        if constexpr (S::kIsReadingStatic)
            blob.resize_initialized(static_cast<uint32_t>(size));
        s.SerializeTypelessBytes(size, blob.data());
        s.SerializeStreamingInfo("streaming", streaming);
    }
};

AllKinds MakeSample()
{
    AllKinds v;
    v.b = true;
    v.c = 'q';
    v.u8 = 0xFE;
    v.s8 = -3;
    v.u16 = 0xBEEF;
    v.s16 = -12345;
    v.i32 = -123456789;
    v.u32 = 0xDEADBEEFu;
    v.f = -1.5e-7f;
    v.u64 = 0x0123456789ABCDEFull;
    v.s64 = std::numeric_limits<int64_t>::min();
    v.d = 3.141592653589793;
    v.text = "hello";
    for (int32_t i = -2; i < 70; ++i)
        v.ints.push_back(i * 1000);
    v.floats = {0.25f, -0.0f, 1e30f};
    v.strings.push_back("");
    v.strings.push_back("a longer string than fifteen characters");
    v.map[7] = "seven";
    v.map[-1] = "minus";
    v.pair = {65535, -2.5};
    v.inners.push_back(Inner{5, CoreString("x")});
    v.inners.push_back(Inner{-6, CoreString("yz")});
    v.reference.SetInstanceID(42);
    for (int i = 0; i < 7; ++i)
        v.blob.push_back(static_cast<uint8_t>(i + 100));
    v.streaming.offset = 99;
    v.streaming.size = 12;
    v.streaming.path = "archive:/CAB-1/CAB-1.resS";
    return v;
}

void ExpectEqual(const AllKinds& a, const AllKinds& b)
{
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.c, b.c);
    EXPECT_EQ(a.u8, b.u8);
    EXPECT_EQ(a.s8, b.s8);
    EXPECT_EQ(a.u16, b.u16);
    EXPECT_EQ(a.s16, b.s16);
    EXPECT_EQ(a.i32, b.i32);
    EXPECT_EQ(a.u32, b.u32);
    EXPECT_EQ(std::signbit(a.f), std::signbit(b.f));
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.u64, b.u64);
    EXPECT_EQ(a.s64, b.s64);
    EXPECT_EQ(a.d, b.d);
    EXPECT_TRUE(a.text == b.text);
    EXPECT_EQ(std::vector<int32_t>(a.ints.begin(), a.ints.end()), std::vector<int32_t>(b.ints.begin(), b.ints.end()));
    EXPECT_EQ(a.floats, b.floats);
    EXPECT_EQ(std::signbit(b.floats[1]), true);
    ASSERT_EQ(a.strings.size(), b.strings.size());
    for (uint32_t i = 0; i < a.strings.size(); ++i)
        EXPECT_TRUE(a.strings[i] == b.strings[i]);
    EXPECT_TRUE(a.map == b.map);
    EXPECT_EQ(a.pair, b.pair);
    ASSERT_EQ(a.inners.size(), b.inners.size());
    for (uint32_t i = 0; i < a.inners.size(); ++i)
        EXPECT_TRUE(a.inners[i] == b.inners[i]);
    EXPECT_EQ(a.reference.GetInstanceID(), b.reference.GetInstanceID());
    EXPECT_EQ(std::vector<uint8_t>(a.blob.begin(), a.blob.end()), std::vector<uint8_t>(b.blob.begin(), b.blob.end()));
    EXPECT_EQ(a.streaming.offset, b.streaming.offset);
    EXPECT_EQ(a.streaming.size, b.streaming.size);
    EXPECT_TRUE(a.streaming.path == b.streaming.path);
}

template <class Writer, class T>
std::vector<uint8_t> Write(T& value, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes;
    MemoryStreamCacheWriter cache(bytes);
    Writer serializer(flags);
    serializer.GetCursor().Begin(&cache);
    serializer.Transfer(value, "Base");
    EXPECT_TRUE(serializer.GetCursor().End());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Reads value back; returns whether the read succeeded and consumed exactly the bytes.
template <class Reader, class T>
::testing::AssertionResult Read(const std::vector<uint8_t>& bytes, T& value, uint32_t flags = 0)
{
    return ReadValueBytes<Reader>(bytes, value, flags);
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}
}

TEST(BinarySerializer, RoundTripsEveryPrimitiveAndContainerInBothByteOrders)
{
    AllKinds sample = MakeSample();
    const std::vector<uint8_t> little = Write<BinaryWriteSerializer>(sample);
    const std::vector<uint8_t> big = Write<SwappedBinaryWriteSerializer>(sample);
    ASSERT_EQ(little.size(), big.size());
    EXPECT_NE(little, big);
    // The stream spans several 256-byte blocks, so values cross block ends on both sides.
    EXPECT_GT(little.size(), 512u);

    AllKinds fromLittle;
    ASSERT_TRUE(Read<BinaryReadSerializer>(little, fromLittle));
    ExpectEqual(sample, fromLittle);
    AllKinds fromBig;
    ASSERT_TRUE(Read<SwappedBinaryReadSerializer>(big, fromBig));
    ExpectEqual(sample, fromBig);
}

TEST(BinarySerializer, ByteLayouts)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> little;
        std::vector<uint8_t> swapped;
    };
    auto layout = [](auto value) {
        return std::make_pair(Write<BinaryWriteSerializer>(value), Write<SwappedBinaryWriteSerializer>(value));
    };
    auto [emptyL, emptyB] = layout(CoreString());
    auto [fiveL, fiveB] = layout(CoreString("abcde"));
    auto [boolIntL, boolIntB] = layout(BoolThenInt());
    PPtr<TestWidget> reference(42);
    auto [pptrL, pptrB] = layout(reference);
    auto [u16L, u16B] = layout(static_cast<uint16_t>(0x0102));
    const Case cases[] = {
        {"empty string", emptyL, Bytes({0, 0, 0, 0})},
        {"five characters", fiveL, Bytes({5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0})},
        {"bool then int stays unaligned", boolIntL, Bytes({1, 4, 3, 2, 1})},
        {"reference as id and eight zeros", pptrL, Bytes({42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"uint16", u16L, Bytes({2, 1})},
        {"swapped empty string", emptyB, Bytes({0, 0, 0, 0})},
        {"swapped string: length reversed, characters not", fiveB,
         Bytes({0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0})},
        {"swapped bool then int", boolIntB, Bytes({1, 1, 2, 3, 4})},
        {"swapped uint16", u16B, Bytes({1, 2})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.little, c.swapped.empty() ? c.little : c.swapped) << c.name;
}

TEST(BinarySerializer, TypelessBlockOfZeroBytesKeepsBothSidesInStep)
{
    Block block;
    const std::vector<uint8_t> bytes = Write<BinaryWriteSerializer>(block);
    EXPECT_EQ(bytes, Bytes({0, 0, 0, 0, 7, 0, 0, 0}));
    Block back;
    back.after = 0;
    ASSERT_TRUE(Read<BinaryReadSerializer>(bytes, back));
    EXPECT_EQ(back.after, 7);
}

TEST(BinarySerializer, ReferencesAsFileReferences)
{
    EnsureObjectModelForTests();
    const InstanceID id = GetSerializedObjectManager().PathAndLocalIDToInstanceID("sharedassets0.assets", -17);
    PPtr<TestWidget> reference(id);
    const std::vector<uint8_t> bytes = Write<BinaryWriteSerializer>(reference, kSerializeForFile);
    ASSERT_EQ(bytes.size(), 12u);
    int64_t pathID = 0;
    std::memcpy(&pathID, bytes.data() + 4, 8);
    EXPECT_EQ(pathID, -17);
    PPtr<TestWidget> back;
    ASSERT_TRUE(Read<BinaryReadSerializer>(bytes, back, kSerializeForFile));
    EXPECT_EQ(back.GetInstanceID(), id);

    // Without the flag the int32 is the id itself and the eight bytes are ignored.
    PPtr<TestWidget> plain;
    ASSERT_TRUE(Read<BinaryReadSerializer>(Bytes({42, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9}), plain));
    EXPECT_EQ(plain.GetInstanceID(), 42);
}

TEST(BinarySerializer, ObjectsThroughTheirVirtualSerialize)
{
    EnsureObjectModelForTests();
    TestWidget* source = static_cast<TestWidget*>(ProduceObject(
        TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    TestWidget* copy = static_cast<TestWidget*>(ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(),
                                                              0, kMemBaseObject, kCreateObjectDefault));
    source->SetName("Source widget");
    source->m_Value = 77;
    source->m_Other = PPtr<TestWidget>(copy);

    dynamic_array<uint8_t> bytes;
    MemoryStreamCacheWriter writeCache(bytes);
    BinaryWriteSerializer writer(0);
    writer.GetCursor().Begin(&writeCache);
    source->VirtualSerialize(writer);
    ASSERT_TRUE(writer.GetCursor().End());

    EXPECT_TRUE(ReadObjectBytes(*copy, bytes)); // not failed, and every byte read
    EXPECT_STREQ(copy->GetName(), "Source widget");
    EXPECT_EQ(copy->m_Value, 77);
    EXPECT_EQ(copy->m_Other.Get(), copy);
    DeleteObject(source);
    DeleteObject(copy);
}

TEST(BinarySerializer, HostileCountsAndTruncationFail)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"string longer than the data", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 0, 0})},
        {"negative string length", Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"truncated count", Bytes({1, 0})},
    };
    for (const Case& c : cases)
    {
        LogTestCapture capture;
        CoreString text("unchanged");
        EXPECT_FALSE(Read<BinaryReadSerializer>(c.bytes, text)) << c.name;
        EXPECT_EQ(text.size(), 0u) << c.name;
        EXPECT_FALSE(capture.Entries().empty()) << c.name;
    }

    const std::vector<std::vector<uint8_t>> arrays = {
        Bytes({0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3, 4}), // 268 million ints in 4 bytes
        Bytes({0xFF, 0xFF, 0xFF, 0xFF}),             // -1
    };
    for (const auto& bytes : arrays)
    {
        LogTestCapture capture;
        dynamic_array<int32_t> ints;
        EXPECT_FALSE(Read<BinaryReadSerializer>(bytes, ints));
        EXPECT_EQ(ints.size(), 0u);
        EXPECT_EQ(ints.capacity(), 0u);
        dynamic_array<CoreString> strings;
        EXPECT_FALSE(Read<BinaryReadSerializer>(bytes, strings));
        std::map<int32_t, int32_t> map;
        EXPECT_FALSE(Read<BinaryReadSerializer>(bytes, map));
        EXPECT_TRUE(map.empty());
    }

    // A stream cut inside a struct: the cursor's corrupt-source report, zeros, and a failed read.
    AllKinds sample = MakeSample();
    std::vector<uint8_t> bytes = Write<BinaryWriteSerializer>(sample);
    bytes.resize(20);
    LogTestCapture capture;
    AllKinds back;
    EXPECT_FALSE(Read<BinaryReadSerializer>(bytes, back));
    bool corrupted = false;
    for (const auto& entry : capture.Entries())
        corrupted |= entry.message.find("MemoryStream") != std::string::npos;
    EXPECT_TRUE(corrupted);
}

// The 4-byte read passes both the source length and the declared range: one message per failing test.
TEST(BinarySerializer, EmptyStreamReportsTheSource)
{
    LogTestCapture capture;
    int32_t value = 5;
    EXPECT_FALSE(Read<BinaryReadSerializer>(std::vector<uint8_t>(), value));
    EXPECT_EQ(value, 0);
    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries)
        EXPECT_EQ(entry.message, std::string(kCorruptedFileMessageHead) + "MemoryStream" + kCorruptedFileMessageTail);
}
