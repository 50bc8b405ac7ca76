// The writer, type-tree, remap and converting back ends of managed fields: node shapes of every row, the
// writer's bytes against the binary reader's stream, round trips through both readers, reads of changed
// classes and byte-swapped data, refused counts, and the remap with and without write-back.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/BinaryWriteManagedFields.h"
#include "Runtime/Mono/Serialization/ConvertingReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/Serialization/ManagedFieldsTestSupport.h"
#include "Runtime/Mono/Serialization/ManagedValueArrays.h"
#include "Runtime/Mono/Serialization/PPtrRemapManagedFields.h"
#include "Runtime/Mono/Serialization/TypeTreeManagedFields.h"
#include "Runtime/Serialize/PPtrRemapSerializer.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Serialize/SerializedFieldRenames.h"
#include "Runtime/Serialize/TypeConverterRegistry.h"

namespace
{
class ManagedFieldBackEndsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartManagedFieldsRuntime()) << "the scripting runtime did not start";
        RegisterBuiltinTypeConverters();
    }

    static ManagedObject* New(const char* className) { return CreateManagedObject(SerializationTestClass(className)); }
    static ManagedObject* Constructed(const char* className)
    {
        return CreateConstructedManagedObject(SerializationTestClass(className));
    }

    // The tree of a script class under the root "Base", with or without an instance.
    static TypeTree BuildTree(ManagedClass* klass, ManagedObject* instance = nullptr)
    {
        TypeTree tree;
        TypeTreeBuildSerializer builder(tree, 0, nullptr, 0);
        builder.BeginField("Base", "MonoBehaviour", nullptr, kFieldNoMeta);
        TransferManagedFields(builder, instance, klass, nullptr);
        builder.EndField();
        return tree;
    }
    static std::vector<uint8_t> Write(ManagedObject* object, uint32_t flags = 0)
    {
        return WriteBytesWith(
            [&](BinaryWriteSerializer& writer) {
                TransferManagedFields(writer, object, GetManagedObjectClass(object), nullptr);
            },
            flags);
    }
    static ::testing::AssertionResult ReadBinary(const std::vector<uint8_t>& bytes, ManagedObject* object)
    {
        return ReadAllBytesWith(bytes.data(), bytes.size(), [&](BinaryReadSerializer& reader) {
            TransferManagedFields(reader, object, GetManagedObjectClass(object), nullptr);
        });
    }
    static ConvertingReadResult ReadConverting(const TypeTree& stored, const std::vector<uint8_t>& bytes,
                                               ManagedObject* object, uint32_t flags = 0,
                                               const char* rootType = "MonoBehaviour")
    {
        return ConvertingReadWith(
            stored, bytes.data(), bytes.size(),
            [&](ConvertingReadSerializer& reader) {
                TypeConverter converter = nullptr;
                reader.BeginField("Base", rootType, &converter, true);
                TransferManagedFields(reader, object, GetManagedObjectClass(object), nullptr);
                reader.EndField();
            },
            flags);
    }
    static ManagedObject* Field(ManagedObject* object, const char* name)
    {
        return GetFieldValue<ManagedObject*>(object, name);
    }
    static ManagedArray ArrayField(ManagedObject* object, const char* name)
    {
        return ManagedHandleCast<ManagedArray>(Field(object, name));
    }
    static std::string Text(ManagedObject* string)
    {
        return ManagedStringToUtf8(ManagedHandleCast<ManagedString>(string)).c_str();
    }
    static ManagedObject* NewRectOffset()
    {
        return CreateConstructedManagedObject(GetEngineManagedClasses()->GetClass(kEngineClass_RectOffset));
    }
    static TypeTreeIterator Node(const TypeTree& tree, const char* path)
    {
        return FindTypeTreeNodeByPath(tree.Root(), path);
    }
    // A wrapper for a new engine object, as scripts reference it.
    static ManagedObject* NewReferencedObject()
    {
        EnsureObjectModelForTests();
        Object* native = ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(), 0, kMemBaseObject,
                                       kCreateObjectDefault);
        return CreateManagedWrapperObject(GetEngineManagedClasses()->GetClass(kEngineClass_ScriptableObject), native);
    }

    // Elements of every row in the field order of "AllArrays" and "AllLists" (both have one layout).
    static ManagedFieldStream EveryArrayRow(int32_t referenceID)
    {
        ManagedFieldStream s;
        s.ZeroReferencePaths();
        s.Put<int32_t>(3).Values<int32_t>({1, -2, 3}).Align();
        s.Put<int32_t>(3).Byte(1).Byte(0).Byte(1).Align().Align();
        s.Put<int32_t>(2).Values<float>({0.5f, -1}).Align();
        s.Put<int32_t>(2).String("a").String("bcd").Align();
        s.Put<int32_t>(1).Values<float>({1, 2, 3}).Align();
        s.Put<int32_t>(1).Values<int32_t>({4, 5, 6}).Align();
        s.Put<int32_t>(1).Values<float>({7, 8}).Align();
        s.Put<int32_t>(1).Values<int32_t>({9, 10}).Align();
        s.Put<int32_t>(1).Values<float>({0, 0, 0, 1}).Align();
        s.Put<int32_t>(1).Values<float>({0.25f, 0.5f, 0.75f, 1}).Align();
        s.Put<int32_t>(1).Values<float>({1, 2, 3, 4, 5, 6}).Align();
        s.Put<int32_t>(1).Values<int32_t>({1, 2, 3, 4, 5, 6}).Align();
        s.Put<int32_t>(5).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5).Align().Align();
        s.Put<int32_t>(3).Values<int16_t>({-1, 2, -3}).Align().Align();
        s.Put<int32_t>(1).Put<int64_t>(-5000000000LL).Align();
        s.Put<int32_t>(1).Put<uint16_t>(0x41).Align().Align();
        s.Put<int32_t>(1).Values<float>({1, 2, 3, 4}).Align();
        s.Put<int32_t>(1).Values<float>({5, 6, 7, 8}).Align();
        s.Put<int32_t>(1).Values<int32_t>({1, 2, 3, 4}).Align();
        s.Put<int32_t>(1);
        for (int k = 0; k < 16; ++k)
            s.Put<float>(static_cast<float>(k) * 0.5f);
        s.Align();
        s.Put<int32_t>(2).Byte(1).Byte(2).Byte(3).Byte(4).Byte(5).Byte(6).Byte(7).Byte(8).Align();
        s.Put<int32_t>(1).Put<uint32_t>(0xF0F0u).Align();
        s.Put<int32_t>(2).Put<int32_t>(11).Align().Put<int32_t>(12).Align().Align();
        s.Put<int32_t>(2).Curve(1).Curve(0).Align();
        s.Put<int32_t>(1).Gradient(2, 2).Align();
        s.Put<int32_t>(2).Values<int32_t>({1, 2, 3, 4}).Values<int32_t>({5, 6, 7, 8}).Align();
        s.Put<int32_t>(1).Put<int8_t>(-3).Align().Align();
        s.Put<int32_t>(1).Put<uint16_t>(60000).Align().Align();
        s.Put<int32_t>(1).Put<uint32_t>(4000000000u).Align();
        s.Put<int32_t>(1).Put<uint64_t>(1ULL << 60).Align();
        s.Put<int32_t>(1).Put<double>(2.5).Align();
        s.Put<int32_t>(1).Style("s").Align();
        s.Put<int32_t>(2).Reference(referenceID).Reference(0).Align();
        return s;
    }
};

