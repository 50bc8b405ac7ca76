// `GUIElement`: the abstract base of the screen-space GUI components.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class GUIElement : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(GUIElement, Behaviour)

    GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
};
