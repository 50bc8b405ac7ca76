// Reading script objects' fields from binary data in both byte orders: every row, references, nested objects,
// callbacks, arrays and Lists with the count rule, fixed buffers, the wrapper types with the GUIStyle hook,
// and refused counts.
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedFieldsTestSupport.h"
#include "Runtime/Mono/Serialization/ManagedValueArrays.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/MemoryStreamCache.h"

namespace
{
struct ReadOutcome
{
    bool failed = false;
    uint32_t end = 0;
};

class BinaryReadManagedFieldsTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { ASSERT_TRUE(StartManagedFieldsRuntime()) << "the scripting runtime did not start"; }

    bool Swapped() const { return GetParam(); }
    ManagedFieldStream Stream() const { return ManagedFieldStream(Swapped()); }

    static ManagedObject* New(const char* className) { return CreateManagedObject(SerializationTestClass(className)); }

    template <class Reader>
    static ReadOutcome ReadWith(const ManagedFieldStream& stream, ManagedObject* object, uint32_t flags,
                                MonoScriptCache* cache)
    {
        const std::vector<uint8_t>& bytes = stream.Bytes();
        MemoryStreamCacheReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()));
        Reader serializer(flags, kMemBaseObject);
        serializer.GetCursor().Begin(&reader, 0, static_cast<uint32_t>(bytes.size()));
        TransferManagedFields(serializer, object, GetManagedObjectClass(object), cache);
        ReadOutcome outcome;
        outcome.end = serializer.GetCursor().End();
        outcome.failed = serializer.HasFailed();
        return outcome;
    }

    // Reads the whole stream into object; fails when the read failed or left bytes unread.
    ::testing::AssertionResult Read(const ManagedFieldStream& stream, ManagedObject* object, uint32_t flags = 0,
                                    MonoScriptCache* cache = nullptr) const
    {
        const ReadOutcome outcome = Swapped() ? ReadWith<SwappedBinaryReadSerializer>(stream, object, flags, cache)
                                              : ReadWith<BinaryReadSerializer>(stream, object, flags, cache);
        if (outcome.failed)
            return ::testing::AssertionFailure() << "the read failed at byte " << outcome.end;
        if (outcome.end != stream.Bytes().size())
            return ::testing::AssertionFailure() << "the read ended at byte " << outcome.end << " of "
                                                 << stream.Bytes().size();
        return ::testing::AssertionSuccess();
    }
    ReadOutcome ReadPartly(const ManagedFieldStream& stream, ManagedObject* object) const
    {
        return Swapped() ? ReadWith<SwappedBinaryReadSerializer>(stream, object, 0, nullptr)
                         : ReadWith<BinaryReadSerializer>(stream, object, 0, nullptr);
    }

    template <class Native>
    static Native* NativeOf(ManagedObject* wrapper)
    {
        return static_cast<Native*>(GetManagedWrapperNativePointer(wrapper));
    }
    static ManagedObject* Field(ManagedObject* object, const char* name)
    {
        return GetFieldValue<ManagedObject*>(object, name);
    }
    static ManagedArray ArrayField(ManagedObject* object, const char* name)
    {
        return ManagedHandleCast<ManagedArray>(Field(object, name));
    }
    template <class T>
    static T Element(ManagedArray array, uint32_t index)
    {
        T value;
        std::memcpy(&value, GetManagedArrayElementAddress(array, index, sizeof(T)), sizeof(T));
        return value;
    }
    static std::string Text(ManagedObject* string)
    {
        return ManagedStringToUtf8(ManagedHandleCast<ManagedString>(string)).c_str();
    }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, BinaryReadManagedFieldsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Swapped" : "Native"; });

