// Tests of the component rules over the engine's own classes: the core's requirement pairs and every module's
// table, as the rule tables build them, and adding components next to each other on a GameObject.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Modules/Audio/AudioLowPassFilter.h"
#include "Modules/Audio/AudioSource.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Every module registers, as the player does at start-up.
void RegisterEngineClasses()
{
    ModuleRegistry::RegisterAllModules(ModuleRegistry::Get());
}
TestClassRegistration s_EngineClasses(&RegisterEngineClasses);

const Type* TypeNamed(const char* name)
{
    const Type* type = FindTypeByName(name);
    EXPECT_NE(type, nullptr) << name;
    return type;
}

std::set<std::string> Names(const dynamic_array<const Type*>& types)
{
    std::set<std::string> names;
    for (const Type* type : types)
        names.insert(type->GetName());
    return names;
}

std::vector<std::string> ClassNames(const GameObject& go)
{
    std::vector<std::string> names;
    for (int i = 0; i < go.GetComponentCount(); ++i)
        names.push_back(go.GetComponentPtrAtIndex(i)->GetType()->GetName());
    return names;
}

class ComponentRequirementTablesTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static const bool s_Ready = [] {
            EnsureObjectModelForTests();
            GameObject::InitializeClass();
            Behaviour::InitializeClass();
            Transform::InitializeClass();
            return true;
        }();
        (void)s_Ready;
    }
    void TearDown() override
    {
        for (InstanceID id : m_Created)
        {
            if (Object* object = FindInstanceIDInObjectMap(id))
                DestroyObjectImmediate(object);
        }
    }
    GameObject& Make(const char* name)
    {
        GameObject* go = CreateGameObject(CoreString(name), "Transform", nullptr);
        m_Created.push_back(go->GetInstanceID());
        return *go;
    }

    std::vector<InstanceID> m_Created;
};
} // namespace

TEST_F(ComponentRequirementTablesTest, EveryModulePairNamesTwoRegisteredClassesOfTheModule)
{
    int32_t coreCount = 0;
    const ComponentRequirementPair* core = GetCoreComponentRequirements(coreCount);
    // The core's 18 pairs (two repeated); the requirement table keeps each required class once per class.
    EXPECT_EQ(coreCount, 18);
    for (int32_t i = 0; i < coreCount; ++i)
    {
        EXPECT_STREQ(core[i].component->GetModule(), kCoreModuleName) << core[i].component->GetName();
        EXPECT_NE(core[i].required->GetRuntimeTypeIndex(), Type::kUndefinedTypeIndex);
    }
    for (const ModuleDescriptor* module : ModuleRegistry::Get().GetDescriptors())
    {
        for (int32_t i = 0; i < module->requirementCount; ++i)
        {
            const ModuleRequirement& pair = module->requirements[i];
            ASSERT_NE(pair.component, nullptr) << module->name << " pair " << i;
            EXPECT_STREQ(pair.component->GetModule(), module->name) << pair.component->GetName();
            EXPECT_NE(pair.component->GetRuntimeTypeIndex(), Type::kUndefinedTypeIndex) << pair.component->GetName();
            // Canvas needs RectTransform, which the Core list does not register yet.
            if (pair.required == nullptr && pair.component == TypeNamed("Canvas"))
                continue;
            ASSERT_NE(pair.required, nullptr) << module->name << " pair " << i;
            EXPECT_NE(pair.required->GetRuntimeTypeIndex(), Type::kUndefinedTypeIndex) << pair.required->GetName();
        }
    }
}

