// `Material::GetDefaultMaterial` as code outside the materials subsystem reaches it: a function the materials
// code installs at start-up (the render pipeline's default material when one is set, else the built-in one).
// Until it is installed there is no default material.
#pragma once

#include "Runtime/BaseClasses/Object.h"

// The default material's id, or 0 when there is none.
typedef InstanceID (*DefaultMaterialFunction)();

inline DefaultMaterialFunction& DefaultMaterialFunctionSlot()
{
    static DefaultMaterialFunction s_Function = nullptr;
    return s_Function;
}
inline void SetDefaultMaterialFunction(DefaultMaterialFunction function)
{
    DefaultMaterialFunctionSlot() = function;
}
// False when no materials code is installed; material is then 0.
inline bool GetDefaultMaterial(InstanceID& material)
{
    material = 0;
    if (DefaultMaterialFunctionSlot() == nullptr)
        return false;
    material = DefaultMaterialFunctionSlot()();
    return true;
}