TEST_P(BinaryReadManagedFieldsTest, EveryRowIsReadInStreamOrder)
{
    EnsureObjectModelForTests();
    Object* native = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                   kCreateObjectDefault);
    ManagedClass* scriptable = GetEngineManagedClasses()->GetClass(kEngineClass_ScriptableObject);
    ManagedObject* wrapper = CreateManagedWrapperObject(scriptable, native);

    ManagedFieldStream s = Stream();
    s.AllRows(native->GetInstanceID());

    ManagedObject* object = New("AllRows");
    ASSERT_TRUE(Read(s, object));
    EXPECT_EQ(-5, GetFieldValue<int32_t>(object, "int32Value"));
    EXPECT_EQ(1, GetFieldValue<uint8_t>(object, "booleanValue"));
    EXPECT_EQ(2.5f, GetFieldValue<float>(object, "singleValue"));
    EXPECT_EQ("h\xC3\xA9llo", Text(Field(object, "stringValue")));
    EXPECT_EQ((std::array<float, 3>{1, 2, 3}), (GetFieldValue<std::array<float, 3>>(object, "vector3Value")));
    EXPECT_EQ(6, (GetFieldValue<std::array<int32_t, 3>>(object, "vector3IntValue")[2]));
    EXPECT_EQ(8.0f, (GetFieldValue<std::array<float, 2>>(object, "vector2Value")[1]));
    EXPECT_EQ(10, (GetFieldValue<std::array<int32_t, 2>>(object, "vector2IntValue")[1]));
    EXPECT_EQ(0.4f, (GetFieldValue<std::array<float, 4>>(object, "quaternionValue")[3]));
    EXPECT_EQ(0.5f, (GetFieldValue<std::array<float, 4>>(object, "colorValue")[0]));
    EXPECT_EQ(6.0f, (GetFieldValue<std::array<float, 6>>(object, "boundsValue")[5]));
    EXPECT_EQ(-3, (GetFieldValue<std::array<int32_t, 6>>(object, "boundsIntValue")[2]));
    EXPECT_EQ(200, GetFieldValue<uint8_t>(object, "byteValue"));
    EXPECT_EQ(-300, GetFieldValue<int16_t>(object, "int16Value"));
    EXPECT_EQ(-1234567890123LL, GetFieldValue<int64_t>(object, "int64Value"));
    EXPECT_EQ(0x263A, GetFieldValue<uint16_t>(object, "charValue"));
    EXPECT_EQ(6.0f, (GetFieldValue<std::array<float, 4>>(object, "vector4Value")[3]));
    EXPECT_EQ(2.0f, (GetFieldValue<std::array<float, 4>>(object, "rectValue")[2]));
    EXPECT_EQ(4, (GetFieldValue<std::array<int32_t, 4>>(object, "rectIntValue")[3]));
    // Stored row by row, held column by column: stream value 1 lands in element 4, value 4 in element 1.
    const std::array<float, 16> matrix = GetFieldValue<std::array<float, 16>>(object, "matrixValue");
    EXPECT_EQ(1.0f, matrix[4]);
    EXPECT_EQ(4.0f, matrix[1]);
    EXPECT_EQ(15.0f, matrix[15]);
    // Color32's bytes are never reversed.
    EXPECT_EQ((std::array<uint8_t, 4>{1, 2, 3, 4}), (GetFieldValue<std::array<uint8_t, 4>>(object, "color32Value")));
    EXPECT_EQ(0x80000001u, GetFieldValue<uint32_t>(object, "layerMaskValue"));
    EXPECT_EQ(77, GetFieldValue<int32_t>(object, "propertyNameValue"));
    AnimationCurve* curve = NativeOf<AnimationCurve>(Field(object, "curveValue"));
    ASSERT_NE(nullptr, curve);
    ASSERT_EQ(2, curve->GetKeyCount());
    EXPECT_EQ(2.0f, curve->GetKey(1).value);
    EXPECT_EQ(0.75f, curve->GetKey(1).outWeight);
    EXPECT_EQ(4, curve->m_RotationOrder);
    EXPECT_EQ(1, curve->m_PostInfinity);
    Gradient* gradient = NativeOf<Gradient>(Field(object, "gradientValue"));
    ASSERT_NE(nullptr, gradient);
    // One colour key and no alpha key end as two of each.
    EXPECT_EQ(2, gradient->m_NumColorKeys);
    EXPECT_EQ(2, gradient->m_NumAlphaKeys);
    EXPECT_EQ(65535, gradient->m_ColorTimes[1]);
    EXPECT_EQ(1, gradient->m_Mode);
    RectOffset* offset = NativeOf<RectOffset>(Field(object, "rectOffsetValue"));
    ASSERT_NE(nullptr, offset);
    EXPECT_EQ(4, offset->m_Bottom);
    EXPECT_EQ(-1, GetFieldValue<int8_t>(object, "sbyteValue"));
    EXPECT_EQ(65000, GetFieldValue<uint16_t>(object, "uint16Value"));
    EXPECT_EQ(4000000000u, GetFieldValue<uint32_t>(object, "uint32Value"));
    EXPECT_EQ(0xFEDCBA9876543210ULL, GetFieldValue<uint64_t>(object, "uint64Value"));
    EXPECT_EQ(-0.125, GetFieldValue<double>(object, "doubleValue"));
    ManagedObject* style = Field(object, "styleValue");
    GUIStyle* nativeStyle = NativeOf<GUIStyle>(style);
    ASSERT_NE(nullptr, nativeStyle);
    EXPECT_STREQ("Box", nativeStyle->m_Name.c_str());
    EXPECT_EQ(14, nativeStyle->m_FontSize);
    EXPECT_EQ(4, nativeStyle->m_Alignment);
    EXPECT_EQ(60.0f, nativeStyle->m_FixedHeight);
    EXPECT_EQ(3, nativeStyle->m_Overflow.m_Left);
    EXPECT_EQ(1, GetFieldValue<int32_t>(style, "afterDeserializeCalls"));
    EXPECT_EQ(wrapper, Field(object, "reference"));
    DestroyAndFreeObject(native);
}

