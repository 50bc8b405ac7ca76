// Tests of GameObject: component queries, layer and tag with the active lists, activation order and its
// refusals, the serialized layout and the load repairs.
#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Transform/RectTransform.h"

namespace
{
std::vector<std::string> ActiveListNames(bool tagged)
{
    std::vector<std::string> names;
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    GameObjectListNode& head = tagged ? lists->tagged : lists->untagged;
    for (GameObjectListNode* node = head.next; node != &head; node = node->next)
        names.push_back(node->owner->GetName());
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}
} // namespace

TEST_F(GameObjectTest, ClassQueriesUseTheCachedTypeRange)
{
    GameObject& go = Make("Q");
    HingeJoint& hinge = Add<HingeJoint>(go);
    Rigidbody* body = go.QueryComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(go.QueryComponentByType(Component::GetClassType()), go.QueryTransform());
    EXPECT_EQ(go.GetComponentPtrAtIndex(0), go.QueryTransform());
    EXPECT_EQ(go.QueryComponentByType(Joint::GetClassType()), &hinge);
    EXPECT_EQ(go.QueryComponentByExactType(Joint::GetClassType()), nullptr);
    EXPECT_EQ(go.CountComponentsOfType(Component::GetClassType()), 3);
    EXPECT_EQ(go.GetComponentIndex(&hinge), 2);
    EXPECT_EQ(go.GetComponentIndex(nullptr), -1);
    EXPECT_EQ(ComponentPair::FromComponent(nullptr).typeIndex, ComponentPair::kEmptyTypeIndex);
}

TEST_F(GameObjectTest, ComponentNameAndDetachedState)
{
    RecordingComponent* detached = Produce<RecordingComponent>();
    EXPECT_STREQ(detached->GetName(), "RecordingComponent");
    detached->SetName("ignored");
    EXPECT_STREQ(detached->GetName(), "RecordingComponent");
    EXPECT_TRUE(detached->GetEnabled());
    EXPECT_FALSE(detached->HasEnabledState());
    {
        LogTestCapture capture;
        detached->CheckConsistency();
        detached->SetEnabled(false);
        EXPECT_EQ(
            Messages(capture),
            std::vector<std::string>{
                Format(
                    "Component of class '%s' does not support SetEnabled calls. Do not call SetEnabled on this class.",
                    "RecordingComponent")
                    .c_str()});
    }
    DestroyObjectImmediate(detached);

    GameObject& go = Make("Old");
    RecordingComponent& attached = Add<RecordingComponent>(go);
    attached.SetName("New");
    EXPECT_STREQ(go.GetName(), "New");
}

TEST_F(GameObjectTest, LayerRangeAndMessage)
{
    GameObject& go = Make("Layered");
    LogTestCapture capture;
    go.SetLayer(31);
    EXPECT_EQ(go.GetLayer(), 31u);
    go.SetLayer(32);
    EXPECT_EQ(go.GetLayer(), 31u);
    EXPECT_EQ(Messages(capture),
              std::vector<std::string>{
                  "A game object can only be in one layer. The layer needs to be in the range [0...31]"});
}

TEST_F(GameObjectTest, TagsMoveGameObjectsBetweenActiveListsAndFindByTag)
{
    GameObject& a = Make("TagA");
    GameObject& b = Make("TagB");
    EXPECT_TRUE(Contains(ActiveListNames(false), "TagA"));
    b.SetTag(5);
    a.SetTag(5);
    EXPECT_FALSE(Contains(ActiveListNames(false), "TagA"));
    // Each tag change of an active GameObject moves it to the end of its list: the earliest linked is found.
    EXPECT_EQ(FindGameObjectWithTag(5), &b);
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    b.SetActive(false);
    EXPECT_EQ(FindGameObjectWithTag(5), &a);
    b.SetTag(7); // inactive: stored only
    EXPECT_EQ(b.GetTag(), 7);
    EXPECT_FALSE(b.IsInActiveList());
    a.Reset();
    EXPECT_EQ(a.GetTag(), 0);
    EXPECT_TRUE(a.IsSelfActive());
    EXPECT_STREQ(a.GetName(), "TagA");
}

