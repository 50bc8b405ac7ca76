#include "Runtime/Serialize/AwakeQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ExecutionOrderTable.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"

namespace
{
std::vector<std::string> g_Calls;

// Records its awake and consistency calls; the class's category is set through the execution-order table
// for the order tests.
class AwakeRecorder : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(AwakeRecorder, NamedObject)
    AwakeRecorder(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    static void Register() { RegisterType(MakeTypeRegistrationInfo<AwakeRecorder>("AwakeRecorder", 910201, "Tests", false)); }
    void AwakeFromLoad(int mode) override
    {
        g_Calls.push_back(std::string(GetName()) + ":" + std::to_string(mode));
        if (m_DestroyOnAwake != nullptr)
        {
            DeleteObject(m_DestroyOnAwake);
            m_DestroyOnAwake = nullptr;
        }
        if (m_SendsMessage)
            g_Calls.push_back((GetExecutionRestrictions() & kExecutionRestrictionNoSendMessage) != 0 ? "refused" : "sent");
    }
    void CheckConsistency() override { g_Calls.push_back(std::string("check ") + GetName()); }
    Object* m_DestroyOnAwake = nullptr;
    bool m_SendsMessage = false;
};

// Stand-ins for the classes the category rules name, registered under those names only where no real class
// has taken the name.
#define TOLVO_AWAKE_STAND_IN(klass, base, name, id)                                                              \
    class klass : public base                                                                                  \
    {                                                                                                          \
        TOLVO_DECLARE_OBJECT_CLASS_INLINE(klass, base)                                                         \
        klass(MemoryLabel label, ObjectCreationMode mode) : base(label, mode) {}                              \
        static void Register()                                                                                 \
        {                                                                                                      \
            if (FindTypeByName(name) == nullptr)                                                               \
                RegisterType(MakeTypeRegistrationInfo<klass>(name, id, "Tests", false));                       \
        }                                                                                                      \
    };

TOLVO_AWAKE_STAND_IN(StandInTexture, AwakeRecorder, "Texture", 910210)
TOLVO_AWAKE_STAND_IN(StandInTexture2D, StandInTexture, "Texture2D", 910211)
TOLVO_AWAKE_STAND_IN(StandInMaterial, AwakeRecorder, "Material", 910212)
TOLVO_AWAKE_STAND_IN(StandInShader, AwakeRecorder, "Shader", 910213)
TOLVO_AWAKE_STAND_IN(StandInTerrainData, AwakeRecorder, "TerrainData", 910214)
TOLVO_AWAKE_STAND_IN(StandInRigidbody2D, Component, "Rigidbody2D", 910215)
TOLVO_AWAKE_STAND_IN(StandInCollider2D, Component, "Collider2D", 910216)
TOLVO_AWAKE_STAND_IN(StandInBoxCollider2D, StandInCollider2D, "BoxCollider2D", 910217)
TOLVO_AWAKE_STAND_IN(StandInTilemapRenderer, Component, "TilemapRenderer", 910218)
TOLVO_AWAKE_STAND_IN(StandInCanvas, Component, "Canvas", 910219)

TestClassRegistration s_Register([] {
    AwakeRecorder::Register();
    StandInTexture::Register();
    StandInTexture2D::Register();
    StandInMaterial::Register();
    StandInShader::Register();
    StandInTerrainData::Register();
    StandInRigidbody2D::Register();
    StandInCollider2D::Register();
    StandInBoxCollider2D::Register();
    StandInTilemapRenderer::Register();
    StandInCanvas::Register();
});

class AwakeQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializedFileTests();
        g_Calls.clear();
        GetExecutionOrderTable().Clear();
    }
    void TearDown() override
    {
        GetExecutionOrderTable().Clear();
        // By id: a test may have destroyed some of its objects already.
        for (InstanceID id : m_IDs)
            DeleteObject(FindInstanceIDInObjectMap(id));
    }
    template <class T>
    T* Make(const char* name)
    {
        T* object = MakeTestObject<T>(name);
        m_IDs.push_back(object->GetInstanceID());
        return object;
    }
    std::vector<InstanceID> m_IDs;
};

TEST_F(AwakeQueueTest, CategoriesOfTheNamedClasses)
{
    struct Case
    {
        const char* name;
        int category;
    };
    const Case cases[] = {
        {"GameObject", 1},   {"Transform", 2},     {"Texture2D", 3},      {"Shader", 4},
        {"Material", 5},     {"TerrainData", 6},   {"NamedObject", 7},    {"Canvas", 8},
        {"Rigidbody2D", 11}, {"BoxCollider2D", 13}, {"TilemapRenderer", 14}, {"MonoBehaviour", 17},
        {"TagManager", 0},   {"RectTransform", 2},
    };
    for (const Case& c : cases)
    {
        const Type* type = FindTypeByName(c.name);
        if (type == nullptr)
            continue; // a class this build does not have yet
        EXPECT_EQ(AwakeQueue::GetCategory(type), c.category) << c.name;
    }
    // The execution-order table's category wins over the class rules.
    GetExecutionOrderTable().SetCategory(FindTypeByName("Material"), 16);
    EXPECT_EQ(AwakeQueue::GetCategory(FindTypeByName("Material")), 16);
}