TEST_P(BinaryReadManagedFieldsTest, SmallValuesAlignAndStringsKeepTheirBytes)
{
    // A string of 5 bytes with a NUL third byte: 2 characters, all 5 bytes and the alignment consumed.
    ManagedFieldStream s = Stream();
    s.Put<int32_t>(1).Byte(1).Align().Put<float>(0).Put<int32_t>(5);
    const char text[5] = {'a', 'b', '\0', 'c', 'd'};
    for (char c : text)
        s.Byte(static_cast<uint8_t>(c));
    s.Align();
    ManagedObject* object = New("AllRows");
    const ReadOutcome outcome = ReadPartly(s, object);
    EXPECT_EQ(s.Bytes().size(), outcome.end);
    EXPECT_EQ("ab", Text(Field(object, "stringValue")));

    // An empty string is a string, never null.
    ManagedFieldStream empty = Stream();
    empty.Put<int32_t>(1).Byte(0).Align().Put<float>(0).Put<int32_t>(0);
    ReadPartly(empty, object);
    ASSERT_NE(nullptr, Field(object, "stringValue"));
    EXPECT_EQ("", Text(Field(object, "stringValue")));
}

TEST_P(BinaryReadManagedFieldsTest, NestedObjectsAreReusedOrCreatedAndStructsReadInPlace)
{
    ManagedObject* object = New("Nested");
    ManagedObject* existing = CreateManagedObject(SerializationTestClass("HoldsReference"));
    SetFieldValue(object, "onlyValues", static_cast<ManagedObject*>(nullptr));
    SetFieldValue(object, "holdsReference", existing);

    ManagedInvocation(FindManagedMethod(SerializationTestClass("CallbackLog"), "Reset", 0)).InvokeVoid();
    ManagedFieldStream s = Stream();
    s.Put<int32_t>(11).String("inner").Reference(0);                   // inner
    s.Put<int32_t>(12).Byte(7).Align().Put<float>(1.5f);              // innerStruct
    s.Put<int32_t>(2);                                                 // innerArray: 2 elements
    s.Put<int32_t>(21).String("x").Reference(0).Put<int32_t>(22).String("y").Reference(0);
    s.Put<int32_t>(2).Put<int32_t>(31).Byte(1).Align().Put<float>(3.5f);   // structArray: 2 elements
    s.Put<int32_t>(32).Byte(2).Align().Put<float>(4.5f);
    s.Put<int32_t>(1).Put<int32_t>(41).String("z").Reference(0);      // innerList
    s.Put<int32_t>(0);                                                 // structList
    s.Put<int32_t>(51).String("v");                                    // onlyValues
    s.Put<int32_t>(61).Reference(0);                                   // holdsReference
    s.Put<int32_t>(99);                                                // tail
    ASSERT_TRUE(Read(s, object));

    ManagedObject* inner = Field(object, "inner");
    ASSERT_NE(nullptr, inner);
    // The constructor ran before the stream's values overwrote the fields.
    EXPECT_EQ(1, GetFieldValue<uint8_t>(inner, "constructed"));
    EXPECT_EQ(11, GetFieldValue<int32_t>(inner, "a"));
    EXPECT_EQ(12, GetFieldValue<int32_t>(object, "innerStruct"));
    EXPECT_EQ(existing, Field(object, "holdsReference"));
    EXPECT_EQ(61, GetFieldValue<int32_t>(existing, "a"));
    ManagedArray innerArray = ArrayField(object, "innerArray");
    ASSERT_EQ(2u, GetManagedArrayLength(innerArray));
    EXPECT_EQ(22, GetFieldValue<int32_t>(GetManagedArrayObjectElement(innerArray, 1), "a"));
    EXPECT_EQ(1, GetFieldValue<uint8_t>(GetManagedArrayObjectElement(innerArray, 1), "constructed"));
    ManagedArray structArray = ArrayField(object, "structArray");
    ASSERT_EQ(2u, GetManagedArrayLength(structArray));
    const int32_t structSize = GetManagedClassArrayElementSize(SerializationTestClass("InnerStruct"));
    const char* second = static_cast<const char*>(GetManagedArrayElementAddress(structArray, 1, structSize));
    int32_t x;
    float y;
    std::memcpy(&x, second, 4);
    std::memcpy(&y, second + structSize - 4, 4);
    EXPECT_EQ(32, x);
    EXPECT_EQ(4.5f, y);
    ManagedObject* innerList = Field(object, "innerList");
    ASSERT_NE(nullptr, innerList);
    EXPECT_EQ(1, *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(innerList) + GetManagedLayouts().listSizeOffset));
    EXPECT_EQ(51, GetFieldValue<int32_t>(Field(object, "onlyValues"), "a"));
    EXPECT_EQ(99, GetFieldValue<int32_t>(object, "tail"));

    // Same shape again: the array of classes keeps its identity and its element objects.
    ManagedObject* firstElement = GetManagedArrayObjectElement(innerArray, 0);
    ASSERT_TRUE(Read(s, object));
    EXPECT_EQ(innerArray, ArrayField(object, "innerArray"));
    EXPECT_EQ(firstElement, GetManagedArrayObjectElement(innerArray, 0));
    EXPECT_EQ(inner, Field(object, "inner"));

    // A null element of an array of classes becomes a new constructed object; the others stay.
    SetManagedArrayObjectElement(innerArray, 1, nullptr);
    ASSERT_TRUE(Read(s, object));
    EXPECT_EQ(firstElement, GetManagedArrayObjectElement(innerArray, 0));
    ASSERT_NE(nullptr, GetManagedArrayObjectElement(innerArray, 1));
    EXPECT_EQ(1, GetFieldValue<uint8_t>(GetManagedArrayObjectElement(innerArray, 1), "constructed"));
}

