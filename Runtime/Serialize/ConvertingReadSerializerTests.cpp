#include "Runtime/Serialize/ConvertingReadSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/SerializedFieldRenames.h"

namespace
{
struct Inner
{
    int16_t id = 0;
    CoreString label;
    static const char* GetTypeString() { return "Inner"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(id, "id");
        s.Transfer(label, "label");
    }
};

// The stored layout of the tests: every kind of field.
struct ThingV1
{
    int32_t count = 0;
    float scale = 0;
    CoreString name;
    dynamic_array<int32_t> values;
    dynamic_array<Inner> inners;
    Vector3f position;
    uint8_t small = 0;
    int32_t removed = 0;
    static const char* GetTypeString() { return "Thing"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(count, "count");
        s.Transfer(scale, "scale");
        s.Transfer(name, "name");
        s.Transfer(values, "values");
        s.Align();
        s.Transfer(inners, "inners");
        s.Align();
        s.Transfer(position, "position");
        s.Transfer(small, "small");
        s.Transfer(removed, "removed");
    }
};

// Variants differ in every variable size (name, both arrays) and in the values.
ThingV1 MakeThing(int variant = 0)
{
    ThingV1 thing;
    thing.count = -77 + variant;
    thing.scale = 2.5f;
    thing.name = CoreString("a name longer than the inline storage") +
                 std::string(static_cast<size_t>(variant), 'y').c_str();
    for (int32_t i = 0; i < 40 + variant * 3; ++i)
        thing.values.push_back(i * i - 5);
    for (int16_t i = 0; i < 5 + variant % 3; ++i)
        thing.inners.push_back(Inner{static_cast<int16_t>(i * 3), CoreString(std::string(static_cast<size_t>(i), 'x').c_str())});
    thing.position = Vector3f(1.0f, -2.0f, 3.5f);
    thing.small = 200;
    thing.removed = 99;
    return thing;
}

// The current layout: fields reordered, one renamed ("count" is now "m_Count"), "removed" gone, "added" new,
// "scale" now a double (no converter from float... but there is one: float -> double), "values" now floats.
struct ThingV2
{
    uint8_t small = 0;
    Vector3f position;
    double scale = -1;
    int32_t m_Count = 0;
    CoreString name;
    dynamic_array<float> values;
    dynamic_array<Inner> inners;
    int32_t added = 1234;
    static const char* GetTypeString() { return "Thing"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(small, "small");
        s.Transfer(position, "position");
        s.Transfer(scale, "scale");
        s.Transfer(m_Count, "m_Count");
        s.Transfer(name, "name");
        s.Transfer(values, "values");
        s.Align();
        s.Transfer(inners, "inners");
        s.Align();
        s.Transfer(added, "added");
    }
};

void ExpectSameThing(const ThingV1& a, const ThingV1& b)
{
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.scale, b.scale);
    EXPECT_TRUE(a.name == b.name);
    ASSERT_EQ(a.values.size(), b.values.size());
    for (uint32_t i = 0; i < a.values.size(); ++i)
        EXPECT_EQ(a.values[i], b.values[i]);
    ASSERT_EQ(a.inners.size(), b.inners.size());
    for (uint32_t i = 0; i < a.inners.size(); ++i)
    {
        EXPECT_EQ(a.inners[i].id, b.inners[i].id);
        EXPECT_TRUE(a.inners[i].label == b.inners[i].label);
    }
    EXPECT_EQ(a.position.x, b.position.x);
    EXPECT_EQ(a.position.z, b.position.z);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.removed, b.removed);
}

template <class T>
struct Single
{
    T value{};
    static const char* GetTypeString() { return "Single"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(value, "value");
    }
};

// Writes stored through the layout of Stored and reads it as a Requested field of the same name.
template <class Requested, class Stored>
Requested Convert(Stored stored, Requested initial, uint32_t flags = 0)
{
    Single<Stored> source{stored};
    const TypeTree tree = BuildValueTypeTree(source);
    const std::vector<uint8_t> bytes = (flags & kSerializeSwapEndianness) != 0
                                           ? WriteValueBytes<SwappedBinaryWriteSerializer>(source)
                                           : WriteValueBytes(source);
    Single<Requested> target{initial};
    // Not every byte is read when no converter exists (the member keeps its value), so only failure is checked.
    EXPECT_FALSE(ConvertingReadValue(tree, bytes, target, flags).failed);
    return target.value;
}