TEST_F(GameObjectTest, DestroyedGameObjectLeavesTheActiveList)
{
    // A GameObject deleted without the destroy path (which deactivates first) is unlinked by its destructor.
    GameObject& go = Make("Dangling");
    ASSERT_TRUE(go.IsInActiveList());
    Component* transform = go.GetComponentPtrAtIndex(0);
    go.RemoveComponentAtIndex(0);
    DeleteObject(transform);
    DeleteObject(&go);
    EXPECT_FALSE(Contains(ActiveListNames(false), "Dangling"));
}

TEST_F(GameObjectTest, DeactivationRunsDeepestFirstAndActivationAwakesAfterTheWalk)
{
    GameObject& root = Make("R");
    GameObject& child = Make("C", &root);
    GameObject& grandChild = Make("G", &child);
    Add<RecordingComponent>(root);
    Add<RecordingComponent>(child);
    Add<RecordingComponent>(grandChild);
    GameObjectEventLog().clear();

    root.SetActive(false);
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"G:Deactivate0", "C:Deactivate0", "R:Deactivate0"}));
    EXPECT_FALSE(grandChild.IsActiveInHierarchy());
    EXPECT_FALSE(grandChild.IsInActiveList());

    GameObjectEventLog().clear();
    root.SetActive(true);
    EXPECT_EQ(GameObjectEventLog(), (std::vector<std::string>{"G:Awake8", "C:Awake8", "R:Awake8"}));
    // Relinked in the order the pass visits them: descendants before their parent.
    std::vector<std::string> names = ActiveListNames(false);
    auto at = [&names](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("G"), at("C"));
    EXPECT_LT(at("C"), at("R"));
}

TEST_F(GameObjectTest, ActivationUnderInactiveParentAndRepeatedDeactivation)
{
    GameObject& parent = Make("P");
    GameObject& child = Make("K", &parent);
    Add<RecordingComponent>(child);
    parent.SetActive(false);
    child.SetActive(false);
    GameObjectEventLog().clear();

    child.SetActive(true);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    child.SetActive(false);
    child.SetActive(false);
    EXPECT_TRUE(GameObjectEventLog().empty());
    EXPECT_FALSE(parent.IsSelfAndAncestorsActive());

    parent.SetActiveRecursively(true);
    EXPECT_TRUE(child.IsSelfActive());
    EXPECT_TRUE(child.IsActiveInHierarchy());
    EXPECT_EQ(GameObjectEventLog(), std::vector<std::string>{"K:Awake8"});
}

TEST_F(GameObjectTest, PersistentAndTransformlessGameObjects)
{
    GameObject& bare = MakeBare("Bare");
    bare.SetActive(true);
    EXPECT_TRUE(bare.IsActiveInHierarchy());

    GameObject& prefab = MakeBare("Prefab");
    Object::SetIsPersistent(&prefab, true);
    prefab.AppendComponent(Produce<RecordingComponent>());
    GameObjectEventLog().clear();
    prefab.SetActive(true);
    EXPECT_TRUE(prefab.IsSelfActive());
    EXPECT_FALSE(prefab.IsActiveInHierarchy());
    EXPECT_TRUE(GameObjectEventLog().empty());
    Object::SetIsPersistent(&prefab, false);
}

TEST_F(GameObjectTest, ReentryDuringDeactivationIsRefused)
{
    GameObject& go = Make("Busy");
    RecordingComponent& recorder = Add<RecordingComponent>(go);
    recorder.onDeactivate = [&go](RecordingComponent&) { go.SetActive(true); };
    LogTestCapture capture;
    go.SetActive(false);
    EXPECT_EQ(Messages(capture), std::vector<std::string>{"GameObject is already being activated or deactivated."});
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeError);
    EXPECT_EQ(capture.Entries()[0].instanceID, go.GetInstanceID()); // the game object is the report's context
    EXPECT_TRUE(go.IsSelfActive()); // the flag was set before the refusal
    EXPECT_FALSE(go.IsActiveInHierarchy());
    EXPECT_EQ(go.GetActivationState(), kActivationStateIdle);
    recorder.onDeactivate = nullptr;
}