TEST_P(BinaryReadManagedFieldsTest, CallbacksRunAfterTheFieldsNestedFirstUnlessSuppressed)
{
    ManagedClass* log = SerializationTestClass("CallbackLog");
    ManagedInvocation(FindManagedMethod(log, "Reset", 0)).InvokeVoid();
    ManagedFieldStream s = Stream();
    s.Values<int32_t>({1, 2, 3, 4});
    ManagedObject* object = New("Receiver");
    ASSERT_TRUE(Read(s, object));
    ManagedObject* nested = Field(object, "nested");
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(1, GetFieldValue<int32_t>(nested, "afterOrder"));
    EXPECT_EQ(2, GetFieldValue<int32_t>(nested, "seenV"));
    EXPECT_EQ(2, GetFieldValue<int32_t>(object, "afterOrder"));
    EXPECT_EQ(4, GetFieldValue<int32_t>(object, "seenB"));
    EXPECT_EQ(0, GetFieldValue<int32_t>(object, "beforeCalls"));
    // The struct's method ran on the struct in place: its doubled value is in the object.
    ManagedField* structField = GetManagedClassFieldByName(SerializationTestClass("Receiver"), "structValue");
    ManagedField* doubled = GetManagedClassFieldByName(SerializationTestClass("StructReceiver"), "doubled");
    int32_t doubledValue = 0;
    std::memcpy(&doubledValue,
                reinterpret_cast<char*>(object) + GetManagedFieldOffset(structField) + GetManagedFieldOffset(doubled) -
                    GetManagedLayouts().objectHeaderSize,
                4);
    EXPECT_EQ(6, doubledValue);

    ManagedInvocation(FindManagedMethod(log, "Reset", 0)).InvokeVoid();
    ManagedObject* quiet = New("Receiver");
    ASSERT_TRUE(Read(s, quiet, kSerializeNoCallbackMethods));
    EXPECT_EQ(0, GetFieldValue<int32_t>(quiet, "afterOrder"));
    EXPECT_EQ(0, GetFieldValue<int32_t>(Field(quiet, "nested"), "afterOrder"));

    // A throwing callback is logged; the read goes on.
    LogTestCapture capture;
    ManagedFieldStream two = Stream();
    two.Values<int32_t>({5, 6});
    ManagedObject* throwing = New("ThrowingReceiver");
    ASSERT_TRUE(Read(two, throwing));
    EXPECT_EQ(6, GetFieldValue<int32_t>(throwing, "b"));
    bool logged = false;
    for (const std::string& message : capture.Messages())
        logged = logged || message.find("after deserialize") != std::string::npos;
    EXPECT_TRUE(logged);

    ManagedObject* derived = New("DerivedReceiver");
    ASSERT_TRUE(Read(two, derived));
    EXPECT_EQ(1, GetFieldValue<int32_t>(derived, "afterCalls"));
    ManagedFieldStream one = Stream();
    one.Put<int32_t>(5);
    ManagedObject* explicitReceiver = New("ExplicitReceiver");
    ASSERT_TRUE(Read(one, explicitReceiver));
    EXPECT_EQ(1, GetFieldValue<int32_t>(explicitReceiver, "afterCalls"));
}

