// Mesh tangents: per-triangle weighted tangent and binormal directions, the per-vertex orthogonalisation
// into a Vector4f tangent with handedness (both in double precision), a single-precision 3x3 tangent frame per
// vertex, and the bounding radius of a point set about the origin.
#pragma once

#include <cstdint>

#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

struct TangentAccumulator
{
    double m_TangentX, m_TangentY, m_TangentZ;
    double m_BinormalX, m_BinormalY, m_BinormalZ;
};

// One record per corner, in input order: the triangle's unit directions weighted by |UV determinant| and by
// the corner angle. A degenerate mapping (|det| < 1e-8) gives zero records.
void ComputeTriangleTangentWeights(const Vector3f positions[3], const Vector2f uvs[3], TangentAccumulator out[3]);
// w is exactly +1 or -1. Vanishing sums fall back to a tangent built from the axis least aligned with the normal.
void OrthogonalizeTangent(const TangentAccumulator& sum, const Vector3f& normal, Vector4f& outTangent);
// out[v] has the columns (u direction, v direction, normal). triangles holds three indices per triangle;
// triangles with an index outside [0, vertexCount) are skipped.
void ComputeTangentFrames(const Vector3f* positions, const Vector2f* uvs, const Vector3f* normals, Matrix3x3* out,
                          int vertexCount, const int32_t* triangles, int triangleCount);
// Centre (0, 0, 0); radius 0 for no points.
void BoundingSphereAroundOrigin(Sphere& out, const Vector3f* points, int count);