// A field followed by a marker field.
template <class T>
struct Followed
{
    T value{};
    int32_t marker = 0;
    static const char* GetTypeString() { return "Followed"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(value, "value");
        s.Transfer(marker, "marker");
    }
};

// Like Convert, with a marker stored after the field: the read must stay in step past the field.
template <class Requested, class Stored>
std::pair<Requested, int32_t> ConvertFollowed(Stored stored, Requested initial)
{
    Followed<Stored> source{stored, 0x5EED};
    const TypeTree tree = BuildValueTypeTree(source);
    const std::vector<uint8_t> bytes = WriteValueBytes(source);
    Followed<Requested> target{initial, 0};
    EXPECT_FALSE(ConvertingReadValue(tree, bytes, target).failed);
    return {target.value, target.marker};
}

// A field read into a class pointer through the "Type*" converters.
struct TypeField
{
    const Type* type = reinterpret_cast<const Type*>(1);
    static const char* GetTypeString() { return "Single"; }
    void Serialize(ConvertingReadSerializer& s)
    {
        TypeConverter converter = nullptr;
        const int result = s.BeginField("value", "Type*", &converter, false);
        ASSERT_EQ(result, ConvertingReadSerializer::kConvert);
        ASSERT_NE(converter, nullptr);
        converter(&type, s);
        s.EndField();
    }
};

template <class Stored>
const Type* ConvertClassID(Stored stored)
{
    Single<Stored> source{stored};
    const TypeTree tree = BuildValueTypeTree(source);
    const std::vector<uint8_t> bytes = WriteValueBytes(source);
    TypeField target;
    ConvertingReadValue(tree, bytes, target);
    return target.type;
}

class ConvertingReadSerializerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureObjectModelForTests();
        RegisterBuiltinTypeConverters();
        RegisterSerializedFieldRename("Thing", "count", "m_Count");
    }
};
} // namespace

TEST_F(ConvertingReadSerializerTest, MatchingLayoutReadsLikeTheBinaryReader)
{
    ThingV1 thing = MakeThing();
    const TypeTree tree = BuildValueTypeTree(thing);
    for (bool swapped : {false, true})
    {
        const std::vector<uint8_t> bytes =
            swapped ? WriteValueBytes<SwappedBinaryWriteSerializer>(thing) : WriteValueBytes(thing);
        ThingV1 back;
        EXPECT_TRUE(ConvertingReadValueBytes(tree, bytes, back, swapped ? uint32_t(kSerializeSwapEndianness) : 0u));
        ExpectSameThing(thing, back);
    }
}

TEST_F(ConvertingReadSerializerTest, ReorderedRenamedAddedRemovedAndRetypedFields)
{
    ThingV1 thing = MakeThing();
    const TypeTree tree = BuildValueTypeTree(thing);
    for (bool swapped : {false, true})
    {
        const std::vector<uint8_t> bytes =
            swapped ? WriteValueBytes<SwappedBinaryWriteSerializer>(thing) : WriteValueBytes(thing);
        ThingV2 back;
        ConvertingReadValue(tree, bytes, back, swapped ? uint32_t(kSerializeSwapEndianness) : 0u);
        EXPECT_EQ(back.small, 200);
        EXPECT_EQ(back.position.y, -2.0f);
        EXPECT_EQ(back.scale, 2.5);
        EXPECT_EQ(back.m_Count, -77);
        EXPECT_TRUE(back.name == thing.name);
        ASSERT_EQ(back.values.size(), 40u);
        for (uint32_t i = 0; i < 40; ++i)
            EXPECT_EQ(back.values[i], static_cast<float>(thing.values[i]));
        ASSERT_EQ(back.inners.size(), 5u);
        EXPECT_EQ(back.inners[4].id, 12);
        EXPECT_TRUE(back.inners[4].label == "xxxx");
        EXPECT_EQ(back.added, 1234);
    }
}

