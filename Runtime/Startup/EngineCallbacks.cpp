// The process-wide EngineCallbacks record.
#include "Runtime/Startup/EngineCallbacks.h"

// constinit: every entry, count and flag is zero before any static initialiser runs.
static constinit EngineCallbacks s_EngineCallbacks;

// The numbering is the member order; check it against the table so an edit cannot shift an array.
namespace
{
constexpr int kEngineCallbackIndexCheck[] = {
#define TOLVO_ENGINE_CALLBACK_INDEX(index, name, type) index,
    TOLVO_ENGINE_CALLBACK_LIST(TOLVO_ENGINE_CALLBACK_INDEX)
#undef TOLVO_ENGINE_CALLBACK_INDEX
};
constexpr bool IndicesAreSequential()
{
    for (int i = 0; i < static_cast<int>(sizeof(kEngineCallbackIndexCheck) / sizeof(int)); ++i)
    {
        if (kEngineCallbackIndexCheck[i] != i)
            return false;
    }
    return true;
}
static_assert(sizeof(kEngineCallbackIndexCheck) / sizeof(int) == kEngineCallbackArrayCount, "63 arrays");
static_assert(IndicesAreSequential(), "engine callback arrays are numbered by their position");
} // namespace

EngineCallbacks& GetEngineCallbacks()
{
    return s_EngineCallbacks;
}
