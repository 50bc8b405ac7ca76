// `TextMesh`: the component that hands the mesh of a text to the MeshRenderer beside it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Component.h"

class TextMesh : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(TextMesh, Component)

    TextMesh(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

    static void RegisterClass(const char* module);
};