TEST_F(AwakeQueueTest, AwakeAllSortedFollowsTheCategoryOrder)
{
    if (FindTypeByName("Texture2D") != StandInTexture2D::GetClassType() || FindTypeByName("Material") != StandInMaterial::GetClassType())
        GTEST_SKIP() << "the real texture and material classes are registered";
    // The queue holds, in load order: a script-like object (category 17), a component-like object (14), a
    // material, a texture, a "transform" (2) and a "GameObject" (1) whose awake tries to send a message.
    const Type* recorder = AwakeRecorder::GetClassType();
    AwakeRecorder* script = Make<AwakeRecorder>("script");
    AwakeRecorder* material = Make<StandInMaterial>("material");
    AwakeRecorder* texture = Make<StandInTexture2D>("texture");
    GetExecutionOrderTable().SetCategory(recorder, 17);
    AwakeQueue queue(kMemTempAlloc);
    queue.Add(script);
    queue.Add(material);
    queue.Add(texture);
    GetExecutionOrderTable().SetCategory(recorder, 1);
    AwakeRecorder* gameObject = Make<AwakeRecorder>("gameobject");
    gameObject->m_SendsMessage = true;
    queue.Add(gameObject);
    GetExecutionOrderTable().SetCategory(recorder, 2);
    AwakeRecorder* transform = Make<AwakeRecorder>("transform");
    queue.Add(transform);
    EXPECT_TRUE(queue.Contains(transform));
    EXPECT_FALSE(queue.Contains(script)); // the class's category changed since it was queued
    queue.AwakeAllSorted();
    EXPECT_EQ(g_Calls, std::vector<std::string>({"gameobject:3", "refused", "transform:3", "texture:3", "material:3", "script:3"}));
    EXPECT_EQ(GetExecutionRestrictions() & kExecutionRestrictionNoSendMessage, 0u);
    dynamic_array<InstanceID> ids;
    queue.CollectInstanceIDs(ids);
    EXPECT_EQ(ids.size(), 5u);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST_F(AwakeQueueTest, ScriptsAwakeByExecutionOrderThenNewestFirst)
{
    const Type* recorder = AwakeRecorder::GetClassType();
    GetExecutionOrderTable().SetCategory(recorder, 17);
    AwakeRecorder* a = Make<AwakeRecorder>("a");
    AwakeRecorder* b = Make<AwakeRecorder>("b");
    AwakeQueue queue(kMemTempAlloc);
    queue.Add(a); // created first: the larger (less negative) id
    queue.Add(b);
    ASSERT_GT(a->GetInstanceID(), b->GetInstanceID());
    queue.CheckAndAwake(4, true);
    EXPECT_EQ(g_Calls, std::vector<std::string>({"check a", "check b", "a:4", "b:4"}));

    // Insertion order does not matter.
    g_Calls.clear();
    AwakeQueue again(kMemTempAlloc);
    again.Add(b);
    again.Add(a);
    again.CheckAndAwake(8, false);
    EXPECT_EQ(g_Calls, std::vector<std::string>({"a:8", "b:8"}));
}

TEST_F(AwakeQueueTest, ObjectsDestroyedByAnEarlierAwakeAreSkipped)
{
    AwakeRecorder* killer = Make<AwakeRecorder>("killer");
    AwakeRecorder* victim = Make<AwakeRecorder>("victim");
    killer->m_DestroyOnAwake = victim;
    AwakeQueue queue(kMemTempAlloc);
    // Both in one category: ids sort the killer (created first, larger id) after the victim, so put the
    // victim in a later category.
    queue.Add(killer);
    GetExecutionOrderTable().SetCategory(AwakeRecorder::GetClassType(), 16);
    queue.Add(victim);
    queue.AwakeAllSorted();
    EXPECT_EQ(g_Calls, std::vector<std::string>({"killer:3"}));
}

TEST_F(AwakeQueueTest, RegisterAllEntersProducedObjects)
{
    Object* produced = ProduceObject(AwakeRecorder::GetClassType(), AwakeRecorder::GetClassType(), 424242, kMemDefault,
                                     kCreateObjectFromNonMainThread);
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(FindInstanceIDInObjectMap(424242), nullptr);
    AwakeQueue queue(kMemTempAlloc);
    queue.Add(produced);
    queue.RegisterAll();
    EXPECT_EQ(FindInstanceIDInObjectMap(424242), produced);
    DeleteObject(produced);
}
}
