// `GridLayout`: the abstract base of the cell layouts.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class GridLayout : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(GridLayout, Behaviour)

    GridLayout(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
};
