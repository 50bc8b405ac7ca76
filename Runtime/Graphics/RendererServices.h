// What code outside the renderer subsystem asks of renderer components: `Renderer::SetMaterial`. The renderer
// code installs it at start-up; until then it is absent and callers degrade.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class Component;

struct RendererServices
{
    // Stores the material (0: none) at that index of the renderer's material list.
    void (*setMaterial)(Component& renderer, InstanceID material, int index) = nullptr;
};

inline RendererServices& GetRendererServices()
{
    static RendererServices s_Services;
    return s_Services;
}
