// `ReflectionProbe`: the component that captures its surroundings into a cubemap for reflections.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"

class ReflectionProbe : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS(ReflectionProbe, Behaviour)

    ReflectionProbe(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    static void RegisterClass(const char* module);
    void AddToManager() override {}
    void RemoveFromManager() override {}

};
