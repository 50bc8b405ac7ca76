// The primitive shapes as a table, and their assembly from components found by class name. The mesh, material,
// renderer and physics work goes through the services those subsystems install.
#include "Runtime/Transform/PrimitiveCreation.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsModuleInterface.h"
#include "Runtime/Graphics/Mesh/MeshServices.h"
#include "Runtime/Graphics/RendererServices.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/DefaultMaterial.h"

const char* const kPrimitiveNoBuiltinMeshServiceMessage =
    "CreatePrimitive: no mesh code is installed; the mesh filter stays empty.";
const char* const kPrimitiveNoPhysicsModuleMessage =
    "CreatePrimitive: the physics module is not installed; the capsule collider keeps its height.";
const char* const kPrimitiveNoMaterialServiceMessage =
    "CreatePrimitive: no renderer or material code is installed; the renderer has no material.";

namespace
{
enum class ColliderSetup
{
    kNone,
    kCapsuleHeight,
    kFitToMesh
};

struct PrimitiveRow
{
    const char* name;
    const char* colliderClass;
    const char* meshResource;
    ColliderSetup setup;
};

const PrimitiveRow kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx", ColliderSetup::kNone},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx", ColliderSetup::kCapsuleHeight},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", ColliderSetup::kCapsuleHeight},
    {"Cube", "BoxCollider", "Cube.fbx", ColliderSetup::kFitToMesh},
    {"Plane", "MeshCollider", "New-Plane.fbx", ColliderSetup::kFitToMesh},
    {"Quad", "MeshCollider", "Quad.fbx", ColliderSetup::kFitToMesh},
};
constexpr int32_t kPrimitiveCount = static_cast<int32_t>(sizeof(kPrimitives) / sizeof(kPrimitives[0]));
constexpr float kCapsuleHeight = 2.0f;

// The first component of a class named by name (or derived from it); null when the class or component is absent.
Component* QueryComponentByClassName(GameObject& go, const char* name)
{
    const Type* type = Type::FindTypeByName(name);
    return type != nullptr ? go.QueryComponentByType(type) : nullptr;
}

void Warn(const char* message, GameObject& go)
{
    ReportLogMessage(message, kLogModeWarning, __FILE__, __LINE__, go.GetInstanceID());
}
} // namespace

GameObject* CreatePrimitive(PrimitiveType type)
{
    if (type < 0 || type >= kPrimitiveCount)
        return nullptr;
    return CreatePrimitiveNamed(CoreString(kPrimitives[type].name), type);
}

GameObject* CreatePrimitiveNamed(const CoreString& name, PrimitiveType type)
{
    if (type < 0 || type >= kPrimitiveCount)
        return nullptr;
    const PrimitiveRow& row = kPrimitives[type];
    GameObject* go = CreateGameObject(name, "MeshFilter", row.colliderClass, "MeshRenderer", nullptr);
    if (go == nullptr)
        return nullptr;

    const MeshServices& meshes = GetMeshServices();
    if (meshes.getBuiltinMesh == nullptr || meshes.setSharedMesh == nullptr)
        Warn(kPrimitiveNoBuiltinMeshServiceMessage, *go);
    else if (Component* filter = QueryComponentByClassName(*go, "MeshFilter"))
        meshes.setSharedMesh(*filter, meshes.getBuiltinMesh(row.meshResource));

    Component* collider = QueryComponentByClassName(*go, "Collider");
    if (collider != nullptr && row.setup == ColliderSetup::kFitToMesh)
        ResetAndAwakeFromLoad(*collider);
    else if (collider != nullptr && row.setup == ColliderSetup::kCapsuleHeight)
    {
        if (PhysicsModuleInterface* physics = GetPhysicsModuleInterface())
            physics->SetCapsuleColliderHeight(*collider, kCapsuleHeight);
        else
            Warn(kPrimitiveNoPhysicsModuleMessage, *go);
    }

    InstanceID material = 0;
    const RendererServices& renderers = GetRendererServices();
    if (!GetDefaultMaterial(material) || renderers.setMaterial == nullptr)
        Warn(kPrimitiveNoMaterialServiceMessage, *go);
    else if (Component* renderer = QueryComponentByClassName(*go, "Renderer"))
        renderers.setMaterial(*renderer, material, 0);
    return go;
}
