#include "Runtime/Utilities/ByteSwap.h"

void ByteSwapUInt32Array(uint32_t* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        values[i] = __builtin_bswap32(values[i]);
}