struct NodeShape
{
    const char* path;
    const char* type;
    int32_t byteSize;
    uint32_t metaFlags;
    int16_t version;
};

void ExpectShapes(const TypeTree& tree, std::initializer_list<NodeShape> shapes)
{
    for (const NodeShape& shape : shapes)
    {
        const TypeTreeIterator node = FindTypeTreeNodeByPath(tree.Root(), shape.path);
        ASSERT_FALSE(node.IsNull()) << shape.path;
        EXPECT_STREQ(shape.type, node.Type()) << shape.path;
        EXPECT_EQ(shape.byteSize, node.GetNode().m_ByteSize) << shape.path;
        EXPECT_EQ(shape.metaFlags, node.GetNode().m_MetaFlag) << shape.path;
        EXPECT_EQ(shape.version, node.GetNode().m_Version) << shape.path;
    }
}

TEST_F(ManagedFieldBackEndsTest, EveryRowHasItsNodeShape)
{
    const TypeTree tree = BuildTree(SerializationTestClass("AllRows"));
    ExpectShapes(tree, {
        {"int32Value", "int", 4, 0, 1},
        {"booleanValue", "UInt8", 1, 0x100 | 0x4000, 1},
        {"singleValue", "float", 4, 0, 1},
        {"stringValue", "string", -1, 0x8000, 1},
        {"stringValue.Array", "Array", -1, 0x1 | 0x4000, 1},
        {"stringValue.Array.data", "char", 1, 0x1, 1},
        {"vector3Value", "Vector3f", 12, 0x200000, 1},
        {"vector3Value.z", "float", 4, 0x200000, 1},
        {"vector3IntValue", "int3_storage", 12, 0x200000, 1},
        {"vector2Value", "Vector2f", 8, 0x200000, 1},
        {"vector2IntValue.y", "int", 4, 0x200000, 1},
        {"quaternionValue", "Quaternionf", 16, 0x200000, 1},
        {"colorValue", "ColorRGBA", 16, 0x200000, 1},
        {"colorValue.a", "float", 4, 0x200001, 1},
        {"boundsValue", "AABB", 24, 0, 1},
        {"boundsValue.m_Extent", "Vector3f", 12, 0x200000, 1},
        {"boundsIntValue.m_Size", "int3_storage", 12, 0x200000, 1},
        {"byteValue", "UInt8", 1, 0x4000, 1},
        {"int16Value", "SInt16", 2, 0x4000, 1},
        {"int64Value", "SInt64", 8, 0, 1},
        {"charValue", "UInt16", 2, 0x2000000 | 0x4000, 1},
        {"vector4Value", "Vector4f", 16, 0x200000, 1},
        {"rectValue", "Rectf", 16, 0, 2},
        {"rectValue.height", "float", 4, 0, 1},
        {"rectIntValue", "RectInt", 16, 0, 1},
        {"matrixValue", "Matrix4x4f", 64, 0, 1},
        {"color32Value", "ColorRGBA", 4, 0, 2},
        {"color32Value.rgba", "unsigned int", 4, 0x1, 1},
        {"layerMaskValue", "BitField", 4, 0, 2},
        {"layerMaskValue.m_Bits", "unsigned int", 4, 0x400001, 1},
        {"propertyNameValue", "string", 4, 0x8000, 1},
        {"propertyNameValue.id", "int", 4, 0x4000, 1},
        {"curveValue", "AnimationCurve", -1, 0x8000, 2},
        {"curveValue.m_Curve", "vector", -1, 0x1 | 0x8000, 1},
        {"curveValue.m_Curve.Array", "Array", -1, 0x1 | 0x4000, 1},
        {"curveValue.m_Curve.Array.data", "Keyframe", 28, 0x1, 3},
        {"curveValue.m_RotationOrder", "int", 4, 0x1, 1},
        {"gradientValue", "Gradient", 166, 0x8000, 2},
        {"gradientValue.key7", "ColorRGBA", 16, 0x200001, 1},
        {"gradientValue.atime0", "UInt16", 2, 0x1, 1},
        {"gradientValue.m_NumAlphaKeys", "UInt8", 1, 0x1 | 0x4000, 1},
        {"rectOffsetValue", "RectOffset", 16, 0, 1},
        {"rectOffsetValue.m_Bottom", "int", 4, 0, 1},
        {"sbyteValue", "SInt8", 1, 0x4000, 1},
        {"uint16Value", "UInt16", 2, 0x4000, 1},
        {"uint32Value", "unsigned int", 4, 0, 1},
        {"uint64Value", "UInt64", 8, 0, 1},
        {"doubleValue", "double", 8, 0, 1},
        {"styleValue", "GUIStyle", -1, 0x8000, 1},
        {"styleValue.m_Name", "string", -1, 0x8000 | 0x4000, 1},
        {"styleValue.m_OnFocused.m_Background", "PPtr<Texture2D>", 12, 0, 1},
        {"styleValue.m_OnFocused.m_Background.m_PathID", "SInt64", 8, 0x800001, 1},
        {"styleValue.m_OnFocused.m_TextColor", "ColorRGBA", 16, 0x200000, 1},
        {"styleValue.m_Overflow", "RectOffset", 16, 0, 1},
        {"styleValue.m_Font", "PPtr<Font>", 12, 0, 1},
        {"styleValue.m_RichText", "bool", 1, 0x4000, 1},
        {"styleValue.m_ContentOffset", "Vector2f", 8, 0x200000, 1},
        {"styleValue.m_StretchHeight", "bool", 1, 0x4000, 1},
        {"reference", "PPtr<$ScriptableObject>", 12, 0, 1},
        {"reference.m_FileID", "int", 4, 0x800001, 1},
        {"reference.m_PathID", "SInt64", 8, 0x800001, 1},
    });
    // The align after a 1-byte value reaches the root.
    EXPECT_NE(0u, tree.Root().GetNode().m_MetaFlag & 0x8000);
    // Row R, column C: "e01" is row 0, column 1.
    const char* const kMatrixOrder[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                                        "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
    TypeTreeIterator element = Node(tree, "matrixValue").FirstChild();
    for (const char* name : kMatrixOrder)
    {
        ASSERT_FALSE(element.IsNull());
        EXPECT_STREQ(name, element.Name());
        element = element.NextSibling();
    }
    EXPECT_TRUE(element.IsNull());
    // Both "ColorRGBA" shapes: four floats at version 1, one word at version 2.
    EXPECT_EQ(4, Node(tree, "colorValue").ChildCount());
    EXPECT_EQ(1, Node(tree, "color32Value").ChildCount());
    // Built with an instance the nodes are the same, and values record their byte offsets.
    ManagedObject* instance = Constructed("AllRows");
    const TypeTree withInstance = BuildTree(SerializationTestClass("AllRows"), instance);
    EXPECT_TRUE(TypeTreesIdentical(tree.Root(), withInstance.Root()));
}

TEST_F(ManagedFieldBackEndsTest, ArraysStringsBuffersReferencesAndNestedClassesHaveTheirShapes)
{
    const TypeTree arrays = BuildTree(SerializationTestClass("AllArrays"));
    ExpectShapes(arrays, {
        {"int32Values", "vector", -1, 0x8000, 1},
        {"int32Values.Array", "Array", -1, 0x4000, 1},
        {"int32Values.Array.size", "int", 4, 0, 1},
        {"int32Values.Array.data", "int", 4, 0, 1},
        // 1- and 2-byte elements: a second align marks the vector itself.
        {"byteValues", "vector", -1, 0x8000 | 0x4000, 1},
        {"byteValues.Array.data", "UInt8", 1, 0, 1},
        {"booleanValues", "vector", -1, 0x100 | 0x8000 | 0x4000, 1},
        {"booleanValues.Array.data", "UInt8", 1, 0x100, 1},
        {"charValues.Array.data", "UInt16", 2, 0x2000000, 1},
        {"int16Values", "vector", -1, 0x8000 | 0x4000, 1},
        {"stringValues", "vector", -1, 0x8000, 1},
        {"stringValues.Array.data", "string", -1, 0x8000, 1},
        {"stringValues.Array.data.Array", "Array", -1, 0x1 | 0x4000, 1},
        {"matrixValues.Array.data", "Matrix4x4f", 64, 0, 1},
        {"curveValues.Array.data", "AnimationCurve", -1, 0x8000, 2},
        {"styleValues.Array.data", "GUIStyle", -1, 0x8000, 1},
        // References: no align anywhere.
        {"references", "vector", -1, 0, 1},
        {"references.Array", "Array", -1, 0, 1},
        {"references.Array.data", "PPtr<$ScriptableObject>", 12, 0, 1},
    });
    EXPECT_EQ(1, Node(arrays, "int32Values.Array").GetNode().m_IsArray);
    // A List has the nodes of the array.
    EXPECT_TRUE(TypeTreesIdentical(arrays.Root(), BuildTree(SerializationTestClass("AllLists")).Root()));

    const TypeTree nested = BuildTree(SerializationTestClass("Nested"));
    ExpectShapes(nested, {
        {"inner", "Inner", -1, 0x8000, 1},
        {"inner.reference", "PPtr<$ScriptableObject>", 12, 0, 1},
        {"innerStruct", "InnerStruct", 9, 0x8000, 1},
        {"innerStruct.flag", "UInt8", 1, 0x4000, 1},
        // An array of a class is typed by the class, with no align.
        {"innerArray", "Inner", -1, 0x8000, 1},
        {"innerArray.Array.data", "Inner", -1, 0x8000, 1},
        {"structArray", "InnerStruct", -1, 0x8000, 1},
        {"structArray.Array", "Array", -1, 0x8000, 1},
        {"innerList.Array.data.text", "string", -1, 0x8000, 1},
        {"tail", "int", 4, 0, 1},
    });

    const TypeTree buffers = BuildTree(SerializationTestClass("WithFixedBuffers"));
    ExpectShapes(buffers, {
        {"buffers.ints", "vector", -1, 0x8000000 | 0x8000, 1},
        {"buffers.ints.Array.data", "int", 4, 0x8000000, 1},
        {"buffers.bools", "vector", -1, 0x8000000 | 0x100 | 0x8000 | 0x4000, 1},
        {"buffers.after", "int", 4, 0, 1},
    });

    // A reference type name is never cut short, whatever the class name's length.
    const TypeTree longName = BuildTree(SerializationTestClass("LongReference"));
    const std::string className = "AReferencedScriptWhoseNameIsLongerThanTheOldFixedBufferOfOneHundredAndTwentyEight"
                                  "BytesCouldEverHoldWithoutCuttingItShortAtAll";
    ASSERT_GT(className.size(), 120u);
    EXPECT_EQ("PPtr<$" + className + ">", std::string(Node(longName, "target").Type()));
}

TEST_F(ManagedFieldBackEndsTest, ANullNestedObjectIsCreatedAndNoCallbackRunsWhileATreeIsBuilt)
{
    ManagedObject* nested = New("Nested");
    BuildTree(SerializationTestClass("Nested"), nested);
    ASSERT_NE(nullptr, Field(nested, "inner"));
    EXPECT_EQ(1, GetFieldValue<uint8_t>(Field(nested, "inner"), "constructed"));

    ManagedObject* receiver = Constructed("Receiver");
    BuildTree(SerializationTestClass("Receiver"), receiver);
    EXPECT_EQ(0, GetFieldValue<int32_t>(receiver, "beforeCalls"));
    EXPECT_EQ(0, GetFieldValue<int32_t>(receiver, "afterOrder"));
}

TEST_F(ManagedFieldBackEndsTest, TheWriterWritesTheStreamTheReadersRead)
{
    ManagedObject* referenced = NewReferencedObject();
    const int32_t id = GetInstanceIDOfManagedObject(referenced);
    struct Case
    {
        const char* className;
        ManagedFieldStream stored;
    };
    ManagedFieldStream rows;
    rows.AllRows(id, 2, 2);
    ManagedFieldStream written;
    written.ZeroReferencePaths().AllRows(id, 2, 2);
    const Case kCases[] = {{"AllRows", rows}, {"AllArrays", EveryArrayRow(id)}, {"AllLists", EveryArrayRow(id)}};
    const ManagedFieldStream* expected[] = {&written, &kCases[1].stored, &kCases[2].stored};
    for (size_t i = 0; i < 3; ++i)
    {
        const Case& c = kCases[i];
        ManagedObject* source = New(c.className);
        ASSERT_TRUE(ReadBinary(c.stored.Bytes(), source)) << c.className;
        const std::vector<uint8_t> bytes = Write(source);
        EXPECT_EQ(expected[i]->Bytes(), bytes) << c.className;

        // Written, then read back by the binary reader and by the converting reader against the class's tree.
        ManagedObject* binary = New(c.className);
        ASSERT_TRUE(ReadBinary(bytes, binary)) << c.className;
        EXPECT_EQ(bytes, Write(binary)) << c.className;
        ManagedObject* converted = New(c.className);
        const ConvertingReadResult result =
            ReadConverting(BuildTree(SerializationTestClass(c.className)), bytes, converted);
        EXPECT_FALSE(result.failed) << c.className;
        EXPECT_EQ(bytes, Write(converted)) << c.className;
    }
}

TEST_F(ManagedFieldBackEndsTest, NestedObjectsAndFixedBuffersRoundTripThroughBothReaders)
{
    // "References" with empty and null reference arrays and Lists (a fuzz finding: an empty stored reference
    // array was taken from a container without storage).
    for (const char* className : {"Nested", "WithFixedBuffers", "Receiver", "References"})
    {
        // Values the constructors and the writer's own creation of nested objects give.
        ManagedObject* source = Constructed(className);
        if (std::strcmp(className, "WithFixedBuffers") == 0)
        {
            SetFieldValue<int32_t>(source, "tail", 42);
            ManagedField* field = GetManagedClassFieldByName(SerializationTestClass(className), "buffers");
            int32_t ints[4] = {1, 2, 3, 4};
            std::memcpy(reinterpret_cast<char*>(source) + GetManagedFieldOffset(field), ints, sizeof(ints));
        }
        else if (std::strcmp(className, "References") == 0)
        {
            SetFieldValue(source, "assets",
                          AsManagedObject(CreateManagedArray(
                              GetEngineManagedClasses()->GetClass(kEngineClass_ScriptableObject), sizeof(void*), 0)));
        }
        else if (std::strcmp(className, "Nested") == 0)
        {
            SetFieldValue<int32_t>(source, "tail", 7);
            ManagedArray structs = CreateManagedArray(SerializationTestClass("InnerStruct"), 12, 2);
            int32_t first[3] = {5, 1, 0};
            std::memcpy(GetManagedArrayElementAddress(structs, 0, 12), first, sizeof(first));
            SetFieldValue(source, "structArray", AsManagedObject(structs));
        }
        const std::vector<uint8_t> bytes = Write(source);
        ManagedObject* binary = New(className);
        ASSERT_TRUE(ReadBinary(bytes, binary)) << className;
        EXPECT_EQ(bytes, Write(binary)) << className;
        ManagedObject* converted = New(className);
        EXPECT_FALSE(ReadConverting(BuildTree(SerializationTestClass(className)), bytes, converted).failed);
        EXPECT_EQ(bytes, Write(converted)) << className;
    }
}

TEST_F(ManagedFieldBackEndsTest, TheWriterHandlesNullsAlignmentAndCallbacks)
{
    // Null arrays, Lists and strings write a zero count; a null wrapper writes the default of a new one, and
    // the field stays null.
    ManagedObject* rows = New("AllRows");
    const std::vector<uint8_t> bytes = Write(rows);
    ManagedFieldStream start;
    start.Put<int32_t>(0).Byte(0).Align().Put<float>(0).Put<int32_t>(0);
    ASSERT_GE(bytes.size(), start.Bytes().size());
    EXPECT_TRUE(std::equal(start.Bytes().begin(), start.Bytes().end(), bytes.begin()));
    EXPECT_EQ(nullptr, Field(rows, "curveValue"));
    ManagedObject* readBack = New("AllRows");
    ASSERT_TRUE(ReadBinary(bytes, readBack));
    AnimationCurve* curve = static_cast<AnimationCurve*>(GetManagedWrapperNativePointer(Field(readBack, "curveValue")));
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ(0, curve->GetKeyCount());
    EXPECT_EQ(2, curve->m_PreInfinity);
    EXPECT_EQ(4, curve->m_RotationOrder);

    // A disposed wrapper (no native value) is written as the default and never read through.
    ManagedObject* disposed = Constructed("RemapReceiver");
    ManagedObject* offset = NewRectOffset();
    void* none = nullptr;
    std::memcpy(reinterpret_cast<char*>(offset) + GetManagedLayouts().objectHeaderSize, &none, sizeof(none));
    SetFieldValue(disposed, "offset", offset);
    const std::vector<uint8_t> disposedBytes = Write(disposed);
    ManagedObject* disposedRead = New("RemapReceiver");
    ASSERT_TRUE(ReadBinary(disposedBytes, disposedRead));
    RectOffset* read = static_cast<RectOffset*>(GetManagedWrapperNativePointer(Field(disposedRead, "offset")));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0, read->m_Left);

    // OnBeforeSerialize once per write, never under 0x80; OnAfterDeserialize never.
    ManagedObject* receiver = Constructed("Receiver");
    Write(receiver);
    EXPECT_EQ(1, GetFieldValue<int32_t>(receiver, "beforeCalls"));
    Write(receiver, kSerializeNoCallbackMethods);
    EXPECT_EQ(1, GetFieldValue<int32_t>(receiver, "beforeCalls"));
    EXPECT_EQ(0, GetFieldValue<int32_t>(receiver, "afterOrder"));
    // A null nested object holds a new one after the write.
    ASSERT_NE(nullptr, Field(receiver, "nested"));
}

