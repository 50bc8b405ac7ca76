#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializeContainers.h"
#include "Runtime/Strings/CommonStringPool.h"

namespace
{
// A tree of nodes at the given depths, named n0, n1, ... with type "int".
TypeTree TreeWithDepths(std::initializer_list<int> depths)
{
    TypeTree tree;
    std::vector<int> positions;
    int position = 0;
    for (int depth : depths)
    {
        if (position != 0)
        {
            int parent = position - 1;
            while (tree.GetNodes()[static_cast<uint32_t>(parent)].m_Depth != depth - 1)
                --parent;
            tree.AppendNode(parent);
        }
        const TypeTreeIterator node(&tree, position);
        tree.SetNodeName(node, ("n" + std::to_string(position)).c_str());
        tree.SetNodeType(node, "int");
        ++position;
    }
    return tree;
}

std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void ExpectSameTree(const TypeTree& a, const TypeTree& b)
{
    ASSERT_EQ(a.GetNodes().size(), b.GetNodes().size());
    for (uint32_t i = 0; i < a.GetNodes().size(); ++i)
    {
        const TypeTreeNode& x = a.GetNodes()[i];
        const TypeTreeNode& y = b.GetNodes()[i];
        EXPECT_EQ(x.m_Version, y.m_Version) << i;
        EXPECT_EQ(x.m_Depth, y.m_Depth) << i;
        EXPECT_EQ(x.m_IsArray, y.m_IsArray) << i;
        EXPECT_EQ(x.m_Type, y.m_Type) << i;
        EXPECT_EQ(x.m_Name, y.m_Name) << i;
        EXPECT_EQ(x.m_ByteSize, y.m_ByteSize) << i;
        EXPECT_EQ(x.m_Index, y.m_Index) << i;
        EXPECT_EQ(x.m_MetaFlag, y.m_MetaFlag) << i;
    }
    EXPECT_EQ(std::string(a.GetStringBuffer().begin(), a.GetStringBuffer().end()),
              std::string(b.GetStringBuffer().begin(), b.GetStringBuffer().end()));
}

// A small tree with own strings, an array node and flags on several nodes.
TypeTree SampleTree()
{
    TypeTree tree;
    tree.SetNodeName(tree.Root(), "Base");
    tree.SetNodeType(tree.Root(), "MyClass");
    tree.Root().GetNode().m_Version = 3;
    TypeTreeIterator value = tree.AddChild(tree.Root());
    tree.SetNodeName(value, "m_Value");
    tree.SetNodeType(value, "int");
    value.GetNode().m_ByteSize = 4;
    value.GetNode().m_Index = 1;
    TypeTreeIterator list = tree.AddChild(tree.Root());
    tree.SetNodeName(list, "m_List");
    tree.SetNodeType(list, "vector");
    list.GetNode().m_MetaFlag = 0x80000000u | 0x4000u;
    TypeTreeIterator array = tree.AddChild(list);
    tree.SetNodeName(array, "Array");
    tree.SetNodeType(array, "Array");
    array.GetNode().m_IsArray = 1;
    TypeTreeIterator size = tree.AddChild(array);
    tree.SetNodeName(size, "size");
    tree.SetNodeType(size, "int");
    TypeTreeIterator data = tree.AddChild(array);
    tree.SetNodeName(data, "data");
    tree.SetNodeType(data, "Thing");
    return tree;
}
} // namespace

TEST(TypeTree, CommonStringOffsets)
{
    struct Case
    {
        const char* text;
        uint32_t offset;
    };
    const Case cases[] = {
        {"AABB", 0},        {"Array", 49},         {"Base", 55},          {"int", 222},
        {"m_Curve", 299},   {"PPtr<GameObject>", 564}, {"SInt32", 807},   {"string", 840},
        {"unsigned int", 934}, {"vector", 981},    {"m_ScriptingClassIdentifier", 1015}, {"BoundsInt", 1083},
    };
    TypeTree tree;
    for (const Case& c : cases)
    {
        EXPECT_STREQ(kCommonStringBlock + c.offset, c.text);
        EXPECT_EQ(tree.FindOrAppendString(c.text), c.offset | kCommonStringReferenceBit) << c.text;
    }
    EXPECT_EQ(tree.FindOrAppendString("int"), kCommonStringReferenceInt);
    EXPECT_EQ(tree.FindOrAppendString("Base"), kCommonStringReferenceBase);
    EXPECT_EQ(tree.FindOrAppendString("unsigned int"), kCommonStringReferenceUnsignedInt);
    EXPECT_EQ(tree.GetStringBuffer().size(), 0u);
}