TEST_F(ComponentRequirementTablesTest, RequiredClassesIncludeThoseOfTheBaseClasses)
{
    struct Case
    {
        const char* component;
        std::set<std::string> required;
    };
    const Case cases[] = {
        {"Transform", {}},
        {"Rigidbody", {"Transform"}},
        {"Joint", {"Rigidbody"}},
        {"HingeJoint", {"Rigidbody"}},
        {"ConstantForce", {"Rigidbody"}},
        {"BoxCollider", {"Transform"}},
        {"WheelCollider", {"Transform"}},
        {"TerrainCollider", {"Transform"}},
        {"Cloth", {"Transform", "SkinnedMeshRenderer"}},
        {"HingeJoint2D", {"Transform", "Rigidbody2D"}},
        {"RelativeJoint2D", {"Transform", "Rigidbody2D"}},
        {"ConstantForce2D", {"Rigidbody2D"}},
        {"CompositeCollider2D", {"Transform", "Rigidbody2D"}},
        {"TilemapCollider2D", {"Transform", "Tilemap"}},
        {"TilemapRenderer", {"Transform", "Tilemap"}},
        {"Tilemap", {"Transform"}},
        {"AudioSource", {"Transform"}},
        {"AudioEchoFilter", {"AudioBehaviour"}},
        {"TextMesh", {"Transform", "MeshRenderer"}},
        {"GUIText", {"Transform"}},
        {"FlareLayer", {"Camera"}},
        {"GUILayer", {"Camera"}},
        {"ParticleSystemRenderer", {"Transform"}},
        {"ParticleRenderer", {"Transform"}},
        {"SpriteShapeRenderer", {"Transform"}},
        {"ParentConstraint", {"Transform"}},
        {"IConstraint", {}},
        {"VideoPlayer", {"Transform"}},
        {"OffMeshLink", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(GetRequiredComponentTypes(TypeNamed(c.component))), c.required) << c.component;
}

TEST_F(ComponentRequirementTablesTest, ConflictsFollowTheClassTree)
{
    struct Case
    {
        const char* component;
        std::set<std::string> conflicts;
    };
    const std::set<std::string> k2D = {"Rigidbody2D", "Collider2D", "Joint2D"};
    const std::set<std::string> k3D = {"Rigidbody", "Collider", "Joint", "ConstantForce"};
    const Case cases[] = {
        {"Rigidbody", k2D},
        {"HingeJoint", k2D},
        {"CharacterController", k2D},
        {"Rigidbody2D", k3D},
        {"HingeJoint2D", k3D},
        {"TilemapCollider2D", k3D},
        {"ConstantForce2D", {"Rigidbody", "Collider", "Joint"}},
        {"Effector2D", {"Rigidbody", "Collider", "Effector2D"}},
        {"MeshFilter", {"TextMesh", "SpriteRenderer", "TilemapRenderer"}},
        {"SpriteRenderer", {"MeshFilter", "MeshRenderer", "TilemapRenderer"}},
        {"TilemapRenderer", {"MeshFilter", "MeshRenderer", "SpriteRenderer"}},
        {"AudioSource", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(GetConflictingComponentTypes(TypeNamed(c.component))), c.conflicts) << c.component;
}

TEST_F(ComponentRequirementTablesTest, MultipleInstancesOnlyForTheListedClasses)
{
    struct Case
    {
        const char* component;
        bool multiple;
    };
    const Case cases[] = {
        {"HingeJoint", true},        {"BoxCollider", true},     {"AudioSource", true},
        {"VideoPlayer", true},       {"OffMeshLink", true},     {"Skybox", true},
        {"NetworkView", true},       {"CircleCollider2D", true}, {"ConstantForce2D", true},
        {"Joint", false},            {"Collider", false},       {"Rigidbody", false},
        {"AudioListener", false},    {"Camera", false},         {"CompositeCollider2D", false},
        {"TilemapCollider2D", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllowsMultipleComponentsOfType(TypeNamed(c.component)), c.multiple) << c.component;
}

TEST_F(ComponentRequirementTablesTest, AddingBringsRequiredComponentsFirst)
{
    struct Case
    {
        const Type* type;
        std::vector<std::string> components;
    };
    const Case cases[] = {
        {HingeJoint::GetClassType(), {"Transform", "Rigidbody", "HingeJoint"}},
        {HingeJoint2D::GetClassType(), {"Transform", "Rigidbody2D", "HingeJoint2D"}},
        {TextMesh::GetClassType(), {"Transform", "MeshRenderer", "TextMesh"}},
    };
    for (const Case& c : cases)
    {
        GameObject& go = Make("Planned");
        CoreString error;
        Component* added = AddComponentWithType(go, c.type, nullptr, &error);
        ASSERT_NE(added, nullptr) << error.c_str();
        EXPECT_EQ(added->GetType(), c.type);
        EXPECT_EQ(ClassNames(go), c.components);
    }
}

TEST_F(ComponentRequirementTablesTest, AddingRefusesConflictsRepeatsAndAbstractRequirements)
{
    GameObject& body = Make("Body");
    ASSERT_NE(AddComponentWithType(body, Rigidbody::GetClassType(), nullptr, nullptr), nullptr);
    GameObject& filtered = Make("Filtered");

    struct Case
    {
        GameObject* go;
        const Type* type;
        std::string expected;
    };
    const Case cases[] = {
        {&body, Rigidbody2D::GetClassType(),
         Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                "Rigidbody2D", "Body", "Rigidbody")
             .c_str()},
        {&body, HingeJoint2D::GetClassType(),
         Format(kAddConflictsWithExistingFormat, "HingeJoint2D", "Body", "Rigidbody").c_str()},
        {&body, Rigidbody::GetClassType(),
         Format("Can't add component '%s' to %s because such a component is already added to the game object!",
                "Rigidbody", "Body")
             .c_str()},
        {&filtered, AudioLowPassFilter::GetClassType(),
         Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
                "'AudioListener' or 'AudioSource'", "Filtered")
             .c_str()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        const int before = c.go->GetComponentCount();
        CoreString error;
        EXPECT_EQ(AddComponentWithType(*c.go, c.type, nullptr, &error), nullptr);
        EXPECT_EQ(std::string(error.c_str()), c.expected);
        EXPECT_EQ(c.go->GetComponentCount(), before);
    }

    // Listed classes repeat; the abstract requirement is met by an AudioSource.
    EXPECT_NE(AddComponentWithType(body, BoxCollider::GetClassType(), nullptr, nullptr), nullptr);
    EXPECT_NE(AddComponentWithType(body, BoxCollider::GetClassType(), nullptr, nullptr), nullptr);
    ASSERT_NE(AddComponentWithType(filtered, AudioSource::GetClassType(), nullptr, nullptr), nullptr);
    EXPECT_NE(AddComponentWithType(filtered, AudioLowPassFilter::GetClassType(), nullptr, nullptr), nullptr);
    EXPECT_EQ(ClassNames(filtered), (std::vector<std::string>{"Transform", "AudioSource", "AudioLowPassFilter"}));
}

TEST_F(ComponentRequirementTablesTest, ModuleTablesKeepTheirStoredPairCountsDuplicatesIncluded)
{
    struct Case
    {
        const char* module;
        int32_t pairs;
    };
    // Tilemap lists "Tilemap requires Transform" twice, Grid "Grid requires Transform".
    const Case cases[] = {{"Physics", 14},        {"Vehicles", 1},   {"Cloth", 2},         {"Animation", 5},
                          {"UI", 1},              {"TerrainPhysics", 1}, {"Audio", 9},     {"Grid", 3},
                          {"ParticlesLegacy", 4}, {"Physics2D", 32}, {"ParticleSystem", 4}, {"SpriteMask", 1},
                          {"SpriteShape", 1},     {"TextRendering", 3}, {"Tilemap", 6},    {"Video", 1}};
    for (const Case& c : cases)
    {
        const ModuleDescriptor* found = nullptr;
        for (const ModuleDescriptor* module : ModuleRegistry::Get().GetDescriptors())
        {
            if (std::string(module->name) == c.module)
                found = module;
        }
        ASSERT_NE(found, nullptr) << c.module;
        EXPECT_EQ(found->requirementCount, c.pairs) << c.module;
    }
}