TEST_F(GameObjectTest, DestroyingGameObjectCannotBeActivatedAndKeepsMaskZero)
{
    GameObject& go = Make("Doomed");
    go.SetActive(false);
    go.PrepareForDestroy();
    LogTestCapture capture;
    go.SetActive(true);
    EXPECT_EQ(Messages(capture),
              std::vector<std::string>{"GameObjects can not be made active when they are being destroyed."});
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeError);
    EXPECT_EQ(capture.Entries()[0].instanceID, go.GetInstanceID());
    EXPECT_FALSE(go.IsSelfActive());
    go.UpdateSupportedMessages();
    EXPECT_EQ(go.GetSupportedMessages(), 0u);
    go.SetActivationState(kActivationStateIdle);
}

TEST_F(GameObjectTest, SceneCullingMask)
{
    GameObject& root = Make("CullRoot");
    GameObject& child = Make("CullChild", &root);
    EXPECT_EQ(root.GetSceneCullingMask(), ~0ull); // no scene at all
    root.SetSceneCullingMask(0x5);
    EXPECT_EQ(child.GetOwnSceneCullingMask(), 0x5u);
    child.Reset();
    EXPECT_EQ(child.GetOwnSceneCullingMask(), GameObject::kDefaultCullSceneMask);
}

// Serialized layout ------------------------------------------------------------------------------------------------

namespace
{
struct NodeRow
{
    int depth;
    std::string name;
    std::string type;
    int size;
    uint32_t meta;
};

std::vector<NodeRow> Rows(TypeTreeIterator node, int depth = 0)
{
    std::vector<NodeRow> rows{{depth, node.Name(), node.Type(), node.GetNode().m_ByteSize, node.GetNode().m_MetaFlag}};
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        std::vector<NodeRow> more = Rows(child, depth + 1);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}
} // namespace

TEST_F(GameObjectTest, TypeTreeOfGameObject)
{
    GameObject& go = Make("Tree");
    TypeTree tree;
    BuildObjectTypeTree(go, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 5);
    const std::vector<NodeRow> expected = {
        {0, "Base", "GameObject", -1, 0x8000},     {1, "m_Component", "vector", -1, 0x8041},
        {2, "Array", "Array", -1, 0x4041},         {3, "size", "int", 4, 0x41},
        {3, "data", "ComponentPair", 12, 0x41},    {4, "component", "PPtr<Component>", 12, 0x41},
        {5, "m_FileID", "int", 4, 0x41},           {5, "m_PathID", "SInt64", 8, 0x41},
        {1, "m_Layer", "unsigned int", 4, 0},      {1, "m_Name", "string", -1, 0x8000},
        {2, "Array", "Array", -1, 0x4001},         {3, "size", "int", 4, 0x1},
        {3, "data", "char", 1, 0x1},               {1, "m_Tag", "UInt16", 2, 0},
        {1, "m_IsActive", "bool", 1, 0},
    };
    const std::vector<NodeRow> rows = Rows(tree.Root());
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].depth, expected[i].depth);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].type, expected[i].type);
        EXPECT_EQ(rows[i].size, expected[i].size);
        EXPECT_EQ(rows[i].meta, expected[i].meta);
    }
}

TEST_F(GameObjectTest, BinaryRoundTripWithInstanceIDs)
{
    GameObject& go = Make("Round");
    RecordingComponent& recorder = Add<RecordingComponent>(go);
    go.SetLayer(3);
    go.SetTag(2);
    const std::vector<uint8_t> bytes = WriteObjectBytes(go, 0);
    // count, two 12-byte references, layer, name (length + 5 chars + 3 padding), tag, active
    ASSERT_EQ(bytes.size(), 4u + 24u + 4u + 12u + 2u + 1u);
    int32_t firstReference = 0;
    std::memcpy(&firstReference, &bytes[4], 4);
    EXPECT_EQ(firstReference, go.QueryTransform()->GetInstanceID());
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(bytes[static_cast<size_t>(i)], 0);

    GameObject& copy = MakeBare("Copy");
    ASSERT_TRUE(ReadObjectBytes(copy, bytes, 0));
    ASSERT_EQ(copy.GetComponentCount(), 2);
    EXPECT_EQ(copy.GetComponentPtrAtIndex(1), &recorder);
    EXPECT_EQ(copy.GetComponentPairAtIndex(1).typeIndex, recorder.GetType()->GetRuntimeTypeIndex());
    EXPECT_STREQ(copy.GetName(), "Round");
    EXPECT_EQ(copy.GetLayer(), 3u);
    EXPECT_EQ(copy.GetTag(), 2);
    EXPECT_TRUE(copy.IsSelfActive());
    copy.GetComponentContainerInternal().clear();

    // Without hierarchy links the list is absent.
    EXPECT_EQ(WriteObjectBytes(go, kSerializeIgnoreHierarchyLinks).size(), 4u + 12u + 2u + 1u);
    EXPECT_EQ(WriteObjectBytes(recorder, kSerializeIgnoreHierarchyLinks).size(), 0u);
    EXPECT_EQ(WriteObjectBytes(recorder, 0).size(), 12u);
}

