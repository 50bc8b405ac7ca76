// `SortingGroup`: the component that sorts the renderers below its GameObject as one unit.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class SortingGroup : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(SortingGroup, Behaviour)

    SortingGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