TEST(TypeTree, NewTreeAndOwnStrings)
{
    TypeTree tree;
    ASSERT_EQ(tree.GetNodes().size(), 1u);
    const TypeTreeIterator root = tree.Root();
    EXPECT_TRUE(root.Parent().IsNull());
    EXPECT_TRUE(root.FirstChild().IsNull());
    EXPECT_TRUE(root.NextSibling().IsNull());
    EXPECT_TRUE(root.ArrayElement().IsNull());
    EXPECT_EQ(root.ChildCount(), 0);
    EXPECT_EQ(root.ByteOffset(), -1);
    EXPECT_STREQ(root.Type(), "");
    EXPECT_STREQ(root.Name(), "");
    EXPECT_EQ(root.GetNode().m_ByteSize, -1);
    EXPECT_EQ(root.GetNode().m_Index, -1);

    // The same uncommon text twice is stored once; different texts follow each other.
    TypeTreeIterator child = tree.AddChild(root);
    tree.SetNodeType(root, "MyClass");
    tree.SetNodeType(child, "MyClass");
    EXPECT_EQ(root.GetNode().m_Type, 0u);
    EXPECT_EQ(child.GetNode().m_Type, 0u);
    EXPECT_EQ(tree.GetStringBuffer().size(), 8u);

    TypeTree letters;
    EXPECT_EQ(letters.FindOrAppendString("q"), 0u);
    EXPECT_EQ(letters.FindOrAppendString("qz"), 2u);
    EXPECT_EQ(letters.FindOrAppendString("q"), 0u);

    // Byte offsets: entries in between read as -1, entries past the end too.
    TypeTree offsets = TreeWithDepths({0, 1, 1, 1, 1, 1});
    offsets.SetNodeByteOffset(TypeTreeIterator(&offsets, 5), 40);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TypeTreeIterator(&offsets, i).ByteOffset(), -1);
    EXPECT_EQ(TypeTreeIterator(&offsets, 5).ByteOffset(), 40);
    EXPECT_EQ(TypeTreeIterator(&offsets, 9).ByteOffset(), -1);
}

TEST(TypeTree, Navigation)
{
    const TypeTree tree = TreeWithDepths({0, 1, 2, 2, 1});
    auto at = [&](int i) { return TypeTreeIterator(&tree, i); };
    EXPECT_EQ(at(1).FirstChild(), at(2));
    EXPECT_EQ(at(2).NextSibling(), at(3));
    EXPECT_TRUE(at(3).NextSibling().IsNull());
    EXPECT_EQ(at(1).NextSibling(), at(4));
    EXPECT_EQ(at(3).Parent(), at(1));
    EXPECT_EQ(at(4).Parent(), at(0));
    EXPECT_EQ(at(2).LastSibling(), at(3));
    EXPECT_EQ(at(1).LastSibling(), at(4));
    EXPECT_EQ(at(0).ChildCount(), 2);
    EXPECT_EQ(at(1).ChildCount(), 2);
    EXPECT_TRUE(at(4).FirstChild().IsNull());

    const TypeTree sample = SampleTree();
    const TypeTreeIterator list(&sample, 2);
    EXPECT_STREQ(list.ArrayElement().Name(), "data");
    EXPECT_STREQ(list.ArrayElement().Type(), "Thing");

    EXPECT_EQ(FieldPathComponentLength("m_Curve.Array"), 7);
    EXPECT_EQ(FieldPathComponentLength("m_Name"), 6);
    EXPECT_EQ(FieldPathComponentLength(""), 0);
}

