// `CreatePrimitive`: ready-to-render GameObjects of the six built-in shapes (a mesh filter with a built-in
// mesh, a matching collider and a mesh renderer with the default material).
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

class GameObject;

enum PrimitiveType : int32_t
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5
};

// Reported (warnings) when a service the shape needs is not installed; the GameObject is created without it.
extern const char* const kPrimitiveNoBuiltinMeshServiceMessage;
extern const char* const kPrimitiveNoPhysicsModuleMessage;
extern const char* const kPrimitiveNoMaterialServiceMessage;

// Null, creating nothing, for a value outside 0 to 5; otherwise CreatePrimitiveNamed with the shape's name.
GameObject* CreatePrimitive(PrimitiveType type);
GameObject* CreatePrimitiveNamed(const CoreString& name, PrimitiveType type);
