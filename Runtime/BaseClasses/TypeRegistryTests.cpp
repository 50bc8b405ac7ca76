#include "Runtime/BaseClasses/TypeRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"

namespace
{
// A registry of its own over a small class tree:
//   Root(1) -> {Beta(2, abstract) -> {Leaf(5)}, alpha(3), Zeta(4)}, plus a separate root Solo(6).
struct LocalTree
{
    Type root, beta, alpha, zeta, leaf, solo;
    TypeRegistry registry;

    void Add(Type& type, const Type* base, const char* name, int32_t id, bool isAbstract = false)
    {
        TypeRegistrationInfo info;
        info.type = &type;
        info.base = base;
        info.className = name;
        info.module = "Tests";
        info.classID = id;
        info.size = 8;
        info.isAbstract = isAbstract;
        registry.Register(info);
    }
    LocalTree()
    {
        Add(zeta, &root, "Zeta", 4);
        Add(leaf, &beta, "Leaf", 5);
        Add(alpha, &root, "alpha", 3);
        Add(root, nullptr, "Root", 1, true);
        Add(beta, &root, "Beta", 2, true);
        Add(solo, nullptr, "Solo", 6);
        registry.AssignRuntimeTypeIndices(&root);
    }
};

std::vector<std::string> Names(const dynamic_array<const Type*>& types)
{
    std::vector<std::string> names;
    for (const Type* type : types)
        names.push_back(type->GetName());
    return names;
}
}

TEST(TypeRegistry, NumbersDepthFirstWithSiblingsInByteOrder)
{
    LocalTree tree;
    // Uppercase sorts before lowercase: Beta, Zeta, alpha.
    struct Case
    {
        const Type* type;
        uint32_t index;
        uint32_t descendants;
    } cases[] = {{&tree.root, 0, 5}, {&tree.beta, 1, 2}, {&tree.leaf, 2, 1},
                 {&tree.zeta, 3, 1}, {&tree.alpha, 4, 1}, {&tree.solo, 5, 1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type->GetRuntimeTypeIndex(), c.index) << c.type->GetName();
        EXPECT_EQ(c.type->GetDescendantCount(), c.descendants) << c.type->GetName();
        EXPECT_EQ(tree.registry.GetRuntimeTypes().types[c.index], c.type);
    }
    EXPECT_EQ(tree.registry.GetRuntimeTypes().count, 6);

    EXPECT_TRUE(tree.leaf.IsDerivedFrom(&tree.root));
    EXPECT_TRUE(tree.leaf.IsDerivedFrom(&tree.beta));
    EXPECT_TRUE(tree.beta.IsDerivedFrom(&tree.beta));
    EXPECT_FALSE(tree.zeta.IsDerivedFrom(&tree.beta));
    EXPECT_FALSE(tree.root.IsDerivedFrom(&tree.leaf));
    EXPECT_FALSE(tree.solo.IsDerivedFrom(&tree.root));

    dynamic_array<const Type*> all;
    tree.registry.FindAllDerivedTypes(&tree.root, all, false);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Root", "Beta", "Leaf", "Zeta", "alpha"}));
    dynamic_array<const Type*> concrete;
    tree.registry.FindAllDerivedTypes(&tree.root, concrete, true);
    EXPECT_EQ(Names(concrete), (std::vector<std::string>{"Leaf", "Zeta", "alpha"}));
}

TEST(TypeRegistry, LooksUpByIdAndName)
{
    LocalTree tree;
    EXPECT_EQ(tree.registry.FindTypeByClassID(3), &tree.alpha);
    EXPECT_EQ(tree.registry.FindTypeByClassID(77), nullptr);
    EXPECT_EQ(tree.registry.FindTypeByName("Zeta", false), &tree.zeta);
    EXPECT_EQ(tree.registry.FindTypeByName("zeta", false), nullptr);
    EXPECT_EQ(tree.registry.FindTypeByName("zETA", true), &tree.zeta);
    EXPECT_EQ(tree.registry.FindTypeByName(nullptr, true), nullptr);
    // Names live in the registry by pointer; an equal text from elsewhere still finds the class.
    const std::string copy = "Leaf";
    EXPECT_EQ(tree.registry.FindTypeByName(copy.c_str(), false), &tree.leaf);
}

TEST(TypeRegistry, UnknownClassIdGetsOnePlaceholder)
{
    TypeRegistry registry;
    const Type* first = registry.FindOrCreateTypeByClassID(123456);
    const Type* second = registry.FindOrCreateTypeByClassID(123456);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->GetName(), "[UNREGISTERED]");
    EXPECT_STREQ(first->GetModule(), "undefined");
    EXPECT_EQ(first->GetSize(), -1);
    EXPECT_EQ(first->GetPersistentTypeID(), 123456);
    EXPECT_EQ(first->GetFactory(), nullptr);
    EXPECT_FALSE(first->IsRegistered());
    EXPECT_EQ(registry.FindTypeByClassID(123456), nullptr);
    EXPECT_NE(registry.FindOrCreateTypeByClassID(123457), first);
}

