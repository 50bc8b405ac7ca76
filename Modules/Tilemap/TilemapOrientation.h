// The tilemap orientation matrices (orientations 0 to 5); orientation 6 and above use the tilemap's own matrix.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"

inline constexpr int32_t kTilemapOrientationCount = 6;
const Matrix4x4f& GetTilemapOrientationMatrix(int32_t orientation, const Matrix4x4f& customMatrix);
