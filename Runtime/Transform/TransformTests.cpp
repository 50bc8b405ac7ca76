// The Transform component: setters' change bits, world setters, queries, re-parenting (within and across
// storages, to no parent, keeping world values), refusals, message order, sibling order, scene roots, removal
// for destruction and capacity changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Transform/TransformTestSupport.h"
#include "Runtime/Transform/TransformWorldSpace.h"
#include "Runtime/Loading/SceneManager.h"

namespace
{
// Four systems, one per kind the local setters mark, and every slot of the tested trees interested in them.
class TransformSetterTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        TransformChangeDispatch& d = GetTransformChangeDispatch();
        m_Position = d.RegisterSystem(kTransformChangePosition);
        m_Rotation = d.RegisterSystem(kTransformChangeRotation);
        m_Scale = d.RegisterSystem(kTransformChangeScale);
        m_Self = d.RegisterSystem(kTransformChangeSelf);
        m_Root = Make("root");
        m_Child = Make("child", m_Root);
        m_Grandchild = Make("grandchild", m_Child);
        for (Transform* t : {m_Root, m_Child, m_Grandchild})
            for (int32_t s : {m_Position, m_Rotation, m_Scale, m_Self})
                t->SetSystemInterested(s, true);
        ClearChanges();
    }
    void TearDown() override
    {
        TransformChangeDispatch& d = GetTransformChangeDispatch();
        for (int32_t* s : {&m_Position, &m_Rotation, &m_Scale, &m_Self})
            d.UnregisterSystem(s);
        TransformTest::TearDown();
    }
    void ClearChanges()
    {
        TransformHierarchy* h = m_Root->GetHierarchyNoSync();
        for (int i = 0; i < h->capacity; ++i)
            h->systemChanged[i] = 0;
        h->combinedSystemChanged = 0;
    }
    uint64_t Bit(int32_t s) const { return uint64_t(1) << s; }
    uint64_t Changed(Transform* t) const
    {
        return t->GetHierarchyNoSync()->systemChanged[t->GetHierarchyIndex()] &
               (Bit(m_Position) | Bit(m_Rotation) | Bit(m_Scale) | Bit(m_Self));
    }

    int32_t m_Position = -1, m_Rotation = -1, m_Scale = -1, m_Self = -1;
    Transform* m_Root = nullptr;
    Transform* m_Child = nullptr;
    Transform* m_Grandchild = nullptr;
};
} // namespace

TEST_F(TransformSetterTest, EachSetterMarksItsKindsOnTheSubtreeAndSelfOnlyOnTheTransform)
{
    m_Child->SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(Changed(m_Root), 0u);
    EXPECT_EQ(Changed(m_Child), Bit(m_Position) | Bit(m_Self));
    EXPECT_EQ(Changed(m_Grandchild), Bit(m_Position));
    EXPECT_NE(m_Root->GetHierarchyNoSync()->changeDispatchIndex, -1);

    ClearChanges();
    m_Child->SetLocalRotation(Quaternionf(0, 1, 0, 1));
    EXPECT_EQ(Changed(m_Grandchild), Bit(m_Position) | Bit(m_Rotation));
    EXPECT_TRUE(RotationNear(m_Child->GetLocalRotation(), Quaternionf(0, 0.70710678f, 0, 0.70710678f)));

    ClearChanges();
    m_Child->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(Changed(m_Child), Bit(m_Position) | Bit(m_Rotation) | Bit(m_Scale) | Bit(m_Self));
    EXPECT_EQ(Changed(m_Grandchild), Bit(m_Position) | Bit(m_Rotation) | Bit(m_Scale));
    EXPECT_EQ(m_Child->GetHierarchyNoSync()->localTransformTypes[m_Child->GetHierarchyIndex()],
              kUniformScaleTransform);

    ClearChanges();
    m_Child->MarkScaleChanged();
    EXPECT_EQ(Changed(m_Child), Bit(m_Scale) | Bit(m_Self));
    EXPECT_EQ(Changed(m_Grandchild), Bit(m_Scale));
}

