// TLSF: the two-level segregated fit heap that manages each pool of DynamicHeapAllocator.
// One heap covers one block: the control structure at its start and a single pool behind it. No locking.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void* tlsf_t;
// Called for every block of a pool, in address order: (payload pointer, payload size, used, user data).
typedef void (*tlsf_walker)(void* ptr, size_t size, int used, void* user);

namespace tlsf
{
// Blocks are 16-aligned with 16 bytes between consecutive payloads, so every payload keeps the engine's
// 16-byte alignment without trimming (the 32-bit original used 4 and 4 bytes).
constexpr int kAlignSizeLog2 = 4;
constexpr size_t kAlignSize = size_t(1) << kAlignSizeLog2;
// 32 second-level lists per power of two; sizes below 128 bytes form the first class, in 4-byte steps.
constexpr int kSlIndexCountLog2 = 5;
constexpr int kSlIndexCount = 1 << kSlIndexCountLog2;
constexpr int kFlIndexShift = 7;
constexpr size_t kSmallBlockSize = size_t(1) << kFlIndexShift;
// The largest block is 2^30 bytes; 24 first-level classes.
constexpr int kFlIndexMax = 30;
constexpr int kFlIndexCount = kFlIndexMax - kFlIndexShift + 1;

struct BlockHeader
{
    // Physical predecessor; valid only while that block is free (it overlaps the predecessor's payload tail).
    BlockHeader* prevPhysBlock;
    // Payload size with the free bit (1) and the previous-free bit (2).
    size_t size;
    // Keeps the payload 16-aligned.
    size_t reserved;
    // Free-list links, present only in free blocks (they lie in the payload).
    BlockHeader* nextFree;
    BlockHeader* prevFree;
};

struct Control
{
    BlockHeader blockNull;
    uint32_t flBitmap;
    uint32_t slBitmap[kFlIndexCount];
    BlockHeader* blocks[kFlIndexCount][kSlIndexCount];
};

// Payload offset from the block header, and the part of a header that overlaps the previous payload.
constexpr size_t kBlockStartOffset = offsetof(BlockHeader, reserved) + sizeof(size_t);
constexpr size_t kPrevPhysOverlap = sizeof(BlockHeader*);
// Bytes between the end of one payload and the start of the next: the header cost of a used block.
constexpr size_t kBlockHeaderOverhead = kBlockStartOffset - kPrevPhysOverlap;
constexpr size_t kBlockSizeMin = sizeof(BlockHeader) - sizeof(BlockHeader*);
constexpr size_t kBlockSizeMax = size_t(1) << kFlIndexMax;
// Bytes a pool loses to its first header and the zero-size sentinel block at its end.
constexpr size_t kPoolOverhead = 2 * kBlockHeaderOverhead;
constexpr size_t kControlSize = (sizeof(Control) + kAlignSize - 1) & ~(kAlignSize - 1);
// Bounds of the block handed to tlsf_create.
constexpr size_t kCreateMinBytes = kControlSize + kPoolOverhead + kBlockSizeMin;
constexpr size_t kCreateMaxBytes = kControlSize + kPoolOverhead + kBlockSizeMax;

// The payload size of the block whose payload starts at ptr, or 0 when that block is free or ptr is not aligned
// as a payload is. ptr must lie inside a pool (the header before it is read).
inline size_t UsedBlockSize(const void* ptr)
{
    if (reinterpret_cast<uintptr_t>(ptr) % kAlignSize != 0)
        return 0;
    const size_t word =
        reinterpret_cast<const BlockHeader*>(static_cast<const char*>(ptr) - kBlockStartOffset)->size;
    return (word & 1) != 0 ? 0 : word & ~size_t(3);
}

extern const char* const kPoolSizeMessage;    // "tlsf_create: Pool size must be between %u and %u bytes.\n"
extern const char* const kMemoryAlignMessage; // printed when the block is not aligned to kAlignSize
} // namespace tlsf

// Builds a heap in memory (aligned to tlsf::kAlignSize) of the given size; null when the size is unusable.
tlsf_t tlsf_create(void* memory, size_t bytes);
// Heap destruction: the memory belongs to the caller, so nothing is done.
void tlsf_destroy(tlsf_t heap);
// The pool of a heap: the memory right behind its control structure.
void* tlsf_get_pool(tlsf_t heap);

void* tlsf_malloc(tlsf_t heap, size_t size);
void* tlsf_memalign(tlsf_t heap, size_t alignment, size_t size);
// Frees a block and merges it with free physical neighbours at once.
void tlsf_free(tlsf_t heap, void* ptr);
// Reallocation that keeps the alignment: grows in place into a free successor when it can, else moves.
void* tlsf_realloc_aligned(tlsf_t heap, void* ptr, size_t alignment, size_t size);
// Payload size of a block; 0 for null.
size_t tlsf_block_size(void* ptr);
// Whether the block holding ptr is marked used (a cheap guard against freeing a block twice).
bool tlsf_block_is_used(void* ptr);

// Consistency check of the lists, bitmaps and blocks; the number of failed checks (0 = consistent).
int tlsf_check(tlsf_t heap);
// Walks the heap's pool; a null walker prints every block ("\t%p %s size: %x (%p)\n").
void tlsf_walk_pool(tlsf_t heap, tlsf_walker walker, void* user);