TEST_F(ManagedFieldBackEndsTest, DataOfAnotherVersionOfTheClassIsConvertedByName)
{
    ManagedObject* old = Constructed("VersionOld");
    SetFieldValue<int32_t>(old, "kept", 5);
    SetFieldValue<float>(old, "wasFloat", 2.75f);
    SetFieldValue<int16_t>(old, "widened", -7);
    ManagedArray values = CreateManagedArray(GetCorlibManagedClasses().int32, 4, 5);
    for (uint32_t i = 0; i < 5; ++i)
        std::memcpy(GetManagedArrayElementAddress(values, i, 4), &i, 4);
    SetFieldValue(old, "values", AsManagedObject(values));
    SetFieldValue(old, "label", AsManagedObject(MonoCreateString("old")));
    SetFieldValue(old, "removed", 3);
    SetFieldValue(old, "position", std::array<float, 3>{1, 2, 3});
    ManagedArray pairs = CreateManagedArray(SerializationTestClass("IntPair"), sizeof(void*), 2);
    SetFieldValue(old, "pairs", AsManagedObject(pairs));
    const std::vector<uint8_t> bytes = Write(old);
    const TypeTree stored = BuildTree(SerializationTestClass("VersionOld"));

    ManagedObject* current = Constructed("VersionNew");
    SetFieldValue<int32_t>(current, "wasFloat", 123);
    // An array of the stored length is reused; so are existing elements of a class array of that length.
    ManagedArray sameLength = CreateManagedArray(GetCorlibManagedClasses().int32, 4, 5);
    SetFieldValue(current, "values", AsManagedObject(sameLength));
    ManagedArray existingPairs = CreateManagedArray(SerializationTestClass("IntPair"), sizeof(void*), 2);
    ManagedObject* firstPair = Constructed("IntPair");
    SetManagedArrayObjectElement(existingPairs, 0, firstPair);
    SetFieldValue(current, "pairs", AsManagedObject(existingPairs));
    ASSERT_FALSE(ReadConverting(stored, bytes, current).failed);
    EXPECT_EQ(5, GetFieldValue<int32_t>(current, "kept"));
    // No converter from "float" to "int": the field keeps its value. "SInt16" widens to "int".
    EXPECT_EQ(123, GetFieldValue<int32_t>(current, "wasFloat"));
    EXPECT_EQ(-7, GetFieldValue<int32_t>(current, "widened"));
    EXPECT_EQ(AsManagedObject(sameLength), Field(current, "values"));
    int32_t last = 0;
    std::memcpy(&last, GetManagedArrayElementAddress(sameLength, 4, 4), 4);
    EXPECT_EQ(4, last);
    EXPECT_EQ("old", Text(Field(current, "label")));
    EXPECT_EQ(99, GetFieldValue<int32_t>(current, "added"));
    EXPECT_EQ((std::array<float, 3>{1, 2, 3}), (GetFieldValue<std::array<float, 3>>(current, "position")));
    EXPECT_EQ(AsManagedObject(existingPairs), Field(current, "pairs"));
    EXPECT_EQ(firstPair, GetManagedArrayObjectElement(existingPairs, 0));
    EXPECT_NE(nullptr, GetManagedArrayObjectElement(existingPairs, 1));

    // An array of another length is replaced by one of the stored length.
    ManagedObject* shorter = Constructed("VersionNew");
    ManagedArray three = CreateManagedArray(GetCorlibManagedClasses().int32, 4, 3);
    SetFieldValue(shorter, "values", AsManagedObject(three));
    ASSERT_FALSE(ReadConverting(stored, bytes, shorter).failed);
    EXPECT_NE(AsManagedObject(three), Field(shorter, "values"));
    EXPECT_EQ(5u, GetManagedArrayLength(ArrayField(shorter, "values")));

    // A field renamed from a stored one reads the stored value.
    RegisterSerializedFieldRename("VersionNewRenamed", "removed", "added");
    ManagedObject* renamed = Constructed("VersionNew");
    ASSERT_FALSE(ReadConverting(stored, bytes, renamed, 0, "VersionNewRenamed").failed);
    EXPECT_EQ(3, GetFieldValue<int32_t>(renamed, "added"));
}

