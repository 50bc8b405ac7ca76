#include "Modules/Tilemap/TilemapOrientation.h"

#include <cstring>

namespace
{
// Column-major: four columns of four floats per orientation.
constexpr float kOrientationColumns[kTilemapOrientationCount][16] = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},  // XY
    {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}, // XZ
    {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, // YX
    {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},  // YZ
    {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},  // ZX
    {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}, // ZY
};

struct OrientationMatrices
{
    OrientationMatrices()
    {
        for (int32_t i = 0; i < kTilemapOrientationCount; ++i)
            std::memcpy(matrices[i].m_Data, kOrientationColumns[i], sizeof(kOrientationColumns[i]));
    }
    Matrix4x4f matrices[kTilemapOrientationCount];
};
const OrientationMatrices g_Orientations;
} // namespace

const Matrix4x4f& GetTilemapOrientationMatrix(int32_t orientation, const Matrix4x4f& customMatrix)
{
    if (orientation < 0 || orientation >= kTilemapOrientationCount)
        return customMatrix;
    return g_Orientations.matrices[orientation];
}
