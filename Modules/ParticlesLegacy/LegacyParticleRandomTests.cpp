#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"

#include <gtest/gtest.h>

#include "Modules/Cloth/ClothRandom.h"
#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
TEST(UnitRandomStates, StartWordsFollowTheChainedRule)
{
    const RandomState one = MakeChainedRandomState(1);
    EXPECT_EQ(one.x, 1u);
    EXPECT_EQ(one.y, 1812433254u);
    EXPECT_EQ(one.z, static_cast<uint32_t>(1812433254ull * 1812433253ull + 1));
    EXPECT_EQ(one.w, one.z * 1812433253u + 1u);
    const RandomState& cloth = GetClothRandomState();
    EXPECT_EQ(cloth.x, one.x);
    EXPECT_EQ(cloth.w, one.w);
    for (int32_t unit = 0; unit < kLegacyParticleRandomUnitCount; ++unit)
    {
        const auto which = static_cast<LegacyParticleRandomUnit>(unit);
        EXPECT_EQ(GetLegacyParticleRandomSeed(which), uint32_t(unit + 2));
        const RandomState start = MakeChainedRandomState(uint32_t(unit + 2));
        EXPECT_EQ(GetLegacyParticleRandomState(which).x, start.x);
        EXPECT_EQ(GetLegacyParticleRandomState(which).w, start.w);
    }
}

TEST(UnitRandomStates, ArrayZeroRestartsTheLegacyParticleSequences)
{
    RandomState& animator = GetLegacyParticleRandomState(kParticleAnimatorRandom);
    RandomState& emitter = GetLegacyParticleRandomState(kParticleEmitterBaseRandom);
    const uint32_t first = animator.Next();
    const uint32_t emitterFirst = emitter.Next();
    animator.Next();
    GetEngineCallbacks().legacyParticlesAndConnect.Invoke();
    EXPECT_EQ(animator.Next(), first);
    EXPECT_EQ(emitter.Next(), emitterFirst);
    // Cloth is not re-seeded.
    RandomState& cloth = GetClothRandomState();
    const uint32_t clothFirst = cloth.Next();
    GetEngineCallbacks().legacyParticlesAndConnect.Invoke();
    EXPECT_NE(cloth.Next(), clothFirst);
}
} // namespace
