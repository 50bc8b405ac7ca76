// One start-up and clean-up pass over as many records as the player registers (428: 81 plain, 347 with a
// handle), spread over the order values in use, with callbacks that do nothing: the cost of the table itself.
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
    static bool s_Registered = false;
    if (!s_Registered)
    {
        s_Registered = true;
        const int32_t existing = RegisterRuntimeInitializeAndCleanup::GetRecordCount();
        for (int32_t i = existing; i < 428; ++i)
            RegisterRuntimeInitializeAndCleanup::Register(&Nothing, &Nothing, orders[i % 7]);
    }
    for (auto _ : state)
    {
        RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    }
    state.SetItemsProcessed(state.iterations() * RegisterRuntimeInitializeAndCleanup::GetRecordCount());
}
} // namespace

BENCHMARK(BM_StartupPassOverThePlayersRecords);

BENCHMARK_MAIN();
