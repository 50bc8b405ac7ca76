#include "Runtime/BaseClasses/CloneObject.h"

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectTestSupport.h"

namespace
{
// A component whose references the clone must redirect or keep.
class CloneRefComponent : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(CloneRefComponent, Component)
    CloneRefComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<CloneRefComponent>("CloneRefComponent", 950001, "Tests", false));
    }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Value, "m_Value");
        serializer.Transfer(m_Inside, "m_Inside");
        serializer.Transfer(m_Outside, "m_Outside");
    }
    int32_t m_Value = 0;
    PPtr<Object> m_Inside;
    PPtr<Object> m_Outside;
};

TestClassRegistration s_Register(&CloneRefComponent::Register);

class CloneTest : public GameObjectTest
{
protected:
    void TearDown() override
    {
        for (Object* clone : m_Clones)
        {
            Transform* t = clone->IsDerivedFrom(GameObject::GetClassType())
                               ? static_cast<GameObject*>(clone)->QueryTransform()
                               : static_cast<Component*>(clone)->GetGameObject().QueryTransform();
            if (t != nullptr && t->GetParent() == nullptr && FindInstanceIDInObjectMap(t->GetInstanceID()) == t)
                DestroyObjectImmediate(&t->GetGameObject());
        }
        GameObjectTest::TearDown();
    }
    Object* Keep(Object* clone)
    {
        if (clone != nullptr)
            m_Clones.push_back(clone);
        return clone;
    }
    std::vector<Object*> m_Clones;
};

TEST_F(CloneTest, CloningAComponentCopiesTheWholeSubtreeAndRedirectsInnerReferences)
{
    GameObject& outside = Make("Outside");
    GameObject& root = Make("Root", &outside);
    GameObject& child = Make("Child", &root);
    root.QueryTransform()->SetLocalPosition(Vector3f(1, 2, 3));
    CloneRefComponent& rootRef = Add<CloneRefComponent>(root);
    CloneRefComponent& childRef = Add<CloneRefComponent>(child);
    rootRef.m_Value = 7;
    rootRef.m_Inside = PPtr<Object>(child.GetInstanceID());
    rootRef.m_Outside = PPtr<Object>(outside.GetInstanceID());
    childRef.m_Inside = PPtr<Object>(rootRef.GetInstanceID());
    root.SetHideFlags(2);

    Object* result = Keep(CloneObject(rootRef));
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetType(), CloneRefComponent::GetClassType());
    CloneRefComponent& cloneRef = *static_cast<CloneRefComponent*>(result);
    GameObject& cloneRoot = cloneRef.GetGameObject();
    EXPECT_NE(&cloneRoot, &root);
    EXPECT_STREQ(cloneRoot.GetName(), "Root(Clone)");
    EXPECT_EQ(cloneRoot.GetHideFlags(), 0);
    EXPECT_EQ(cloneRef.m_Value, 7);

    Transform* cloneTransform = cloneRoot.QueryTransform();
    EXPECT_EQ(cloneTransform->GetParent(), nullptr);
    EXPECT_EQ(cloneTransform->GetLocalPosition(), Vector3f(1, 2, 3));
    ASSERT_EQ(cloneTransform->GetChildCount(), 1);
    GameObject& cloneChild = cloneTransform->GetChild(0).GetGameObject();
    EXPECT_STREQ(cloneChild.GetName(), "Child");
    EXPECT_EQ(cloneRef.m_Inside.GetInstanceID(), cloneChild.GetInstanceID());
    EXPECT_EQ(cloneRef.m_Outside.GetInstanceID(), outside.GetInstanceID());
    CloneRefComponent* cloneChildRef = cloneChild.QueryComponent<CloneRefComponent>();
    ASSERT_NE(cloneChildRef, nullptr);
    EXPECT_EQ(cloneChildRef->m_Inside.GetInstanceID(), cloneRef.GetInstanceID());
    // The source is untouched.
    EXPECT_EQ(rootRef.m_Inside.GetInstanceID(), child.GetInstanceID());
    EXPECT_EQ(root.QueryTransform()->GetChildCount(), 1);
    EXPECT_EQ(outside.QueryTransform()->GetChildCount(), 1);

    // A clone of a clone is named twice.
    Object* again = Keep(CloneObject(cloneRoot));
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetName(), "Root(Clone)(Clone)");
}

TEST_F(CloneTest, ClonesAwakeWithModeFourGameObjectsFirst)
{
    GameObject& source = Make("Source");
    Add<RecordingComponent>(source);
    GameObjectEventLog().clear();
    Keep(CloneObject(source));
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Source(Clone):Awake4"}));
    // Under a parent the clone is woken once as well, after it was placed.
    GameObject& parent = Make("Parent");
    GameObjectEventLog().clear();
    CloneObjectWithParent(source, *parent.QueryTransform(), false);
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Source(Clone):Awake4"}));
}