TEST_F(ConvertingReadSerializerTest, FieldResultsVersionsAndDidRead)
{
    ThingV1 thing = MakeThing();
    const TypeTree tree = BuildValueTypeTree(thing);
    const std::vector<uint8_t> bytes = WriteValueBytes(thing);
    MemoryStreamCacheReader cache(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ConvertingReadSerializer reader;
    reader.Start(tree.Root(), 0, bytes.size(), 0, kMemDefault).Begin(&cache, 0, static_cast<uint32_t>(bytes.size()));

    TypeConverter converter = nullptr;
    EXPECT_EQ(reader.BeginField("Base", "Thing", &converter, true), ConvertingReadSerializer::kReadBySerialize);
    reader.DeclareVersion(1);
    EXPECT_TRUE(reader.StoredVersionIsCurrent());
    EXPECT_TRUE(reader.StoredVersionAtMost(1));
    EXPECT_FALSE(reader.StoredVersionEquals(2));

    // A field that is not stored: 0, nothing opened, did-read false.
    EXPECT_EQ(reader.BeginField("missing", "int", &converter, false), ConvertingReadSerializer::kNotStored);
    EXPECT_FALSE(reader.DidReadLastField());
    // Fixed-size fields may be read raw; variable ones through their Serialize.
    EXPECT_EQ(reader.BeginField("small", "UInt8", &converter, false), ConvertingReadSerializer::kReadRaw);
    EXPECT_EQ(reader.ReadStoredValue<uint8_t>(), 200);
    reader.EndField();
    EXPECT_TRUE(reader.DidReadLastField());
    EXPECT_EQ(reader.BeginField("name", "string", &converter, true), ConvertingReadSerializer::kReadBySerialize);
    reader.EndField();
    // A primitive of another type: -1 with the converter of the pair, or none.
    EXPECT_EQ(reader.BeginField("count", "double", &converter, false), ConvertingReadSerializer::kConvert);
    EXPECT_EQ(converter, nullptr);
    reader.EndField();
    EXPECT_EQ(reader.BeginField("count", "float", &converter, false), ConvertingReadSerializer::kConvert);
    ASSERT_NE(converter, nullptr);
    float asFloat = 0;
    converter(&asFloat, reader);
    EXPECT_EQ(asFloat, -77.0f);
    reader.EndField();
    // A "vector" asked for under another container name still opens as an array.
    EXPECT_EQ(reader.BeginField("values", "staticvector", &converter, true),
              ConvertingReadSerializer::kReadBySerialize);
    int32_t size = 0;
    EXPECT_TRUE(reader.BeginArray("Array", "Array", size));
    EXPECT_EQ(size, 40);
    reader.EndArray();
    reader.EndField();
    reader.EndField();
    EXPECT_FALSE(reader.HasFailed());
    reader.GetCursor().End();
}

TEST_F(ConvertingReadSerializerTest, WrongRootNameIsReportedAndReadingGoesOn)
{
    Single<int32_t> value{5};
    TypeTree tree = BuildValueTypeTree(value);
    tree.SetNodeName(tree.Root(), "Other");
    const std::vector<uint8_t> bytes = WriteValueBytes(value);
    LogTestCapture capture;
    Single<int32_t> back;
    ConvertingReadValue(tree, bytes, back);
    EXPECT_EQ(back.value, 5);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "name != m_OldBaseType.Name()");
}

