// The Core module's class list: one registration function per class, as data.
#include "Runtime/BaseClasses/CoreModuleTypes.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentRequirements.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ResourceManager.h"
#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sorting/SortingGroup.h"
#include "Runtime/Graphics/TrailRenderer/TrailRenderer.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

const char* const kCoreModuleName = "Core";

void RegisterCoreModuleTypes()
{
    typedef void (*RegisterClassFunction)(const char* module);
    static const RegisterClassFunction kCoreClasses[] = {
        &EditorExtension::RegisterClass, &NamedObject::RegisterClass,       &GameManager::RegisterClass,
        &GlobalGameManager::RegisterClass, &LevelGameManager::RegisterClass, &TagManager::RegisterClass,
        &GameObject::RegisterClass,        &Component::RegisterClass,        &Transform::RegisterClass,
        &Behaviour::RegisterClass,       &RectTransform::RegisterClass,   &PreloadData::RegisterClass,
        &PlayerSettings::RegisterClass, &QualitySettings::RegisterClass, &BuildSettings::RegisterClass,
        &DelayedCallManager::RegisterClass, &ResourceManager::RegisterClass,
        &RuntimeInitializeOnLoadManager::RegisterClass,
    };
    RegisterPseudoTypes();
    for (RegisterClassFunction registerClass : kCoreClasses)
        registerClass(kCoreModuleName);

    // The core's component classes whose subsystems are not built beyond their class records, and the core's
    // requirement pairs among the classes registered so far.
    static const RegisterClassFunction kCoreComponentClasses[] = {
        &Renderer::RegisterClass,     &SkinnedMeshRenderer::RegisterClass, &LineRenderer::RegisterClass,
        &TrailRenderer::RegisterClass, &BillboardRenderer::RegisterClass, &SortingGroup::RegisterClass,
        &Camera::RegisterClass,       &Light::RegisterClass,              &FlareLayer::RegisterClass,
        &Halo::RegisterClass,         &Skybox::RegisterClass,             &GUILayer::RegisterClass,
        &GUIElement::RegisterClass,   &GUITexture::RegisterClass,         &NetworkView::RegisterClass,
        &MeshRenderer::RegisterClass, &SpriteRenderer::RegisterClass,     &MeshFilter::RegisterClass,
    };
    for (RegisterClassFunction registerClass : kCoreComponentClasses)
        registerClass(kCoreModuleName);
    // The mesh asset.
    Mesh::RegisterClass(kCoreModuleName);
    const ComponentRequirementPair kCoreRequirements[] = {
        {Light::GetClassType(), Transform::GetClassType()},
        {FlareLayer::GetClassType(), Camera::GetClassType()},
        {GUIElement::GetClassType(), Transform::GetClassType()},
        {GUITexture::GetClassType(), Transform::GetClassType()},
        {GUILayer::GetClassType(), Camera::GetClassType()},
        {Camera::GetClassType(), Transform::GetClassType()},
        {BillboardRenderer::GetClassType(), Transform::GetClassType()},
        {TrailRenderer::GetClassType(), Transform::GetClassType()},
        {LineRenderer::GetClassType(), Transform::GetClassType()},
        {Renderer::GetClassType(), Transform::GetClassType()},
        {Halo::GetClassType(), Transform::GetClassType()},
        {SkinnedMeshRenderer::GetClassType(), Transform::GetClassType()},
        {SortingGroup::GetClassType(), Transform::GetClassType()},
        {SpriteRenderer::GetClassType(), Transform::GetClassType()},
        {MeshFilter::GetClassType(), Transform::GetClassType()},
        {MeshRenderer::GetClassType(), Transform::GetClassType()},
    };
    for (const ComponentRequirementPair& pair : kCoreRequirements)
        AddCoreComponentRequirement(pair.component, pair.required);
}
