// TLSF heap: constant-time allocation and free over size-class lists with two bitmaps.
#include "Runtime/Allocator/Tlsf.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"

const char* const tlsf::kPoolSizeMessage = "tlsf_create: Pool size must be between %u and %u bytes.\n";
const char* const tlsf::kMemoryAlignMessage = "tlsf_create: Memory must be aligned to %u bytes.\n";

using namespace tlsf;

namespace
{
constexpr size_t kBlockHeaderFreeBit = 1;
constexpr size_t kBlockHeaderPrevFreeBit = 2;
static_assert(kBlockHeaderOverhead % kAlignSize == 0, "consecutive payloads keep the block alignment");
static_assert(kBlockSizeMin % kAlignSize == 0, "the smallest block keeps the block alignment");
static_assert(kControlSize % kAlignSize == 0, "the pool behind the control structure stays aligned");

int FlsSize(size_t word)
{
    return word ? 63 - __builtin_clzll(static_cast<unsigned long long>(word)) : -1;
}
int Ffs(uint32_t word)
{
    return word ? __builtin_ctz(word) : -1;
}

size_t AlignUp(size_t x, size_t align)
{
    return (x + (align - 1)) & ~(align - 1);
}
size_t AlignDown(size_t x, size_t align)
{
    return x - (x & (align - 1));
}
char* AlignPtr(char* ptr, size_t align)
{
    const uintptr_t aligned = (reinterpret_cast<uintptr_t>(ptr) + (align - 1)) & ~(uintptr_t(align) - 1);
    return reinterpret_cast<char*>(aligned);
}

size_t BlockSize(const BlockHeader* block)
{
    return block->size & ~(kBlockHeaderFreeBit | kBlockHeaderPrevFreeBit);
}
void BlockSetSize(BlockHeader* block, size_t size)
{
    block->size = size | (block->size & (kBlockHeaderFreeBit | kBlockHeaderPrevFreeBit));
}
bool BlockIsLast(const BlockHeader* block)
{
    return BlockSize(block) == 0;
}
bool BlockIsFree(const BlockHeader* block)
{
    return (block->size & kBlockHeaderFreeBit) != 0;
}
void BlockSetFree(BlockHeader* block)
{
    block->size |= kBlockHeaderFreeBit;
}
void BlockSetUsed(BlockHeader* block)
{
    block->size &= ~kBlockHeaderFreeBit;
}
bool BlockIsPrevFree(const BlockHeader* block)
{
    return (block->size & kBlockHeaderPrevFreeBit) != 0;
}
void BlockSetPrevFree(BlockHeader* block)
{
    block->size |= kBlockHeaderPrevFreeBit;
}
void BlockSetPrevUsed(BlockHeader* block)
{
    block->size &= ~kBlockHeaderPrevFreeBit;
}

BlockHeader* BlockFromPtr(const void* ptr)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) - kBlockStartOffset);
}
void* BlockToPtr(const BlockHeader* block)
{
    return const_cast<char*>(reinterpret_cast<const char*>(block)) + kBlockStartOffset;
}
BlockHeader* OffsetToBlock(const void* ptr, ptrdiff_t offset)
{
    return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(ptr)) + offset);
}
BlockHeader* BlockPrev(const BlockHeader* block)
{
    return block->prevPhysBlock;
}
BlockHeader* BlockNext(const BlockHeader* block)
{
    return OffsetToBlock(BlockToPtr(block), static_cast<ptrdiff_t>(BlockSize(block) - kPrevPhysOverlap));
}
BlockHeader* BlockLinkNext(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    next->prevPhysBlock = block;
    return next;
}
void BlockMarkAsFree(BlockHeader* block)
{
    BlockHeader* next = BlockLinkNext(block);
    BlockSetPrevFree(next);
    BlockSetFree(block);
}
void BlockMarkAsUsed(BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    BlockSetPrevUsed(next);
    BlockSetUsed(block);
}

