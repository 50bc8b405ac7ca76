// The writer side of the name set's spin lock and the sorted insertion.
#include "Runtime/Shaders/ShaderPropertyNameSet.h"

#include <algorithm>
#include <immintrin.h>

namespace
{
const int32_t kWriterHeld = -15;

void LockAsWriter(std::atomic<int32_t>& lock)
{
    int32_t expected = 0;
    while (!lock.compare_exchange_weak(expected, kWriterHeld, std::memory_order_acquire, std::memory_order_relaxed))
    {
        expected = 0;
        _mm_pause();
    }
}
}

void ShaderPropertyNameSet::Insert(int32_t id)
{
    LockAsWriter(lock);
    int32_t* end = names.data() + names.size();
    int32_t* at = std::lower_bound(names.data(), end, id);
    if (at == end || *at != id)
    {
        const size_t position = static_cast<size_t>(at - names.data());
        names.push_back(id);
        std::rotate(names.data() + position, names.data() + names.size() - 1, names.data() + names.size());
    }
    lock.store(0, std::memory_order_release);
}

bool ShaderPropertyNameSet::Contains(int32_t id)
{
    LockAsWriter(lock);
    const bool found = std::binary_search(names.data(), names.data() + names.size(), id);
    lock.store(0, std::memory_order_release);
    return found;
}
