#include "Modules/Physics2D/PhysicsJobOptions2D.h"

#include <gtest/gtest.h>

namespace
{
TEST(PhysicsJobOptions2D, StartValuesUntilTheSettingsApply)
{
    const PhysicsJobOptions2D& options = GetPhysicsJobOptions2D();
    EXPECT_FALSE(options.useMultithreading || options.useConsistencySorting);
    EXPECT_EQ(options.m_InterpolationPosesPerJob, 100);
    EXPECT_EQ(options.m_NewContactsPerJob, 10);
    EXPECT_EQ(options.m_ClearBodyForcesPerJob, 250);
    EXPECT_EQ(options.m_IslandSolverBodyCostScale, 1);
    EXPECT_EQ(options.m_IslandSolverContactsPerJob, 50);

    const Physics2DSpeedLimits& limits = GetPhysics2DSpeedLimits();
    EXPECT_EQ(limits.maxTranslation, 100.0f);
    EXPECT_EQ(limits.maxTranslationSquared, 10000.0f);
    EXPECT_FLOAT_EQ(limits.maxRotationSquared, 24674.01f);

    SetPhysics2DSpeedLimits(20.0f, 180.0f);
    EXPECT_EQ(limits.maxTranslationSquared, 400.0f);
    EXPECT_FLOAT_EQ(limits.maxRotation, 3.1415927f);
    EXPECT_FLOAT_EQ(limits.maxRotationSquared, 3.1415927f * 3.1415927f);

    PhysicsJobOptions2D changed;
    changed.m_NewContactsPerJob = 3;
    SetPhysicsJobOptions2D(changed);
    EXPECT_EQ(GetPhysicsJobOptions2D().m_NewContactsPerJob, 3);
}
} // namespace
