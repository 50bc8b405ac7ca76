// `Canvas`: the root of a tree of UI elements.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class Canvas : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(Canvas, Behaviour)

    Canvas(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
