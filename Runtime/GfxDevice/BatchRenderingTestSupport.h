// Test helper for the CPU batchers: a unit quad of sprite-style vertices (position, then UV) with two triangles.
#pragma once

#include "Runtime/GfxDevice/BatchRendering.h"

struct BatchTestVertex
{
    float x, y, z, u, v;
};

struct BatchTestQuad
{
    BatchTestVertex vertices[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    uint16_t indices[6] = {0, 1, 2, 0, 2, 3};

    // The quad as a batcher's source mesh, moved by (x, y).
    BatchSourceMesh Mesh(float x = 0, float y = 0) const
    {
        BatchSourceMesh mesh;
        mesh.vertices = reinterpret_cast<const uint8_t*>(vertices);
        mesh.vertexCount = 4;
        mesh.stride = sizeof(BatchTestVertex);
        mesh.extraOffset = 12;
        mesh.indices = indices;
        mesh.indexCount = 6;
        mesh.matrix.SetTranslate(Vector3f(x, y, 0));
        return mesh;
    }
};
