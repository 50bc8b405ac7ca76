// The renderer layer's class list and requirement pairs, as data.
#include "Runtime/Graphics/GraphicsTypes.h"

#include "Runtime/BaseClasses/BaseClassesTypes.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Sorting/SortingGroup.h"
#include "Runtime/Graphics/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Graphics/TrailRenderer/TrailRenderer.h"
#include "Runtime/Loading/UploadFenceServices.h"
#include "Runtime/Transform/Transform.h"

void RegisterGraphicsTypes(const char* module)
{
    static const RegisterClassFunction kClasses[] = {
        &Renderer::RegisterClass,      &SkinnedMeshRenderer::RegisterClass, &LineRenderer::RegisterClass,
        &TrailRenderer::RegisterClass, &BillboardRenderer::RegisterClass,   &SortingGroup::RegisterClass,
        &MeshRenderer::RegisterClass,  &SpriteRenderer::RegisterClass,      &MeshFilter::RegisterClass,
    };
    RegisterClassList(module, kClasses);
    // The mesh asset.
    Mesh::RegisterClass(module);
    const ComponentRequirementPair kRequirements[] = {
        {BillboardRenderer::GetClassType(), Transform::GetClassType()},
        {TrailRenderer::GetClassType(), Transform::GetClassType()},
        {LineRenderer::GetClassType(), Transform::GetClassType()},
        {Renderer::GetClassType(), Transform::GetClassType()},
        {SkinnedMeshRenderer::GetClassType(), Transform::GetClassType()},
        {SortingGroup::GetClassType(), Transform::GetClassType()},
        {SpriteRenderer::GetClassType(), Transform::GetClassType()},
        {MeshFilter::GetClassType(), Transform::GetClassType()},
        {MeshRenderer::GetClassType(), Transform::GetClassType()},
    };
    AddCoreComponentRequirements(kRequirements);

    // Loading waits on the upload fences of the objects it integrates; it sits below the renderer.
    UploadFenceServices& uploads = GetUploadFenceServices();
    uploads.getUploadFence = [](const Object& object) { return GetAsyncUploadManager().GetUploadFence(&object); };
    uploads.isUploadFinished = [](uint64_t fence) { return GetAsyncUploadManager().IsUploadFinished(fence); };
}
