// CreatePrimitive: the shape table, the collider set-up per shape, the services it asks, and creating without
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsModuleInterface.h"
#include "Runtime/Graphics/Mesh/MeshServices.h"
#include "Runtime/Graphics/RendererServices.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Shaders/DefaultMaterial.h"
#include "Runtime/Transform/PrimitiveCreation.h"
#include "Runtime/Transform/TransformTestSupport.h"

namespace
{
// Stand-ins for the physics module's collider classes (that module is not part of this test program).
std::vector<std::string>& ColliderCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

class Collider : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(Collider, Component)
    Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    void Reset() override { ColliderCalls().push_back("Reset"); }
    void ResetWithContext() override { ColliderCalls().push_back("ResetWithContext"); }
    void AwakeFromLoad(int mode) override { ColliderCalls().push_back("AwakeFromLoad " + std::to_string(mode)); }
};
#define TOLVO_TEST_COLLIDER(klass)                                                                               \
    class klass : public Collider                                                                                \
    {                                                                                                            \
        TOLVO_DECLARE_OBJECT_CLASS_INLINE(klass, Collider)                                                       \
        klass(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}                             \
    };
TOLVO_TEST_COLLIDER(SphereCollider)
TOLVO_TEST_COLLIDER(CapsuleCollider)
TOLVO_TEST_COLLIDER(BoxCollider)
TOLVO_TEST_COLLIDER(MeshCollider)

TestClassRegistration s_Colliders([] {
    RegisterType(MakeTypeRegistrationInfo<Collider>("Collider", 910301, "Tests", false));
    RegisterType(MakeTypeRegistrationInfo<SphereCollider>("SphereCollider", 910302, "Tests", false));
    RegisterType(MakeTypeRegistrationInfo<CapsuleCollider>("CapsuleCollider", 910303, "Tests", false));
    RegisterType(MakeTypeRegistrationInfo<BoxCollider>("BoxCollider", 910304, "Tests", false));
    RegisterType(MakeTypeRegistrationInfo<MeshCollider>("MeshCollider", 910305, "Tests", false));
});

// What the fake services saw, as text.
std::vector<std::string>& ServiceCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
const std::map<std::string, InstanceID> kMeshIDs = {{"New-Sphere.fbx", 101}, {"New-Capsule.fbx", 102},
                                                    {"New-Cylinder.fbx", 103}, {"Cube.fbx", 104},
                                                    {"New-Plane.fbx", 105}, {"Quad.fbx", 106}};

struct FakePhysics : PhysicsModuleInterface
{
    void SetCapsuleColliderHeight(Component& collider, float height) override
    {
        ServiceCalls().push_back(std::string("height ") + collider.GetType()->GetName() + " " +
                                 std::to_string(static_cast<int>(height)));
    }
};

class PrimitiveCreationTest : public TransformTest
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        ColliderCalls().clear();
        ServiceCalls().clear();
    }
    void TearDown() override
    {
        UninstallServices();
        for (GameObject* go : m_Created)
            DestroyObjectImmediate(go);
        TransformTest::TearDown();
    }
    void InstallServices()
    {
        GetMeshServices().getBuiltinMesh = [](const char* name) {
            auto found = kMeshIDs.find(name);
            return found != kMeshIDs.end() ? found->second : 0;
        };
        GetMeshServices().setSharedMesh = [](Component& filter, InstanceID mesh) {
            ServiceCalls().push_back(std::string("mesh ") + filter.GetType()->GetName() + " " +
                                     std::to_string(mesh));
        };
        SetDefaultMaterialFunction([] { return InstanceID(77); });
        GetRendererServices().setMaterial = [](Component& renderer, InstanceID material, int index) {
            ServiceCalls().push_back(std::string("material ") + renderer.GetType()->GetName() + " " +
                                     std::to_string(material) + " " + std::to_string(index));
        };
        SetPhysicsModuleInterface(&m_Physics);
    }
    static void UninstallServices()
    {
        GetMeshServices() = MeshServices();
        GetRendererServices() = RendererServices();
        SetDefaultMaterialFunction(nullptr);
        SetPhysicsModuleInterface(nullptr);
    }
    GameObject* Create(PrimitiveType type)
    {
        GameObject* go = CreatePrimitive(type);
        if (go != nullptr)
            m_Created.push_back(go);
        return go;
    }
    static std::vector<std::string> ComponentNames(GameObject& go)
    {
        std::vector<std::string> names;
        for (int i = 0; i < go.GetComponentCount(); ++i)
            names.push_back(go.GetComponentPtrAtIndex(i)->GetType()->GetName());
        return names;
    }

    FakePhysics m_Physics;
    std::vector<GameObject*> m_Created;
};
} // namespace

