// What code outside the mesh subsystem asks of meshes: a built-in `Mesh` resource by name (through the built-in
// resource manager) and `MeshFilter::SetSharedMesh`. The mesh code installs these at start-up; until then they
// are absent and callers degrade.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class Component;

struct MeshServices
{
    // The id of the built-in mesh resource of that name, or 0 when there is none.
    InstanceID (*getBuiltinMesh)(const char* resourceName) = nullptr;
    // Stores the mesh (0: none) in the mesh filter and informs the GameObject's mesh renderer.
    void (*setSharedMesh)(Component& meshFilter, InstanceID mesh) = nullptr;
};

inline MeshServices& GetMeshServices()
{
    static MeshServices s_Services;
    return s_Services;
}