TEST_F(ManagedFieldBackEndsTest, ByteSwappedDataReadsForEveryRow)
{
    ManagedObject* referenced = NewReferencedObject();
    const int32_t id = GetInstanceIDOfManagedObject(referenced);
    ManagedFieldStream swapped(true);
    swapped.AllRows(id, 2, 2);
    ManagedObject* object = New("AllRows");
    ASSERT_FALSE(
        ReadConverting(BuildTree(SerializationTestClass("AllRows")), swapped.Bytes(), object, kSerializeSwapEndianness)
            .failed);
    ManagedFieldStream native;
    native.ZeroReferencePaths().AllRows(id, 2, 2);
    // Read back in the machine's order, every value (the Color32 bytes kept in stored order) is the same.
    EXPECT_EQ(native.Bytes(), Write(object));
}

TEST_F(ManagedFieldBackEndsTest, ARefusedStoredCountLeavesTheFieldAsItWas)
{
    ManagedObject* old = Constructed("VersionOld");
    ManagedArray values = CreateManagedArray(GetCorlibManagedClasses().int32, 4, 2);
    SetFieldValue(old, "values", AsManagedObject(values));
    std::vector<uint8_t> bytes = Write(old);
    // kept, wasFloat, widened and its align, then the count of "values".
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data() + 12, &huge, sizeof(huge));
    ManagedObject* current = Constructed("VersionNew");
    ManagedArray kept = CreateManagedArray(GetCorlibManagedClasses().int32, 4, 1);
    SetFieldValue(current, "values", AsManagedObject(kept));
    LogTestCapture log;
    const ConvertingReadResult result = ReadConverting(BuildTree(SerializationTestClass("VersionOld")), bytes, current);
    EXPECT_TRUE(result.failed);
    EXPECT_TRUE(log.Contains("Serialized data is corrupted: a stored count of"));
    EXPECT_EQ(AsManagedObject(kept), Field(current, "values"));
}

