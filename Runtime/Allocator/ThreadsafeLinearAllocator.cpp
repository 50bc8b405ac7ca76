// ThreadsafeLinearAllocator: bump allocation over recycled blocks, overflow to "TempOverflow", frame-age leak
// reports.
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

const char* const ThreadsafeLinearAllocator::kInvalidPointerMessage =
    "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!";
const char* const ThreadsafeLinearAllocator::kFrameLeakMessage =
    "Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not allowed and likely a leak";
const char* const ThreadsafeLinearAllocator::kRemainingLeakMessage =
    "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance";

namespace
{
constexpr uint32_t kMagicMask = 0x0FFFFFFF;
constexpr uint32_t kOverflowFlag = 1u << 8;
constexpr int kDistanceShift = 9;

// The three header words before a user pointer. The magic word is read and swapped atomically, so two
// threads freeing the same pointer cannot both pass the check.
inline uint32_t* HeaderWords(const void* ptr)
{
    return reinterpret_cast<uint32_t*>(const_cast<char*>(static_cast<const char*>(ptr))) - 3;
}
} // namespace

ThreadsafeLinearAllocator::ThreadsafeLinearAllocator(size_t blockSize, int maxBlocks, const char* name,
                                                     MemoryManager* manager)
    : AllocatorBase(name)
    , m_Blocks(nullptr)
    , m_CurrentBlock(-1)
    , m_BlockCount(0)
    , m_LiveOverflowAllocations(0)
    , m_BlockSize(blockSize > kMaxBlockSize ? kMaxBlockSize : blockSize)
    , m_MaxBlocks(maxBlocks < 0 ? 0 : (maxBlocks > kMaxBlockLimit ? kMaxBlockLimit : maxBlocks))
    , m_FrameIndex(0)
    , m_Manager(manager)
    , m_SystemAlloc(nullptr)
    , m_SystemAllocUser(nullptr)
{
    for (std::atomic<int32_t>& count : m_FrameLiveCounts)
        count.store(0, std::memory_order_relaxed);
    if (m_MaxBlocks > 0)
        m_Blocks = static_cast<Block*>(SystemAlignedAlloc(sizeof(Block) * static_cast<size_t>(m_MaxBlocks)));
    if (m_Blocks == nullptr)
    {
        m_MaxBlocks = 0;
        return;
    }
    for (int i = 0; i < m_MaxBlocks; ++i)
        new (&m_Blocks[i]) Block{nullptr, {0}};
    Mutex::AutoLock lock(m_Mutex);
    AcquireFreshBlock(-1);
}

ThreadsafeLinearAllocator::~ThreadsafeLinearAllocator()
{
    Mutex::AutoLock lock(m_Mutex);
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        SystemFree(m_Blocks[i].memory);
    SystemFree(m_Blocks);
}

MemoryManager& ThreadsafeLinearAllocator::Manager() const
{
    return m_Manager ? *m_Manager : GetMemoryManager();
}

void ThreadsafeLinearAllocator::SetSystemAllocFunction(SystemAllocFunction function, void* user)
{
    Mutex::AutoLock lock(m_Mutex);
    m_SystemAlloc = function;
    m_SystemAllocUser = user;
}

// Called with the mutex held. A block is reused only when its used bytes and live count, read and reset as
// one word, show no allocation: a thread that bumped it from a stale index in between makes the reset fail.
bool ThreadsafeLinearAllocator::AcquireFreshBlock(int excluded)
{
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if (i == excluded || i == m_CurrentBlock.load(std::memory_order_acquire))
            continue;
        uint64_t state = m_Blocks[i].state.load(std::memory_order_acquire);
        if ((state >> 40) != 0)
            continue;
        if (m_Blocks[i].state.compare_exchange_strong(state, 0, std::memory_order_acq_rel))
        {
            m_CurrentBlock.store(i, std::memory_order_release);
            return true;
        }
    }
    if (count >= m_MaxBlocks)
        return false;
    char* memory = static_cast<char*>(m_SystemAlloc ? m_SystemAlloc(m_BlockSize, m_SystemAllocUser)
                                                    : SystemAlignedAlloc(m_BlockSize));
    if (memory == nullptr)
        return false;
    m_Blocks[count].memory = memory;
    m_Blocks[count].state.store(0, std::memory_order_relaxed);
    m_BlockCount.store(count + 1, std::memory_order_release);
    m_CurrentBlock.store(count, std::memory_order_release);
    return true;
}

void* ThreadsafeLinearAllocator::FinishAllocation(char* spanStart, size_t size, size_t alignment,
                                                  uint32_t blockIndex, bool overflow)
{
    char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(spanStart) + kHeaderSize + alignment - 1) &
                                         ~uintptr_t(alignment - 1));
    const uint32_t distance = static_cast<uint32_t>(user - spanStart);
    const uint32_t frame = m_FrameIndex.load(std::memory_order_relaxed);
    uint32_t* header = HeaderWords(user);
    header[0] = static_cast<uint32_t>(size);
    header[1] = (overflow ? kOverflowFlag : blockIndex) | (distance << kDistanceShift);
    __atomic_store_n(&header[2], kLiveMagic | (frame << 28), __ATOMIC_RELEASE);
    m_FrameLiveCounts[frame].fetch_add(1, std::memory_order_relaxed);
    return user;
}

