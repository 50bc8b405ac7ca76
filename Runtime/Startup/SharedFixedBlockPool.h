// SharedFixedBlockPool: one fixed-block pool that several units declare. The first declaration registers
// its creation (order 1, after the pool list) and destruction; later declarations find the once flag set.
#pragma once

#include <cstddef>
#include <cstdint>

class FixedBlockPool;

enum : int32_t
{
    kSharedFixedBlockPoolBubbleSize = 32768,
    kSharedFixedBlockPoolAlignment = 16
};
extern const char* const kSharedFixedBlockPoolName; // "mempoolalloc"

struct SharedFixedBlockPool
{
    FixedBlockPool* pool;
    bool registered;
    size_t blockSize;

    // The pool, or null outside the runtime's life.
    FixedBlockPool* Get() const { return pool; }
};

// Called from each declaring unit's static initialiser; registers the holder once.
void DeclareSharedFixedBlockPool(SharedFixedBlockPool& holder, size_t blockSize);