TEST_F(GameObjectTest, CorruptComponentCountIsBoundedByTheBytesLeft)
{
    GameObject& go = Make("Corrupt");
    std::vector<uint8_t> bytes = WriteObjectBytes(go, 0);
    const int32_t huge = 0x10000000;
    std::memcpy(bytes.data(), &huge, 4);
    GameObject& copy = MakeBare("Victim");
    LogTestCapture capture;
    EXPECT_FALSE(ReadObjectBytes(copy, bytes, 0));
    EXPECT_EQ(copy.GetComponentCount(), 0);
    EXPECT_FALSE(capture.Entries().empty());
}

// Load repairs -------------------------------------------------------------------------------------------------------

TEST_F(GameObjectTest, RepairAddsMissingTransform)
{
    GameObject& go = MakeBare("Empty");
    LogTestCapture capture;
    go.CheckConsistency();
    EXPECT_EQ(Messages(capture),
              std::vector<std::string>{"Transform component could not be found on game object. Adding one!"});
    ASSERT_EQ(go.GetComponentCount(), 1);
    EXPECT_NE(go.QueryTransform(), nullptr);
    EXPECT_EQ(capture.Entries().size(), 1u);
}

TEST_F(GameObjectTest, RepairRemovesDuplicatesForeignAndMissingEntries)
{
    GameObject& go = MakeBare("Broken");
    GameObject& other = MakeBare("Other");
    Transform* transform = Produce<Transform>();
    RecordingComponent* twice = Produce<RecordingComponent>();
    RecordingComponent* foreign = Produce<RecordingComponent>();
    RecordingComponent* unlinked = Produce<RecordingComponent>();
    other.AppendComponentWithoutAwake(foreign);
    dynamic_array<ComponentPair>& list = go.GetComponentContainerInternal();
    // As a reader leaves them: indices follow the components, 0 for an empty entry.
    for (Component* component : std::initializer_list<Component*>{twice, transform, twice, nullptr, foreign, unlinked})
        list.push_back(ComponentPair{component != nullptr ? component->GetCachedTypeIndex() : 0, component});
    twice->SetGameObjectInternal(&go);
    transform->SetGameObjectInternal(&go);

    LogTestCapture capture;
    go.CheckConsistency();
    EXPECT_EQ(Messages(capture),
              (std::vector<std::string>{
                  Format("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                         "GameObject", "Broken", "RecordingComponent")
                      .c_str(),
                  "Component could not be loaded when loading game object. Cleaning up!",
                  Format("Failed to load component (%s)! Removing it!", "RecordingComponent").c_str(),
                  Format("Component (%s) has a broken GameObject reference. Fixing!", "RecordingComponent").c_str(),
              }));
    ASSERT_EQ(go.GetComponentCount(), 3);
    EXPECT_EQ(go.GetComponentPtrAtIndex(0), transform);
    EXPECT_EQ(go.GetComponentPtrAtIndex(1), twice);
    EXPECT_EQ(go.GetComponentPtrAtIndex(2), unlinked);
    EXPECT_EQ(unlinked->GetGameObjectPtr(), &go);
    EXPECT_EQ(foreign->GetHideFlags(), 61);
    EXPECT_EQ(foreign->GetGameObjectPtr(), &other);
    for (int i = 0; i < go.GetComponentCount(); ++i)
        EXPECT_EQ(go.GetComponentPairAtIndex(i).typeIndex, go.GetComponentPtrAtIndex(i)->GetType()->GetRuntimeTypeIndex());
}

TEST_F(GameObjectTest, RepairMergesTransformsOrRefusesOnPrefabs)
{
    for (bool persistent : {false, true})
    {
        SCOPED_TRACE(persistent);
        GameObject& go = MakeBare("Twice");
        GameObject& childObject = MakeBare("Child");
        Transform* first = Produce<Transform>();
        SubTransform* second = Produce<SubTransform>();
        first->Reset();
        second->Reset();
        go.AppendComponentWithoutAwake(first);
        go.AppendComponentWithoutAwake(second);
        Transform* childTransform = Produce<Transform>();
        childTransform->Reset();
        childObject.AppendComponentWithoutAwake(childTransform);
        EnsureTransformHierarchy(first);
        first->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
        EnsureTransformHierarchy(childTransform);
        childTransform->SetParent(first, kLocalPositionStays);
        if (persistent)
            Object::SetIsPersistent(&go, true);

        LogTestCapture capture;
        go.CheckConsistency();
        if (persistent)
        {
            EXPECT_EQ(Messages(capture),
                      std::vector<std::string>{
                          "Prefab has multiple Transform components! Removing them automatically would not be safe."});
            EXPECT_EQ(go.GetComponentCount(), 2);
            Object::SetIsPersistent(&go, false);
        }
        else
        {
            // Different classes resolve to the later one, which takes the local values and children.
            EXPECT_EQ(Messages(capture), std::vector<std::string>{
                                             "GameObject has multiple Transform components! Merged into single one."});
            ASSERT_EQ(go.GetComponentCount(), 1);
            EXPECT_EQ(go.GetComponentPtrAtIndex(0), second);
            EXPECT_EQ(second->GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
            EXPECT_EQ(childTransform->GetParent(), second);
        }
    }
}

// A RectTransform taking a Transform's place (replaced from code, added as a component, or kept when a repair
// merges the two) takes the local x and y as anchored position, so the rectangle update of its awakening leaves
// it in place. On an inactive GameObject nothing else derives the anchored position before that update.
TEST_F(GameObjectTest, RectTransformTakingATransformsPlaceKeepsItsPosition)
{
    RectTransform::InitializeClass();
    const Vector3f position(4.0f, 5.0f, 6.0f);
    enum Way
    {
        kReplaceFromCode,
        kAddComponent,
        kMergeOnRepair,
    };
    for (Way way : {kReplaceFromCode, kAddComponent, kMergeOnRepair})
    {
        SCOPED_TRACE(way);
        GameObject& go = MakeBare("Inactive");
        Transform* first = Produce<Transform>();
        first->Reset();
        go.AppendComponentWithoutAwake(first);
        if (way == kMergeOnRepair)
        {
            RectTransform* second = Produce<RectTransform>();
            second->Reset();
            go.AppendComponentWithoutAwake(second);
        }
        EnsureTransformHierarchy(first);
        first->SetLocalPosition(position);

        if (way == kReplaceFromCode)
        {
            EXPECT_NE(go.ReplaceTransformWithNewComponent(RectTransform::GetClassType()), nullptr);
        }
        else if (way == kAddComponent)
        {
            EXPECT_NE(AddComponentWithType(go, RectTransform::GetClassType(), nullptr, nullptr), nullptr);
        }
        else
        {
            LogTestCapture capture;
            go.CheckConsistency();
            EXPECT_EQ(Messages(capture), std::vector<std::string>{kMultipleTransformsMergedMessage});
            // As the loader does after its repairs.
            go.QueryTransform()->AwakeFromLoad(kAwakeFromLoadInactive);
        }
        ASSERT_EQ(go.GetComponentCount(), 1);
        RectTransform* rect = dynamic_cast<RectTransform*>(go.QueryTransform());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->GetLocalPosition(), position);
        EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(4.0f, 5.0f));
    }
}

TEST_F(GameObjectTest, ComponentRepairRelistsAndAwakes)
{
    GameObject& go = Make("Relist");
    RecordingComponent* lost = Produce<RecordingComponent>();
    lost->SetGameObjectInternal(&go);
    GameObjectEventLog().clear();
    LogTestCapture capture;
    lost->CheckConsistency();
    EXPECT_EQ(Messages(capture),
              std::vector<std::string>{
                  Format("CheckConsistency: GameObject does not reference component %s. Fixing.", "RecordingComponent")
                      .c_str()});
    EXPECT_EQ(go.GetComponentPtrAtIndex(go.GetComponentCount() - 1), lost);
    EXPECT_EQ(GameObjectEventLog(), std::vector<std::string>{"Relist:Awake8"});
    LogTestCapture again;
    lost->CheckConsistency();
    EXPECT_TRUE(again.Entries().empty());
}
