// Restructuring checks that span whole trees: the consistency pass, rebinding a cloned tree to a copy of its
// storage, and that moving subtrees between storages and destroying them gives every block back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Transform/TransformTestSupport.h"

#if defined(TOLVO_SANITIZE)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// root { a { a1, a2 }, b { b1 } } with b moved before a, so that slot order and chain order differ.
struct SmallTree
{
    Transform* root;
    Transform* a;
    Transform* a1;
    Transform* a2;
    Transform* b;
    Transform* b1;
};

class TransformRestructureTest : public TransformTest
{
protected:
    SmallTree MakeSmallTree(const std::string& prefix)
    {
        SmallTree tree;
        tree.root = Make((prefix + "root").c_str());
        tree.a = Make((prefix + "a").c_str(), tree.root);
        tree.a1 = Make((prefix + "a1").c_str(), tree.a);
        tree.a2 = Make((prefix + "a2").c_str(), tree.a);
        tree.b = Make((prefix + "b").c_str(), tree.root);
        tree.b1 = Make((prefix + "b1").c_str(), tree.b);
        tree.b->SetAsFirstSibling();
        tree.a1->SetLocalPosition(Vector3f(1, 2, 3));
        tree.b->SetLocalScale(Vector3f(2, 2, 2));
        return tree;
    }

    static void ExpectSameShape(Transform* clone, Transform* source)
    {
        EXPECT_EQ(std::string(clone->GetName()), "clone-" + std::string(source->GetName()));
        EXPECT_EQ(clone->GetLocalPosition(), source->GetLocalPosition());
        EXPECT_EQ(clone->GetLocalScale(), source->GetLocalScale());
        ASSERT_EQ(clone->GetChildCount(), source->GetChildCount());
        for (int i = 0; i < clone->GetChildCount(); ++i)
        {
            EXPECT_EQ(clone->GetChild(i).GetParent(), clone);
            ExpectSameShape(&clone->GetChild(i), &source->GetChild(i));
        }
    }
};
} // namespace

TEST_F(TransformRestructureTest, ValidationAcceptsTreesAfterEveryRestructuring)
{
    SmallTree tree = MakeSmallTree("");
    Transform* other = Make("other");
    Make("other1", other);
    const std::vector<std::function<void()>> steps = {
        [] {},
        [&] { tree.a1->SetParent(tree.b); },       // within one storage
        [&] { tree.a->SetParent(other); },         // between storages
        [&] { tree.a->SetParent(nullptr); },       // into a storage of its own
        [&] { tree.a->SetParent(tree.b1); },       // a root tree into another
        [&] { tree.b1->SetAsFirstSibling(); },
        [&] { SetHierarchyCapacity(tree.root, 40); },
    };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        steps[i]();
        EXPECT_TRUE(ValidateTransformHierarchy(*tree.root, *tree.root->GetHierarchyNoSync())) << "step " << i;
        EXPECT_TRUE(ValidateTransformHierarchy(*other, *other->GetHierarchyNoSync())) << "step " << i;
    }
    // The wrong storage for a tree fails without touching anything.
    EXPECT_FALSE(ValidateTransformHierarchy(*other, *tree.root->GetHierarchyNoSync()));
}

