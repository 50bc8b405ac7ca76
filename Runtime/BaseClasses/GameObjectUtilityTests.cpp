// Tests of adding components (planning, refusals and their texts), removing and destroying with the dependency
// test, hierarchy destruction in batches, creating GameObjects by names, and describing paths.
#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/GameObjectTestSupport.h"

namespace
{
std::vector<std::string> ClassNames(const GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(go.GetComponentPtrAtIndex(i)->GetType()->GetName());
    return names;
}
} // namespace

TEST_F(GameObjectTest, RequirementTablesInheritAndMultipleDoesNot)
{
    const dynamic_array<const Type*>& hinge = GetRequiredComponentTypes(HingeJoint::GetClassType());
    ASSERT_EQ(hinge.size(), 1u);
    EXPECT_EQ(hinge[0], Rigidbody::GetClassType());
    EXPECT_TRUE(GetRequiredComponentTypes(Transform::GetClassType()).empty());
    EXPECT_TRUE(AllowsMultipleComponentsOfType(BoxCollider::GetClassType()));
    EXPECT_FALSE(AllowsMultipleComponentsOfType(Collider::GetClassType()));
    EXPECT_FALSE(AllowsMultipleComponentsOfType(MeshRenderer::GetClassType()));
    const dynamic_array<const Type*>& conflicts = GetConflictingComponentTypes(MeshFilter::GetClassType());
    EXPECT_EQ(std::count(conflicts.begin(), conflicts.end(), SpriteRenderer::GetClassType()), 1);
}

TEST_F(GameObjectTest, AddingPlansRequirementsFirst)
{
    GameObject& go = Make("Planned");
    GameObjectEventLog().clear();
    CoreString error;
    Component* added = AddComponentWithType(go, HingeJoint::GetClassType(), nullptr, &error);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(added->GetType(), HingeJoint::GetClassType());
    EXPECT_EQ(ClassNames(go), (std::vector<std::string>{"Transform", "Rigidbody", "HingeJoint"}));

    // A recording component is awoken twice: once by attaching (active: 8), once as created from code (4).
    AddComponentWithType(go, RecordingComponent::GetClassType(), nullptr, nullptr);
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Planned:Awake8", "Planned:Awake4"}));
}