TEST(TypeRegistry, DuplicateClassIdIsReportedAndTheLaterClassWins)
{
    LogTestCapture capture;
    TypeRegistry registry;
    Type first, second;
    TypeRegistrationInfo info;
    info.type = &first;
    info.className = "FirstClass";
    info.classID = 42;
    registry.Register(info);
    EXPECT_TRUE(capture.Entries().empty());
    info.type = &second;
    info.className = "SecondClass";
    registry.Register(info);

    const auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(
        entries[0].message,
        std::string(Format("ClassID %d (%s) conflicts with that of another class (%s). Please resolve the conflict.",
                           42, "SecondClass", "FirstClass")
                        .c_str()));
    EXPECT_EQ(entries[0].mode & 0x8011, 0x8011);
    EXPECT_EQ(registry.FindTypeByClassID(42), &second);
}

TEST(TypeRegistry, ClassCallbacksRunByClassId)
{
    static std::vector<std::string> s_Calls;
    s_Calls.clear();
    TypeRegistry registry;
    Type a, b, c;
    auto add = [&](Type& type, int32_t id, const char* name, void (*init)(), void (*post)(), void (*cleanup)()) {
        TypeRegistrationInfo info;
        info.type = &type;
        info.className = name;
        info.classID = id;
        info.initializeClass = init;
        info.postInitializeClass = post;
        info.cleanupClass = cleanup;
        registry.Register(info);
    };
    add(b, 20, "B", [] { s_Calls.push_back("init20"); }, nullptr, [] { s_Calls.push_back("clean20"); });
    add(a, 10, "A", [] { s_Calls.push_back("init10"); }, [] { s_Calls.push_back("post10"); },
        [] { s_Calls.push_back("clean10"); });
    add(c, 15, "C", nullptr, nullptr, nullptr);
    registry.RunClassInitCallbacks();
    registry.RunClassPostGraphicsInitCallbacks();
    registry.RunClassCleanupCallbacks();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"init10", "init20", "post10", "clean20", "clean10"}));
}

TEST(TypeRegistry, UnregisteredStaticsStayUnnumbered)
{
    static Type s_Unregistered;
    EnsureObjectModelForTests();
    EXPECT_EQ(s_Unregistered.GetRuntimeTypeIndex(), Type::kUndefinedTypeIndex);
    EXPECT_EQ(g_NoReferencesAttributeType.GetRuntimeTypeIndex(), Type::kUndefinedTypeIndex);
    EXPECT_EQ(FindTypeByName("[UNREGISTERED]"), nullptr);
}

TEST(CoreClasses, RegisteredTreeAndAttributes)
{
    EnsureObjectModelForTests();
    const Type* object = Object::GetClassType();
    EXPECT_EQ(object->GetRuntimeTypeIndex(), 0u);
    EXPECT_EQ(FindTypeByClassID(0), object);
    EXPECT_STREQ(object->GetModule(), "Core");

    const Type* editorExtension = FindTypeByClassID(18);
    ASSERT_EQ(editorExtension, EditorExtension::GetClassType());
    EXPECT_TRUE(editorExtension->IsAbstract());
    EXPECT_EQ(ProduceObject(object, editorExtension, 0, kMemBaseObject, kCreateObjectDefault), nullptr);
    EXPECT_TRUE(NamedObject::GetClassType()->IsDerivedFrom(editorExtension));
    EXPECT_FALSE(GameManager::GetClassType()->IsDerivedFrom(editorExtension));
    EXPECT_FALSE(TagManager::GetClassType()->IsDerivedFrom(editorExtension));
    EXPECT_TRUE(TagManager::GetClassType()->IsDerivedFrom(GameManager::GetClassType()));
    EXPECT_TRUE(TagManager::GetClassType()->IsSealed());
    EXPECT_FALSE(object->IsDerivedFrom(TagManager::GetClassType()));

    // Every class is within Object's range; no pseudo type is, and pseudo types are numbered after it.
    for (int32_t i = 0; i < static_cast<int32_t>(Type::GetRuntimeTypeCount()); ++i)
    {
        const Type* type = Type::GetTypeByRuntimeTypeIndex(static_cast<uint32_t>(i));
        const bool pseudo = type->GetPersistentTypeID() >= 100000 && type->GetPersistentTypeID() <= 100011;
        EXPECT_EQ(type->IsDerivedFrom(object), !pseudo) << type->GetName();
    }
    EXPECT_EQ(FindTypeByName("float"), &g_PseudoTypeFloat);
    EXPECT_EQ(g_PseudoTypeFloat.GetSize(), 0);
    EXPECT_GE(g_PseudoTypeInt.GetRuntimeTypeIndex(), object->GetDescendantCount());

    EXPECT_EQ(FindTypeByName("tagmanager", true), TagManager::GetClassType());
    EXPECT_EQ(FindTypeByName("tagmanager", false), nullptr);

    EXPECT_TRUE(g_NoReferencesAttributeBitSet.Test(TagManager::GetClassType()->GetRuntimeTypeIndex()));
    EXPECT_FALSE(g_NoReferencesAttributeBitSet.Test(GameManager::GetClassType()->GetRuntimeTypeIndex()));

    dynamic_array<const Type*> managers;
    FindAllDerivedTypes(GameManager::GetClassType(), managers, true);
    // The core's concrete managers and the player's settings managers.
    const std::vector<std::string> names = Names(managers);
    for (const char* core : {"BuildSettings", "DelayedCallManager", "PlayerSettings", "QualitySettings", "ResourceManager",
                             "RuntimeInitializeOnLoadManager", "TagManager"})
        EXPECT_NE(std::find(names.begin(), names.end(), core), names.end()) << core;
}
