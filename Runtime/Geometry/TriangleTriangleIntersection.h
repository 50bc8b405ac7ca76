// The exact triangle-triangle intersection test (interval overlap on the line where the two planes meet)
// that also returns the crossing segment, with a separate test for coplanar triangles.
#pragma once

#include "Runtime/Math/Vector3.h"

// coplanar is always written (1 when the coplanar test decided); the segment only for a non-coplanar hit.
bool IntersectTriangleTriangle(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2, const Vector3f& u0,
                               const Vector3f& u1, const Vector3f& u2, int& coplanar, Vector3f& segmentStart,
                               Vector3f& segmentEnd);
