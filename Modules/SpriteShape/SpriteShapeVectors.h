// The direction vectors of the sprite-shape unit; its geometry code reads the last two.
#pragma once

#include "Runtime/Math/Vector4.h"

inline constexpr Vector4f kSpriteShapeUp(0, 1, 0, 0);
inline constexpr Vector4f kSpriteShapeRight(1, 0, 0, 0);
inline constexpr Vector4f kSpriteShapeDown(0, -1, 0, 0);
inline constexpr Vector4f kSpriteShapeLeft(-1, 0, 0, 0);
inline constexpr Vector4f kSpriteShapeFlipX(-1, 1, 0, 0);
inline constexpr Vector4f kSpriteShapeFlipXZ(-1, 1, -1, 1);