// Request size as the lists see it: aligned, at least the smallest block; 0 when it cannot be served.
size_t AdjustRequestSize(size_t size, size_t align)
{
    if (size == 0 || size >= kBlockSizeMax)
        return 0;
    const size_t aligned = AlignUp(size, align);
    if (aligned >= kBlockSizeMax)
        return 0;
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

void MappingInsert(size_t size, int* fli, int* sli)
{
    int fl, sl;
    if (size < kSmallBlockSize)
    {
        fl = 0;
        sl = static_cast<int>(size / (kSmallBlockSize / kSlIndexCount));
    }
    else
    {
        fl = FlsSize(size);
        sl = static_cast<int>(size >> (fl - kSlIndexCountLog2)) ^ (1 << kSlIndexCountLog2);
        fl -= (kFlIndexShift - 1);
    }
    *fli = fl;
    *sli = sl;
}

// Rounds the size up to the next list so that any block found there is large enough.
void MappingSearch(size_t size, int* fli, int* sli)
{
    if (size >= kSmallBlockSize)
    {
        const size_t round = (size_t(1) << (FlsSize(size) - kSlIndexCountLog2)) - 1;
        size += round;
    }
    MappingInsert(size, fli, sli);
}

BlockHeader* SearchSuitableBlock(Control* control, int* fli, int* sli)
{
    int fl = *fli;
    uint32_t slMap = control->slBitmap[fl] & (~0u << *sli);
    if (!slMap)
    {
        const uint32_t flMap = fl + 1 < 32 ? control->flBitmap & (~0u << (fl + 1)) : 0;
        if (!flMap)
            return nullptr;
        fl = Ffs(flMap);
        *fli = fl;
        slMap = control->slBitmap[fl];
    }
    const int sl = Ffs(slMap);
    *sli = sl;
    return control->blocks[fl][sl];
}

void RemoveFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* prev = block->prevFree;
    BlockHeader* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[fl][sl] == block)
    {
        control->blocks[fl][sl] = next;
        if (next == &control->blockNull)
        {
            control->slBitmap[fl] &= ~(1u << sl);
            if (!control->slBitmap[fl])
                control->flBitmap &= ~(1u << fl);
        }
    }
}

void InsertFreeBlock(Control* control, BlockHeader* block, int fl, int sl)
{
    BlockHeader* current = control->blocks[fl][sl];
    block->nextFree = current;
    block->prevFree = &control->blockNull;
    current->prevFree = block;
    control->blocks[fl][sl] = block;
    control->flBitmap |= (1u << fl);
    control->slBitmap[fl] |= (1u << sl);
}

void BlockRemove(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    RemoveFreeBlock(control, block, fl, sl);
}

void BlockInsert(Control* control, BlockHeader* block)
{
    int fl, sl;
    MappingInsert(BlockSize(block), &fl, &sl);
    InsertFreeBlock(control, block, fl, sl);
}

// Whether a block keeps size bytes and still leaves a free block of at least the smallest size.
bool BlockCanSplit(const BlockHeader* block, size_t size)
{
    return BlockSize(block) >= size + kBlockHeaderOverhead + kBlockSizeMin;
}

BlockHeader* BlockSplit(BlockHeader* block, size_t size)
{
    BlockHeader* remaining = OffsetToBlock(BlockToPtr(block), static_cast<ptrdiff_t>(size - kPrevPhysOverlap));
    const size_t remainSize = BlockSize(block) - (size + kBlockHeaderOverhead);
    // The remainder's size word lies inside the old payload: give it clean flag bits first.
    remaining->size = 0;
    BlockSetSize(remaining, remainSize);
    BlockSetSize(block, size);
    BlockMarkAsFree(remaining);
    return remaining;
}

BlockHeader* BlockAbsorb(BlockHeader* prev, BlockHeader* block)
{
    prev->size += BlockSize(block) + kBlockHeaderOverhead;
    BlockLinkNext(prev);
    return prev;
}

BlockHeader* BlockMergePrev(Control* control, BlockHeader* block)
{
    if (BlockIsPrevFree(block))
    {
        BlockHeader* prev = BlockPrev(block);
        BlockRemove(control, prev);
        block = BlockAbsorb(prev, block);
    }
    return block;
}

BlockHeader* BlockMergeNext(Control* control, BlockHeader* block)
{
    BlockHeader* next = BlockNext(block);
    if (BlockIsFree(next))
    {
        BlockRemove(control, next);
        block = BlockAbsorb(block, next);
    }
    return block;
}

void BlockTrimFree(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        BlockLinkNext(block);
        BlockSetPrevFree(remaining);
        BlockInsert(control, remaining);
    }
}

