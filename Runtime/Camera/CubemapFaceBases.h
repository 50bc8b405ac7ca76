// The six cube-map face bases, in face order +X, -X, +Y, -Y, +Z, -Z: nine floats each in storage order (the
// 3 x 3 matrix that turns a face's view into the cube's frame), read by cameras, render settings, shadows and
// global illumination.
#pragma once

inline constexpr int kCubemapFaceCount = 6;
inline constexpr float kCubemapFaceBases[kCubemapFaceCount][9] = {
    {0, 0, -1, 0, -1, 0, -1, 0, 0}, // +X
    {0, 0, 1, 0, -1, 0, 1, 0, 0},   // -X
    {1, 0, 0, 0, 0, 1, 0, -1, 0},   // +Y
    {1, 0, 0, 0, 0, -1, 0, 1, 0},   // -Y
    {1, 0, 0, 0, -1, 0, 0, 0, -1},  // +Z
    {-1, 0, 0, 0, -1, 0, 0, 0, 1},  // -Z
};