TEST(TypeTree, LayoutComparison)
{
    struct Case
    {
        const char* name;
        void (*change)(TypeTree&);
        bool layoutsEqual;
        bool identical;
    };
    const Case cases[] = {
        {"unchanged", [](TypeTree&) {}, true, true},
        {"index", [](TypeTree& t) { t.GetNodes()[1].m_Index = 7; }, true, false},
        {"array flag", [](TypeTree& t) { t.GetNodes()[1].m_IsArray = 1; }, true, true},
        {"other meta bits", [](TypeTree& t) { t.GetNodes()[1].m_MetaFlag |= 0x8001; }, true, true},
        {"align bit", [](TypeTree& t) { t.GetNodes()[1].m_MetaFlag |= 0x4000; }, false, false},
        {"version of a leaf", [](TypeTree& t) { t.GetNodes()[4].m_Version = 2; }, false, false},
        {"byte size", [](TypeTree& t) { t.GetNodes()[1].m_ByteSize = 8; }, false, false},
        {"name", [](TypeTree& t) { t.SetNodeName(TypeTreeIterator(&t, 1), "m_Other"); }, false, false},
        {"type", [](TypeTree& t) { t.SetNodeType(TypeTreeIterator(&t, 1), "float"); }, false, false},
        {"extra trailing child", [](TypeTree& t) { t.AddChild(t.Root()); }, false, false},
    };
    const TypeTree reference = SampleTree();
    for (const Case& c : cases)
    {
        TypeTree changed = SampleTree();
        c.change(changed);
        EXPECT_EQ(TypeTreeLayoutsEqual(reference.Root(), changed.Root()), c.layoutsEqual) << c.name;
        EXPECT_EQ(TypeTreeLayoutsEqual(changed.Root(), reference.Root()), c.layoutsEqual) << c.name;
        EXPECT_EQ(TypeTreesIdentical(reference.Root(), changed.Root()), c.identical) << c.name;
    }

    // A common name compared with the same text held in a tree's own buffer, and with the tail of a longer
    // common string ("int" inside "unsigned int").
    TypeTree tail = SampleTree();
    tail.GetNodes()[1].m_Type = (934u + 9u) | kCommonStringReferenceBit;
    EXPECT_STREQ(TypeTreeIterator(&tail, 1).Type(), "int");
    EXPECT_TRUE(TypeTreeLayoutsEqual(reference.Root(), tail.Root()));
}

TEST(TypeTree, CopyAssignmentKeepsTheDestinationLabel)
{
    const TypeTree source = SampleTree();
    TypeTree copy(kMemTempAlloc);
    copy = source;
    ExpectSameTree(source, copy);
    EXPECT_EQ(copy.GetMemoryLabel(), kMemTempAlloc);
    EXPECT_NE(copy.GetNodes().data(), source.GetNodes().data());
}

TEST(TypeTreeStorage, BlobRoundTripInBothByteOrders)
{
    const TypeTree tree = SampleTree();
    for (bool swapped : {false, true})
    {
        dynamic_array<uint8_t> bytes;
        bytes.push_back(0xAB); // written after what is there
        WriteTypeTree(tree, bytes, swapped);
        ASSERT_EQ(bytes.size(), 1u + 8u + 24u * tree.GetNodes().size() + tree.GetStringBuffer().size());
        const uint8_t* cursor = bytes.data() + 1;
        TypeTree back;
        ASSERT_TRUE(ReadTypeTree(back, cursor, bytes.data() + bytes.size(), 17, swapped));
        EXPECT_EQ(cursor, bytes.data() + bytes.size());
        ExpectSameTree(tree, back);
    }

    // The stored record is fixed: version 1 of the root in the first two bytes after N and S, in file order.
    dynamic_array<uint8_t> little;
    dynamic_array<uint8_t> big;
    TypeTree single;
    WriteTypeTree(single, little, false);
    WriteTypeTree(single, big, true);
    EXPECT_EQ(ToVector(little), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(big[8], 0);
    EXPECT_EQ(big[9], 1);
}

TEST(TypeTreeStorage, BlobNeedsEveryStatedByte)
{
    // N = 2, S = 5: 8 + 48 + 5 = 61 bytes.
    TypeTree tree;
    tree.SetNodeName(tree.Root(), "ab");
    tree.SetNodeType(tree.Root(), "c");
    TypeTreeIterator child = tree.AddChild(tree.Root());
    tree.SetNodeName(child, "ab");
    tree.SetNodeType(child, "int");
    dynamic_array<uint8_t> bytes;
    WriteTypeTree(tree, bytes, false);
    ASSERT_EQ(bytes.size(), 61u);

    for (uint32_t cut : {0u, 7u, 8u, 60u})
    {
        TypeTree back;
        const uint8_t* cursor = bytes.data();
        EXPECT_FALSE(back.ReadBlob(cursor, bytes.data() + cut, 17, false)) << cut;
        EXPECT_EQ(back.GetNodes().size(), 1u) << cut;
        EXPECT_EQ(cursor, bytes.data() + (cut >= 8 ? 8 : 0)) << cut;
    }
}

TEST(TypeTreeStorage, BlobRefusesBrokenStructure)
{
    struct Case
    {
        const char* name;
        void (*corrupt)(dynamic_array<uint8_t>&);
    };
    // Offsets: node i starts at 8 + 24 i; the string buffer at 8 + 24 N.
    const Case cases[] = {
        {"node count 0", [](dynamic_array<uint8_t>& b) { std::memset(b.data(), 0, 4); }},
        {"root below depth 0", [](dynamic_array<uint8_t>& b) { b[8 + 2] = 1; }},
        {"depth jump", [](dynamic_array<uint8_t>& b) { b[8 + 24 * 3 + 2] = 4; }},
        {"second root", [](dynamic_array<uint8_t>& b) { b[8 + 24 * 1 + 2] = 0; }},
        {"common reference past the block", [](dynamic_array<uint8_t>& b) { b[8 + 24 + 4] = 0xF0; b[8 + 24 + 5] = 0x10; }},
        {"own reference past the buffer", [](dynamic_array<uint8_t>& b) { b[8 + 4] = 200; }},
        {"buffer without final NUL", [](dynamic_array<uint8_t>& b) { b[b.size() - 1] = 'x'; }},
    };
    const TypeTree tree = SampleTree();
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes;
        WriteTypeTree(tree, bytes, false);
        c.corrupt(bytes);
        LogTestCapture capture;
        TypeTree back;
        const uint8_t* cursor = bytes.data();
        EXPECT_FALSE(ReadTypeTree(back, cursor, bytes.data() + bytes.size(), 17, false)) << c.name;
        EXPECT_EQ(back.GetNodes().size(), 1u) << c.name;
    }
}