TEST_P(BinaryReadManagedFieldsTest, ArraysFollowTheCountRuleAndListsTheirSize)
{
    ManagedObject* object = New("AllLists");
    ManagedFieldStream s = Stream();
    s.Put<int32_t>(3).Values<int32_t>({7, 8, 9});
    // A null List field: a new constructed List of size n.
    const ReadOutcome first = ReadPartly(s, object);
    EXPECT_EQ(16u, first.end);
    ManagedObject* list = Field(object, "int32Values");
    ASSERT_NE(nullptr, list);
    const ManagedLayouts& layouts = GetManagedLayouts();
    auto listSize = [&](ManagedObject* l) {
        return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(l) + layouts.listSizeOffset);
    };
    auto listItems = [&](ManagedObject* l) {
        return *reinterpret_cast<ManagedArray*>(reinterpret_cast<char*>(l) + layouts.listItemsOffset);
    };
    EXPECT_EQ(3, listSize(list));
    EXPECT_EQ(9, Element<int32_t>(listItems(list), 2));

    // Capacity 8, size 3, count 3: the backing array stays; count 5: a new one of exactly 5.
    ManagedArray capacity8 = CreateManagedArray(GetCorlibManagedClasses().int32, 4, 8);
    *reinterpret_cast<ManagedArray*>(reinterpret_cast<char*>(list) + layouts.listItemsOffset) = capacity8;
    ReadPartly(s, object);
    EXPECT_EQ(capacity8, listItems(list));
    EXPECT_EQ(8, Element<int32_t>(capacity8, 1));
    ManagedFieldStream five = Stream();
    five.Put<int32_t>(5).Values<int32_t>({1, 2, 3, 4, 5});
    ReadPartly(five, object);
    EXPECT_EQ(list, Field(object, "int32Values"));
    EXPECT_EQ(5, listSize(list));
    EXPECT_EQ(5u, GetManagedArrayLength(listItems(list)));

    // Arrays: the same array when the count is unchanged; five booleans take 4 + 5 bytes and 3 of alignment;
    // a null array read as 0 becomes an empty array.
    ManagedObject* arrays = New("AllArrays");
    ManagedArray three = CreateManagedArray(GetCorlibManagedClasses().int32, 4, 3);
    SetFieldValue(arrays, "int32Values", AsManagedObject(three));
    ManagedFieldStream values = Stream();
    values.Put<int32_t>(3).Values<int32_t>({4, 5, 6});
    values.Put<int32_t>(5).Byte(1).Byte(0).Byte(1).Byte(1).Byte(0).Align();
    values.Put<int32_t>(1).Put<float>(2.5f).Put<int32_t>(0);
    ReadPartly(values, arrays);
    EXPECT_EQ(three, ArrayField(arrays, "int32Values"));
    EXPECT_EQ(6, Element<int32_t>(three, 2));
    EXPECT_EQ(5u, GetManagedArrayLength(ArrayField(arrays, "booleanValues")));
    EXPECT_EQ(2.5f, Element<float>(ArrayField(arrays, "singleValues"), 0));
    ManagedArray strings0 = ArrayField(arrays, "stringValues");
    ASSERT_NE(nullptr, strings0);
    EXPECT_EQ(0u, GetManagedArrayLength(strings0));

    // Strings are rebuilt even when unchanged; PropertyName aligns after each element (a no-op when aligned).
    ManagedFieldStream strings = Stream();
    strings.Put<int32_t>(0).Put<int32_t>(0).Put<int32_t>(0).Put<int32_t>(2).String("one").String("two");
    ManagedObject* withStrings = New("AllArrays");
    ReadPartly(strings, withStrings);
    ManagedArray firstStrings = ArrayField(withStrings, "stringValues");
    ASSERT_EQ(2u, GetManagedArrayLength(firstStrings));
    ManagedObject* one = GetManagedArrayObjectElement(firstStrings, 0);
    EXPECT_EQ("two", Text(GetManagedArrayObjectElement(firstStrings, 1)));
    ReadPartly(strings, withStrings);
    EXPECT_EQ(firstStrings, ArrayField(withStrings, "stringValues"));
    EXPECT_NE(one, GetManagedArrayObjectElement(firstStrings, 0));
}