TEST_F(TransformSetterTest, UnchangedValuesMarkAndQueueNothing)
{
    TransformHierarchy* h = m_Root->GetHierarchyNoSync();
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    d.RemoveHierarchy(*h);
    m_Child->SetLocalPosition(Vector3f(0, 0, -0.0f)); // -0 equals the stored +0
    m_Child->SetLocalScale(Vector3f(1, 1, 1));
    m_Child->SetLocalRotation(Quaternionf(0, 0, 0, 0)); // stored as the identity, already there
    m_Child->SetLocalRotation(Quaternionf(0, 0, 0, 2));
    m_Child->SetLocalPositionRotationScale(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    m_Child->RotateAroundLocal(Vector3f(0, 0.001f, 0), 1.0f); // squared length 1e-6: ignored
    EXPECT_EQ(Changed(m_Child), 0u);
    EXPECT_EQ(h->combinedSystemChanged, 0u);
    EXPECT_EQ(h->changeDispatchIndex, -1);

    m_Child->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(m_Child->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
}

TEST_F(TransformSetterTest, VariantsWithoutQueueAndExcludedSystems)
{
    TransformHierarchy* h = m_Root->GetHierarchyNoSync();
    GetTransformChangeDispatch().RemoveHierarchy(*h);
    EXPECT_TRUE(m_Child->SetLocalPositionExcluding(Vector3f(1, 0, 0), Bit(m_Position)));
    EXPECT_EQ(Changed(m_Child), Bit(m_Self));
    EXPECT_EQ(Changed(m_Grandchild), 0u);
    EXPECT_TRUE(m_Child->SetLocalScaleIfChanged(Vector3f(1, 2, 1), 0));
    EXPECT_FALSE(m_Child->SetLocalScaleIfChanged(Vector3f(1, 2, 1), 0));
    EXPECT_EQ(Changed(m_Grandchild), Bit(m_Position) | Bit(m_Rotation) | Bit(m_Scale));
    EXPECT_EQ(h->changeDispatchIndex, -1);
}

TEST_F(TransformSetterTest, WorldSettersConvertIntoTheParentSpace)
{
    m_Root->SetPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(m_Root->GetLocalPosition(), Vector3f(1, 2, 3));
    m_Root->SetLocalScale(Vector3f(2, 2, 2));
    m_Root->SetLocalRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    m_Child->SetPosition(Vector3f(5, 2, 3));
    EXPECT_TRUE(VectorNear(m_Child->GetPosition(), Vector3f(5, 2, 3), 1e-5f));
    EXPECT_TRUE(VectorNear(m_Child->GetLocalPosition(), Vector3f(0, 0, 2), 1e-5f));
    const Quaternionf target(0.5f, 0.5f, 0.5f, 0.5f);
    m_Child->SetRotation(target);
    EXPECT_TRUE(RotationNear(m_Child->GetRotation(), target));
    m_Grandchild->SetPositionAndRotation(Vector3f(0, 1, 0), target);
    EXPECT_TRUE(VectorNear(m_Grandchild->GetPosition(), Vector3f(0, 1, 0), 1e-5f));
    EXPECT_TRUE(RotationNear(m_Grandchild->GetRotation(), target));
    m_Grandchild->SetPositionWithLocalOffset(Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    EXPECT_TRUE(VectorNear(m_Grandchild->TransformPoint(Vector3f(1, 0, 0)), Vector3f(0, 0, 0), 1e-5f));

    const Matrix4x4f l2w = m_Grandchild->GetLocalToWorldMatrix();
    const Matrix4x4f w2l = m_Grandchild->GetWorldToLocalMatrix();
    EXPECT_EQ(l2w.Get(3, 0), 0.0f);
    EXPECT_EQ(w2l.Get(3, 3), 1.0f);
    EXPECT_TRUE(VectorNear(w2l.MultiplyPoint3(l2w.MultiplyPoint3(Vector3f(1, 2, 3))), Vector3f(1, 2, 3), 1e-4f));
    EXPECT_TRUE(VectorNear(m_Grandchild->GetWorldToLocalMatrixNoScale().MultiplyPoint3(m_Grandchild->GetPosition()),
                           Vector3f(0, 0, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(m_Grandchild->GetLossyScale(), Vector3f(2, 2, 2), 1e-5f));
    m_Child->SetLocalEulerAngles(Vector3f(10, 20, 30));
    EXPECT_TRUE(VectorNear(m_Child->GetLocalEulerAngles(), Vector3f(10, 20, 30), 1e-3f));
}

TEST_F(TransformSetterTest, HasChangedFlagIgnoresInterest)
{
    m_Child->SetHasChanged(false);
    EXPECT_FALSE(m_Child->GetHasChanged());
    m_Child->SetSystemInterested(Transform::GetTransformSystem(), false);
    m_Child->SetHasChanged(true);
    EXPECT_TRUE(m_Child->GetHasChanged());
    m_Child->SetSystemInterested(Transform::GetTransformSystem(), true);
}

TEST(TransformSnap, SnapToInteger)
{
    struct Case
    {
        float in, out;
    };
    const Case cases[] = {{2.000001f, 2.0f}, {-2.999995f, -3.0f}, {2.5f, 2.5f}, {1e-8f, 0.0f},
                          {3e7f, 3e7f},      {-0.0000001f, 0.0f}, {0.999995f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(SnapToInteger(c.in), c.out) << c.in;
    EXPECT_TRUE(std::isnan(SnapToInteger(std::nanf(""))));
}

TEST_F(TransformTest, TreeQueries)
{
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* c = Make("c", b);
    EXPECT_EQ(root->GetSiblingIndex(), 0);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    EXPECT_EQ(root->GetDepth(), 0);
    EXPECT_EQ(c->GetDepth(), 2);
    EXPECT_TRUE(c->IsChildOf(c));
    EXPECT_TRUE(c->IsChildOf(root));
    EXPECT_FALSE(a->IsChildOf(b));
    EXPECT_EQ(&c->GetRoot(), root);
    EXPECT_EQ(b->GetPreviousSibling(), a);
    EXPECT_EQ(root->CountTransforms(), 4);
    EXPECT_EQ(root->GetHierarchyCount(), 4);
    EXPECT_EQ(FindDescendantByName(root, "c"), c);
    EXPECT_EQ(FindDescendantByName(root, "zz"), nullptr);
    EXPECT_EQ(root->GetLastDescendantSlot(), c->GetHierarchyIndex());
}

namespace
{
// Records the hierarchy-change dispatches: "<kinds>:<names>" per callback.
std::vector<std::string>& HierarchyLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

void RecordHierarchyChange(uint32_t kinds, const TransformAccess* transforms, int count)
{
    std::string entry = std::to_string(kinds) + ":";
    for (int i = 0; i < count; ++i)
        entry += std::string(i ? "," : "") + transforms[i].hierarchy->transforms[transforms[i].index]->GetName();
    HierarchyLog().push_back(entry);
}

void OnStorage(const TransformAccess* t, int n) { RecordHierarchyChange(1, t, n); }
void OnChildren(const TransformAccess* t, int n) { RecordHierarchyChange(2, t, n); }
void OnParent(const TransformAccess* t, int n) { RecordHierarchyChange(4, t, n); }
void OnDestroy(const TransformAccess* t, int n) { RecordHierarchyChange(8, t, n); }

class TransformReparentTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        TransformHierarchyChangeDispatch& d = GetTransformHierarchyChangeDispatch();
        m_Systems[0] = d.RegisterSystem(kHierarchyChangeStorage, &OnStorage);
        m_Systems[1] = d.RegisterSystem(kHierarchyChangeChildren, &OnChildren);
        m_Systems[2] = d.RegisterSystem(kHierarchyChangeParent, &OnParent);
        m_Systems[3] = d.RegisterSystem(kHierarchyChangeDestroy, &OnDestroy);
        HierarchyLog().clear();
    }
    void TearDown() override
    {
        for (int32_t& s : m_Systems)
            GetTransformHierarchyChangeDispatch().UnregisterSystem(&s);
        TransformTest::TearDown();
        GetSceneManager().SetActiveSceneInternal(nullptr);
    }
    void OptIn(Transform* t)
    {
        for (int32_t s : m_Systems)
            t->SetHierarchySystemInterested(s, true);
    }
    static std::vector<int32_t> UsedChain(const TransformHierarchy& h)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i != -1; i = h.nextIndices[i])
            out.push_back(i);
        return out;
    }
    static void ExpectConsistent(Transform* root)
    {
        // Every transform's slot, parent slot and deep count match the object tree.
        const TransformHierarchy& h = *root->GetHierarchyNoSync();
        std::vector<int32_t> expected;
        std::vector<Transform*> stack{root};
        while (!stack.empty())
        {
            Transform* t = stack.back();
            stack.pop_back();
            EXPECT_EQ(t->GetHierarchyNoSync(), &h);
            EXPECT_EQ(h.transforms[t->GetHierarchyIndex()], t);
            EXPECT_EQ(h.deepChildCount[t->GetHierarchyIndex()], t->CountTransforms());
            EXPECT_EQ(h.parentIndices[t->GetHierarchyIndex()],
                      t == root ? -1 : t->GetParent()->GetHierarchyIndex());
            expected.push_back(t->GetHierarchyIndex());
            for (int i = t->GetChildCount() - 1; i >= 0; --i)
                stack.push_back(&t->GetChild(i));
        }
        EXPECT_EQ(UsedChain(h), expected);
    }

    int32_t m_Systems[4] = {-1, -1, -1, -1};
};
} // namespace

TEST_F(TransformReparentTest, SameParentAndOwnDescendantChangeNothing)
{
    Transform* root = Make("root");
    Transform* child = Make("child", root);
    ClearLog();
    EXPECT_TRUE(child->SetParent(root));
    EXPECT_FALSE(root->SetParent(child));
    EXPECT_FALSE(root->SetParent(root));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(HierarchyLog().empty());
    EXPECT_EQ(root->GetParent(), nullptr);
    ExpectConsistent(root);
}

TEST_F(TransformReparentTest, RefusalsWhileDestroyingOrActivating)
{
    Transform* root = Make("root");
    Transform* other = Make("other");
    Transform* child = Make("child", root);
    ClearLog();
    other->GetGameObjectPtr()->SetActivationState(kActivationStateDestroying);
    EXPECT_FALSE(child->SetParent(other));
    other->GetGameObjectPtr()->SetActivationState(kActivationStateIdle);

    LogTestCapture capture;
    root->GetGameObjectPtr()->SetActivationState(1);
    EXPECT_FALSE(child->SetParent(other));
    root->GetGameObjectPtr()->SetActivationState(kActivationStateIdle);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message,
              "Cannot change GameObject hierarchy while activating or deactivating the parent.");
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_TRUE(Log().empty());
    ExpectConsistent(root);
    ExpectConsistent(other);
}

TEST_F(TransformReparentTest, MovingARootTreeUnderAnotherTreeCopiesItAfterTheLastDescendant)
{
    Transform* dest = Make("dest");
    Transform* d1 = Make("d1", dest);
    Make("d2", d1);
    Transform* mover = Make("mover");
    Transform* m1 = Make("m1", mover);
    Make("m2", m1);
    OptIn(mover);
    OptIn(m1);
    ClearLog();
    HierarchyLog().clear();
    const int32_t lastBefore = dest->GetLastDescendantSlot();

    EXPECT_TRUE(mover->SetParent(d1, kLocalPositionStays));
    TransformHierarchy& h = *dest->GetHierarchyNoSync();
    EXPECT_EQ(mover->GetHierarchyNoSync(), &h);
    EXPECT_EQ(h.deepChildCount[0], 6);
    EXPECT_EQ(h.deepChildCount[d1->GetHierarchyIndex()], 5);
    EXPECT_EQ(h.nextIndices[lastBefore], mover->GetHierarchyIndex());
    ExpectConsistent(dest);
    // Kind 5 reaches the storage and the parent systems, for the moved subtree in depth-first order.
    EXPECT_EQ(HierarchyLog(), (std::vector<std::string>{"1:mover,m1", "4:mover,m1"}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"mover:OnBeforeTransformParentChanged",
                                               "m1:OnBeforeTransformParentChanged",
                                               "m2:OnBeforeTransformParentChanged", "mover:OnTransformParentChanged",
                                               "m1:OnTransformParentChanged", "m2:OnTransformParentChanged",
                                               "d1:OnTransformChildrenChanged"}));
}

TEST_F(TransformReparentTest, MovingWithinOneStorageKeepsSlots)
{
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* a1 = Make("a1", a);
    Transform* a2 = Make("a2", a1);
    OptIn(a1);
    OptIn(a);
    OptIn(b);
    const int32_t slotA1 = a1->GetHierarchyIndex();
    const int32_t slotA2 = a2->GetHierarchyIndex();
    TransformHierarchy* h = root->GetHierarchyNoSync();
    ClearLog();
    HierarchyLog().clear();

    EXPECT_TRUE(a1->SetParent(b, kLocalPositionStays));
    EXPECT_EQ(a1->GetHierarchyNoSync(), h);
    EXPECT_EQ(a1->GetHierarchyIndex(), slotA1);
    EXPECT_EQ(a2->GetHierarchyIndex(), slotA2);
    ExpectConsistent(root);
    EXPECT_EQ(HierarchyLog(), (std::vector<std::string>{"4:a1", "2:a", "2:b"}));
    EXPECT_EQ(Log().back(), "b:OnTransformChildrenChanged");
    EXPECT_EQ(Log()[Log().size() - 2], "a:OnTransformChildrenChanged");
}

TEST_F(TransformReparentTest, DetachingMakesANewStorageAndASceneRoot)
{
    LoadedScene scene;
    GetSceneManager().SetActiveSceneInternal(&scene);
    Transform* root = Make("root");
    EXPECT_EQ(root->GetScene(), &scene);
    Transform* child = Make("child", root);
    Make("grandchild", child);
    EXPECT_EQ(scene.GetRootCount(), 1);
    EXPECT_EQ(child->GetScene(), &scene);

    EXPECT_TRUE(child->SetParent(nullptr, kLocalPositionStays));
    EXPECT_NE(child->GetHierarchyNoSync(), root->GetHierarchyNoSync());
    EXPECT_EQ(child->GetHierarchyIndex(), 0);
    EXPECT_EQ(child->GetHierarchyCapacity(), 2);
    EXPECT_EQ(root->GetHierarchyCount(), 1);
    ExpectConsistent(child);
    ExpectConsistent(root);
    EXPECT_EQ(scene.GetRootCount(), 2);
    EXPECT_EQ(child->GetScene(), &scene);

    EXPECT_TRUE(child->SetParent(root, kLocalPositionStays));
    EXPECT_EQ(scene.GetRootCount(), 1);
    ExpectConsistent(root);
    GetSceneManager().SetActiveSceneInternal(nullptr);
    scene.RemoveRootTransform(root);
}

TEST_F(TransformReparentTest, WorldPositionStaysUnderAScaledParent)
{
    Transform* scaled = Make("scaled");
    scaled->SetLocalScale(Vector3f(2, 2, 2));
    scaled->SetLocalPosition(Vector3f(1, 0, 0));
    scaled->SetLocalRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    Transform* plain = Make("plain");
    Transform* child = Make("child", scaled);
    child->SetLocalPosition(Vector3f(0, 1, 2));
    child->SetLocalScale(Vector3f(1, 3, 1));
    const Vector3f position = child->GetPosition();
    const Quaternionf rotation = child->GetRotation();

    EXPECT_TRUE(child->SetParent(plain, kWorldPositionStays));
    EXPECT_TRUE(VectorNear(child->GetPosition(), position, 1e-5f));
    EXPECT_TRUE(RotationNear(child->GetRotation(), rotation, 1e-5f));
    EXPECT_TRUE(VectorNear(child->GetLocalScale(), Vector3f(2, 6, 2), 1e-4f));
    ExpectConsistent(plain);
}

TEST_F(TransformReparentTest, SiblingOrder)
{
    Transform* root = Make("root");
    Transform* only = Make("only", root);
    ClearLog();
    only->SetSiblingIndex(0);
    EXPECT_TRUE(Log().empty());
    only->SetSiblingIndex(5); // out of range: re-inserted in place, still notified
    EXPECT_EQ(Log(), (std::vector<std::string>{"root:OnTransformChildrenChanged"}));

    Transform* second = Make("second", root);
    Make("second1", second);
    Transform* third = Make("third", root);
    OptIn(root);
    HierarchyLog().clear();
    third->SetSiblingIndex(0);
    EXPECT_EQ(root->GetHierarchyNoSync()->nextIndices[root->GetHierarchyIndex()], third->GetHierarchyIndex());
    EXPECT_EQ(third->GetSiblingIndex(), 0);
    EXPECT_EQ(HierarchyLog(), (std::vector<std::string>{"2:root"}));
    ExpectConsistent(root);
    second->SetAsLastSibling();
    EXPECT_EQ(second->GetSiblingIndex(), 2);
    ExpectConsistent(root);
    third->MoveAfterSibling(second, true);
    EXPECT_EQ(root->GetChild(2).GetName(), std::string("third"));
    ExpectConsistent(root);
}

TEST_F(TransformReparentTest, RemovalForDestroyReleasesSlotsAndLeavesNoDanglingStorage)
{
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* doomed = Make("doomed", a);
    Transform* doomedChild = Make("doomedChild", doomed);
    OptIn(doomed);
    OptIn(a);
    TransformHierarchy* h = root->GetHierarchyNoSync();
    const int32_t slot = doomed->GetHierarchyIndex();
    HierarchyLog().clear();
    ClearLog();

    doomed->RemoveFromParentForDestroy();
    EXPECT_EQ(HierarchyLog(), (std::vector<std::string>{"8:doomed", "2:a"}));
    EXPECT_EQ(Log(), (std::vector<std::string>{"a:OnTransformChildrenChanged"}));
    EXPECT_EQ(h->deepChildCount[0], 2);
    EXPECT_EQ(h->firstFreeIndex, slot);
    ExpectConsistent(root);

    // Grow the old storage (replacing it) and reuse the released slots: the removed subtree still reads its own
    // values from a storage of its own.
    doomed->GetHierarchyNoSync();
    EXPECT_NE(doomed->GetHierarchyNoSync(), h);
    SetHierarchyCapacity(root, 16);
    Make("newcomer", a);
    Make("newcomer2", a);
    EXPECT_EQ(doomed->GetHierarchyIndex(), 0);
    EXPECT_EQ(doomedChild->GetHierarchyNoSync(), doomed->GetHierarchyNoSync());
    doomedChild->SetLocalPosition(Vector3f(1, 1, 1));
    EXPECT_EQ(doomedChild->GetLocalPosition(), Vector3f(1, 1, 1));
    ExpectConsistent(root);
    DestroyTree(doomed);
}

TEST_F(TransformReparentTest, CapacityChangesMoveTheTreeAndClampToItsSize)
{
    Transform* root = Make("root");
    Make("a", root);
    Make("b", root);
    OptIn(root);
    HierarchyLog().clear();
    SetHierarchyCapacity(root, 10);
    EXPECT_EQ(root->GetHierarchyCapacity(), 10);
    EXPECT_EQ(HierarchyLog(), (std::vector<std::string>{"1:root"}));
    ExpectConsistent(root);
    SetHierarchyCapacity(root, 1);
    EXPECT_EQ(root->GetHierarchyCapacity(), 3);
    ExpectConsistent(root);

    DissolveTransformHierarchy(root);
    EXPECT_EQ(root->GetHierarchyNoSync(), nullptr);
    EnsureTransformHierarchy(root);
    ExpectConsistent(root);
}
