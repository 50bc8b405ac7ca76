// ShaderPropertyNameSet: the sorted set of property name ids a shader's programs read, filled while programs
// are created (possibly from several loading threads) and guarded by a spin read/write lock word.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

struct ShaderPropertyNameSet
{
    // 0 free, -15 held by a writer, a positive count of readers otherwise.
    std::atomic<int32_t> lock{0};
    dynamic_array<int32_t> names{kMemShader};

    // Inserts the id when absent, keeping the array sorted; holds the lock as writer meanwhile.
    void Insert(int32_t id);
    bool Contains(int32_t id);
};
