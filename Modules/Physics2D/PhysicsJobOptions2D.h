// The 2D solver's global job options and speed limits. They hold these start values until Physics2DSettings
// applies its own (SetPhysicsJobOptions2D, SetPhysics2DSpeedLimits).
#pragma once

#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"

struct PhysicsJobOptions2D
{
    bool useMultithreading = false;
    bool useConsistencySorting = false;
    int32_t m_InterpolationPosesPerJob = 100;
    int32_t m_NewContactsPerJob = 10;
    int32_t m_CollideContactsPerJob = 100;
    int32_t m_ClearFlagsPerJob = 250;
    int32_t m_ClearBodyForcesPerJob = 250;
    int32_t m_SyncDiscreteFixturesPerJob = 50;
    int32_t m_SyncContinuousFixturesPerJob = 50;
    int32_t m_FindNearestContactsPerJob = 100;
    int32_t m_UpdateTriggerContactsPerJob = 100;
    int32_t m_IslandSolverCostThreshold = 100;
    int32_t m_IslandSolverBodyCostScale = 1;
    int32_t m_IslandSolverContactCostScale = 10;
    int32_t m_IslandSolverJointCostScale = 10;
    int32_t m_IslandSolverBodiesPerJob = 50;
    int32_t m_IslandSolverContactsPerJob = 50;
};

const PhysicsJobOptions2D& GetPhysicsJobOptions2D();
void SetPhysicsJobOptions2D(const PhysicsJobOptions2D& options);

// The solver's largest step per body: translation in units, rotation in radians, and their squares.
struct Physics2DSpeedLimits
{
    float maxTranslation;
    float maxRotation;
    float maxTranslationSquared;
    float maxRotationSquared;
};
const Physics2DSpeedLimits& GetPhysics2DSpeedLimits();
// From the settings' "m_MaxTranslationSpeed" and "m_MaxRotationSpeed" (degrees).
void SetPhysics2DSpeedLimits(float maxTranslationSpeed, float maxRotationSpeedDegrees);

// The zero vector of the joint, effector and solver code, and the tolerance the 2D queries add to the bounds
// of their results.
inline constexpr Vector2f kPhysics2DZero(0, 0);
inline constexpr Vector4f kPhysics2DBoundsTolerance(0.00001f, 0.00001f, 0.00001f, 0.00001f);