TEST_F(TransformRestructureTest, ValidationFindsEachKindOfCorruption)
{
    SmallTree tree = MakeSmallTree("");
    SetHierarchyCapacity(tree.root, 9);
    TransformHierarchy& h = *tree.root->GetHierarchyNoSync();
    const int32_t a = tree.a->GetHierarchyIndex();
    const int32_t a1 = tree.a1->GetHierarchyIndex();
    const int32_t b1 = tree.b1->GetHierarchyIndex();
    struct Case
    {
        const char* name;
        int32_t* field;
        int32_t corrupt;
    };
    const Case cases[] = {
        {"parent slot", &h.parentIndices[a1], b1},
        {"root parent", &h.parentIndices[0], 0},
        {"deep count", &h.deepChildCount[a], 2},
        {"chain skips a slot", &h.nextIndices[a], h.nextIndices[a1]},
        {"used slot also free", &h.firstFreeIndex, a1},
        {"free chain cut short", &h.firstFreeIndex, -1},
        {"free chain back link", &h.prevIndices[h.firstFreeIndex], 3},
    };
    ASSERT_TRUE(ValidateTransformHierarchy(*tree.root, h));
    for (const Case& c : cases)
    {
        const int32_t saved = *c.field;
        *c.field = c.corrupt;
        EXPECT_FALSE(ValidateTransformHierarchy(*tree.root, h)) << c.name;
        *c.field = saved;
        ASSERT_TRUE(ValidateTransformHierarchy(*tree.root, h)) << c.name;
    }
    Transform* saved = h.transforms[b1];
    h.transforms[b1] = tree.a2;
    EXPECT_FALSE(ValidateTransformHierarchy(*tree.root, h));
    h.transforms[b1] = saved;
    EXPECT_TRUE(ValidateTransformHierarchy(*tree.root, h));
}

