// `Mesh`: the mesh asset. Its CPU-side data lives in a reference-counted MeshContents that jobs and device
// commands acquire while they read; every edit unshares the store first, so readers never see a change.
// Dirty bits record what must reach the device; object users and native listeners hear about changes.
#pragma once

#include "Runtime/BaseClasses/MutualLinkList.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/Mesh/BlendShapeData.h"
#include "Runtime/Graphics/Mesh/MeshContents.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

class GfxBuffer;
class Mesh;

// A mesh's device buffers, shared by the mesh and the render nodes that draw them: the last reference deletes
// them, so a mesh destroyed or re-uploaded mid-frame leaves the frame's nodes drawing from live buffers.
struct MeshGfxBuffers
{
    std::atomic<int32_t> refCount{1};
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
};

// Adds one reference (null stays null); give it back with ReleaseMeshGfxBuffers.
MeshGfxBuffers* AcquireMeshGfxBuffers(MeshGfxBuffers* buffers);
// Drops one reference; the last deletes the buffers through the current device (with none left, there is
// nothing to delete through).
void ReleaseMeshGfxBuffers(MeshGfxBuffers* buffers);

// Native listeners: told when the mesh goes away and when its bounds change.
class MeshListener
{
public:
    virtual ~MeshListener() = default;
    virtual void OnMeshDestroyed(Mesh& mesh) = 0;
    virtual void OnMeshBoundsChanged(Mesh& mesh) = 0;
};

// Physics meshes made from this mesh; both stay null while the physics module is absent.
struct CollisionMeshData
{
    void* triangleMesh = nullptr;
    void* convexMesh = nullptr;
    uint8_t needsRebuilding = 0;
};

enum MeshDirtyFlags : uint8_t
{
    kMeshDirtyVertices = 1,
    kMeshDirtyIndices = 2,
    kMeshDirtyDynamic = 4,
    kMeshDirtyDeviceFlag = 8,
};

enum SetIndicesFlags : uint32_t
{
    kSetIndicesSource16Bit = 1,
    kSetIndicesMarkCollision = 4,
    kSetIndicesReserveOnly = 8,
    kSetIndicesWholeMesh = 16,
    kSetIndicesNoBounds = 32,
    kSetIndicesNoRangeCheck = 64,
};

enum AppendTrianglesStatus : int
{
    kAppendTrianglesSubMeshOutOfRange = 1,
    kAppendTrianglesNotTriangles = 4,
    kAppendTrianglesDone = 8,
};

// Appends a submesh's triangles (strips and quads turned into lists) as 32-bit indices.
int AppendSubMeshTriangles(uint32_t subMesh, const dynamic_array<SubMesh>& subMeshes, const MeshContents& contents,
                           bool applyBaseVertex, dynamic_array<uint32_t>& triangles);

struct ChannelPointer
{
    uint8_t* pointer;
    uint32_t stride;
};

class Mesh : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(Mesh, NamedObject)

