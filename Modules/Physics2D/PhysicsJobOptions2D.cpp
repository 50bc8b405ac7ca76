#include "Modules/Physics2D/PhysicsJobOptions2D.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kDefaultMaxTranslation = 100.0f;
constexpr float kDefaultMaxRotation = 157.07964f;

PhysicsJobOptions2D g_JobOptions;
// The squares are stored when the unit starts, not folded at compile time, like those the settings store.
Physics2DSpeedLimits g_SpeedLimits = {kDefaultMaxTranslation, kDefaultMaxRotation,
                                      kDefaultMaxTranslation * kDefaultMaxTranslation,
                                      kDefaultMaxRotation * kDefaultMaxRotation};
} // namespace

const PhysicsJobOptions2D& GetPhysicsJobOptions2D()
{
    return g_JobOptions;
}

void SetPhysicsJobOptions2D(const PhysicsJobOptions2D& options)
{
    g_JobOptions = options;
}

const Physics2DSpeedLimits& GetPhysics2DSpeedLimits()
{
    return g_SpeedLimits;
}

void SetPhysics2DSpeedLimits(float maxTranslationSpeed, float maxRotationSpeedDegrees)
{
    g_SpeedLimits.maxTranslation = maxTranslationSpeed;
    g_SpeedLimits.maxRotation = maxRotationSpeedDegrees * kDegreesToRadians;
    g_SpeedLimits.maxTranslationSquared = g_SpeedLimits.maxTranslation * g_SpeedLimits.maxTranslation;
    g_SpeedLimits.maxRotationSquared = g_SpeedLimits.maxRotation * g_SpeedLimits.maxRotation;
}