TEST_F(ManagedFieldBackEndsTest, StoredFieldsOfOtherShapesReadByNameWithTheTypesDefaults)
{
    // A stored object of another layout: some members missing, one field of another type, old versions.
    TypeTree stored;
    ManagedFieldStream data;
    {
        TypeTreeBuildSerializer b(stored, 0, nullptr, 0);
        int32_t i = 0;
        float f = 0;
        uint32_t u = 0;
        b.BeginField("Base", "MonoBehaviour", nullptr, kFieldNoMeta);
        b.BeginField("rectOffsetValue", "RectOffset", nullptr, kFieldNoMeta);
        b.Transfer(i, "m_Left");
        b.Transfer(i, "m_Top");
        b.EndField();
        data.Values<int32_t>({4, 2});
        b.BeginField("curveValue", "AnimationCurve", nullptr, kFieldNoMeta);
        b.DeclareVersion(2);
        b.BeginField("m_Curve", "vector", nullptr, kFieldNoMeta);
        b.BeginArray("Array", "Array", nullptr, kFieldNoMeta);
        b.BeginField("data", "Keyframe", nullptr, kFieldNoMeta);
        b.DeclareVersion(3);
        b.Transfer(f, "time");
        b.Transfer(f, "value");
        b.EndField();
        b.EndArray();
        b.EndField();
        b.EndField();
        data.Put<int32_t>(1).Values<float>({1, 5});
        b.BeginField("gradientValue", "Gradient", nullptr, kFieldNoMeta);
        b.DeclareVersion(2);
        b.EndField();
        b.BeginField("layerMaskValue", "BitField", nullptr, kFieldNoMeta);
        b.Transfer(u, "m_Bits");
        b.EndField();
        data.Put<uint32_t>(0x21);
        b.BeginField("styleValue", "GUIStyle", nullptr, kFieldNoMeta);
        CoreString name;
        b.Transfer(name, "m_Name");
        b.Transfer(i, "m_FontSize");
        b.EndField();
        data.String("n").Put<int32_t>(13);
        b.Transfer(i, "stringValue");
        data.Put<int32_t>(7);
        b.BeginField("vector3Value", "Vector3f", nullptr, kFieldNoMeta);
        b.Transfer(f, "x");
        b.Transfer(f, "z");
        b.EndField();
        data.Values<float>({1, 3});
        b.EndField();
    }
    ManagedObject* object = Constructed("AllRows");
    ManagedObject* offset = NewRectOffset();
    static_cast<RectOffset*>(GetManagedWrapperNativePointer(offset))->m_Right = 7;
    SetFieldValue(object, "rectOffsetValue", offset);
    SetFieldValue(object, "stringValue", AsManagedObject(MonoCreateString("before")));
    SetFieldValue(object, "vector3Value", std::array<float, 3>{9, 9, 9});
    ASSERT_FALSE(ReadConverting(stored, data.Bytes(), object).failed);

    // The whole temporary is copied: a member the data lacks takes the type's default, not the old value.
    EXPECT_EQ(offset, Field(object, "rectOffsetValue"));
    const RectOffset* readOffset = static_cast<RectOffset*>(GetManagedWrapperNativePointer(offset));
    EXPECT_EQ(4, readOffset->m_Left);
    EXPECT_EQ(0, readOffset->m_Right);
    EXPECT_EQ(2, readOffset->m_Top);
    const AnimationCurve* curve =
        static_cast<AnimationCurve*>(GetManagedWrapperNativePointer(Field(object, "curveValue")));
    ASSERT_NE(nullptr, curve);
    ASSERT_EQ(1, curve->GetKeyCount());
    EXPECT_EQ(5.0f, curve->GetKey(0).value);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, curve->GetKey(0).inWeight);
    EXPECT_EQ(2, curve->m_PreInfinity);
    const Gradient* gradient = static_cast<Gradient*>(GetManagedWrapperNativePointer(Field(object, "gradientValue")));
    ASSERT_NE(nullptr, gradient);
    EXPECT_EQ(2, gradient->m_NumColorKeys);
    EXPECT_EQ(ColorRGBA::white(), gradient->m_Keys[1]);
    // A version-1 layer mask with bit 5 set covers every upper layer.
    EXPECT_EQ(0xFFFF0021u, GetFieldValue<uint32_t>(object, "layerMaskValue"));
    ManagedObject* style = Field(object, "styleValue");
    ASSERT_NE(nullptr, style);
    const GUIStyle* nativeStyle = static_cast<GUIStyle*>(GetManagedWrapperNativePointer(style));
    EXPECT_STREQ("n", nativeStyle->m_Name.c_str());
    EXPECT_EQ(13, nativeStyle->m_FontSize);
    EXPECT_EQ(1, nativeStyle->m_RichText);
    EXPECT_EQ(1, GetFieldValue<int32_t>(style, "afterDeserializeCalls"));
    // No converter from "int" to "string": the field becomes "".
    EXPECT_EQ("", Text(Field(object, "stringValue")));
    EXPECT_EQ((std::array<float, 3>{1, 9, 3}), (GetFieldValue<std::array<float, 3>>(object, "vector3Value")));
    // Fields the data does not hold keep their values.
    EXPECT_EQ(nullptr, Field(object, "reference"));

    // A version-1 gradient holds its keys as 8-bit colours.
    TypeTree oldGradient;
    {
        TypeTreeBuildSerializer b(oldGradient, 0, nullptr, 0);
        b.BeginField("Base", "MonoBehaviour", nullptr, kFieldNoMeta);
        b.BeginField("gradientValue", "Gradient", nullptr, kFieldNoMeta);
        GradientKey32 key{0};
        b.Transfer(key, "key0");
        b.EndField();
        b.EndField();
    }
    ManagedFieldStream oldData;
    oldData.Byte(255).Byte(0).Byte(51).Byte(255);
    ASSERT_FALSE(ReadConverting(oldGradient, oldData.Bytes(), object).failed);
    gradient = static_cast<Gradient*>(GetManagedWrapperNativePointer(Field(object, "gradientValue")));
    EXPECT_EQ(ColorRGBA(1.0f, 0.0f, 0.2f, 1.0f), gradient->m_Keys[0]);
}

