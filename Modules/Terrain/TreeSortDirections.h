// The tree renderer's nine view-direction classes: instances are ordered by ascending dot product of their
// position with the class's direction; class 4, the zero vector, leaves them unsorted.
#pragma once

#include "Runtime/Math/Vector3.h"

inline constexpr int kTreeSortDirectionCount = 9;
inline constexpr int kTreeSortUnsorted = 4;
inline constexpr Vector3f kTreeSortDirections[kTreeSortDirectionCount] = {
    Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),  Vector3f(-1, 0, 0), Vector3f(0, 0, 0),
    Vector3f(1, 0, 0),   Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1)};
