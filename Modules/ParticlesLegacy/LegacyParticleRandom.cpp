#include "Modules/ParticlesLegacy/LegacyParticleRandom.h"

#include "Runtime/Startup/EngineCallbacks.h"

namespace
{
constexpr uint32_t kSeeds[kLegacyParticleRandomUnitCount] = {2, 3, 4, 5};

RandomState g_States[kLegacyParticleRandomUnitCount] = {
    MakeChainedRandomState(kSeeds[0]), MakeChainedRandomState(kSeeds[1]), MakeChainedRandomState(kSeeds[2]),
    MakeChainedRandomState(kSeeds[3])};

void Reseed(const void* userData)
{
    const uint32_t* seed = static_cast<const uint32_t*>(userData);
    g_States[seed - kSeeds] = MakeChainedRandomState(*seed);
}

struct ReseedRegistration
{
    ReseedRegistration()
    {
        for (const uint32_t& seed : kSeeds)
            GetEngineCallbacks().legacyParticlesAndConnect.Register(&Reseed, &seed);
    }
};
const ReseedRegistration s_ReseedRegistration;
} // namespace

uint32_t GetLegacyParticleRandomSeed(LegacyParticleRandomUnit unit)
{
    return kSeeds[unit];
}

RandomState& GetLegacyParticleRandomState(LegacyParticleRandomUnit unit)
{
    return g_States[unit];
}
