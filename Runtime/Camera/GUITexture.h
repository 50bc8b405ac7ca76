// `GUITexture`: the component that draws a texture in screen space.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/Camera/GUIElement.h"

class GUITexture : public GUIElement
{
    TOLVO_DECLARE_OBJECT_CLASS(GUITexture, GUIElement)

    GUITexture(MemoryLabel label, ObjectCreationMode mode) : GUIElement(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
