// SpookyHash version 2, the 128-bit one-shot form: the engine's content hash behind Hash128 values.
#pragma once

#include <cstddef>
#include <cstdint>

class SpookyHash
{
public:
    // Hashes length bytes with the seeds in *hash1 and *hash2 and writes the two 64-bit halves back over them.
    // Chaining calls (passing one call's result as the next call's seeds) hashes several pieces into one value.
    static void Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);

private:
    static void Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2);
};
