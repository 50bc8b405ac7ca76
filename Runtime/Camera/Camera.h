// `Camera`: the component that renders the scene from its Transform's point of view. So far its class record
// and the image filters that script components register on it (OnRenderImage).
#pragma once

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Mono/ScriptRenderHooks.h"

class Camera : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Camera, Behaviour)

    Camera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // Registers the class and installs the script components' hooks into cameras and the render manager.
    static void RegisterClass(const char* module);

    void AwakeFromLoad(int mode) override;
    void AddToManager() override {}
    void RemoveFromManager() override {}

    void AddImageFilter(const ImageFilter& filter);
    // Removes the first record equal to filter.
    void RemoveImageFilter(const ImageFilter& filter);
    const std::vector<ImageFilter>& GetImageFilters() const { return m_ImageFilters; }

private:
    std::vector<ImageFilter> m_ImageFilters;
};
