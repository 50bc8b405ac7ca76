// One start-up and clean-up pass over as many records as the player registers (428: 81 plain, 347 with a
// handle): the records of the areas this program links, topped up with callbacks that do nothing, spread
// over the order values in use.
#include <benchmark/benchmark.h>

#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"

namespace
{
void Nothing(void*)
{
}

void BM_StartupPassOverThePlayersRecords(benchmark::State& state)
{
    const int32_t orders[] = {kRuntimeOrderThreadSpecificValue, kRuntimeOrderTransformDispatch, kRuntimeOrderRegistry,
                              kRuntimeOrderDefault, kRuntimeOrderDefault, kRuntimeOrderDefault, kRuntimeOrderSharedPool};
    // The records the linked areas registered themselves do their real work in the passes.
    static const int32_t s_Existing = RegisterRuntimeInitializeAndCleanup::GetRecordCount();
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        const int32_t existing = s_Existing;
        for (int32_t i = existing; i < 428; ++i)
            RegisterRuntimeInitializeAndCleanup::Register(&Nothing, &Nothing, orders[i % 7]);
    }
    for (auto _ : state)
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    }
    state.SetItemsProcessed(state.iterations() * RegisterRuntimeInitializeAndCleanup::GetRecordCount());
    state.counters["linkedRecords"] = s_Existing;
}
} // namespace

BENCHMARK(BM_StartupPassOverThePlayersRecords);

BENCHMARK_MAIN();
