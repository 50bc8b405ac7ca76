// Scene culling masks by scene; main thread only, like the scene manager.
#include "Runtime/Loading/SceneCullingMask.h"

#include <map>

namespace
{
std::map<const LoadedScene*, uint64_t>& Masks()
{
    static std::map<const LoadedScene*, uint64_t> s_Masks;
    return s_Masks;
}
} // namespace

uint64_t GetLoadedSceneCullingMask(const LoadedScene* scene)
{
    auto found = Masks().find(scene);
    return found != Masks().end() ? found->second : kDefaultSceneCullingMask;
}

void SetLoadedSceneCullingMask(const LoadedScene* scene, uint64_t mask)
{
    Masks()[scene] = mask;
}

void ForgetLoadedSceneCullingMask(const LoadedScene* scene)
{
    Masks().erase(scene);
}
