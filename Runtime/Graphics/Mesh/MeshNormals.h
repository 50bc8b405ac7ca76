// Geometry kernels over strided vertex attributes and a flat triangle list: area-weighted normals,
// angle-weighted tangents, and triangle surface area (in space or in a UV set).
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"

class Mesh;

struct StridedView
{
    uint8_t* pointer;
    uint32_t stride;
};

void CalculateNormals(StridedView positions, const int32_t* triangles, int vertexCount, int triangleCount,
                      StridedView normals);
void CalculateTangents(StridedView positions, StridedView normals, StridedView uvs, const int32_t* triangles,
                       int vertexCount, int indexCount, StridedView tangents);
// Transforms the positions in place; returns the total triangle area and the box of the used vertices.
float TransformPointsAndMeasureArea(const Matrix4x4f& matrix, const dynamic_array<uint32_t>& triangles,
                                    dynamic_array<Vector3f>& positions, AABBMinMax& box);
float CalculateSurfaceArea(const Matrix4x4f& matrix, Mesh& mesh);
// Triangle area in the second UV set over the area of its bounding rectangle; 0 for an empty or flat one.
float CalculateUVCoverage(Mesh& mesh);
