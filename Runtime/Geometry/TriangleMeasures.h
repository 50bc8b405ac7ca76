// Areas of triangles and boxes (plain and projected through a perspective or linear depth scale) and the
// clip of a convex polygon by a plane. The particle shape module weights mesh triangles by their area.
#pragma once

#include <cstdint>

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// Signed: negative for (0, 0), (1, 0), (0, 1).
float TriangleArea2D(const Vector2f& a, const Vector2f& b, const Vector2f& c);
float TriangleArea2DXY(const Vector3f triangle[3]);
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Box corners: corner k takes x from bit 0 of k, y from bit 1 and z from bit 2.
float BoxFacesProjectedArea(const Vector3f corners[8]);
float PerspectiveBoxProjectedArea(const Vector3f corners[8], float fovDegrees, float nearPlane, float farPlane,
                                  float scale);
float LinearBoxProjectedArea(const Vector3f corners[8], float a, float b, float c);
float PerspectiveTriangleProjectedArea(const Vector3f corners[3], float fovDegrees, float nearPlane, float farPlane,
                                       float scale);
float LinearTriangleProjectedArea(const Vector3f corners[3], float a, float b, float c);
float TriangleViewWeightedArea(const Vector3f triangle[3], float fovDegrees, float b, float c,
                               const Vector3f& viewPoint);

// Clips a convex polygon to the plane's front half-space (tolerance 0.001). sides is scratch for count entries;
// out needs room for count + 1 points. Returns the number of points written.
int32_t ClipPolygonByPlane(int32_t count, const Vector3f* points, const Plane& plane, uint8_t* sides, Vector3f* out);