TEST_F(ConvertingReadSerializerTest, BuiltinConverters)
{
    EXPECT_EQ(GetTypeConverterCount(), 79u);
    EXPECT_EQ(Convert<bool>(uint64_t(0x100000000ull), false), true);
    EXPECT_EQ(Convert<int32_t>(uint64_t(0x100000000ull), 7), 0);
    EXPECT_EQ(Convert<uint16_t>(int8_t(-1), uint16_t(0)), 0xFFFF);
    EXPECT_EQ(Convert<int32_t>(uint8_t(255), 0), 255);
    EXPECT_EQ(Convert<int64_t>(int16_t(-2), int64_t(0)), -2);
    EXPECT_EQ(Convert<uint64_t>(uint32_t(0xFFFFFFFFu), uint64_t(0)), 0xFFFFFFFFull);
    EXPECT_EQ(Convert<int8_t>(int32_t(0x1FF), int8_t(0)), -1);
    EXPECT_EQ(Convert<float>(int32_t(16777217), 0.0f), 16777216.0f);
    EXPECT_EQ(Convert<double>(0.1f, 0.0), static_cast<double>(0.1f));
    EXPECT_EQ(Convert<float>(0.1, 0.0f), 0.1f);
    // Without a converter the member keeps its value. That alone would also pass for a read that did
    // nothing, so the field after it must still arrive, and a converted field must change the value.
    EXPECT_EQ(Convert<double>(int32_t(3), 8.5), 8.5);
    EXPECT_EQ(Convert<int32_t>(int64_t(3), 9), 9);
    EXPECT_EQ(Convert<int32_t>(0.5f, 9), 9);
    EXPECT_EQ(ConvertFollowed<double>(int32_t(3), 8.5), std::make_pair(8.5, int32_t(0x5EED)));
    EXPECT_EQ(ConvertFollowed<int32_t>(int64_t(3), 9), std::make_pair(int32_t(9), int32_t(0x5EED)));
    EXPECT_EQ(ConvertFollowed<int32_t>(0.5f, 9), std::make_pair(int32_t(9), int32_t(0x5EED)));
    EXPECT_EQ(ConvertFollowed<int64_t>(int16_t(-2), int64_t(9)), std::make_pair(int64_t(-2), int32_t(0x5EED)));
    // Byte-swapped stored values convert the same.
    EXPECT_EQ(Convert<int64_t>(int32_t(-123456), int64_t(0), kSerializeSwapEndianness), -123456);
    EXPECT_EQ(Convert<double>(-1.25f, 0.0, kSerializeSwapEndianness), -1.25);

    // A stored "bool" byte of 2 is widened as it is.
    Single<uint8_t> two{2};
    Single<bool> boolLayout;
    const TypeTree boolTree = BuildValueTypeTree(boolLayout);
    const std::vector<uint8_t> twoBytes = WriteValueBytes(two);
    Single<int32_t> asInt;
    ConvertingReadValue(boolTree, twoBytes, asInt);
    EXPECT_EQ(asInt.value, 2);

    // Class ids.
    EXPECT_EQ(ConvertClassID(uint16_t(0xFFFF)), nullptr);
    EXPECT_EQ(ConvertClassID(int32_t(-1)), nullptr);
    EXPECT_EQ(ConvertClassID(int32_t(910001)), TestWidget::GetClassType());
    const Type* placeholder = ConvertClassID(int16_t(31999));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetPersistentTypeID(), 31999);
    EXPECT_STREQ(placeholder->GetName(), Type::kUnregisteredTypeName);
}

TEST_F(ConvertingReadSerializerTest, ConverterRegistryReplacesAndKeysByText)
{
    const std::string stored = "int";
    const std::string requested = "float";
    const TypeConverter builtin = FindTypeConverter(stored.c_str(), requested.c_str());
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(FindTypeConverter("float", "int"), nullptr);
    TypeConverter replacement = [](void*, ConvertingReadSerializer&) { return true; };
    RegisterTypeConverter("int", "float", replacement);
    EXPECT_EQ(FindTypeConverter("int", "float"), replacement);
    EXPECT_EQ(GetTypeConverterCount(), 79u);
    RegisterTypeConverter("int", "float", builtin);

    // A second registration of the built-in set does nothing.
    RegisterBuiltinTypeConverters();
    EXPECT_EQ(GetTypeConverterCount(), 79u);
}

