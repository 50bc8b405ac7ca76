// Test support for the geometry area: frustum corners that form an axis-aligned box.
#pragma once

#include "Runtime/Geometry/FrustumCorners.h"

// The eight corners of the box in frustum order: the rectangle at minimum.z counter-clockwise from minimum,
// then the same rectangle at maximum.z.
inline FrustumCorners BoxFrustumCorners(const Vector3f& minimum, const Vector3f& maximum)
{
    FrustumCorners c;
    c[0] = Vector3f(minimum.x, minimum.y, minimum.z);
    c[1] = Vector3f(maximum.x, minimum.y, minimum.z);
    c[2] = Vector3f(maximum.x, maximum.y, minimum.z);
    c[3] = Vector3f(minimum.x, maximum.y, minimum.z);
    for (int i = 0; i < 4; ++i)
        c[i + 4] = Vector3f(c[i].x, c[i].y, maximum.z);
    return c;
}
