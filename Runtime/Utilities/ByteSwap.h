// Byte-order reversal of stored word arrays (texture data written on a machine of the other byte order).
#pragma once

#include <cstddef>
#include <cstdint>

// Reverses the four bytes of each of the count words in place.
void ByteSwapUInt32Array(uint32_t* values, size_t count);
