// A generated level of 100,000 small objects (GameObjects, each with a Transform and one component) loaded as a
// first scene, against loading the same file completely and awakening its objects (the serialized-object
// manager's own whole-file load).
#include <benchmark/benchmark.h>

#include <set>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"
#include "Tools/SerializedFileWriter/SceneFixtures.h"

namespace
{
class BenchComponent : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(BenchComponent, Component)
    BenchComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<BenchComponent>("BenchComponent", 930501, "Bench", false));
    }
};
TestClassRegistration s_BenchClasses(&BenchComponent::Register);

constexpr int kGameObjectCount = 100000;

const CoreString& LevelPath()
{
    static const CoreString s_Path = [] {
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Behaviour::InitializeClass();
        Transform::InitializeClass();
        SetConsoleHook([](LogType, const char*, va_list) { return false; });
        char folder[] = "/tmp/tolvo-scene-bench-XXXXXX";
        const CoreString path = AppendPathName(CoreString(mkdtemp(folder)), CoreString("level0"));
        std::vector<GameObject*> roots;
        for (int i = 0; i < kGameObjectCount; ++i)
            roots.push_back(CreateGameObject(CoreString("Small"), "Transform", "BenchComponent", nullptr));
        WriteLevelFile(path, roots, {});
        for (GameObject* go : roots)
            DestroyObjectImmediate(go);
        return path;
    }();
    return s_Path;
}

void BM_LoadLevelAsFirstScene(benchmark::State& state)
{
    const CoreString& path = LevelPath();
    SceneManager& scenes = GetSceneManager();
    for (auto _ : state)
    {
        scenes.LoadSceneSync(CoreString("Assets/Bench.tolvo"), path, CoreString(), GUID(), 0, kSceneLoadFirstScene);
        state.PauseTiming();
        UnloadAllScenes();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kGameObjectCount) * 3);
}
BENCHMARK(BM_LoadLevelAsFirstScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFileCompletelyAndAwake(benchmark::State& state)
{
    const CoreString& path = LevelPath();
    SerializedObjectManager& files = GetSerializedObjectManager();
    for (auto _ : state)
    {
        files.LoadFileCompletely(path);
        state.PauseTiming();
        std::set<InstanceID> loaded;
        files.CollectLoadedInstanceIDsOfFile(path, loaded);
        for (InstanceID id : loaded)
        {
            Object* object = FindInstanceIDInObjectMap(id);
            if (object != nullptr && object->IsDerivedFrom(GameObject::GetClassType()))
                DestroyObjectImmediate(object);
        }
        files.UnloadFile(path, true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kGameObjectCount) * 3);
}
BENCHMARK(BM_LoadFileCompletelyAndAwake)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