TEST_F(ManagedFieldBackEndsTest, TheConvertingReadCallsOnlyOnAfterDeserialize)
{
    ManagedObject* receiver = Constructed("Receiver");
    SetFieldValue<int32_t>(receiver, "b", 8);
    const std::vector<uint8_t> bytes = Write(receiver);
    const TypeTree stored = BuildTree(SerializationTestClass("Receiver"));
    ManagedObject* read = Constructed("Receiver");
    ASSERT_FALSE(ReadConverting(stored, bytes, read).failed);
    EXPECT_EQ(0, GetFieldValue<int32_t>(read, "beforeCalls"));
    EXPECT_EQ(8, GetFieldValue<int32_t>(read, "seenB"));
    EXPECT_NE(0, GetFieldValue<int32_t>(read, "afterOrder"));
    ManagedObject* quiet = Constructed("Receiver");
    ASSERT_FALSE(ReadConverting(stored, bytes, quiet, kSerializeNoCallbackMethods).failed);
    EXPECT_EQ(0, GetFieldValue<int32_t>(quiet, "afterOrder"));
}

class RecordingRemap : public PPtrRemapFunctor
{
public:
    InstanceID Remap(InstanceID id, uint32_t metaFlags) override
    {
        seen.push_back(id);
        flags.push_back(metaFlags);
        return id == from ? to : id;
    }
    InstanceID from = 0;
    InstanceID to = 0;
    std::vector<InstanceID> seen;
    std::vector<uint32_t> flags;
};

