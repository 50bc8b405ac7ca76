// Memory labels: every allocation, reallocation and free names the label of its owner.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabelList.h"

// 0..143 index the label table; 144 and above are custom labels (144 + custom allocator slot).
typedef int32_t MemoryLabel;

enum : MemoryLabel
{
#define TOLVO_MEMORY_LABEL(name) kMem##name,
    TOLVO_MEMORY_LABEL_LIST
#undef TOLVO_MEMORY_LABEL
    kMemLabelCount,                 // 144
    kMemFirstCustomLabel = kMemLabelCount
};
static_assert(kMemLabelCount == 144, "the label table has 144 rows");

// Allocation options: a 32-bit word passed with allocation and reallocation requests.
enum AllocateOptions : uint32_t
{
    kAllocateOptionNone = 0,
    // The caller handles a null result: exhaustion is not reported, overflow is only a warning.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};