TEST_F(GameObjectTest, AddingRefusalsAndTheirTexts)
{
    GameObject& go = Make("Target");
    Add<MeshRenderer>(go);
    Add<SpriteRenderer>(MakeBare("Unused")); // an unrelated GameObject stays untouched
    GameObject& sprite = Make("Sprite");
    Add<SpriteRenderer>(sprite);

    struct Case
    {
        GameObject* go;
        const Type* type;
        std::string expected;
    };
    const Case cases[] = {
        {&go, MeshRenderer::GetClassType(), Format(kAddAlreadyAddedFormat, "MeshRenderer", "Target").c_str()},
        {&go, Transform::GetClassType(), Format(kAddAlreadyAddedFormat, "Transform", "Target").c_str()},
        {&sprite, MeshFilter::GetClassType(),
         Format(kAddConflictsWithExistingFormat, "MeshFilter", "Sprite", "SpriteRenderer").c_str()},
        {&go, GameObject::GetClassType(),
         Format("Can't add component because '%s' is not derived from Component.", "GameObject").c_str()},
        {&go, Joint::GetClassType(),
         Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived from "
                "'%s' instead.",
                "Joint", "Joint")
             .c_str()},
        {&go, AudioLowPassFilter::GetClassType(),
         Format(kAddMissingRequirementFormat, "'AudioListener' or 'AudioSource'", "Target").c_str()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        const int before = c.go->GetComponentCount();
        CoreString error;
        EXPECT_EQ(AddComponentWithType(*c.go, c.type, nullptr, &error), nullptr);
        EXPECT_EQ(std::string(error.c_str()), c.expected);
        EXPECT_EQ(c.go->GetComponentCount(), before);
        EXPECT_EQ(AddComponentWithType(*c.go, c.type, nullptr, nullptr), nullptr);
    }
    // Multiple-allowed classes may repeat.
    EXPECT_NE(AddComponentWithType(go, BoxCollider::GetClassType(), nullptr, nullptr), nullptr);
    EXPECT_NE(AddComponentWithType(go, BoxCollider::GetClassType(), nullptr, nullptr), nullptr);
    // The abstract requirement is met by an existing derived class.
    Add<AudioSource>(go);
    EXPECT_NE(AddComponentWithType(go, AudioLowPassFilter::GetClassType(), nullptr, nullptr), nullptr);

    go.PrepareForDestroy();
    CoreString error;
    EXPECT_EQ(AddComponentWithType(go, Rigidbody::GetClassType(), nullptr, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component to object that is being destroyed.");
}

TEST_F(GameObjectTest, AddingByNameAndCreatingWithNames)
{
    GameObject& go = Make("Named");
    CoreString error;
    EXPECT_NE(AddComponentByName(go, "TolvoEngine.Rigidbody", &error), nullptr);
    EXPECT_EQ(AddComponentByName(go, "TolvoEngine.NoSuchThing", &error), nullptr);
    EXPECT_STREQ(error.c_str(), Format("Can't add component because class '%s' doesn't exist!", "NoSuchThing").c_str());
    EXPECT_EQ(AddComponentByName(go, "GameObject", &error), nullptr);
    EXPECT_STREQ(error.c_str(), Format(kAddNotAComponentFormat, "GameObject").c_str());

    LogTestCapture capture;
    GameObject* made = CreateGameObject(CoreString("Made"), "Transform", "HingeJoint", "Missing", nullptr);
    m_Created.push_back(made->GetInstanceID());
    EXPECT_TRUE(made->IsActiveInHierarchy());
    EXPECT_EQ(ClassNames(*made), (std::vector<std::string>{"Transform", "Rigidbody", "HingeJoint"}));
    EXPECT_EQ(Messages(capture), std::vector<std::string>{Format(kAddClassDoesNotExistFormat, "Missing").c_str()});

    GameObject* empty = CreateGameObject(CoreString("Empty"), nullptr);
    m_Created.push_back(empty->GetInstanceID());
    EXPECT_EQ(empty->GetComponentCount(), 0);
    EXPECT_TRUE(empty->IsActiveInHierarchy());

    GameObject* hidden = CreateGameObjectWithHideFlags(CoreString("Hidden"), false, 1, "Transform", nullptr);
    m_Created.push_back(hidden->GetInstanceID());
    EXPECT_FALSE(hidden->IsSelfActive());
    EXPECT_EQ(hidden->GetComponentPtrAtIndex(0)->GetHideFlags(), 1);
}

TEST_F(GameObjectTest, AddingATransformSubclassReplacesTheTransform)
{
    GameObject& parent = Make("Parent");
    GameObject& go = Make("Swapped", &parent);
    GameObject& child = Make("Below", &go);
    go.QueryTransform()->SetLocalPosition(Vector3f(4.0f, 5.0f, 6.0f));
    Component* added = AddComponentWithType(go, SubTransform::GetClassType(), nullptr, nullptr);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(go.GetComponentPtrAtIndex(0), added);
    EXPECT_EQ(go.CountComponentsOfType(Transform::GetClassType()), 1);
    Transform* t = go.QueryTransform();
    EXPECT_EQ(t->GetParent(), parent.QueryTransform());
    EXPECT_EQ(child.QueryTransform()->GetParent(), t);
    EXPECT_EQ(t->GetLocalPosition(), Vector3f(4.0f, 5.0f, 6.0f));
}

TEST_F(GameObjectTest, RemovingChecksDependencies)
{
    GameObject& go = Make("Deps");
    Rigidbody& body = Add<Rigidbody>(go);
    Add<HingeJoint>(go);
    CoreString error;
    EXPECT_FALSE(CanRemoveComponent(body, &error));
    EXPECT_STREQ(error.c_str(), Format("Can't remove %s because %s depends on it", "Rigidbody", "HingeJoint").c_str());

    LogTestCapture capture;
    DestroyObjectImmediate(&body);
    EXPECT_EQ(Messages(capture), std::vector<std::string>{error.c_str()});
    EXPECT_EQ(go.QueryComponent<Rigidbody>(), &body);

    // A second Rigidbody (which files can hold) lets the first go.
    Rigidbody* second = Produce<Rigidbody>();
    go.AppendComponent(second);
    EXPECT_TRUE(CanRemoveComponent(body, &error));
    EXPECT_TRUE(error.empty());
    DestroyObjectImmediate(&body);
    EXPECT_EQ(go.QueryComponent<Rigidbody>(), second);

    LogTestCapture transformCapture;
    DestroyObjectImmediate(go.QueryTransform());
    EXPECT_EQ(
        Messages(transformCapture),
        std::vector<std::string>{
            Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please call "
                   "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                   "Deps")
                .c_str()});
}

TEST_F(GameObjectTest, RemovingSendsTheMessageAfterDetaching)
{
    GameObject& go = Make("Remover");
    RecordingComponent& recorder = Add<RecordingComponent>(go);
    GameObjectEventLog().clear();
    DestroyObjectImmediate(&recorder);
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"Remover:Deactivate1", "Remover:Prepare"}));
    EXPECT_EQ(go.GetComponentCount(), 1);
}