void* ThreadsafeLinearAllocator::AllocateOverflow(size_t span, size_t size, size_t alignment)
{
    m_LiveOverflowAllocations.fetch_add(1, std::memory_order_relaxed);
    char* spanStart = static_cast<char*>(Manager().Allocate(span, 16, kMemTempOverflow));
    if (spanStart == nullptr)
    {
        m_LiveOverflowAllocations.fetch_sub(1, std::memory_order_relaxed);
        return nullptr;
    }
    return FinishAllocation(spanStart, size, alignment, 0, true);
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    // Limits of the header fields, checked on the full values.
    if (size > 0xFFFFFFFFu || alignment > kMaxAlignment)
        return nullptr;
    const size_t span = size + alignment + kHeaderSize - 1;
    if (span >= m_BlockSize)
        return AllocateOverflow(span, size, alignment);

    for (;;)
    {
        const int index = m_CurrentBlock.load(std::memory_order_acquire);
        if (index < 0)
        {
            // No current block: a block may have emptied while it was not current; look for one before
            // giving up, so the allocator cannot stay in overflow with every block empty.
            Mutex::AutoLock lock(m_Mutex);
            if (m_CurrentBlock.load(std::memory_order_acquire) < 0 && !AcquireFreshBlock(-1))
                return AllocateOverflow(span, size, alignment);
            continue;
        }
        Block& block = m_Blocks[index];
        // The live count and used bytes move together.
        const uint64_t old = block.state.fetch_add(kLiveUnit + span, std::memory_order_acq_rel);
        const uint64_t oldUsed = old & kUsedMask;
        if (oldUsed + span <= m_BlockSize)
            return FinishAllocation(block.memory + oldUsed, size, alignment, static_cast<uint32_t>(index), false);

        // Full: undo both and move the current block on.
        block.state.fetch_sub(kLiveUnit + span, std::memory_order_acq_rel);
        Mutex::AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load(std::memory_order_acquire) != index)
            continue;
        if (AcquireFreshBlock(index))
            continue;
        int expected = index;
        if (!m_CurrentBlock.compare_exchange_strong(expected, -1, std::memory_order_acq_rel))
            continue;
        return AllocateOverflow(span, size, alignment);
    }
}

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const size_t oldSize = GetPtrSize(ptr);
    if (oldSize >= size && (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0)
        return ptr;
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return moved;
}

void ThreadsafeLinearAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    uint32_t* header = HeaderWords(ptr);
    uint32_t magicWord = __atomic_load_n(&header[2], __ATOMIC_ACQUIRE);
    if ((magicWord & kMagicMask) != kLiveMagic ||
        !__atomic_compare_exchange_n(&header[2], &magicWord, (magicWord & ~kMagicMask) | kFreedMagic, false,
                                     __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
        ReportLogMessage(kInvalidPointerMessage, kLogModeError, __FILE__, __LINE__);
        return;
    }
    m_FrameLiveCounts[magicWord >> 28].fetch_sub(1, std::memory_order_relaxed);

    const uint32_t location = header[1];
    if (location & kOverflowFlag)
    {
        Manager().Deallocate(static_cast<char*>(ptr) - (location >> kDistanceShift), kMemTempOverflow);
        m_LiveOverflowAllocations.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    const int index = static_cast<int>(location & 0xFF);
    const uint64_t old = m_Blocks[index].state.fetch_sub(kLiveUnit, std::memory_order_acq_rel);
    if ((old >> 40) == 1 && m_CurrentBlock.load(std::memory_order_acquire) < 0)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load(std::memory_order_acquire) < 0)
        {
            uint64_t state = m_Blocks[index].state.load(std::memory_order_acquire);
            if ((state >> 40) == 0 && m_Blocks[index].state.compare_exchange_strong(state, 0))
                m_CurrentBlock.store(index, std::memory_order_release);
        }
    }
}

bool ThreadsafeLinearAllocator::TryDeallocate(void* ptr)
{
    Deallocate(ptr);
    return true;
}

bool ThreadsafeLinearAllocator::Contains(const void* ptr)
{
    const char* p = static_cast<const char*>(ptr);
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        if (p >= m_Blocks[i].memory && p < m_Blocks[i].memory + m_BlockSize)
            return true;
    if (m_LiveOverflowAllocations.load(std::memory_order_relaxed) > 0)
    {
        AllocatorBase* overflow = Manager().GetAllocator(kMemTempOverflow);
        return overflow != nullptr && overflow != this && overflow->Contains(ptr);
    }
    return false;
}

size_t ThreadsafeLinearAllocator::GetPtrSize(const void* ptr)
{
    return HeaderWords(ptr)[0];
}

size_t ThreadsafeLinearAllocator::GetAllocatedMemorySize() const
{
    size_t total = 0;
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        const uint64_t state = m_Blocks[i].state.load(std::memory_order_relaxed);
        if ((state >> 40) != 0)
            total += static_cast<size_t>(state & kUsedMask);
    }
    return total;
}

size_t ThreadsafeLinearAllocator::GetReservedMemorySize() const
{
    return m_BlockSize * static_cast<size_t>(m_BlockCount.load(std::memory_order_acquire));
}

size_t ThreadsafeLinearAllocator::GetNumberOfAllocations() const
{
    size_t total = static_cast<size_t>(m_LiveOverflowAllocations.load(std::memory_order_relaxed));
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        total += static_cast<size_t>(m_Blocks[i].state.load(std::memory_order_relaxed) >> 40);
    return total;
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    const uint32_t next = (m_FrameIndex.load(std::memory_order_relaxed) + 1) % kFrameCount;
    if (m_FrameLiveCounts[next].exchange(0, std::memory_order_acq_rel) > 0)
        ReportLogMessage(kFrameLeakMessage, kLogModeWarning, __FILE__, __LINE__);
    m_FrameIndex.store(next, std::memory_order_relaxed);
    if (!cleanup)
        return;
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
    {
        if ((m_Blocks[i].state.load(std::memory_order_acquire) >> 40) != 0)
        {
            ReportLogMessage(kRemainingLeakMessage, kLogModeWarning, __FILE__, __LINE__);
            return;
        }
    }
}
