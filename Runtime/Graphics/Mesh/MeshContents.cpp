#include "Runtime/Graphics/Mesh/MeshContents.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

MeshContents::MeshContents(MemoryLabel ownerLabel) : label(ownerLabel), refCount(1), subMeshes(ownerLabel)
{
    vertexData.SetOwnerLabel(ownerLabel);
}

MeshContents::MeshContents(const MeshContents& other)
    : label(other.label), refCount(1), indexBuffer(other.indexBuffer), subMeshes(other.subMeshes),
      bindPoses(other.bindPoses), skin(other.skin), cachedSkin2(other.cachedSkin2), cachedSkin1(other.cachedSkin1),
      indexFormat(other.indexFormat)
{
    // Same layout, same bytes: a copy that keeps the stream assignment and formats is a straight byte copy.
    VertexData copy(other.vertexData, other.vertexData.GetChannelMask(), other.vertexData.GetOwnerLabel());
    vertexData.Swap(copy);
    if (other.vertexData.GetDataPtr() == nullptr)
        vertexData.Deallocate();
}

MeshContents::~MeshContents()
{
    vertexData.Deallocate();
}

MeshContents* CreateMeshContents(MemoryLabel ownerLabel)
{
    return TOLVO_NEW(MeshContents, ownerLabel)(ownerLabel);
}

MeshContents* AcquireMeshContents(MeshContents* contents)
{
    contents->refCount.fetch_add(1, std::memory_order_relaxed);
    return contents;
}

void ReleaseMeshContents(MeshContents* contents)
{
    if (contents == nullptr)
        return;
    if (contents->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVO_DELETE(contents, contents->label);
}

MeshContents* UnshareMeshContents(MeshContents* contents)
{
    if (contents->refCount.load(std::memory_order_acquire) == 1)
        return contents;
    MeshContents* copy = TOLVO_NEW(MeshContents, contents->label)(*contents);
    ReleaseMeshContents(contents);
    return copy;
}
