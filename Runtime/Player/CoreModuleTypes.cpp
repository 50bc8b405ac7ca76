// The Core module's class table (57 classes in their fixed order), its requirement pairs, and the order of the
// core's registration: pseudo types, the class table, each layer's further classes, then the modules.
#include "Runtime/Player/CoreModuleTypes.h"

#include "Runtime/BaseClasses/BaseClassesTypes.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbeGroup.h"
#include "Runtime/Camera/LightProbeProxyVolume.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/GraphicsTypes.h"
#include "Runtime/Input/InputTypes.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/RenderPassAttachment.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sorting/SortingGroup.h"
#include "Runtime/Graphics/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteAtlas.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/CustomRenderTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Graphics/TrailRenderer/TrailRenderer.h"
#include "Runtime/Loading/LoadingTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoTypes.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Player/PlayerTypes.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

const char* const kCoreModuleName = "Core";

namespace
{
const RegisterClassFunction kCoreModuleClasses[] = {
    &Sprite::RegisterClass, &SpriteRenderer::RegisterClass, &ReflectionProbe::RegisterClass, &Light::RegisterClass,
    &LightProbeProxyVolume::RegisterClass, &FlareLayer::RegisterClass, &GUIElement::RegisterClass,
    &GUITexture::RegisterClass, &GUILayer::RegisterClass, &Camera::RegisterClass, &Behaviour::RegisterClass,
    &BillboardAsset::RegisterClass, &BillboardRenderer::RegisterClass, &GameObject::RegisterClass,
    &LODGroup::RegisterClass, &LightProbes::RegisterClass, &LightmapSettings::RegisterClass,
    &Shader::RegisterClass, &Material::RegisterClass, &GraphicsSettings::RegisterClass,
    &LightProbeGroup::RegisterClass, &Texture::RegisterClass, &Texture2D::RegisterClass, &Cubemap::RegisterClass,
    &Texture3D::RegisterClass, &Texture2DArray::RegisterClass, &CubemapArray::RegisterClass,
    &SparseTexture::RegisterClass, &RenderTexture::RegisterClass, &CustomRenderTexture::RegisterClass,
    &NetworkView::RegisterClass, &TextAsset::RegisterClass, &ComputeShader::RegisterClass,
    &Transform::RegisterClass, &RectTransform::RegisterClass, &SpriteAtlas::RegisterClass,
    &QualitySettings::RegisterClass, &Mesh::RegisterClass, &RenderPassAttachment::RegisterClass,
    &ShaderVariantCollection::RegisterClass, &Component::RegisterClass, &MonoBehaviour::RegisterClass,
    &TrailRenderer::RegisterClass, &LineRenderer::RegisterClass, &Renderer::RegisterClass,
    &RenderSettings::RegisterClass, &OcclusionPortal::RegisterClass, &OcclusionArea::RegisterClass,
    &Flare::RegisterClass, &LensFlare::RegisterClass, &Projector::RegisterClass, &Skybox::RegisterClass,
    &MeshFilter::RegisterClass, &Halo::RegisterClass, &SkinnedMeshRenderer::RegisterClass,
    &MeshRenderer::RegisterClass, &SortingGroup::RegisterClass,
};
static_assert(sizeof(kCoreModuleClasses) / sizeof(kCoreModuleClasses[0]) == 57, "the core's class table has 57 entries");

// Entries 2 and 4 repeat entries 1 and 3; the requirement table keeps each required class once per class.
const ComponentRequirementPair kCoreModuleRequirementPairs[] = {
    {SpriteRenderer::GetClassType(), Transform::GetClassType()},
    {SpriteRenderer::GetClassType(), Transform::GetClassType()},
    {Light::GetClassType(), Transform::GetClassType()},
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
    {MeshFilter::GetClassType(), Transform::GetClassType()},
    {Halo::GetClassType(), Transform::GetClassType()},
    {SkinnedMeshRenderer::GetClassType(), Transform::GetClassType()},
    {MeshRenderer::GetClassType(), Transform::GetClassType()},
    {SortingGroup::GetClassType(), Transform::GetClassType()},
};
static_assert(sizeof(kCoreModuleRequirementPairs) / sizeof(kCoreModuleRequirementPairs[0]) == 18,
              "the core's requirement table has 18 pairs");

ModuleRequiredComponents s_CoreModuleRequiredComponents;
} // namespace

const RegisterClassFunction* GetCoreModuleClassTable(size_t& count)
{
    count = sizeof(kCoreModuleClasses) / sizeof(kCoreModuleClasses[0]);
    return kCoreModuleClasses;
}

void RegisterCoreModuleClasses()
{
    for (RegisterClassFunction registerClass : kCoreModuleClasses)
        registerClass(kCoreModuleName);
}

const ModuleRequiredComponents* GetCoreModuleRequiredComponents()
{
    s_CoreModuleRequiredComponents.pairs = kCoreModuleRequirementPairs;
    s_CoreModuleRequiredComponents.count = 18;
    return &s_CoreModuleRequiredComponents;
}

void RegisterCoreModuleTypes()
{
    RegisterPseudoTypes();
    RegisterCoreModuleClasses();
    InstallCoreModuleRequiredComponents(&GetCoreModuleRequiredComponents);
    // The further core classes: each layer registers its own, lowest first.
    static const RegisterClassFunction kLayers[] = {
        &RegisterBaseClassesTypes, &RegisterLoadingTypes, &RegisterMonoTypes, &RegisterInputTypes,
        &RegisterGraphicsTypes,    &RegisterPlayerTypes,
    };
    for (RegisterClassFunction registerLayer : kLayers)
        registerLayer(kCoreModuleName);
    ModuleRegistry::RegisterInstalledModules();
}