TEST(TypeTreeStorage, SwappedBlobNodeFields)
{
    // One node stored big-endian: version 00 01, depth 0, is-array byte 5 kept as it is.
    std::vector<uint8_t> bytes = {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 5, 0x80, 0, 0, 0xDE, 0x80, 0, 0, 0x37,
                                  0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0x40, 0};
    TypeTree tree;
    const uint8_t* cursor = bytes.data();
    ASSERT_TRUE(ReadTypeTree(tree, cursor, bytes.data() + bytes.size(), 12, true));
    const TypeTreeNode& root = tree.GetNodes()[0];
    EXPECT_EQ(root.m_Version, 1);
    EXPECT_EQ(root.m_IsArray, 5);
    EXPECT_STREQ(tree.Root().Type(), "int");
    EXPECT_STREQ(tree.Root().Name(), "Base");
    EXPECT_EQ(root.m_ByteSize, 4);
    EXPECT_EQ(root.m_Index, 0);
    EXPECT_EQ(root.m_MetaFlag, 0x4000u);
}

TEST(TypeTreeStorage, LayoutByFileVersion)
{
    const TypeTree tree = SampleTree();
    struct Case
    {
        int32_t version;
        bool blob;
    };
    for (const Case c : {Case{9, false}, Case{10, true}, Case{11, false}, Case{12, true}, Case{17, true}})
    {
        EXPECT_EQ(TypeTreeUsesBlobLayout(c.version), c.blob) << c.version;
        dynamic_array<uint8_t> bytes;
        if (c.blob)
            WriteTypeTree(tree, bytes, false);
        else
            WriteTypeTreeRecursive(tree, c.version, bytes, false, false);
        TypeTree back;
        const uint8_t* cursor = bytes.data();
        ASSERT_TRUE(ReadTypeTree(back, cursor, bytes.data() + bytes.size(), c.version, false)) << c.version;
        EXPECT_EQ(cursor, bytes.data() + bytes.size());
        ExpectSameTree(tree, back);
    }
}

