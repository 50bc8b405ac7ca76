#include "Runtime/Serialize/TypeTreeUtilities.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TypeTreeIterator AddLeaf(TypeTree& tree, const TypeTreeIterator& parent, const char* name, const char* type,
                         int32_t size)
{
    TypeTreeIterator node = tree.AddChild(parent);
    tree.SetNodeName(node, name);
    tree.SetNodeType(node, type);
    node.GetNode().m_ByteSize = size;
    return node;
}

std::string Text(const CoreString& text)
{
    return std::string(text.c_str(), text.size());
}
} // namespace

TEST(TypeTreeUtilities, AppendChildrenRenumbersAndResizes)
{
    TypeTree source;
    source.SetNodeName(source.Root(), "Base");
    source.SetNodeType(source.Root(), "Thing");
    AddLeaf(source, source.Root(), "a", "int", 4);
    AddLeaf(source, source.Root(), "ownName", "float", 4);

    TypeTree all;
    all.AppendAllChildrenFrom(source.Root());
    ASSERT_EQ(all.GetNodes().size(), 3u);
    EXPECT_EQ(all.GetNodes()[0].m_ByteSize, 8);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(all.GetNodes()[static_cast<uint32_t>(i)].m_Index, i);
    // A name from the source's own buffer becomes an entry of the destination's; a common one stays common.
    EXPECT_STREQ(TypeTreeIterator(&all, 2).Name(), "ownName");
    EXPECT_EQ(TypeTreeIterator(&all, 2).GetNode().m_Name, 2u); // after "a"
    EXPECT_EQ(TypeTreeIterator(&all, 1).GetNode().m_Type, kCommonStringReferenceInt);

    TypeTree none;
    none.AppendChildrenFrom(source.Root(), 1, 1, false);
    EXPECT_EQ(none.GetNodes().size(), 1u);
    EXPECT_EQ(none.GetNodes()[0].m_ByteSize, -1);
    EXPECT_EQ(none.GetNodes()[0].m_Index, 0);

    TypeTree variable = source;
    variable.GetNodes()[2].m_ByteSize = -1;
    TypeTree fromVariable;
    fromVariable.AppendAllChildrenFrom(variable.Root());
    EXPECT_EQ(fromVariable.GetNodes()[0].m_ByteSize, -1);

    // Root fields copied from an array node make the root variable whatever its children.
    TypeTree arraySource = source;
    arraySource.GetNodes()[0].m_IsArray = 1;
    TypeTree fromArray;
    fromArray.AppendChildrenFrom(arraySource.Root(), 0, 2, true);
    EXPECT_EQ(fromArray.GetNodes()[0].m_ByteSize, -1);
    EXPECT_STREQ(fromArray.Root().Type(), "Thing");

    // Leaves keep their sizes, even -1 or flagged as arrays.
    TypeTree leaves;
    TypeTreeIterator leaf = AddLeaf(leaves, leaves.Root(), "x", "int", -1);
    TypeTreeIterator arrayLeaf = AddLeaf(leaves, leaves.Root(), "y", "int", 4);
    arrayLeaf.GetNode().m_IsArray = 1;
    int32_t counter = 0;
    leaves.RecomputeIndicesAndSizes(leaves.Root(), counter);
    EXPECT_EQ(leaf.GetNode().m_ByteSize, -1);
    EXPECT_EQ(arrayLeaf.GetNode().m_ByteSize, 4);
    EXPECT_EQ(counter, 3);
}

TEST(TypeTreeUtilities, TextForms)
{
    TypeTree tree;
    tree.SetNodeName(tree.Root(), "Base");
    tree.SetNodeType(tree.Root(), "GameObject");
    TypeTreeIterator list = AddLeaf(tree, tree.Root(), "m_List", "vector", -1);
    list.GetNode().m_MetaFlag = 0x80004000u;
    list.GetNode().m_IsArray = 1;
    TypeTreeIterator size = AddLeaf(tree, list, "size", "int", 4);

    CoreString dump;
    DebugPrintTypeTreeNode(tree.Root(), dump, 0);
    EXPECT_EQ(Text(dump), "Base Type:GameObject ByteSize:-1 MetaFlag:0 (node index: 0)\n"
                          "\tm_List Type:vector ByteSize:-1 MetaFlag:-2147467264 IsArray (node index: 1)\n"
                          "\t\tsize Type:int ByteSize:4 MetaFlag:0 (node index: 2)\n");

    CoreString rootPath;
    AppendTypeTreeDebugPath(tree.Root(), rootPath);
    EXPECT_EQ(Text(rootPath), "Base(GameObject) ");
    CoreString path;
    AppendTypeTreeDebugPath(size, path);
    EXPECT_EQ(Text(path), " ->  -> Base(GameObject) m_List(vector) size(int) ");
}

TEST(TypeTreeUtilities, ReferenceTypeNames)
{
    struct Case
    {
        const char* type;
        const char* native;
        const char* script;
    };
    const Case cases[] = {
        {"PPtr<Transform>", "Transform", ""}, {"PPtr<$>", "", ""},          {"PPtr<$MyScript>", "", "MyScript"},
        {"vector", "", ""},                   {"PPtr<X", "", ""},           {"PPtr<>", "", ""},
        {"PPtr<", "", ""},                    {"PPtr<$X", "", ""},
    };
    for (const Case& c : cases)
    {
        TypeTree tree;
        tree.SetNodeType(tree.Root(), c.type);
        EXPECT_EQ(Text(PPtrClassNameOfNode(tree.Root())), c.native) << c.type;
        EXPECT_EQ(Text(ScriptPPtrClassNameOfNode(tree.Root())), c.script) << c.type;
    }
}
