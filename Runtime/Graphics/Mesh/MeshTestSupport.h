// Test helpers for meshes: a Mesh made through the object model and destroyed the way the engine does.
#pragma once

#include <cstring>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"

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

// Fills contents with `vertices` vertices (x = number, UV0 = (number, 1) when the channels and layout have it)
// and one sub-mesh of `indices` 16-bit indices counting through the vertices.
inline void FillTestMeshContents(MeshContents& contents, uint32_t vertices, uint32_t indices, uint32_t channels = 0x11,
                                 int32_t topology = kPrimitiveTriangles,
                                 const VertexChannelsLayout& layout = kDefaultVertexChannelsLayout)
{
    contents.vertexData.Resize(vertices, channels, 0, kDefaultVertexStreamsLayout, layout);
    for (uint32_t v = 0; v < vertices; ++v)
    {
        WriteVertexElement(contents.vertexData, 0, v, 0, float(v));
        WriteVertexElement(contents.vertexData, 0, v, 1, 0.0f);
        WriteVertexElement(contents.vertexData, 0, v, 2, 0.0f);
        if ((channels & 0x10) && layout.channels[4].format == kChannelFormatFloat)
        {
            WriteVertexElement(contents.vertexData, 4, v, 0, float(v));
            WriteVertexElement(contents.vertexData, 4, v, 1, 1.0f);
        }
    }
    contents.indexBuffer.resize_uninitialized(size_t(indices) * 2);
    for (uint32_t i = 0; i < indices; ++i)
    {
        const uint16_t index = uint16_t(i % vertices);
        std::memcpy(contents.indexBuffer.data() + 2 * i, &index, 2);
    }
    SubMesh sub;
    sub.indexCount = indices;
    sub.topology = static_cast<MeshTopology>(topology);
    sub.vertexCount = vertices;
    contents.subMeshes.clear();
    contents.subMeshes.push_back(sub);
}