TEST_P(BinaryReadManagedFieldsTest, EveryRowReadsAsAnArray)
{
    // Two elements of each row, in the field order of AllArrays.
    ManagedFieldStream s = Stream();
    auto scalars = [&](auto first, auto second, bool align) {
        s.Put<int32_t>(2).Put(first).Put(second);
        if (align)
            s.Align();
    };
    scalars(int32_t(1), int32_t(-2), false);
    s.Put<int32_t>(2).Byte(1).Byte(0).Align();
    scalars(1.5f, -2.5f, false);
    s.Put<int32_t>(2).String("a").String("bc");
    auto components = [&](auto type, int count) {
        s.Put<int32_t>(2);
        for (int i = 0; i < 2 * count; ++i)
            s.Put(static_cast<decltype(type)>(i + 1));
    };
    components(float(), 3);
    components(int32_t(), 3);
    components(float(), 2);
    components(int32_t(), 2);
    components(float(), 4);
    components(float(), 4);
    components(float(), 6);
    components(int32_t(), 6);
    s.Put<int32_t>(2).Byte(9).Byte(8).Align();
    scalars(int16_t(-7), int16_t(7), true);
    scalars(int64_t(-70000000000LL), int64_t(1), false);
    scalars(uint16_t(0x41), uint16_t(0x263A), true);
    components(float(), 4);
    components(float(), 4);
    components(int32_t(), 4);
    components(float(), 16);
    s.Put<int32_t>(2).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5).Byte(6).Byte(7).Byte(8);
    components(int32_t(), 1);
    components(int32_t(), 1);
    s.Put<int32_t>(2);
    s.Curve(1);
    s.Curve(3);
    s.Align().Put<int32_t>(2);
    s.Gradient(3, 2);
    s.Gradient(2, 2);
    s.Align().Put<int32_t>(2).Values<int32_t>({1, 2, 3, 4, 5, 6, 7, 8}).Align();
    s.Put<int32_t>(2).Byte(0x80).Byte(0x7F).Align();
    scalars(uint16_t(1), uint16_t(65535), true);
    scalars(uint32_t(1), uint32_t(0xFFFFFFFFu), false);
    scalars(uint64_t(1), uint64_t(0xFFFFFFFFFFFFFFFFULL), false);
    scalars(0.5, -0.5, false);
    s.Put<int32_t>(2);
    s.Style("first");
    s.Style("second");
    s.Align().Put<int32_t>(2).Reference(0).Reference(0).Align();

    ManagedObject* object = New("AllArrays");
    ASSERT_TRUE(Read(s, object));
    EXPECT_EQ(-2, Element<int32_t>(ArrayField(object, "int32Values"), 1));
    EXPECT_EQ(1, Element<uint8_t>(ArrayField(object, "booleanValues"), 0));
    EXPECT_EQ(-2.5f, Element<float>(ArrayField(object, "singleValues"), 1));
    EXPECT_EQ("bc", Text(GetManagedArrayObjectElement(ArrayField(object, "stringValues"), 1)));
    EXPECT_EQ(6.0f, (Element<std::array<float, 3>>(ArrayField(object, "vector3Values"), 1)[2]));
    EXPECT_EQ(12, (Element<std::array<int32_t, 6>>(ArrayField(object, "boundsIntValues"), 1)[5]));
    EXPECT_EQ(8, Element<uint8_t>(ArrayField(object, "byteValues"), 1));
    EXPECT_EQ(-70000000000LL, Element<int64_t>(ArrayField(object, "int64Values"), 0));
    EXPECT_EQ(0x263A, Element<uint16_t>(ArrayField(object, "charValues"), 1));
    // The second matrix holds stream values 17..32: its element 1 took stream value 4 of it (21).
    EXPECT_EQ(21.0f, (Element<std::array<float, 16>>(ArrayField(object, "matrixValues"), 1)[1]));
    EXPECT_EQ((std::array<uint8_t, 4>{5, 6, 7, 8}),
              (Element<std::array<uint8_t, 4>>(ArrayField(object, "color32Values"), 1)));
    EXPECT_EQ(2, Element<int32_t>(ArrayField(object, "propertyNameValues"), 1));
    ManagedArray curves = ArrayField(object, "curveValues");
    ASSERT_EQ(2u, GetManagedArrayLength(curves));
    EXPECT_EQ(3, NativeOf<AnimationCurve>(GetManagedArrayObjectElement(curves, 1))->GetKeyCount());
    ManagedArray gradients = ArrayField(object, "gradientValues");
    EXPECT_EQ(3, NativeOf<Gradient>(GetManagedArrayObjectElement(gradients, 0))->m_NumColorKeys);
    ManagedArray offsets = ArrayField(object, "rectOffsetValues");
    EXPECT_EQ(8, NativeOf<RectOffset>(GetManagedArrayObjectElement(offsets, 1))->m_Bottom);
    EXPECT_EQ(-128, Element<int8_t>(ArrayField(object, "sbyteValues"), 0));
    EXPECT_EQ(65535, Element<uint16_t>(ArrayField(object, "uint16Values"), 1));
    EXPECT_EQ(0xFFFFFFFFu, Element<uint32_t>(ArrayField(object, "uint32Values"), 1));
    EXPECT_EQ(0xFFFFFFFFFFFFFFFFULL, Element<uint64_t>(ArrayField(object, "uint64Values"), 1));
    EXPECT_EQ(-0.5, Element<double>(ArrayField(object, "doubleValues"), 1));
    ManagedArray styles = ArrayField(object, "styleValues");
    ASSERT_EQ(2u, GetManagedArrayLength(styles));
    EXPECT_STREQ("second", NativeOf<GUIStyle>(GetManagedArrayObjectElement(styles, 1))->m_Name.c_str());
    ManagedArray references = ArrayField(object, "references");
    ASSERT_EQ(2u, GetManagedArrayLength(references));
    EXPECT_EQ(nullptr, GetManagedArrayObjectElement(references, 0));
}

TEST_P(BinaryReadManagedFieldsTest, WrapperArraysKeepTheirObjectsAndStylesRunTheirHook)
{
    ManagedObject* object = New("AllArrays");
    ManagedClass* offsetClass = GetEngineManagedClasses()->GetClass(kEngineClass_RectOffset);
    ManagedArray offsets = CreateManagedArray(offsetClass, 8, 3);
    ManagedObject* kept[3];
    for (uint32_t i = 0; i < 3; ++i)
    {
        kept[i] = CreateConstructedManagedObject(offsetClass);
        SetManagedArrayObjectElement(offsets, i, kept[i]);
    }
    SetFieldValue(object, "rectOffsetValues", AsManagedObject(offsets));
    ManagedClass* styleClass = SerializationTestClass("GUIStyle");
    ManagedArray styles = CreateManagedArray(styleClass, 8, 2);
    ManagedObject* firstStyle = CreateConstructedManagedObject(styleClass);
    SetManagedArrayObjectElement(styles, 0, firstStyle);
    SetFieldValue(object, "styleValues", AsManagedObject(styles));
    ManagedClass* curveClass = GetEngineManagedClasses()->GetClass(kEngineClass_AnimationCurve);
    SetFieldValue(object, "curveValues", AsManagedObject(CreateManagedArray(curveClass, 8, 5)));

    ManagedFieldStream s = Stream();
    for (int i = 0; i < 23; ++i)
        s.Put<int32_t>(0);
    s.Put<int32_t>(2);
    s.Curve(2);
    s.Curve(0);
    s.Align().Put<int32_t>(0).Put<int32_t>(3).Values<int32_t>({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}).Align();
    for (int i = 0; i < 5; ++i)
        s.Put<int32_t>(0);
    s.Put<int32_t>(2);
    s.Style("a");
    s.Style("b");
    s.Align().Put<int32_t>(0);
    ASSERT_TRUE(Read(s, object));

    EXPECT_EQ(offsets, ArrayField(object, "rectOffsetValues"));
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(kept[i], GetManagedArrayObjectElement(offsets, i));
        EXPECT_EQ(static_cast<int32_t>(i + 1), NativeOf<RectOffset>(kept[i])->m_Top);
    }
    // Two curves into an array of five: a new array of two new curves.
    ManagedArray curves = ArrayField(object, "curveValues");
    ASSERT_EQ(2u, GetManagedArrayLength(curves));
    EXPECT_EQ(2, NativeOf<AnimationCurve>(GetManagedArrayObjectElement(curves, 0))->GetKeyCount());
    EXPECT_EQ(styles, ArrayField(object, "styleValues"));
    EXPECT_EQ(firstStyle, GetManagedArrayObjectElement(styles, 0));
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(1, GetFieldValue<int32_t>(GetManagedArrayObjectElement(styles, i), "afterDeserializeCalls")) << i;

    // The writing direction: a null element goes out as the default value.
    ManagedClass* gradientClass = GetEngineManagedClasses()->GetClass(kEngineClass_Gradient);
    ManagedArray gradients = CreateManagedArray(gradientClass, 8, 2);
    ManagedObject* gradient = CreateConstructedManagedObject(gradientClass);
    NativeOf<Gradient>(gradient)->m_Mode = 1;
    SetManagedArrayObjectElement(gradients, 0, gradient);
    dynamic_array<Gradient> natives(kMemTempAlloc);
    CopyManagedGradientsToNative(gradients, 2, natives);
    ASSERT_EQ(2u, natives.size());
    EXPECT_EQ(1, natives[0].m_Mode);
    EXPECT_EQ(0, natives[1].m_Mode);
    EXPECT_EQ(2, natives[1].m_NumColorKeys);
    dynamic_array<AnimationCurve> curvesOut(kMemTempAlloc);
    CopyManagedAnimationCurvesToNative(curves, 2, curvesOut);
    EXPECT_EQ(2, curvesOut[0].GetKeyCount());
}