void BlockTrimUsed(Control* control, BlockHeader* block, size_t size)
{
    if (BlockCanSplit(block, size))
    {
        BlockHeader* remaining = BlockSplit(block, size);
        BlockSetPrevUsed(remaining);
        remaining = BlockMergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

// Splits off the first gap bytes of a free block as a free block of their own.
BlockHeader* BlockTrimFreeLeading(Control* control, BlockHeader* block, size_t gap)
{
    BlockHeader* remaining = block;
    if (BlockCanSplit(block, gap - kBlockHeaderOverhead))
    {
        remaining = BlockSplit(block, gap - kBlockHeaderOverhead);
        BlockSetPrevFree(remaining);
        BlockLinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

BlockHeader* BlockLocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int fl = 0, sl = 0;
    MappingSearch(size, &fl, &sl);
    if (fl >= kFlIndexCount)
        return nullptr;
    BlockHeader* block = SearchSuitableBlock(control, &fl, &sl);
    if (block == nullptr || block == &control->blockNull)
        return nullptr;
    RemoveFreeBlock(control, block, fl, sl);
    return block;
}

void* BlockPrepareUsed(Control* control, BlockHeader* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    BlockTrimFree(control, block, size);
    BlockMarkAsUsed(block);
    return BlockToPtr(block);
}

void DefaultWalker(void* ptr, size_t size, int used, void*)
{
    ConsolePrintf("\t%p %s size: %x (%p)\n", ptr, used ? "used" : "free", static_cast<unsigned>(size),
                  static_cast<void*>(BlockFromPtr(ptr)));
}
} // namespace

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    if (reinterpret_cast<uintptr_t>(memory) % kAlignSize != 0)
    {
        ConsolePrintf(kMemoryAlignMessage, static_cast<unsigned>(kAlignSize));
        return nullptr;
    }
    const size_t poolBytes = bytes < kControlSize + kPoolOverhead
                                 ? 0
                                 : AlignDown(bytes - kControlSize - kPoolOverhead, kAlignSize);
    if (poolBytes < kBlockSizeMin || poolBytes > kBlockSizeMax)
    {
        ConsolePrintf(kPoolSizeMessage, static_cast<unsigned>(kCreateMinBytes),
                      static_cast<unsigned>(kCreateMaxBytes));
        return nullptr;
    }

    Control* control = static_cast<Control*>(memory);
    control->blockNull.prevPhysBlock = nullptr;
    control->blockNull.size = 0;
    control->blockNull.nextFree = &control->blockNull;
    control->blockNull.prevFree = &control->blockNull;
    control->flBitmap = 0;
    for (int i = 0; i < kFlIndexCount; ++i)
    {
        control->slBitmap[i] = 0;
        for (int j = 0; j < kSlIndexCount; ++j)
            control->blocks[i][j] = &control->blockNull;
    }

    // The first block's header starts one word before the pool: its predecessor link is never used, since
    // the block is marked as having a used predecessor.
    char* pool = static_cast<char*>(memory) + kControlSize;
    BlockHeader* block = OffsetToBlock(pool, -static_cast<ptrdiff_t>(kPrevPhysOverlap));
    block->size = 0;
    BlockSetSize(block, poolBytes);
    BlockSetFree(block);
    BlockSetPrevUsed(block);
    BlockInsert(control, block);

    // Zero-size used sentinel closing the pool.
    BlockHeader* next = BlockLinkNext(block);
    next->size = 0;
    BlockSetUsed(next);
    BlockSetPrevFree(next);
    return control;
}

void tlsf_destroy(tlsf_t)
{
}

void* tlsf_get_pool(tlsf_t heap)
{
    return static_cast<char*>(heap) + kControlSize;
}

void* tlsf_malloc(tlsf_t heap, size_t size)
{
    Control* control = static_cast<Control*>(heap);
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    return BlockPrepareUsed(control, BlockLocateFree(control, adjust), adjust);
}

void* tlsf_memalign(tlsf_t heap, size_t alignment, size_t size)
{
    Control* control = static_cast<Control*>(heap);
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr;
    if (alignment <= kAlignSize)
        return BlockPrepareUsed(control, BlockLocateFree(control, adjust), adjust);
    if (alignment >= kBlockSizeMax)
        return nullptr;

    // Ask for enough room to move the start to the alignment while leaving a leading free block big
    // enough to hold a header.
    const size_t gapMinimum = kBlockHeaderOverhead + kBlockSizeMin;
    const size_t sizeWithGap = AdjustRequestSize(adjust + alignment + gapMinimum, alignment);
    BlockHeader* block = BlockLocateFree(control, sizeWithGap);
    if (block)
    {
        char* ptr = static_cast<char*>(BlockToPtr(block));
        char* aligned = AlignPtr(ptr, alignment);
        size_t gap = static_cast<size_t>(aligned - ptr);
        if (gap && gap < gapMinimum)
        {
            const size_t gapRemain = gapMinimum - gap;
            const size_t offset = gapRemain > alignment ? gapRemain : alignment;
            aligned = AlignPtr(aligned + offset, alignment);
            gap = static_cast<size_t>(aligned - ptr);
        }
        if (gap)
            block = BlockTrimFreeLeading(control, block, gap);
    }
    return BlockPrepareUsed(control, block, adjust);
}

void tlsf_free(tlsf_t heap, void* ptr)
{
    if (ptr == nullptr)
        return;
    Control* control = static_cast<Control*>(heap);
    BlockHeader* block = BlockFromPtr(ptr);
    BlockMarkAsFree(block);
    block = BlockMergePrev(control, block);
    block = BlockMergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_realloc_aligned(tlsf_t heap, void* ptr, size_t alignment, size_t size)
{
    if (ptr && size == 0)
    {
        tlsf_free(heap, ptr);
        return nullptr;
    }
    if (ptr == nullptr)
        return tlsf_memalign(heap, alignment, size);

    Control* control = static_cast<Control*>(heap);
    BlockHeader* block = BlockFromPtr(ptr);
    const size_t adjust = AdjustRequestSize(size, kAlignSize);
    if (adjust == 0)
        return nullptr; // too large for any list: the block stays as it is

    const size_t current = BlockSize(block);
    const bool isAligned = reinterpret_cast<uintptr_t>(ptr) % (alignment ? alignment : 1) == 0;
    bool move = false;
    if (adjust > current)
    {
        BlockHeader* next = BlockNext(block);
        const size_t combined = current + BlockSize(next) + kBlockHeaderOverhead;
        if (isAligned && BlockIsFree(next) && adjust <= combined)
        {
            BlockMergeNext(control, block);
            BlockMarkAsUsed(block);
        }
        else
            move = true;
    }
    else if (!isAligned)
        move = true;

    if (move)
    {
        void* moved = tlsf_memalign(heap, alignment, size);
        if (moved)
        {
            std::memcpy(moved, ptr, current < size ? current : size);
            tlsf_free(heap, ptr);
        }
        return moved;
    }

    BlockTrimUsed(control, block, adjust);
    return ptr;
}

size_t tlsf_block_size(void* ptr)
{
    return ptr ? BlockSize(BlockFromPtr(ptr)) : 0;
}

bool tlsf_block_is_used(void* ptr)
{
    return ptr && reinterpret_cast<uintptr_t>(ptr) % kAlignSize == 0 && !BlockIsFree(BlockFromPtr(ptr));
}

int tlsf_check(tlsf_t heap)
{
    Control* control = static_cast<Control*>(heap);
    int status = 0;
    auto check = [&status](bool ok) { status -= ok ? 0 : 1; };

    for (int i = 0; i < kFlIndexCount; ++i)
    {
        for (int j = 0; j < kSlIndexCount; ++j)
        {
            const uint32_t flMap = control->flBitmap & (1u << i);
            const uint32_t slList = control->slBitmap[i];
            const uint32_t slMap = slList & (1u << j);
            const BlockHeader* block = control->blocks[i][j];
            if (!flMap)
                check(!slMap);
            if (!slMap)
            {
                check(block == &control->blockNull);
                continue;
            }
            check(slList != 0);
            check(block != &control->blockNull);
            while (block != &control->blockNull)
            {
                check(BlockIsFree(block));
                check(!BlockIsPrevFree(block));
                check(!BlockIsFree(BlockNext(block)));
                check(BlockIsPrevFree(BlockNext(block)));
                check(BlockSize(block) >= kBlockSizeMin);
                int fli, sli;
                MappingInsert(BlockSize(block), &fli, &sli);
                check(fli == i && sli == j);
                block = block->nextFree;
            }
        }
    }
    return -status;
}

void tlsf_walk_pool(tlsf_t heap, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = DefaultWalker;
    BlockHeader* block =
        OffsetToBlock(tlsf_get_pool(heap), -static_cast<ptrdiff_t>(kPrevPhysOverlap));
    while (block && !BlockIsLast(block))
    {
        walker(BlockToPtr(block), BlockSize(block), !BlockIsFree(block), user);
        block = BlockNext(block);
    }
}
