// A mesh's contents and device buffers held for one frame's draws: render nodes keep one in their draw data, and
// the draw callbacks turn it into the index buffer, vertex streams and vertex declaration of a pass.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

class Mesh;
struct MeshContents;
struct MeshGfxBuffers;
struct SubMesh;
class VertexDeclaration;

// The sub-mesh a node's subset index draws: clamped to the last one; null when the mesh has none.
const SubMesh* GetClampedSubMesh(const MeshContents& contents, int32_t subset);
// One draw range over a sub-mesh.
GfxDrawRange MakeSubMeshDrawRange(const SubMesh& subMesh, uint32_t instanceCount);

// What one draw of the mesh reads.
struct MeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int32_t indexFormat = 0;
    GfxVertexStream streams[kMaxVertexStreams] = {};
    int32_t streamCount = 0;
    VertexDeclaration* declaration = nullptr;
};

struct MeshDrawBuffers
{
    MeshContents* contents = nullptr; // one reference, dropped by Release
    // One reference on the mesh's device buffers, dropped by Release: the two pointers below stay valid while
    // it is held, even when the mesh is destroyed or re-uploaded before the node is drawn.
    MeshGfxBuffers* gfxBuffers = nullptr;
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t meshID = 0;
    bool hasAdditionalStreams = false;

    // Acquires the mesh's contents and device buffers (uploading pending geometry first). A second mesh of
    // additional vertex streams is not drawn from yet: it only marks the buffers.
    static void Init(MeshDrawBuffers& out, Mesh& mesh, const Mesh* additionalStreams);
    // The buffers of a pass with these shader channels: false when the mesh has no vertex buffer or no device.
    static bool GetBuffers(const MeshDrawBuffers& data, uint32_t shaderChannels, MeshBuffers& out);
    static void Release(MeshDrawBuffers& data);
};