TEST(TypeTreeStorage, RecursiveLayoutVersionsAndTypeRemaps)
{
    TypeTree tree;
    tree.SetNodeName(tree.Root(), "Base");
    tree.SetNodeType(tree.Root(), "Thing");
    TypeTreeIterator a = tree.AddChild(tree.Root());
    tree.SetNodeName(a, "SInt32");
    tree.SetNodeType(a, "SInt32");
    a.GetNode().m_Index = 4;
    a.GetNode().m_MetaFlag = 0x4000;
    a.GetNode().m_IsArray = 1;
    TypeTreeIterator b = tree.AddChild(tree.Root());
    tree.SetNodeName(b, "b");
    tree.SetNodeType(b, "UInt32");

    for (int32_t version : {2, 3, 5})
    {
        for (bool swapped : {false, true})
        {
            dynamic_array<uint8_t> bytes;
            WriteTypeTreeRecursive(tree, version, bytes, swapped, false);
            TypeTree back;
            const uint8_t* cursor = bytes.data();
            ASSERT_TRUE(ReadTypeTree(back, cursor, bytes.data() + bytes.size(), version, swapped));
            EXPECT_EQ(cursor, bytes.data() + bytes.size());
            const TypeTreeIterator ra(&back, 1);
            EXPECT_STREQ(ra.Name(), "SInt32");
            EXPECT_EQ(ra.GetNode().m_Type, kCommonStringReferenceInt);
            EXPECT_EQ(TypeTreeIterator(&back, 2).GetNode().m_Type, kCommonStringReferenceUnsignedInt);
            EXPECT_EQ(ra.GetNode().m_IsArray, 1);
            EXPECT_EQ(ra.GetNode().m_Depth, 1);
            EXPECT_EQ(ra.GetNode().m_Index, version == 3 ? -1 : 4);
            EXPECT_EQ(ra.GetNode().m_MetaFlag, version == 3 ? 0u : 0x4000u);
            // Only the uncommon texts are in the buffer: "Thing" and "b".
            EXPECT_EQ(back.GetStringBuffer().size(), 8u);
        }
    }

    // Every cut inside the data fails without reading past it.
    dynamic_array<uint8_t> bytes;
    WriteTypeTreeRecursive(tree, 5, bytes, false, false);
    for (uint32_t cut = 0; cut < bytes.size(); ++cut)
    {
        std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + cut);
        TypeTree back;
        const uint8_t* cursor = truncated.data();
        EXPECT_FALSE(ReadTypeTree(back, cursor, truncated.data() + truncated.size(), 5, false)) << cut;
    }
}

TEST(TypeTreeStorage, RecursiveLimits)
{
    // A chain of nodes: depth 49 reads, depth 50 is refused with the header message.
    for (int deepest : {49, 50})
    {
        TypeTree chain;
        TypeTreeIterator node = chain.Root();
        for (int depth = 1; depth <= deepest; ++depth)
            node = chain.AddChild(node);
        dynamic_array<uint8_t> bytes;
        WriteTypeTreeRecursive(chain, 5, bytes, false, false);
        LogTestCapture capture;
        TypeTree back;
        const uint8_t* cursor = bytes.data();
        EXPECT_EQ(ReadTypeTree(back, cursor, bytes.data() + bytes.size(), 5, false), deepest == 49);
        EXPECT_EQ(capture.Entries().size(), deepest == 49 ? 0u : 1u);
        if (deepest == 50)
        {
            EXPECT_EQ(capture.Entries()[0].message, "Fatal error while reading file. Header is invalid!");
        }
    }

    // 5000 children read; 5001 are refused.
    for (int children : {5000, 5001})
    {
        TypeTree wide;
        for (int i = 0; i < children; ++i)
            wide.AddChild(wide.Root());
        dynamic_array<uint8_t> bytes;
        WriteTypeTreeRecursive(wide, 5, bytes, false, false);
        LogTestCapture capture;
        TypeTree back;
        const uint8_t* cursor = bytes.data();
        EXPECT_EQ(ReadTypeTree(back, cursor, bytes.data() + bytes.size(), 5, false), children == 5000);
    }

    // A child count the data cannot hold fails before appending nodes.
    std::vector<uint8_t> claim = {'a', 0, 'b', 0};
    for (int32_t v : {4, -1, 0, 1, 0, 1000})
        for (int shift = 0; shift < 32; shift += 8)
            claim.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    TypeTree back;
    const uint8_t* cursor = claim.data();
    EXPECT_FALSE(ReadTypeTree(back, cursor, claim.data() + claim.size(), 5, false));
    EXPECT_EQ(back.GetNodes().size(), 1u);
}

TEST(TypeTreeStorage, VersionPrefixedLayout)
{
    TypeTree tree = SampleTree();
    dynamic_array<uint8_t> bytes;
    WriteTypeTreeRecursive(tree, 5, bytes, true, true);
    TypeTree back;
    const uint8_t* cursor = bytes.data();
    ASSERT_TRUE(ReadTypeTreeWithVersion(back, cursor, bytes.data() + bytes.size(), true));
    ExpectSameTree(tree, back);

    // Empty data: false and a single default root.
    TypeTree reset = SampleTree();
    cursor = bytes.data();
    EXPECT_FALSE(ReadTypeTreeWithVersion(reset, cursor, cursor, false));
    EXPECT_EQ(reset.GetNodes().size(), 1u);
    EXPECT_EQ(reset.GetStringBuffer().size(), 0u);
    EXPECT_EQ(reset.GetByteOffsets().size(), 0u);
    EXPECT_EQ(reset.GetNodes()[0].m_Type, 0u);
}