TEST_P(BinaryReadManagedFieldsTest, WrapperFieldsAreAssignedInPlaceAndNullNativesAreNeverWritten)
{
    ManagedObject* object = New("AllRows");
    ManagedClass* curveClass = GetEngineManagedClasses()->GetClass(kEngineClass_AnimationCurve);
    ManagedObject* curve = CreateConstructedManagedObject(curveClass);
    NativeOf<AnimationCurve>(curve)->AddKey(Keyframe(0.0f, 1.0f));
    NativeOf<AnimationCurve>(curve)->AddKey(Keyframe(1.0f, 1.0f));
    NativeOf<AnimationCurve>(curve)->AddKey(Keyframe(2.0f, 1.0f));
    NativeOf<AnimationCurve>(curve)->Evaluate(0.5f);
    SetFieldValue(object, "curveValue", curve);
    // A gradient whose native value is gone (no constructor ran).
    ManagedObject* hollow = CreateManagedObject(GetEngineManagedClasses()->GetClass(kEngineClass_Gradient));
    SetFieldValue(object, "gradientValue", hollow);
    ManagedObject* style = CreateConstructedManagedObject(SerializationTestClass("GUIStyle"));
    std::memset(NativeOf<GUIStyle>(style)->m_RuntimeState, 0x7F, sizeof(GUIStyle::m_RuntimeState));
    SetFieldValue(object, "styleValue", style);

    ManagedFieldStream s = Stream();
    s.Put<int32_t>(0).Byte(0).Align().Put<float>(0).String("");
    for (int i = 0; i < 3 + 3 + 2 + 2 + 4 + 4 + 6 + 6; ++i)
        s.Put<int32_t>(0);
    s.Byte(0).Align().Put<int16_t>(0).Align().Put<int64_t>(0).Put<uint16_t>(0).Align();
    for (int i = 0; i < 4 + 4 + 4 + 16 + 1 + 1 + 1; ++i)
        s.Put<int32_t>(0);
    s.Curve(1);
    s.Gradient(2, 2);
    s.Values<int32_t>({0, 0, 0, 0}).Byte(0).Align().Put<uint16_t>(0).Align().Put<uint32_t>(0).Put<uint64_t>(0);
    s.Put<double>(0);
    s.Style("Label");
    s.Reference(0);
    ASSERT_TRUE(Read(s, object));

    EXPECT_EQ(curve, Field(object, "curveValue"));
    EXPECT_EQ(1, NativeOf<AnimationCurve>(curve)->GetKeyCount());
    EXPECT_TRUE(std::isinf(NativeOf<AnimationCurve>(curve)->m_Cache.time));
    EXPECT_EQ(hollow, Field(object, "gradientValue"));
    EXPECT_EQ(nullptr, NativeOf<Gradient>(hollow));
    EXPECT_EQ(style, Field(object, "styleValue"));
    const uint8_t zeros[8] = {};
    EXPECT_EQ(0, std::memcmp(zeros, NativeOf<GUIStyle>(style)->m_RuntimeState, 8));
    EXPECT_STREQ("Label", NativeOf<GUIStyle>(style)->m_Name.c_str());
}

