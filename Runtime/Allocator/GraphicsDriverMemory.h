// The memory the graphics driver reports having allocated for the engine, kept beside the memory manager's
// own totals: the device layer adjusts it, the profiler queries read it.
#pragma once

#include <cstddef>
#include <cstdint>

size_t GetAllocatedMemoryForGraphicsDriver();
// Adds (or, with a negative delta, removes) bytes; the figure never goes below 0.
void AdjustAllocatedMemoryForGraphicsDriver(int64_t delta);