TEST_F(CloneTest, InstantiatePlacesTheCloneInWorldSpace)
{
    GameObject& source = Make("Source");
    source.QueryTransform()->SetLocalPosition(Vector3f(5, 5, 5));
    GameObject& parent = Make("Parent");
    parent.QueryTransform()->SetLocalPosition(Vector3f(10, 0, 0));
    parent.QueryTransform()->SetLocalScale(Vector3f(2, 2, 2));

    Object* free = Keep(InstantiateObject(source, Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1)));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(static_cast<GameObject*>(free)->QueryTransform()->GetPosition(), Vector3f(1, 2, 3));

    Object* under =
        InstantiateObjectWithParent(source, *parent.QueryTransform(), Vector3f(12, 2, 0), Quaternionf(0, 0, 0, 1));
    ASSERT_NE(under, nullptr);
    Transform* t = static_cast<GameObject*>(under)->QueryTransform();
    EXPECT_EQ(t->GetParent(), parent.QueryTransform());
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(1, 1, 0));
    EXPECT_STREQ(under->GetName(), "Source(Clone)");

    // World position kept, or local values kept, under a parent.
    Object* stays = CloneObjectWithParent(source, *parent.QueryTransform(), true);
    EXPECT_EQ(static_cast<GameObject*>(stays)->QueryTransform()->GetPosition(), Vector3f(5, 5, 5));
    Object* local = CloneObjectWithParent(source, *parent.QueryTransform(), false);
    EXPECT_EQ(static_cast<GameObject*>(local)->QueryTransform()->GetLocalPosition(), Vector3f(5, 5, 5));
    EXPECT_EQ(parent.QueryTransform()->GetChildCount(), 3);
}

TEST_F(CloneTest, ParentBeingDestroyedIsRefusedWithItsMessage)
{
    GameObject& source = Make("Source");
    GameObject& parent = Make("Parent");
    parent.SetActivationState(kActivationStateDestroying);
    LogTestCapture capture;
    Object* clone =
        Keep(InstantiateObjectWithParent(source, *parent.QueryTransform(), Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1)));
    parent.SetActivationState(kActivationStateIdle);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(static_cast<GameObject*>(clone)->QueryTransform()->GetParent(), nullptr);
    EXPECT_EQ(Messages(capture), (std::vector<std::string>{"Cannot instantiate objects with a parent which is being "
                                                           "destroyed. New object will be created without a parent."}));
}

TEST_F(CloneTest, AssetsCloneAlone)
{
    TestWidget* asset = Produce<TestWidget>();
    asset->SetName("Widget");
    asset->m_Value = 42;
    asset->m_Other = PPtr<TestWidget>(asset); // a reference to itself follows the copy
    Object* clone = CloneObject(*asset);
    ASSERT_NE(clone, nullptr);
    TestWidget& copy = *static_cast<TestWidget*>(clone);
    EXPECT_STREQ(copy.GetName(), "Widget(Clone)");
    EXPECT_EQ(copy.m_Value, 42);
    EXPECT_EQ(copy.m_Other.GetInstanceID(), copy.GetInstanceID());
    DeleteObject(clone);
    DeleteObject(asset);
}
} // namespace

namespace
{
TEST_F(CloneTest, CopiesUnderAParentJoinItsStorageAsAValidTree)
{
    // A source with grandchildren, cloned twice under its own parent (one storage, grown on the way) and once
    // under an unrelated root.
    GameObject& top = Make("Top");
    GameObject& source = Make("Source", &top);
    GameObject& child = Make("Child", &source);
    Make("Grandchild", &child);
    Make("Second", &source);
    GameObject& other = Make("Other");
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(CloneObjectWithParent(source, *top.QueryTransform(), false), nullptr);
    Object* elsewhere = CloneObjectWithParent(source, *other.QueryTransform(), false);
    ASSERT_NE(elsewhere, nullptr);

    Transform& topTransform = *top.QueryTransform();
    EXPECT_TRUE(ValidateTransformHierarchy(topTransform, *topTransform.GetHierarchyNoSync()));
    EXPECT_EQ(topTransform.GetChildCount(), 3);
    EXPECT_EQ(topTransform.CountTransforms(), 13);
    Transform& otherTransform = *other.QueryTransform();
    EXPECT_TRUE(ValidateTransformHierarchy(otherTransform, *otherTransform.GetHierarchyNoSync()));
    EXPECT_EQ(otherTransform.CountTransforms(), 5);
    Transform& copy = *static_cast<GameObject*>(elsewhere)->QueryTransform();
    ASSERT_EQ(copy.GetChildCount(), 2);
    EXPECT_STREQ(copy.GetChild(0).GetGameObject().GetName(), "Child");
    EXPECT_STREQ(copy.GetChild(0).GetChild(0).GetGameObject().GetName(), "Grandchild");
    EXPECT_STREQ(copy.GetChild(1).GetGameObject().GetName(), "Second");
}
} // namespace
