#include "Runtime/Serialize/TypeTreeBuildSerializer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
// One line per node: depth-indented "name type size flags [array]" (meta flags in hex).
std::string Describe(const TypeTree& tree)
{
    std::string text;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, static_cast<int32_t>(i));
        const TypeTreeNode& n = node.GetNode();
        char flags[16];
        std::snprintf(flags, sizeof(flags), "%x", n.m_MetaFlag);
        text += std::string(n.m_Depth, ' ') + node.Name() + " " + node.Type() + " " + std::to_string(n.m_ByteSize) +
                " " + flags + (n.m_IsArray ? " array" : "") + "\n";
    }
    return text;
}

struct IntBool
{
    int32_t number = 0;
    bool flag = false;
    static const char* GetTypeString() { return "IntBool"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(number, "number");
        s.Transfer(flag, "flag");
        s.Align();
    }
};

struct Shapes
{
    uint8_t small = 0;
    CoreString text;
    dynamic_array<float> floats;
    std::map<int32_t, CoreString> names;
    PPtr<TestWidget> widget;
    Vector3f position;
    static const char* GetTypeString() { return "Shapes"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(small, "small");
        s.Transfer(text, "text");
        s.Transfer(floats, "floats");
        s.Align();
        s.Transfer(names, "names");
        s.Transfer(widget, "widget");
        s.Transfer(position, "position");
    }
};

struct Unnumbered
{
    int32_t a = 0;
    int32_t hidden = 0;
    int32_t b = 0;
    static const char* GetTypeString() { return "Unnumbered"; }
    template <class S>
    void Serialize(S& s)
    {
        s.Transfer(a, "a");
        s.Transfer(hidden, "hidden", kFieldUnnumbered);
        s.Transfer(b, "b");
    }
};

struct WithBlobs
{
    StreamingInfo info;
    static const char* GetTypeString() { return "WithBlobs"; }
    template <class S>
    void Serialize(S& s)
    {
        int32_t size = 0;
        s.SerializeTypelessSize(size, "bytes");
        s.SerializeTypelessBytes(size, nullptr);
        s.SerializeStreamingInfo("m_StreamData", info);
    }
};
} // namespace

TEST(TypeTreeBuildSerializer, PrimitivesAndAlignment)
{
    IntBool value;
    const TypeTree tree = BuildValueTypeTree(value);
    EXPECT_EQ(Describe(tree), "Base IntBool 5 8000\n"
                              " number int 4 0\n"
                              " flag bool 1 4000\n");
    EXPECT_EQ(tree.GetNodes()[0].m_Index, 0);
    EXPECT_EQ(tree.GetNodes()[2].m_Index, 2);
    EXPECT_EQ(TypeTreeIterator(&tree, 1).ByteOffset(), static_cast<int32_t>(offsetof(IntBool, number)));
    EXPECT_EQ(TypeTreeIterator(&tree, 2).ByteOffset(), static_cast<int32_t>(offsetof(IntBool, flag)));
}

TEST(TypeTreeBuildSerializer, StringsArraysMapsReferencesAndStructs)
{
    EnsureObjectModelForTests();
    Shapes value;
    const TypeTree tree = BuildValueTypeTree(value);
    EXPECT_EQ(Describe(tree), "Base Shapes -1 8000\n"
                              " small UInt8 1 0\n"
                              " text string -1 8000\n"
                              "  Array Array -1 4001 array\n"
                              "   size int 4 1\n"
                              "   data char 1 1\n"
                              " floats vector -1 4000\n"
                              "  Array Array -1 0 array\n"
                              "   size int 4 0\n"
                              "   data float 4 0\n"
                              " names map -1 8000\n"
                              "  Array Array -1 8000 array\n"
                              "   size int 4 0\n"
                              "   data pair -1 8000\n"
                              "    first int 4 0\n"
                              "    second string -1 8000\n"
                              "     Array Array -1 4001 array\n"
                              "      size int 4 1\n"
                              "      data char 1 1\n"
                              " widget PPtr<TestWidget> 12 0\n"
                              "  m_FileID int 4 0\n"
                              "  m_PathID SInt64 8 0\n"
                              " position Vector3f 12 0\n"
                              "  x float 4 0\n"
                              "  y float 4 0\n"
                              "  z float 4 0\n");
    // Fields of the object carry offsets; the elements below "data" come from a local element and do not.
    const TypeTreeIterator root = tree.Root();
    auto offsetIn = [&](const void* field) {
        return static_cast<int32_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(&value));
    };
    EXPECT_EQ(FindTypeTreeNodeByPath(root, "text").ByteOffset(), offsetIn(&value.text));
    EXPECT_EQ(FindTypeTreeNodeByPath(root, "position.y").ByteOffset(), offsetIn(&value.position.y));
    EXPECT_EQ(FindTypeTreeNodeByPath(root, "names.Array.data.first").ByteOffset(), -1);
    EXPECT_EQ(FindTypeTreeNodeByPath(root, "floats.Array").ByteOffset(), -1);
    EXPECT_TRUE(FindTypeTreeNodeByPath(root, "pos").IsNull());
    EXPECT_TRUE(FindTypeTreeNodeByPath(root, "position.w").IsNull());
    EXPECT_STREQ(FindTypeTreeNodeByPath(root, "floats").ArrayElement().Type(), "float");
    EXPECT_EQ(GetFieldDataByteSize(FindTypeTreeNodeByPath(root, "position")), 12);
    EXPECT_EQ(GetFieldDataByteSize(FindTypeTreeNodeByPath(root, "floats")), 8);
    EXPECT_EQ(GetFieldDataByteSize(FindTypeTreeNodeByPath(root, "small")), 1);
    // Indices number every node in pre-order.
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
        EXPECT_EQ(tree.GetNodes()[i].m_Index, static_cast<int32_t>(i));
}

