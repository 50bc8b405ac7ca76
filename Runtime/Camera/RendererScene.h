// The scenes intermediate renderers live in for one frame: the global scene every camera draws, and one scene
// per camera for renderers submitted to that camera alone. A scene owns its intermediate renderers and frees
// them when it is cleared (the player loop's clearing entries, or a camera's destruction).
#pragma once

#include <cstdint>

#include "Runtime/Containers/HashMap.h"
#include "Runtime/Containers/dynamic_array.h"

class IntermediateRenderer;

class RendererScene
{
public:
    RendererScene() = default;
    ~RendererScene() { ClearIntermediateRenderers(); }
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // Takes ownership. A camera id other than 0 sends the renderer to that camera's scene instead.
    void AddIntermediateRenderer(IntermediateRenderer* renderer, int32_t cameraInstanceID = 0);
    int32_t GetIntermediateRendererCount() const { return static_cast<int32_t>(m_Intermediate.size()); }
    IntermediateRenderer* GetIntermediateRenderer(int32_t index) const { return m_Intermediate[size_t(index)]; }
    // Frees the renderers from `count` on (never grows the list).
    void ResizeIntermediateRenderers(int32_t count);
    void ClearIntermediateRenderers() { ResizeIntermediateRenderers(0); }

private:
    dynamic_array<IntermediateRenderer*> m_Intermediate{kMemRenderer};
};

RendererScene& GetRendererScene();

// Each camera's scene of intermediate renderers, by the camera's instance id.
class CameraIntermediateRenderersMap
{
public:
    CameraIntermediateRenderersMap() = default;
    ~CameraIntermediateRenderersMap();
    CameraIntermediateRenderersMap(const CameraIntermediateRenderersMap&) = delete;
    CameraIntermediateRenderersMap& operator=(const CameraIntermediateRenderersMap&) = delete;

    RendererScene& GetOrCreate(int32_t cameraInstanceID);
    RendererScene* Find(int32_t cameraInstanceID);
    // Count 0 releases them all, as when the camera is destroyed.
    void ResizeList(int32_t cameraInstanceID, int32_t count);
    void ClearAll();

private:
    HashMap<int32_t, RendererScene*> m_Scenes;
};

CameraIntermediateRenderersMap& GetCameraIntermediateRenderers();

// The clearing entries of the frame: the global scene's renderers, and every camera's.
void ClearIntermediateRenderers();
void ClearCameraIntermediateRenderers();