TEST_P(BinaryReadManagedFieldsTest, FixedBuffersKeepTheirCapacity)
{
    ManagedObject* object = New("WithFixedBuffers");
    ManagedFieldStream s = Stream();
    // ints: 6 stored, 4 kept; bools: 2 of 3; the other buffers: 0 elements; then `after` and `tail`.
    s.Put<int32_t>(6).Values<int32_t>({1, 2, 3, 4, 5, 6});
    s.Put<int32_t>(2).Byte(1).Byte(1).Align();
    for (int i = 0; i < 10; ++i)
        s.Put<int32_t>(0);
    s.Put<int32_t>(42).Put<int32_t>(43);
    ASSERT_TRUE(Read(s, object));
    ManagedField* buffers = GetManagedClassFieldByName(SerializationTestClass("WithFixedBuffers"), "buffers");
    const char* base = reinterpret_cast<char*>(object) + GetManagedFieldOffset(buffers);
    ManagedClass* fixedClass = SerializationTestClass("FixedBuffers");
    auto fieldAt = [&](const char* name) {
        return base + GetManagedFieldOffset(GetManagedClassFieldByName(fixedClass, name)) -
               GetManagedLayouts().objectHeaderSize;
    };
    int32_t ints[4];
    std::memcpy(ints, fieldAt("ints"), sizeof(ints));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4}), std::vector<int32_t>(ints, ints + 4));
    int32_t after;
    std::memcpy(&after, fieldAt("after"), 4);
    EXPECT_EQ(42, after);
    EXPECT_EQ(43, GetFieldValue<int32_t>(object, "tail"));

    // Fewer elements than the capacity: the rest keep their values.
    ManagedFieldStream two = Stream();
    two.Put<int32_t>(2).Values<int32_t>({9, 8}).Put<int32_t>(0);
    for (int i = 0; i < 10; ++i)
        two.Put<int32_t>(0);
    two.Put<int32_t>(0).Put<int32_t>(0);
    ASSERT_TRUE(Read(two, object));
    std::memcpy(ints, fieldAt("ints"), sizeof(ints));
    EXPECT_EQ((std::vector<int32_t>{9, 8, 3, 4}), std::vector<int32_t>(ints, ints + 4));
}

TEST_P(BinaryReadManagedFieldsTest, RefusedCountsGiveEmptyValuesAndFailTheRead)
{
    // Counts report the serializer's count message, string lengths its string message.
    const char* const kCountMessage = "Serialized data is corrupted: a stored count of";
    const char* const kStringMessage =
        "Serialized string refused: its character count exceeds the stored data or the memory available";
    const struct
    {
        const char* className;
        int32_t prefixWords; // int32 zeros before the words
        std::vector<int32_t> words;
        bool isString;
    } kCases[] = {
        {"AllArrays", 0, {-1}, false},                           // int[]
        {"AllArrays", 0, {1 << 30}, false},                      // int[]
        {"AllLists", 0, {100000}, false},                        // List<int>
        {"AllArrays", 3, {1000}, false},                         // string[]: 1000 strings do not fit
        {"AllArrays", 3, {1, 1 << 20}, true},                    // a string of string[]
        {"AllArrays", 23, {1000}, false},                        // AnimationCurve[]
        {"AllArrays", 23, {1, 5000}, false},                     // the keys of a curve
        {"AllArrays", 31, {1, 1 << 24}, true},                   // the name of a style
        {"Nested", 11, {1 << 28}, false},                        // an array of classes
        {"WithFixedBuffers", 0, {-5}, false},                    // fixed int buffer
        {"WithFixedBuffers", 0, {4, 0, 0, 0, 0, 1 << 29}, false}, // fixed bool buffer
    };
    for (const auto& c : kCases)
    {
        LogTestCapture log;
        ManagedFieldStream s = Stream();
        for (int i = 0; i < c.prefixWords; ++i)
            s.Put<int32_t>(0);
        for (int32_t word : c.words)
            s.Put<int32_t>(word);
        // Room for one element of every kind: only the count or length named refuses.
        for (int i = 0; i < 100; ++i)
            s.Put<int32_t>(0);
        ManagedObject* object = New(c.className);
        const ReadOutcome outcome = ReadPartly(s, object);
        EXPECT_TRUE(outcome.failed) << c.className << " " << c.prefixWords;
        EXPECT_TRUE(log.Contains(c.isString ? kStringMessage : kCountMessage)) << c.className << " " << c.prefixWords;
    }
    // The refused field holds an empty array, never a half-built one.
    LogTestCapture log;
    ManagedFieldStream s = Stream();
    s.Put<int32_t>(1 << 30).Put<int32_t>(1);
    ManagedObject* arrays = New("AllArrays");
    ReadPartly(s, arrays);
    ASSERT_NE(nullptr, ArrayField(arrays, "int32Values"));
    EXPECT_EQ(0u, GetManagedArrayLength(ArrayField(arrays, "int32Values")));

    // String lengths are bounded the same way.
    ManagedObject* rows = New("AllRows");
    ManagedFieldStream longString = Stream();
    longString.Put<int32_t>(0).Byte(0).Align().Put<float>(0).Put<int32_t>(1 << 20).Put<int32_t>(0);
    ReadOutcome outcome = ReadPartly(longString, rows);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ("", Text(Field(rows, "stringValue")));
}
} // namespace
