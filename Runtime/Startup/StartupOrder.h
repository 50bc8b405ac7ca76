// The order values of the start-up table. Smaller values initialise first and clean up last; records with
// equal values run in no defined order, so anything that depends on another record takes a larger value.
#pragma once

#include <cstdint>

enum RuntimeInitializeOrder : int32_t
{
    // Thread-specific keys: cleanup only, after every other cleanup.
    kRuntimeOrderThreadSpecificValue = -1000000,
    // The XR subsystem manager, before the XR units' other statics.
    kRuntimeOrderXRSubsystemManager = -100,
    // The two transform-change dispatchers, before the order-0 records that subscribe to them.
    kRuntimeOrderTransformDispatch = -2,
    // Registries that order-0 records fill: messages, the managed class cache, pools of intermediate renderers.
    kRuntimeOrderRegistry = -1,
    kRuntimeOrderDefault = 0,
    // The shared fixed-block pools, created after the pool list (order 0) and destroyed first.
    kRuntimeOrderSharedPool = 1
};
