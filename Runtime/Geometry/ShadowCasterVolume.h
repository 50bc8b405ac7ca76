// The points that bound a directional light's shadow casters: the view frustum (or a cascade slice) clipped
// to a bounds box, and each of its vertices pushed against the light until it leaves the box.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Geometry/FrustumCorners.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/AABB.h"

// One Sutherland-Hodgman pass keeping the front side (n·p + d >= 0); each new edge point is also appended to
// the cap points. out needs room for 2·count points, cap for 2 more points per call. False when nothing remains
// (and for 2 or fewer vertices, with outCount 0).
bool ClipPolygonByPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* out,
                        uint8_t& capCount, Vector3f* cap);

// Appends the clipped solid's vertices, each followed by its copy pushed along -direction to the box's exit.
// False (nothing appended) when the frustum and box do not meet.
bool CalculateShadowCasterVolume(const FrustumCorners& corners, const Vector3f& direction, const AABBMinMax& bounds,
                                 dynamic_array<Vector3f>& out);
