#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>

#include "Runtime/Allocator/HandleAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Mesh)

namespace
{
// Hands out the meshes' ids (label Resource); created on first use, which is on the main thread.
HandleAllocator& GetMeshIDGenerator()
{
    static HandleAllocator s_Generator(kMemResource);
    return s_Generator;
}
} // namespace

namespace
{
// Meshes hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kMeshAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void Mesh::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Mesh>("Mesh", 43, module, false);
    info.attributes = kMeshAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Contents(CreateMeshContents(label)), m_BoneNameHashes(label),
      m_CachedBoneBounds(label)
{
    // A new mesh has one (empty) submesh.
    m_Contents->subMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    ReleaseGfxBuffers();
    ReleaseCollisionMeshes();
    ReleaseMeshContents(m_Contents);
}

void Mesh::AwakeFromLoad(int mode)
{
    NamedObject::AwakeFromLoad(mode);
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDGenerator().AllocateIndex();
}

void Mesh::CleanupBeforeDestroy()
{
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    m_ObjectUsers.Clear();
    // Copied first: a listener may remove itself while it is told.
    dynamic_array<MeshListener*> listeners(m_MeshListeners);
    m_MeshListeners.clear();
    for (MeshListener* listener : listeners)
        listener->OnMeshDestroyed(*this);
    ReleaseCollisionMeshes();
    ReleaseGfxBuffers();
    ReleaseMeshContents(m_Contents);
    m_Contents = nullptr;
    if (m_MeshID != 0)
        GetMeshIDGenerator().Free(m_MeshID);
    m_MeshID = 0;
    NamedObject::CleanupBeforeDestroy();
}

void Mesh::RemoveMeshListener(MeshListener* listener)
{
    auto it = std::find(m_MeshListeners.begin(), m_MeshListeners.end(), listener);
    if (it != m_MeshListeners.end())
        m_MeshListeners.erase(it);
}

const uint16_t* Mesh::GetSubMeshIndexPointer16(uint32_t subMesh) const
{
    const uint32_t firstByte = m_Contents->subMeshes[subMesh].firstByte;
    if (firstByte >= m_Contents->indexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_Contents->indexBuffer.data() + firstByte);
}

const uint32_t* Mesh::GetSubMeshIndexPointer32(uint32_t subMesh) const
{
    const uint32_t firstByte = m_Contents->subMeshes[subMesh].firstByte;
    if (firstByte >= m_Contents->indexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint32_t*>(m_Contents->indexBuffer.data() + firstByte);
}

ChannelPointer Mesh::GetChannelPointer(int channel, VertexChannelFormat format, int minimumDimension)
{
    VertexData& data = m_Contents->vertexData;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != format || info.GetDimension() < minimumDimension)
        return {nullptr, 0};
    if (data.GetDataPtr() == nullptr || !data.HasChannel(channel))
        return {nullptr, 1};
    return {data.GetChannelDataPtr(channel), data.GetChannelStride(channel)};
}

void Mesh::NotifyObjectUsers(const MessageDescriptor& message)
{
    MessageData data;
    data.SetPointer(this, Mesh::GetClassType());
    m_ObjectUsers.SendMessageToLinkedWithData(message, &data);
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    dynamic_array<MeshListener*> listeners(m_MeshListeners);
    for (MeshListener* listener : listeners)
        listener->OnMeshBoundsChanged(*this);
}

void Mesh::SetChannelsDirty(uint32_t channelMask, bool indicesChanged)
{
    if (channelMask != 0)
        m_DirtyFlags |= kMeshDirtyVertices;
    if (indicesChanged)
        m_DirtyFlags |= kMeshDirtyIndices;
    if (indicesChanged || (channelMask & (1u << kShaderChannelVertex)) != 0)
    {
        MarkCollisionDirty();
        m_CachedBoneBounds.clear();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetIndicesDirty(bool verticesToo)
{
    m_DirtyFlags |= kMeshDirtyIndices;
    if (verticesToo)
        m_DirtyFlags |= kMeshDirtyVertices;
    MarkCollisionDirty();
    m_CachedBoneBounds.clear();
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::MarkCollisionDirty()
{
    if (m_CollisionMesh.triangleMesh != nullptr || m_CollisionMesh.convexMesh != nullptr)
        m_CollisionMesh.needsRebuilding = 1;
}

void Mesh::ClearSkinCache()
{
    m_CachedBoneBounds.clear();
    m_MaxBoneIndex = -1;
    // The caches live in the shared store: a job may be reading them, so the mesh clears its own copy.
    if (m_Contents->cachedSkin1.empty() && m_Contents->cachedSkin2.empty())
        return;
    UnshareContents();
    m_Contents->cachedSkin1.clear();
    m_Contents->cachedSkin1.shrink_to_fit();
    m_Contents->cachedSkin2.clear();
    m_Contents->cachedSkin2.shrink_to_fit();
}

bool Mesh::NeedsUploadMeshData() const
{
    if (m_Contents == nullptr)
        return false;
    const bool hasData = m_Contents->vertexData.GetDataSize() != 0 || m_Contents->indexBuffer.size() != 0;
    return (m_DirtyFlags & (kMeshDirtyVertices | kMeshDirtyIndices)) != 0 ||
           (hasData && m_GfxBuffers == nullptr);
}

void Mesh::UploadMeshData()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr || !NeedsUploadMeshData())
        return;
    ReleaseGfxBuffers();
    m_GfxBuffers = TOLVO_NEW(MeshGfxBuffers, kMemVertexData)();
    const VertexData& vertices = m_Contents->vertexData;
    if (vertices.GetDataSize() != 0)
    {
        GfxBufferDesc desc;
        desc.size = vertices.GetDataSize();
        desc.target = 1;
        m_GfxBuffers->vertexBuffer = device->CreateBuffer(desc, vertices.GetDataPtr(), 0);
    }
    if (m_Contents->indexBuffer.size() != 0)
    {
        GfxBufferDesc desc;
        desc.size = static_cast<uint32_t>(m_Contents->indexBuffer.size());
        desc.target = 2;
        desc.stride = m_Contents->indexFormat == kIndexFormat32 ? 4 : 2;
        m_GfxBuffers->indexBuffer = device->CreateBuffer(desc, m_Contents->indexBuffer.data(), 0);
    }
    ClearDirtyFlags(kMeshDirtyVertices | kMeshDirtyIndices);
}

void Mesh::ReleaseGfxBuffers()
{
    ReleaseMeshGfxBuffers(m_GfxBuffers);
    m_GfxBuffers = nullptr;
}

MeshGfxBuffers* AcquireMeshGfxBuffers(MeshGfxBuffers* buffers)
{
    if (buffers != nullptr)
        buffers->refCount.fetch_add(1, std::memory_order_relaxed);
    return buffers;
}

void ReleaseMeshGfxBuffers(MeshGfxBuffers* buffers)
{
    if (buffers == nullptr || buffers->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Meshes go before the device at shutdown; with no device left there is nothing to delete through.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->DeleteBuffer(buffers->vertexBuffer);
        device->DeleteBuffer(buffers->indexBuffer);
    }
    TOLVO_DELETE(buffers, kMemVertexData);
}

void Mesh::ReleaseCollisionMeshes()
{
    // Physics meshes are only ever made through the physics module; without it both handles stay null.
    m_CollisionMesh.triangleMesh = nullptr;
    m_CollisionMesh.convexMesh = nullptr;
}