TEST_F(ConvertingReadSerializerTest, FieldRenames)
{
    RegisterSerializedFieldRename("Single", "old", "value");
    RegisterSerializedFieldRename("Single", "older", "value");
    RegisterSerializedFieldRename("Single", "old", "value");
    const SerializedFieldRenames::OldNames* names = FindSerializedFieldRenames("Single", "value");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->size(), 2u);
    EXPECT_EQ(FindSerializedFieldRenames("Other", "value"), nullptr);

    // Data stored under either old name is found.
    for (const char* oldName : {"old", "older"})
    {
        Single<int32_t> stored{41};
        TypeTree tree = BuildValueTypeTree(stored);
        tree.SetNodeName(TypeTreeIterator(&tree, 1), oldName);
        Single<int32_t> back;
        ConvertingReadValue(tree, WriteValueBytes(stored), back);
        EXPECT_EQ(back.value, 41) << oldName;
    }

    // Registered for a base class, the rename applies under each concrete class name.
    RegisterSerializedFieldRenameForDerived("TestWidget", "m_OldValue", "m_Value");
    EXPECT_NE(FindSerializedFieldRenames("TestWidget", "m_Value"), nullptr);
    EXPECT_NE(FindSerializedFieldRenames("TestGadget", "m_Value"), nullptr);
    EXPECT_EQ(FindSerializedFieldRenames("NamedObject", "m_Value"), nullptr);
}

TEST_F(ConvertingReadSerializerTest, ObjectsReadThroughTheirVirtualSerialize)
{
    TestWidget* source = static_cast<TestWidget*>(ProduceObject(
        TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    TestWidget* target = static_cast<TestWidget*>(ProduceObject(
        TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    source->SetName("stored widget");
    source->m_Value = 31;
    source->m_Other = PPtr<TestWidget>(source);
    target->SetName("kept");

    TypeTree tree(kMemTempAlloc);
    BuildObjectTypeTree(*source, tree, 0);
    // The stored layout lacks m_Name: the name stays, the other fields are read.
    TypeTree withoutName(kMemTempAlloc);
    withoutName.AppendChildrenFrom(tree.Root(), 1, 3, true);
    ASSERT_STREQ(TypeTreeIterator(&withoutName, 1).Name(), "m_Value");

    dynamic_array<uint8_t> all;
    MemoryStreamCacheWriter writeCache(all);
    BinaryWriteSerializer writer(0);
    writer.GetCursor().Begin(&writeCache);
    writer.Transfer(source->m_Value, "m_Value");
    InstanceID other = source->GetInstanceID();
    writer.TransferPPtr(other);
    writer.GetCursor().End();

    EXPECT_TRUE(ConvertingReadObjectBytes(*target, withoutName, all)); // every byte read
    EXPECT_STREQ(target->GetName(), "kept");
    EXPECT_EQ(target->m_Value, 31);
    EXPECT_EQ(target->m_Other.GetInstanceID(), source->GetInstanceID());
    DeleteObject(source);
    DeleteObject(target);
}

TEST_F(ConvertingReadSerializerTest, CurvesReadThroughTheirTransfer)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(2.0f, -3.0f));
    const TypeTree tree = BuildValueTypeTree(curve);
    const std::vector<uint8_t> bytes = WriteValueBytes(curve);
    AnimationCurve back;
    EXPECT_TRUE(ConvertingReadValueBytes(tree, bytes, back));
    ASSERT_EQ(back.GetKeyCount(), 2);
    EXPECT_EQ(back.GetKey(1).time, 2.0f);
    EXPECT_EQ(back.GetKey(1).value, -3.0f);
}

TEST_F(ConvertingReadSerializerTest, HostileStoredData)
{
    ThingV1 thing = MakeThing();
    const TypeTree tree = BuildValueTypeTree(thing);
    const std::vector<uint8_t> good = WriteValueBytes(thing);

    // The element count of "values" sits after count, scale and the aligned name.
    const size_t countAt = 8 + 4 + ((thing.name.size() + 3) & ~size_t(3));
    struct Case
    {
        const char* name;
        uint32_t storedCount;
    };
    for (const Case& c : {Case{"huge count", 0x7FFFFFF0u}, Case{"negative count", 0xFFFFFFFEu}})
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + countAt, &c.storedCount, 4);
        LogTestCapture capture;
        ThingV1 back;
        const ConvertingReadResult result = ConvertingReadValue(tree, bytes, back);
        EXPECT_TRUE(result.failed) << c.name;
        EXPECT_EQ(back.values.size(), 0u) << c.name;
        EXPECT_FALSE(capture.Entries().empty()) << c.name;
    }

    // Every truncation ends in a failed read without reading past the bytes.
    for (size_t cut = 0; cut < good.size(); cut += 7)
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut));
        LogTestCapture capture;
        ThingV1 back;
        EXPECT_TRUE(ConvertingReadValue(tree, bytes, back).failed) << cut;
    }

    // A stored array node without its element: skipping it fails instead of guessing.
    TypeTree broken = tree;
    TypeTreeIterator data = FindTypeTreeNodeByPath(broken.Root(), "values").ArrayElement();
    ASSERT_FALSE(data.IsNull());
    // "data" becomes a child of "size", leaving the array node without an element.
    data.GetNode().m_Depth = 4;
    ASSERT_TRUE(broken.IsStructurallyValid());
    LogTestCapture capture;
    ThingV2 back;
    EXPECT_TRUE(ConvertingReadValue(broken, good, back).failed);
}

