// The rectangular cell layout's corner table and centre offset, in cell units.
#pragma once

#include "Runtime/Math/Vector4.h"

inline constexpr int kRectangularCellCornerCount = 4;
inline constexpr Vector4f kRectangularCellCorners[kRectangularCellCornerCount] = {
    Vector4f(0, 0, 0, 0), Vector4f(0, 1, 0, 0), Vector4f(1, 1, 0, 0), Vector4f(1, 0, 0, 0)};
inline constexpr Vector4f kRectangularCellCenter(0.5f, 0.5f, 0.5f, 0);