public:
    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    static void RegisterClass(const char* module);

    // Takes the mesh's id from the mesh id generator the first time the mesh wakes.
    void AwakeFromLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    bool SkipsReferenceScan() const override { return true; }

    // The mesh's index in the mesh id generator: 0 until the mesh first wakes, and again after clean-up.
    uint32_t GetMeshID() const { return m_MeshID; }

    // Sharing. Readers outside the main thread hold a reference while they read.
    MeshContents* AcquireContents() { return AcquireMeshContents(m_Contents); }
    const MeshContents& GetContents() const { return *m_Contents; }
    // Makes the store private to this mesh; every writer calls it first.
    void UnshareContents() { m_Contents = UnshareMeshContents(m_Contents); }
    MeshContents& GetWritableContents()
    {
        UnshareContents();
        return *m_Contents;
    }

    bool GetIsReadable() const { return m_IsReadable; }
    uint32_t GetSubMeshCount() const { return m_Contents->subMeshes.size(); }
    int32_t GetIndexFormat() const { return m_Contents->indexFormat; }
    uint32_t GetVertexCount() const { return m_Contents->vertexData.GetVertexCount(); }
    const AABB& GetLocalAABB() const { return m_LocalAABB; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    uint8_t GetDirtyFlags() const { return m_DirtyFlags; }
    // Device buffers: UploadMeshData (re)makes them from the contents when the geometry changed (or none exist)
    // on the current device; the mesh drops its reference when they change or it goes. Null without a device or
    // without data. Draws outliving the mesh's own use hold a reference from AcquireGfxBuffers.
    void UploadMeshData();
    bool NeedsUploadMeshData() const;
    GfxBuffer* GetVertexGfxBuffer() const { return m_GfxBuffers != nullptr ? m_GfxBuffers->vertexBuffer : nullptr; }
    GfxBuffer* GetIndexGfxBuffer() const { return m_GfxBuffers != nullptr ? m_GfxBuffers->indexBuffer : nullptr; }
    MeshGfxBuffers* AcquireGfxBuffers() { return AcquireMeshGfxBuffers(m_GfxBuffers); }
    void ClearDirtyFlags(uint8_t flags) { m_DirtyFlags = static_cast<uint8_t>(m_DirtyFlags & ~flags); }
    int32_t GetMaxBoneIndexCache() const { return m_MaxBoneIndex; }
    dynamic_array<AABBMinMax>& GetCachedBoneBoundsForTests() { return m_CachedBoneBounds; }

    // Index data of a submesh: null when its first byte lies beyond the index buffer.
    const uint16_t* GetSubMeshIndexPointer16(uint32_t subMesh) const;
    const uint32_t* GetSubMeshIndexPointer32(uint32_t subMesh) const;

    // {data, stride} when the channel has the format and at least the dimension: {null, 1} without a data
    // block or when absent, {null, 0} for another format or a smaller dimension.
    ChannelPointer GetChannelPointer(int channel, VertexChannelFormat format, int minimumDimension);

    // Indices: one byte array in the mesh's index format, each submesh a contiguous run in submesh order.
    bool SetIndices(const void* indices, uint32_t count, uint32_t subMesh, MeshTopology topology, uint32_t flags,
                    uint32_t baseVertex);
    bool SetIndices32(const uint32_t* indices, uint32_t count, uint32_t subMesh, MeshTopology topology,
                      bool calculateBounds, uint32_t baseVertex);
    bool SetIndices16(const uint16_t* indices, uint32_t count, uint32_t subMesh, MeshTopology topology,
                      bool calculateBounds, uint32_t baseVertex);
    void StoreSubMeshIndices(uint32_t subMesh, uint32_t count, const void* source, MeshTopology topology,
                             uint32_t flags);
    void UpdateSubMeshVertexRange(uint32_t subMesh);
    void SetSubMeshCount(uint32_t count, bool recalculateBounds);
    void SetIndexFormat(int32_t format);
    void Clear(bool keepVertexLayout);
    void SwapIndexBytes();
    uint32_t GetIndexSize() const { return m_Contents->indexFormat == kIndexFormat32 ? 4 : 2; }
    uint32_t GetTotalIndexCount() const { return m_Contents->indexBuffer.size() / GetIndexSize(); }
    uint32_t GetIndexStart(uint32_t subMesh) const { return m_Contents->subMeshes[subMesh].firstByte / GetIndexSize(); }
    uint32_t GetIndexCount(uint32_t subMesh) const { return m_Contents->subMeshes[subMesh].indexCount; }
    uint32_t GetBaseVertex(uint32_t subMesh) const { return m_Contents->subMeshes[subMesh].baseVertex; }
    int32_t GetTopology(uint32_t subMesh) const { return m_Contents->subMeshes[subMesh].topology; }
    uint32_t GetTopologyMask() const;
    bool HasTopology(int32_t topology) const { return (GetTopologyMask() >> topology) & 1u; }
    uint32_t GetPrimitiveCount() const;
    uint32_t GetTriangleCount() const;
    bool AreIndicesBelow(uint32_t vertexCount) const;
    bool IsSmallForDynamicBatching() const;

    // Triangles of every submesh with the base vertex applied, read from a held reference to the contents.
    void AppendAllTrianglesShared(dynamic_array<uint32_t>& triangles);
    void AppendTriangles(dynamic_array<uint32_t>& triangles, uint32_t subMesh, bool applyBaseVertex);
    void GetTriangles(dynamic_array<uint32_t>& triangles, uint32_t subMesh, bool applyBaseVertex);
    void GetAllTriangles(dynamic_array<uint32_t>& triangles);
    bool GetTriangle(uint32_t triangle, uint32_t* indices);
    void GetIndices(dynamic_array<uint32_t>& indices, uint32_t subMesh, bool applyBaseVertex);

    // The skinned split for a mesh with bone weights or blend-shape channels, else the current streams with
    // every channel not in streams 1-3 in stream 0.
    VertexStreamsLayout GetVertexStreamsLayout() const;

    // Vertex layout edits.
    void ResizeVertices(uint32_t vertexCount, uint32_t channelMask, uint32_t reformatMask,
                        const VertexChannelsLayout& channels);
    void ResizeVertices(uint32_t vertexCount, uint32_t channelMask);
    void AddChannel(int channel);
    void AddChannelWithFormat(int channel, VertexChannelFormat format, int dimension);
    void RemoveChannel(int channel);
    void ApplyDeviceVertexFormats();
    bool HasChannel(int channel) const { return channel >= 0 && m_Contents->vertexData.HasChannel(channel); }

    // Attribute setters: arrays must have one entry per vertex; a null array or a count of 0 removes the channel.
    void SetVertices(const Vector3f* positions, uint32_t count);
    void SetNormals(const Vector3f* normals, uint32_t count);
    void SetTangents(const Vector4f* tangents, uint32_t count);
    void SetColors(const ColorRGBA* colors, uint32_t count);
    void SetColors32(const Color32* colors, uint32_t count);
    void SetUVs(int uvIndex, const float* uvs, int dimension, uint32_t count);
    void SetUVs2(int uvIndex, const Vector2f* uvs, uint32_t count);
    bool SetBoneWeights(const BoneWeights4* weights, uint32_t count);
    void SetBindposes(const Matrix4x4f* poses, uint32_t count);
    void SetVertexData(const void* source, uint32_t elementSize, uint32_t count, uint32_t destOffset, uint32_t stream);

    // Attribute getters: one element per vertex in float form (colour bytes for Color32).
    void ExtractVertices(Vector3f* out) const;
    void ExtractNormals(Vector3f* out) const;
    void ExtractTangents(Vector4f* out) const;
    void ExtractColors(ColorRGBA* out) const;
    void ExtractColors32(Color32* out) const;
    void ExtractUVs(int uvIndex, float* out, int dimension) const;
    void GetVertexData(void* destination, uint32_t elementSize, uint32_t count, uint32_t stream);
    // 4: the stored weights; 2: two renormalised weights; 1: the first bone index. Null without weights.
    const void* GetBoneWeights(int bonesPerVertex);
    // Recomputed from the triangles of all submeshes; missing channels are added first.
    void RecalculateNormals();
    void RecalculateTangents();
    // This mesh becomes the source with positions, normals and tangents transformed (bounds copied as they are).
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);
    // The texture-coordinate channel (4..11) closest at or below the wanted one that the mesh has, or -1.
    int FindBestUVChannel(int wanted) const;

    // Bounds. The mesh box covers every position; a submesh box covers the vertices its indices reference.
    void RecalculateBounds();
    void SetBounds(const AABB& bounds);
    void SetSubMeshBounds(uint32_t subMesh, const AABB& bounds);
    void RecalculateSubMeshBounds(uint32_t subMesh);
    void RecalculateSubMeshBoundsAndNotify(uint32_t subMesh);
    // One box per bind pose in that bone's bind-pose space; empty after an invalid bone index.
    const dynamic_array<AABBMinMax>& GetCachedBoneBounds();
    // Whether every bone index of the weights is in 0..boneCount-1 (the largest index is cached).
    bool ValidateBoneIndices(int boneCount);

    // Change notification.
    MutualLinkList& GetObjectUsers() { return m_ObjectUsers; }
    void AddMeshListener(MeshListener* listener) { m_MeshListeners.push_back(listener); }
    void RemoveMeshListener(MeshListener* listener);
    void NotifyObjectUsers(const MessageDescriptor& message);
    void NotifyBoundsChanged();
    void SetChannelsDirty(uint32_t channelMask, bool indicesChanged);
    void SetIndicesDirty(bool verticesToo);
    void MarkCollisionDirty();
    void ClearSkinCache();

    // Physics meshes: built on first use through the physics module, which may be absent (then null).
    void* GetTriangleCollisionMesh() { return m_CollisionMesh.triangleMesh; }
    void* GetConvexCollisionMesh() { return m_CollisionMesh.convexMesh; }
    const CollisionMeshData& GetCollisionMeshData() const { return m_CollisionMesh; }

private:
    void ReleaseCollisionMeshes();
    void ReleaseGfxBuffers();

    MeshContents* m_Contents;
    uint8_t m_MeshCompression = 0;
    bool m_IsReadable = true;
    bool m_KeepVertices = false;
    bool m_KeepIndices = false;
    uint8_t m_DirtyFlags = kMeshDirtyVertices | kMeshDirtyIndices;
    AABB m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    BlendShapeData m_Shapes;
    dynamic_array<uint32_t> m_BoneNameHashes;
    dynamic_array<AABBMinMax> m_CachedBoneBounds;
    uint32_t m_RootBoneNameHash = 0;
    int32_t m_MaxBoneIndex = -1;
    CollisionMeshData m_CollisionMesh;
    int32_t m_MeshUsageFlags = 0;
    uint32_t m_MeshID = 0;
    MutualLinkList m_ObjectUsers{this};
    dynamic_array<MeshListener*> m_MeshListeners;
    InstanceID m_OwnerInstanceID = 0;
    MeshGfxBuffers* m_GfxBuffers = nullptr;
};