TEST_F(PrimitiveCreationTest, ValuesOutsideTheTableCreateNothing)
{
    dynamic_array<Object*> before(kMemTempAlloc), after(kMemTempAlloc);
    Object::FindObjectsOfType(GameObject::GetClassType(), before);
    EXPECT_EQ(Create(static_cast<PrimitiveType>(6)), nullptr);
    EXPECT_EQ(Create(static_cast<PrimitiveType>(-1)), nullptr);
    Object::FindObjectsOfType(GameObject::GetClassType(), after);
    EXPECT_EQ(before.size(), after.size());
}

TEST_F(PrimitiveCreationTest, EachShapeGetsItsMeshColliderAndMaterial)
{
    InstallServices();
    struct Case
    {
        PrimitiveType type;
        const char* name;
        const char* collider;
        InstanceID mesh;
        std::vector<std::string> colliderCalls;
        bool capsuleHeight;
    };
    const std::vector<std::string> fit = {"Reset", "ResetWithContext", "AwakeFromLoad 0"};
    const Case cases[] = {
        {kPrimitiveSphere, "Sphere", "SphereCollider", 101, {}, false},
        {kPrimitiveCapsule, "Capsule", "CapsuleCollider", 102, {}, true},
        {kPrimitiveCylinder, "Cylinder", "CapsuleCollider", 103, {}, true},
        {kPrimitiveCube, "Cube", "BoxCollider", 104, fit, false},
        {kPrimitivePlane, "Plane", "MeshCollider", 105, fit, false},
        {kPrimitiveQuad, "Quad", "MeshCollider", 106, fit, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ColliderCalls().clear();
        ServiceCalls().clear();
        GameObject* go = Create(c.type);
        ASSERT_NE(go, nullptr);
        EXPECT_STREQ(go->GetName(), c.name);
        EXPECT_EQ(ComponentNames(*go),
                  (std::vector<std::string>{"Transform", "MeshFilter", c.collider, "MeshRenderer"}));
        std::vector<std::string> expected = {"mesh MeshFilter " + std::to_string(c.mesh)};
        if (c.capsuleHeight)
            expected.push_back(std::string("height ") + c.collider + " 2");
        expected.push_back("material MeshRenderer 77 0");
        EXPECT_EQ(ServiceCalls(), expected);
        // The collider's calls after its creation (which ends with the awake of a component created from code).
        const std::vector<std::string>& calls = ColliderCalls();
        auto created = std::find(calls.begin(), calls.end(), "AwakeFromLoad 4");
        ASSERT_NE(created, calls.end());
        const std::vector<std::string> setup(created + 1, calls.end());
        EXPECT_EQ(setup, c.colliderCalls);
    }
}

TEST_F(PrimitiveCreationTest, WithoutServicesTheShapeIsCreatedAndTheGapsReported)
{
    LogTestCapture log;
    GameObject* go = Create(kPrimitiveCapsule);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(ComponentNames(*go),
              (std::vector<std::string>{"Transform", "MeshFilter", "CapsuleCollider", "MeshRenderer"}));
    std::vector<std::string> messages;
    for (const LogTestCapture::Entry& e : log.Entries())
        messages.push_back(e.message);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "CreatePrimitive: no mesh code is installed; the mesh filter stays empty.",
                  "CreatePrimitive: the physics module is not installed; the capsule collider keeps its height.",
                  "CreatePrimitive: no renderer or material code is installed; the renderer has no material."}));
}
