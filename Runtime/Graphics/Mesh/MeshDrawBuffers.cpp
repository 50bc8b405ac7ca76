#include "Runtime/Graphics/Mesh/MeshDrawBuffers.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

const SubMesh* GetClampedSubMesh(const MeshContents& contents, int32_t subset)
{
    if (contents.subMeshes.size() == 0)
        return nullptr;
    const int32_t last = static_cast<int32_t>(contents.subMeshes.size()) - 1;
    return &contents.subMeshes[static_cast<size_t>(std::clamp(subset, 0, last))];
}

GfxDrawRange MakeSubMeshDrawRange(const SubMesh& subMesh, uint32_t instanceCount)
{
    return GfxDrawRange{subMesh.topology,  subMesh.firstByte,   subMesh.indexCount, subMesh.baseVertex,
                        subMesh.firstVertex, subMesh.vertexCount, instanceCount};
}

void MeshDrawBuffers::Init(MeshDrawBuffers& out, Mesh& mesh, const Mesh* additionalStreams)
{
    Release(out);
    mesh.UploadMeshData();
    out.contents = mesh.AcquireContents();
    out.gfxBuffers = mesh.AcquireGfxBuffers();
    out.vertexBuffer = mesh.GetVertexGfxBuffer();
    out.indexBuffer = mesh.GetIndexGfxBuffer();
    out.meshID = mesh.GetMeshID();
    out.hasAdditionalStreams = additionalStreams != nullptr;
}

bool MeshDrawBuffers::GetBuffers(const MeshDrawBuffers& data, uint32_t shaderChannels, MeshBuffers& out)
{
    out = MeshBuffers();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || data.contents == nullptr || data.vertexBuffer == nullptr)
        return false;
    const VertexData& vertices = data.contents->vertexData;
    out.indexBuffer = data.indexBuffer;
    out.indexFormat = data.contents->indexFormat;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = vertices.GetStream(s);
        if (stream.stride == 0)
            continue;
        out.streams[s] = GfxVertexStream{data.vertexBuffer, stream.offset, stream.stride};
        out.streamCount = s + 1;
    }
    // The declaration names only the channels the pass reads and the mesh has.
    VertexChannelsInfo key;
    key.Clear();
    const uint32_t channels = shaderChannels & vertices.GetChannelMask();
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channels & (1u << c))
            key.channels[c] = vertices.GetChannel(c);
    out.declaration = device->GetCachedVertexDeclaration(key, 0);
    return true;
}

void MeshDrawBuffers::Release(MeshDrawBuffers& data)
{
    if (data.contents != nullptr)
        ReleaseMeshContents(data.contents);
    ReleaseMeshGfxBuffers(data.gfxBuffers);
    data = MeshDrawBuffers();
}