TEST_F(ManagedFieldBackEndsTest, TheRemapVisitsEveryReferenceAndWritesBackOnlyWhenAsked)
{
    ManagedObject* a = NewReferencedObject();
    ManagedObject* b = NewReferencedObject();
    const InstanceID idA = GetInstanceIDOfManagedObject(a);
    const InstanceID idB = GetInstanceIDOfManagedObject(b);
    for (const bool writeBack : {false, true})
    {
        ManagedObject* receiver = Constructed("RemapReceiver");
        SetFieldValue(receiver, "target", a);
        ManagedArray holders = CreateManagedArray(SerializationTestClass("HoldsReference"), sizeof(void*), 1);
        ManagedObject* holder = Constructed("HoldsReference");
        SetFieldValue(holder, "reference", a);
        SetManagedArrayObjectElement(holders, 0, holder);
        SetFieldValue(receiver, "holders", AsManagedObject(holders));
        ManagedObject* style = Constructed("GUIStyle");
        GUIStyle* native = static_cast<GUIStyle*>(GetManagedWrapperNativePointer(style));
        native->m_Hover.m_Background = idA;
        native->m_Font = idA;
        SetFieldValue(receiver, "style", style);

        RecordingRemap functor;
        functor.from = idA;
        functor.to = idB;
        PPtrRemapSerializer remapper(0, writeBack);
        remapper.SetFunctor(&functor);
        remapper.PushFieldFlags(0x40);
        TransferManagedFields(remapper, receiver, GetManagedObjectClass(receiver), nullptr);
        remapper.PopFieldFlags();

        // target, the holder's reference, the style's nine; the null List and array have no elements.
        EXPECT_EQ(11u, functor.seen.size()) << writeBack;
        for (uint32_t flags : functor.flags)
            EXPECT_EQ(0x40u, flags);
        ManagedObject* expected = writeBack ? b : a;
        EXPECT_EQ(expected, Field(receiver, "target")) << writeBack;
        EXPECT_EQ(expected, Field(holder, "reference")) << writeBack;
        EXPECT_EQ(writeBack ? idB : idA, native->m_Hover.m_Background);
        EXPECT_EQ(writeBack ? idB : idA, native->m_Font);
        // With write-back null arrays and Lists end up empty; without they stay null.
        EXPECT_EQ(writeBack, Field(receiver, "list") != nullptr);
        EXPECT_EQ(writeBack, Field(receiver, "array") != nullptr);
        // Fields that hold no references are not visited.
        EXPECT_EQ(nullptr, Field(receiver, "offset"));
        EXPECT_EQ(1, GetFieldValue<int32_t>(receiver, "beforeCalls"));
        EXPECT_EQ(writeBack ? 1 : 0, GetFieldValue<int32_t>(receiver, "afterCalls"));
    }

    // A null style becomes a default style; 0x80 suppresses OnBeforeSerialize.
    ManagedObject* receiver = Constructed("RemapReceiver");
    PPtrRemapSerializer remapper(kSerializeNoCallbackMethods, false);
    TransferManagedFields(remapper, receiver, GetManagedObjectClass(receiver), nullptr);
    EXPECT_NE(nullptr, Field(receiver, "style"));
    EXPECT_EQ(0, GetFieldValue<int32_t>(receiver, "beforeCalls"));
}
} // namespace
