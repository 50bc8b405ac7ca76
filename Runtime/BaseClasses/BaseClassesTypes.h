// The object model's own classes, as the Core module's class list registers them layer by layer, and the
// helpers each layer's registration unit uses for its class list and requirement pairs.
#pragma once

#include <cstddef>

#include "Runtime/BaseClasses/ComponentRequirements.h"

typedef void (*RegisterClassFunction)(const char* module);

// Registers each class of the list under the module name given, in order.
template <size_t N>
void RegisterClassList(const char* module, const RegisterClassFunction (&classes)[N])
{
    for (RegisterClassFunction registerClass : classes)
        registerClass(module);
}

// Adds each pair to the core's requirement list, in order.
template <size_t N>
void AddCoreComponentRequirements(const ComponentRequirementPair (&pairs)[N])
{
    for (const ComponentRequirementPair& pair : pairs)
        AddCoreComponentRequirement(pair.component, pair.required);
}

// The pseudo types, then the object model's classes (objects, game objects, components, behaviours and the
// managers) under the module name given.
void RegisterBaseClassesTypes(const char* module);
