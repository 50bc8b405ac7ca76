// What GPU instancing may use on this device, computed whenever the graphics capabilities are final, and the
// per-instance data of instanced submissions: their matrices as a property array and their union bounds.
#pragma once

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class ShaderPropertyTable;

enum InstancingSupportFlags : uint32_t
{
    kInstancingSupported = 0x1,
    kInstancingPropertyArrays = 0x2, // per-instance property arrays (the property layouts' enabled flag)
    kInstancingGLStyleArrays = 0x4,  // set with 0x2 on the OpenGL core and OpenGL ES 3 renderers
    kInstancingExplicitAPI = 0x8     // Vulkan and Metal
};

struct InstancingSupport
{
    uint32_t flags = 0;
    uint32_t maxConstantBufferSize = 0; // the device's, at most 65536
};

const InstancingSupport& GetInstancingSupport();
// The graphics-capabilities callback: recomputes the support from the capabilities and the renderer given.
void UpdateInstancingSupport(int32_t renderer);
// Registration of that callback on the capabilities event (the module's initialise and clean-up steps).
bool RegisterInstancingSupportCallback();
void UnregisterInstancingSupportCallback();

extern const char* const kObjectToWorldArrayName; // "tolvo_ObjectToWorldArray"
extern const char* const kBaseInstanceIDName;     // "tolvo_BaseInstanceID"

// Fills `table` with the block's properties (when given) and the matrices as the matrix array
// "tolvo_ObjectToWorldArray" (capped at 1023 elements with the table's warning).
void FillInstancedMatrixProperties(ShaderPropertyTable& table, const Matrix4x4f* matrices, int32_t count,
                                   const ShaderPropertyTable* block);
// The union of the mesh's local bounds transformed by every matrix; the local bounds alone for no matrix.
AABB CalculateInstancedBounds(const AABB& localBounds, const Matrix4x4f* matrices, int32_t count);