TEST_F(ConvertingReadSerializerTest, VariableElementsLocatedInOrder)
{
    // Elements of variable size are located by skipping from the cached previous element.
    ThingV1 thing = MakeThing();
    const TypeTree tree = BuildValueTypeTree(thing);
    const std::vector<uint8_t> bytes = WriteValueBytes(thing);
    MemoryStreamCacheReader cache(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ConvertingReadSerializer reader;
    reader.Start(tree.Root(), 0, bytes.size(), 0, kMemDefault).Begin(&cache, 0, static_cast<uint32_t>(bytes.size()));
    TypeConverter converter = nullptr;
    reader.BeginField("Base", "Thing", &converter, true);
    ASSERT_NE(reader.BeginField("inners", "vector", &converter, true), 0);
    int32_t count = 0;
    ASSERT_TRUE(reader.BeginArray("Array", "Array", count));
    ASSERT_EQ(count, 5);
    auto readElement = [&](int32_t expectedId) {
        Inner inner;
        ASSERT_NE(reader.BeginField("data", "Inner", &converter, true), 0);
        inner.Serialize(reader);
        reader.EndField();
        EXPECT_EQ(inner.id, expectedId);
    };
    readElement(0);
    readElement(3);
    readElement(6);
    readElement(9);
    readElement(12);
    EXPECT_FALSE(reader.HasFailed());
    reader.GetCursor().End();
}

namespace
{
struct Blobs
{
    dynamic_array<uint8_t> blob;
    StreamingInfo info;
    int32_t after = 0;
    static const char* GetTypeString() { return "Blobs"; }
    template <class S>
    void Serialize(S& s)
    {
        int32_t size = static_cast<int32_t>(blob.size());
        s.SerializeTypelessSize(size, "blob");
        if constexpr (S::kIsReadingStatic)
            blob.resize_initialized(static_cast<uint32_t>(size));
        s.SerializeTypelessBytes(size, blob.data());
        s.SerializeStreamingInfo("m_StreamData", info);
        s.Transfer(after, "after");
    }
};
} // namespace

TEST_F(ConvertingReadSerializerTest, TypelessDataAndStreamingInfo)
{
    Blobs source;
    for (uint8_t i = 0; i < 7; ++i)
        source.blob.push_back(static_cast<uint8_t>(i * 30));
    source.info.offset = 1024;
    source.info.size = 77;
    source.info.path = "archive:/CAB-0/CAB-0.resS";
    source.after = -5;
    const TypeTree tree = BuildValueTypeTree(source);
    for (bool swapped : {false, true})
    {
        const std::vector<uint8_t> bytes =
            swapped ? WriteValueBytes<SwappedBinaryWriteSerializer>(source) : WriteValueBytes(source);
        Blobs back;
        EXPECT_TRUE(ConvertingReadValueBytes(tree, bytes, back, swapped ? uint32_t(kSerializeSwapEndianness) : 0u));
        ASSERT_EQ(back.blob.size(), 7u);
        EXPECT_EQ(back.blob[6], 180);
        EXPECT_EQ(back.info.offset, 1024u);
        EXPECT_EQ(back.info.size, 77u);
        EXPECT_TRUE(back.info.path == source.info.path);
        EXPECT_EQ(back.after, -5);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The read plan

namespace
{
// Reads variant through the renamed, reordered, retyped layout and checks every value.
void ExpectConvertedThing(const TypeTree& tree, int variant, bool swapped)
{
    ThingV1 thing = MakeThing(variant);
    const std::vector<uint8_t> bytes =
        swapped ? WriteValueBytes<SwappedBinaryWriteSerializer>(thing) : WriteValueBytes(thing);
    ThingV2 back;
    EXPECT_FALSE(ConvertingReadValue(tree, bytes, back, swapped ? uint32_t(kSerializeSwapEndianness) : 0u).failed);
    EXPECT_EQ(back.small, 200);
    EXPECT_EQ(back.position.z, 3.5f);
    EXPECT_EQ(back.scale, 2.5);
    EXPECT_EQ(back.m_Count, thing.count);
    EXPECT_TRUE(back.name == thing.name);
    ASSERT_EQ(back.values.size(), thing.values.size());
    for (uint32_t i = 0; i < back.values.size(); ++i)
        EXPECT_EQ(back.values[i], static_cast<float>(thing.values[i]));
    ASSERT_EQ(back.inners.size(), thing.inners.size());
    for (uint32_t i = 0; i < back.inners.size(); ++i)
    {
        EXPECT_EQ(back.inners[i].id, thing.inners[i].id);
        EXPECT_TRUE(back.inners[i].label == thing.inners[i].label);
    }
    EXPECT_EQ(back.added, 1234);
}
} // namespace

TEST_F(ConvertingReadSerializerTest, LaterObjectsOfAPairReadThroughThePlanAsTheFirst)
{
    const ThingV1 stored = MakeThing();
    ThingV1 describe = stored;
    const TypeTree tree = BuildValueTypeTree(describe);
    ExpectConvertedThing(tree, 0, false);
    const ConvertingReadPlan* plan = tree.GetConvertingReadPlan();
    const uint32_t recorded = plan->GetRecordedCount();
    EXPECT_GT(recorded, 0u);
    // Objects of other sizes, in both byte orders, take the recorded lookups and record none of their own.
    for (int variant = 0; variant < 12; ++variant)
    {
        for (bool swapped : {false, true})
            ExpectConvertedThing(tree, variant, swapped);
    }
    EXPECT_EQ(tree.GetConvertingReadPlan(), plan);
    EXPECT_EQ(plan->GetRecordedCount(), recorded);
}

TEST_F(ConvertingReadSerializerTest, PlanFollowsTheTreeAndTheRenameRegistry)
{
    ThingV1 thing = MakeThing();
    TypeTree tree = BuildValueTypeTree(thing);
    const std::vector<uint8_t> bytes = WriteValueBytes(thing);
    ThingV2 back;
    ConvertingReadValue(tree, bytes, back);
    EXPECT_EQ(back.scale, 2.5);

    // A new name in the stored tree: the plan made for the old tree is dropped and "scale" is no longer stored.
    tree.SetNodeName(FindTypeTreeNodeByPath(tree.Root(), "scale"), "m_FormerScale");
    ThingV2 renamed;
    ConvertingReadValue(tree, bytes, renamed);
    EXPECT_EQ(renamed.scale, -1.0);
    EXPECT_EQ(renamed.m_Count, -77);

    // A rename registered after the plan recorded its lookups is seen by the next read.
    RegisterSerializedFieldRename("Thing", "m_FormerScale", "scale");
    ThingV2 found;
    ConvertingReadValue(tree, bytes, found);
    EXPECT_EQ(found.scale, 2.5);
}

TEST_F(ConvertingReadSerializerTest, ThreadsReadThroughOnePlanAtOnce)
{
    ThingV1 thing = MakeThing();
    const TypeTree tree = BuildValueTypeTree(thing);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&tree, t] {
            for (int i = 0; i < 20; ++i)
                ExpectConvertedThing(tree, (t + i) % 7, (i & 1) != 0);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}
