// What script components reach of the camera and render-manager code above them: a camera's image-filter
// records and the render manager's OnRenderObject list. The camera code installs the hooks when its classes
// register; without them a script's OnRenderImage and OnRenderObject are never registered.
#pragma once

#include "Runtime/BaseClasses/BehaviourManager.h"

class Component;
class MonoBehaviour;
class RenderTexture;
class Type;

// A camera's image filter: the behaviour, the call that runs it, whether it turns HDR into LDR, and its
// stage (0 after opaque geometry, 1 after everything, 2 after scaling). Removal matches the whole record.
struct ImageFilter
{
    typedef void (*RenderImageFunction)(MonoBehaviour* behaviour, RenderTexture* source, RenderTexture* destination);

    MonoBehaviour* behaviour = nullptr;
    RenderImageFunction callback = nullptr;
    bool transformsToLDR = false;
    int32_t stage = 1;

    bool operator==(const ImageFilter& other) const
    {
        return behaviour == other.behaviour && callback == other.callback &&
               transformsToLDR == other.transformsToLDR && stage == other.stage;
    }
};

struct ScriptRenderHooks
{
    const Type* (*cameraType)() = nullptr;
    void (*addImageFilter)(Component& camera, const ImageFilter& filter) = nullptr;
    void (*removeImageFilter)(Component& camera, const ImageFilter& filter) = nullptr;
    // The render manager's list of behaviours with OnRenderObject.
    BehaviourListHead* (*renderObjectList)() = nullptr;
};

inline ScriptRenderHooks& GetScriptRenderHooks()
{
    static ScriptRenderHooks s_Hooks;
    return s_Hooks;
}
