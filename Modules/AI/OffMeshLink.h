// `OffMeshLink`: a navigation link between two points off the navmesh.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class OffMeshLink : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour)

    OffMeshLink(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
