#include "Modules/Cloth/ClothRandom.h"

namespace
{
// Main thread only, like the cloth simulation set-up that draws from it.
RandomState g_ClothRandom = MakeChainedRandomState(kClothRandomSeed);
} // namespace

RandomState& GetClothRandomState()
{
    return g_ClothRandom;
}
