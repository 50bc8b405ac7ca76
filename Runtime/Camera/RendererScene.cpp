#include "Runtime/Camera/RendererScene.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/IntermediateRenderer.h"

void RendererScene::AddIntermediateRenderer(IntermediateRenderer* renderer, int32_t cameraInstanceID)
{
    if (renderer == nullptr)
        return;
    if (cameraInstanceID != 0)
    {
        GetCameraIntermediateRenderers().GetOrCreate(cameraInstanceID).AddIntermediateRenderer(renderer, 0);
        return;
    }
    m_Intermediate.push_back(renderer);
}

void RendererScene::ResizeIntermediateRenderers(int32_t count)
{
    if (count < 0)
        count = 0;
    // Freed from the end: a renderer's destruction never sees a list that still names it.
    while (GetIntermediateRendererCount() > count)
    {
        IntermediateRenderer* renderer = m_Intermediate.back();
        m_Intermediate.pop_back();
        renderer->Destroy();
    }
}

RendererScene& GetRendererScene()
{
    static RendererScene s_Scene;
    return s_Scene;
}

CameraIntermediateRenderersMap::~CameraIntermediateRenderersMap()
{
    for (auto& entry : m_Scenes)
        TOLVO_DELETE(entry.second, kMemRenderer);
}

RendererScene& CameraIntermediateRenderersMap::GetOrCreate(int32_t cameraInstanceID)
{
    RendererScene*& scene = m_Scenes[cameraInstanceID];
    if (scene == nullptr)
        scene = TOLVO_NEW(RendererScene, kMemRenderer)();
    return *scene;
}

RendererScene* CameraIntermediateRenderersMap::Find(int32_t cameraInstanceID)
{
    auto it = m_Scenes.find(cameraInstanceID);
    return it != m_Scenes.end() ? it->second : nullptr;
}

void CameraIntermediateRenderersMap::ResizeList(int32_t cameraInstanceID, int32_t count)
{
    if (RendererScene* scene = Find(cameraInstanceID))
        scene->ResizeIntermediateRenderers(count);
}

void CameraIntermediateRenderersMap::ClearAll()
{
    for (auto& entry : m_Scenes)
        entry.second->ClearIntermediateRenderers();
}

CameraIntermediateRenderersMap& GetCameraIntermediateRenderers()
{
    static CameraIntermediateRenderersMap s_Map;
    return s_Map;
}

void ClearIntermediateRenderers()
{
    GetRendererScene().ClearIntermediateRenderers();
}

void ClearCameraIntermediateRenderers()
{
    GetCameraIntermediateRenderers().ClearAll();
}
