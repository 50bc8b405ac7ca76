// Test helpers for meshes: a Mesh made through the object model and destroyed the way the engine does.
#pragma once

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

inline Mesh* CreateMeshForTests()
{
    EnsureObjectModelForTests();
    return static_cast<Mesh*>(
        ProduceObject(Mesh::GetClassType(), Mesh::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

inline void DestroyObjectForTests(Object* object)
{
    object->CleanupBeforeDestroy();
    DeleteObject(object);
}