TEST_F(GameObjectTest, DestroyRefusals)
{
    GameObject& go = Make("Refuser");
    LogTestCapture capture;
    go.SetActivationState(kActivationStateDeactivatingComponents);
    DestroyObjectImmediate(&go);
    go.SetActivationState(kActivationStateIdle);
    const uint32_t previous = SetExecutionRestrictions(kExecutionRestrictionNoDestroy);
    DestroyObjectImmediate(&go);
    SetExecutionRestrictions(previous);
    EXPECT_EQ(
        Messages(capture),
        (std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated.",
                                  "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                                  "animation event callbacks or OnValidate. You must use Destroy instead."}));
    EXPECT_EQ(FindInstanceIDInObjectMap(go.GetInstanceID()), &go);

    go.SetHideFlags(64);
    LogTestCapture flagCapture;
    EXPECT_FALSE(CheckObjectMayBeDestroyed(&go));
    EXPECT_EQ(
        Messages(flagCapture),
        std::vector<std::string>{Format("Destroying object \"%s\" is not allowed at this time.", "Refuser").c_str()});
    EXPECT_TRUE(CheckObjectMayBeDestroyed(nullptr));
    go.SetHideFlags(0);
}

TEST_F(GameObjectTest, DestroyingAHierarchyMidActivationIsRefusedWhole)
{
    GameObject& root = Make("Root");
    GameObject& middle = Make("Middle", &root);
    GameObject& leaf = Make("Leaf", &middle);
    leaf.SetActivationState(kActivationStateActivatingComponents);
    LogTestCapture capture;
    DestroyObjectImmediate(&root);
    EXPECT_EQ(Messages(capture), std::vector<std::string>{kDestroyGameObjectWhileActivatingMessage});
    // Nothing was deactivated, prepared or deleted.
    EXPECT_TRUE(root.IsActiveInHierarchy());
    EXPECT_FALSE(middle.IsDestroying());
    EXPECT_EQ(leaf.QueryTransform()->GetParent(), middle.QueryTransform());
    leaf.SetActivationState(kActivationStateIdle);

    // A child whose parent is visiting its descendants is refused with the parent message.
    root.SetActivationState(kActivationStateDeactivatingChildren);
    LogTestCapture parentCapture;
    DestroyObjectImmediate(&middle);
    EXPECT_EQ(
        Messages(parentCapture),
        std::vector<std::string>{"Cannot destroy GameObject while it's parent is being activated or deactivated."});
    root.SetActivationState(kActivationStateIdle);
}

TEST_F(GameObjectTest, DestroyingAHierarchyDeletesChildrenFirstInBatches)
{
    GameObject& root = Make("Big");
    std::vector<InstanceID> ids;
    for (int i = 0; i < 150; ++i)
    {
        GameObject& child = Make("Item", &root);
        Add<RecordingComponent>(child);
        ids.push_back(child.GetInstanceID());
    }
    GameObject& parent = Make("Holder");
    root.QueryTransform()->SetParent(parent.QueryTransform(), kLocalPositionStays);
    GameObjectEventLog().clear();
    DestroyObjectImmediate(&root);
    for (InstanceID id : ids)
        EXPECT_EQ(FindInstanceIDInObjectMap(id), nullptr);
    EXPECT_EQ(parent.QueryTransform()->GetChildCount(), 0);
    // Components were told to deactivate (operation 2) and prepared before anything was deleted.
    EXPECT_EQ(GameObjectEventLog().front(), "Item:Deactivate2");
    EXPECT_EQ(std::count(GameObjectEventLog().begin(), GameObjectEventLog().end(), "Item:Prepare"), 150);
}

TEST_F(GameObjectTest, LookupsAndPaths)
{
    GameObject& a = Make("A");
    GameObject& b = Make("B", &a);
    GameObject& c = Make("C", &b);
    Rigidbody& top = Add<Rigidbody>(a);
    Rigidbody& deep = Add<Rigidbody>(c);
    b.SetActive(false);

    dynamic_array<Component*> all(kMemTempAlloc);
    a.GetComponentsOfType(Rigidbody::GetClassType(), all);
    EXPECT_EQ(std::vector<Component*>(all.begin(), all.end()), (std::vector<Component*>{&top, &deep}));
    dynamic_array<Component*> active(kMemTempAlloc);
    a.GetComponentsInChildren(false, Rigidbody::GetClassType(), active);
    EXPECT_EQ(active.size(), 1u);
    EXPECT_EQ(GetComponentInParents(c, Rigidbody::GetClassType()), &deep);
    EXPECT_EQ(GetComponentInParents(b, Rigidbody::GetClassType()), &top);
    EXPECT_EQ(GetTransformOfObject(&deep), c.QueryTransform());

    EXPECT_STREQ(BuildGameObjectHierarchyPath(&deep).c_str(), "A/B/C");
    EXPECT_STREQ(DescribeGameObjectPath(&c).c_str(), "Scene hierarchy path \"A/B/C\"");
    EXPECT_STREQ(DescribeGameObjectPath(&MakeBare("NoTransform")).c_str(), "");
    EXPECT_STREQ(GetObjectDisplayString(&deep).c_str(), "C (TolvoEngine.Rigidbody)");
    EXPECT_STREQ(GetObjectDisplayString(nullptr).c_str(), "null");
}
