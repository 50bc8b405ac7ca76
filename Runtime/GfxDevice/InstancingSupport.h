// What GPU instancing may use on this device, computed whenever the graphics capabilities are final, and the
// per-instance data of instanced submissions: their matrices as a property array and their union bounds.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class GfxDevice;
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

// One indirect mesh draw: the mesh's device buffers, and the argument buffer and byte offset scripts gave.
struct IndirectMeshDraw
{
    GfxBuffer* indexBuffer = nullptr;
    const GfxVertexStream* streams = nullptr;
    int32_t streamCount = 0;
    VertexDeclaration* declaration = nullptr;
    int32_t topology = 0;
    GfxBuffer* arguments = nullptr;
    uint32_t argumentOffset = 0;
    ShaderPropertyTable* customProperties = nullptr;
};
extern const char* const kIndirectArgumentsOutsideMessage; // "Indirect draw arguments at byte %u ..."
// Whether the arguments of one indirect draw (5 words with an index buffer, 4 without) lie inside the buffer at
// a 4-byte aligned offset.
bool AreIndirectArgumentsInside(const GfxBuffer* arguments, uint32_t offset, bool indexed);
// Draws each mesh with its indirect arguments: odd-negative-scale winding off and "tolvo_BaseInstanceID" 0 for
// all of them, each mesh's own properties applied before its draw. A draw whose arguments lie outside their
// buffer is reported and skipped. Returns the draws made.
int32_t DrawIndirectMeshes(GfxDevice& device, const IndirectMeshDraw* draws, int32_t count);
