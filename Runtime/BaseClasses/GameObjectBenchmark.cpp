// Benchmarks of the behaviour Update pass (against a plain loop of virtual calls over the same objects) and of
// activating, deactivating and destroying a hierarchy of 10,000 GameObjects.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Transform/Transform.h"

namespace
{
class BenchBehaviour : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(BenchBehaviour, Behaviour)
    BenchBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<BenchBehaviour>("BenchBehaviour", 930001, "Benchmarks", false));
    }
    void Update() override { benchmark::DoNotOptimize(++m_Count); }
    void AddToManager() override { GetUpdateBehaviourManager().AddBehaviour(m_Node, m_Order); }
    void RemoveFromManager() override { GetUpdateBehaviourManager().RemoveBehaviour(m_Node); }
    int32_t m_Order = 0;
    uint64_t m_Count = 0;
    BehaviourListNode m_Node;
};

TestClassRegistration s_BenchClasses([] { BenchBehaviour::Register(); });

void EnsureEnvironment()
{
    static const bool s_Ready = [] {
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Behaviour::InitializeClass();
        Transform::InitializeClass();
        return true;
    }();
    (void)s_Ready;
}

constexpr int kBehaviourCount = 10000;
constexpr int32_t kExecutionOrders[] = {-100, -1, 0, 5, 10, 50, 100, 1000};

std::vector<BenchBehaviour*> MakeBehaviours(bool registerWithManager)
{
    std::vector<BenchBehaviour*> behaviours;
    for (int i = 0; i < kBehaviourCount; ++i)
    {
        BenchBehaviour* b = static_cast<BenchBehaviour*>(ProduceObject(
            BenchBehaviour::GetClassType(), BenchBehaviour::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        b->m_Order = kExecutionOrders[i % 8];
        if (registerWithManager)
            b->AddToManager();
        behaviours.push_back(b);
    }
    return behaviours;
}

void BM_BehaviourManagerUpdatePass(benchmark::State& state)
{
    EnsureEnvironment();
    std::vector<BenchBehaviour*> behaviours = MakeBehaviours(true);
    BehaviourManager& manager = GetUpdateBehaviourManager();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
    for (BenchBehaviour* b : behaviours)
    {
        b->RemoveFromManager();
        DeleteObject(b);
    }
}
BENCHMARK(BM_BehaviourManagerUpdatePass);

// The same objects called through a std::vector of pointers, already sorted: the floor of any pass.
void BM_PlainVirtualCallLoop(benchmark::State& state)
{
    EnsureEnvironment();
    std::vector<BenchBehaviour*> behaviours = MakeBehaviours(false);
    std::vector<Behaviour*> calls(behaviours.begin(), behaviours.end());
    for (auto _ : state)
    {
        for (Behaviour* b : calls)
            b->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
    for (BenchBehaviour* b : behaviours)
        DeleteObject(b);
}
BENCHMARK(BM_PlainVirtualCallLoop);

// 100 children of a root, each with 99 children: 10,000 GameObjects with a Transform each.
GameObject* MakeHierarchy()
{
    GameObject* root = CreateGameObject(CoreString("Root"), "Transform", nullptr);
    for (int i = 0; i < 100; ++i)
    {
        GameObject* child = CreateGameObject(CoreString("Child"), "Transform", nullptr);
        child->QueryTransform()->SetParent(root->QueryTransform(), kLocalPositionStays);
        for (int j = 0; j < 99 - (i == 0 ? 1 : 0); ++j)
        {
            GameObject* leaf = CreateGameObject(CoreString("Leaf"), "Transform", nullptr);
            leaf->QueryTransform()->SetParent(child->QueryTransform(), kLocalPositionStays);
        }
    }
    return root;
}

void BM_DeactivateAndActivateHierarchy10000(benchmark::State& state)
{
    EnsureEnvironment();
    GameObject* root = MakeHierarchy();
    for (auto _ : state)
    {
        root->SetActive(false);
        root->SetActive(true);
    }
    state.SetItemsProcessed(state.iterations() * 2 * 10000);
    DestroyObjectImmediate(root);
}
BENCHMARK(BM_DeactivateAndActivateHierarchy10000)->Unit(benchmark::kMillisecond);

void BM_DestroyHierarchy10000(benchmark::State& state)
{
    EnsureEnvironment();
    for (auto _ : state)
    {
        state.PauseTiming();
        GameObject* root = MakeHierarchy();
        state.ResumeTiming();
        DestroyObjectImmediate(root);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DestroyHierarchy10000)->Unit(benchmark::kMillisecond);
} // namespace