TEST(TypeTreeBuildSerializer, UnnumberedFieldsAndSecondaryRange)
{
    Unnumbered value;
    const TypeTree numbered = BuildValueTypeTree(value);
    EXPECT_EQ(numbered.GetNodes()[2].m_Index, 2);
    const TypeTree skipping = BuildValueTypeTree(value, kSerializeIgnoreUnnumberedFields);
    EXPECT_EQ(skipping.GetNodes()[2].m_Index, -1);
    EXPECT_EQ(skipping.GetNodes()[3].m_Index, 2);

    // A field inside the second range records its offset with bit 31 set.
    struct Managed
    {
        int32_t pad = 0;
        int32_t field = 0;
    } managed;
    int32_t native = 0;
    TypeTree tree;
    TypeTreeBuildSerializer serializer(tree, 0, &native, sizeof(native));
    serializer.SetSecondaryRange(&managed, sizeof(managed));
    serializer.BeginField("Base", "MonoBehaviour", &native, 0);
    serializer.Transfer(managed.field, "field");
    int32_t local = 0;
    serializer.Transfer(local, "local");
    serializer.EndField();
    EXPECT_EQ(TypeTreeIterator(&tree, 0).ByteOffset(), 0);
    EXPECT_EQ(static_cast<uint32_t>(TypeTreeIterator(&tree, 1).ByteOffset()), 0x80000004u);
    EXPECT_EQ(TypeTreeIterator(&tree, 2).ByteOffset(), -1);
}

TEST(TypeTreeBuildSerializer, TypelessDataAndStreamingInfo)
{
    WithBlobs value;
    const TypeTree tree = BuildValueTypeTree(value);
    EXPECT_EQ(Describe(tree), "Base WithBlobs -1 8000\n"
                              " bytes TypelessData -1 4000 array\n"
                              "  size int 4 0\n"
                              "  data UInt8 1 0\n"
                              " m_StreamData StreamingInfo -1 8000\n"
                              "  offset unsigned int 4 0\n"
                              "  size unsigned int 4 0\n"
                              "  path string -1 8000\n"
                              "   Array Array -1 4001 array\n"
                              "    size int 4 1\n"
                              "    data char 1 1\n");
}

TEST(TypeTreeBuildSerializer, MathTypesAndCurvesUseTheirTransfer)
{
    AnimationCurve curve;
    const TypeTree tree = BuildValueTypeTree(curve);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ(root.Type(), "AnimationCurve");
    EXPECT_EQ(root.GetNode().m_Version, 2);
    const TypeTreeIterator keys = FindTypeTreeNodeByPath(root, "m_Curve");
    EXPECT_STREQ(keys.Type(), "vector");
    EXPECT_STREQ(keys.FirstChild().Name(), "Array");
    const TypeTreeIterator key = keys.ArrayElement();
    EXPECT_STREQ(key.Type(), "Keyframe");
    EXPECT_EQ(key.GetNode().m_Version, 3);
    EXPECT_STREQ(FindTypeTreeNodeByPath(root, "m_PreInfinity").Type(), "int");
    EXPECT_STREQ(FindTypeTreeNodeByPath(key, "weightedMode").Type(), "int");

    AABB box;
    const TypeTree boxTree = BuildValueTypeTree(box);
    EXPECT_EQ(boxTree.Root().GetNode().m_ByteSize, 24);
    EXPECT_STREQ(FindTypeTreeNodeByPath(boxTree.Root(), "m_Extent").Type(), "Vector3f");
}

TEST(TypeTreeBuildSerializer, ObjectTreesHaveTheBaseRoot)
{
    EnsureObjectModelForTests();
    TestWidget* widget = static_cast<TestWidget*>(ProduceObject(TestWidget::GetClassType(), TestWidget::GetClassType(),
                                                                0, kMemBaseObject, kCreateObjectDefault));
    TypeTree tree(kMemTempAlloc);
    BuildObjectTypeTree(*widget, tree, 0);
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_STREQ(tree.Root().Type(), "TestWidget");
    EXPECT_EQ(tree.GetMemoryLabel(), kMemTempAlloc);
    const TypeTreeIterator value = FindTypeTreeNodeByPath(tree.Root(), "m_Value");
    EXPECT_EQ(value.ByteOffset(), static_cast<int32_t>(reinterpret_cast<char*>(&widget->m_Value) -
                                                        reinterpret_cast<char*>(static_cast<Object*>(widget))));
    EXPECT_STREQ(FindTypeTreeNodeByPath(tree.Root(), "m_Name").Type(), "string");
    EXPECT_STREQ(FindTypeTreeNodeByPath(tree.Root(), "m_Other").Type(), "PPtr<TestWidget>");
    DeleteObject(widget);
}