TEST_F(TransformRestructureTest, ClonedTreeIsRebuiltFromItsStorageCopy)
{
    SmallTree tree = MakeSmallTree("");
    const TransformHierarchy& source = *tree.root->GetHierarchyNoSync();

    std::vector<int32_t> remap(static_cast<size_t>(source.capacity));
    TransformHierarchy* copy = CloneTransformHierarchy(source, 0, kMemTransform, remap.data());
    ASSERT_NE(copy, nullptr);
    const int32_t used = source.deepChildCount[0];
    EXPECT_EQ(copy->capacity, used);
    EXPECT_EQ(copy->firstFreeIndex, -1);
    // b was moved before a: its slot in the source is not its place on the chain, and the copy is compacted.
    EXPECT_NE(tree.b->GetHierarchyIndex(), 1);
    EXPECT_EQ(remap[static_cast<size_t>(tree.b->GetHierarchyIndex())], 1);
    ASSERT_GT(source.capacity, used); // grown by doubling: free slots map to none
    EXPECT_EQ(remap[static_cast<size_t>(source.firstFreeIndex)], -1);

    // What the instantiation code does: a clone per source transform, the copy's entries pointed at them. These
    // clones were awoken on their own, so each owns a one-slot storage that the rebind must free.
    const int32_t liveBefore = GetLiveTransformHierarchyCount();
    std::vector<Transform*> sources(static_cast<size_t>(used));
    for (int32_t slot = 0; slot < used; ++slot)
    {
        Transform* original = copy->transforms[slot];
        sources[static_cast<size_t>(slot)] = original;
        copy->transforms[slot] = Make(("clone-" + std::string(original->GetName())).c_str());
    }
    EXPECT_EQ(GetLiveTransformHierarchyCount(), liveBefore + used);
    RebindClonedSlots(*copy, sources.data(), remap.data(), 0);
    EXPECT_EQ(GetLiveTransformHierarchyCount(), liveBefore);

    Transform* cloneRoot = copy->transforms[0];
    EXPECT_EQ(cloneRoot->GetParent(), nullptr);
    EXPECT_TRUE(ValidateTransformHierarchy(*cloneRoot, *copy));
    ExpectSameShape(cloneRoot, tree.root);
    // The copy is independent of the source.
    EXPECT_EQ(cloneRoot->GetChild(1).GetChild(0).GetPosition(), Vector3f(1, 2, 3));
    cloneRoot->GetChild(1).GetChild(0).SetLocalPosition(Vector3f(7, 7, 7));
    EXPECT_EQ(tree.a1->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_TRUE(ValidateTransformHierarchy(*tree.root, *tree.root->GetHierarchyNoSync()));
}

TEST_F(TransformRestructureTest, RebindingDropsChildrenThatMapToNoSlot)
{
    SmallTree tree = MakeSmallTree("");
    const TransformHierarchy& source = *tree.root->GetHierarchyNoSync();
    std::vector<int32_t> remap(static_cast<size_t>(source.capacity));
    TransformHierarchy* copy = CloneTransformHierarchy(source, 0, kMemTransform, remap.data());
    ASSERT_NE(copy, nullptr);
    const int32_t used = source.deepChildCount[0];
    std::vector<Transform*> sources(static_cast<size_t>(used));
    for (int32_t slot = 0; slot < used; ++slot)
    {
        sources[static_cast<size_t>(slot)] = copy->transforms[slot];
        copy->transforms[slot] = Make("clone");
    }
    // a2 maps to no slot, a1 beyond the storage: a's clone keeps neither, and nothing is read out of bounds.
    remap[static_cast<size_t>(tree.a2->GetHierarchyIndex())] = -1;
    remap[static_cast<size_t>(tree.a1->GetHierarchyIndex())] = copy->capacity + 5;
    RebindClonedSlots(*copy, sources.data(), remap.data(), 0);
    Transform* cloneA = copy->transforms[remap[static_cast<size_t>(tree.a->GetHierarchyIndex())]];
    EXPECT_EQ(cloneA->GetChildCount(), 0);
    EXPECT_EQ(copy->transforms[0]->GetChildCount(), 2);
    // The orphaned clones still point at their slots and fathers; detach them so each tree owns one storage.
    Transform* cloneRoot = copy->transforms[0];
    for (int32_t slot = 1; slot < used; ++slot)
    {
        Transform* t = copy->transforms[slot];
        if (t->GetParent() == cloneA && cloneA->FindChildEntry(t) == cloneA->GetChildCount())
            t->SetParent(nullptr); // not listed by its father: becomes a root of its own
    }
    EXPECT_TRUE(ValidateTransformHierarchy(*cloneRoot, *copy));
}

// Moving subtrees between storages (all four re-parenting cases, with growth of the destination) and destroying
// the trees gives every storage block back. The live-storage list keeps a forgotten storage reachable, so the
// sanitizer's leak check alone would not see one: the live count is checked as well.
TEST_F(TransformRestructureTest, MovingSubtreesAcrossStoragesAndDestroyingThemLeaksNothing)
{
    auto round = [this](int moves) {
        Transform* rootA = Make("A");
        Transform* rootB = Make("B");
        for (int i = 0; i < 3; ++i)
        {
            Make("a", rootA);
            Make("b", rootB);
        }
        Transform* mover = Make("mover", rootA);
        Make("m1", Make("m0", mover));
        for (int i = 0; i < moves; ++i)
        {
            ASSERT_TRUE(mover->SetParent(i % 2 == 0 ? rootB : rootA));        // between storages
            ASSERT_TRUE(mover->SetParent(nullptr));                          // into a new storage
            ASSERT_TRUE(mover->SetParent(i % 2 == 0 ? rootA : rootB));       // root tree into another
        }
        ASSERT_TRUE(ValidateTransformHierarchy(*rootA, *rootA->GetHierarchyNoSync()));
        ASSERT_TRUE(ValidateTransformHierarchy(*rootB, *rootB->GetHierarchyNoSync()));
        // A subtree removed for destruction owns a storage of its own until it is cleaned up.
        DestroyTree(mover);
        DestroyTree(rootA);
        DestroyTree(rootB);
        ClearLog(); // the listener's message log is the test's own memory
    };
    round(1); // warms up containers that grow once (object map, message tables)
    const int32_t liveBefore = GetLiveTransformHierarchyCount();
    const size_t allocationsBefore = GetMemoryManager().GetTotalNumberOfAllocations();
    round(25);
    EXPECT_EQ(GetLiveTransformHierarchyCount(), liveBefore);
    EXPECT_EQ(GetMemoryManager().GetTotalNumberOfAllocations(), allocationsBefore);
#if defined(TOLVO_SANITIZE)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}
