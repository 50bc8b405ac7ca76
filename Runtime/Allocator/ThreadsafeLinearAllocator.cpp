// ThreadsafeLinearAllocator: bump allocation over recycled blocks, overflow to "TempOverflow", frame-age leak
// reports, and the per-thread spans.
#include "Runtime/Allocator/ThreadsafeLinearAllocator.h"

#include <cstring>
#include <new>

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

// The owner's outstanding count starts this high and drops to the real count when the owner lets the span go,
// so frees from other threads cannot release a span that is still being filled.
constexpr int64_t kSpanOwnerBias = int64_t(1) << 40;
constexpr int kThreadSpanEntries = 4;

// Guards the list of live allocators and their link to threads' spans; taken off the fast paths only.
Mutex& LiveAllocatorsMutex()
{
    alignas(Mutex) static unsigned char s_Storage[sizeof(Mutex)];
    static Mutex* const s_Mutex = new (s_Storage) Mutex();
    return *s_Mutex;
}
ThreadsafeLinearAllocator* g_LiveAllocators = nullptr;
std::atomic<uint32_t> g_NextShard{0};
thread_local uint32_t t_ShardIndex = ~0u;
} // namespace

struct ThreadsafeLinearAllocator::SpanHeader
{
    // Allocations of the span not yet freed (plus the owner's bias while a thread fills it).
    std::atomic<int64_t> outstanding;
    uint32_t blockIndex;
};

struct alignas(64) ThreadsafeLinearAllocator::CounterShard
{
    std::atomic<int64_t> live;
    std::atomic<int32_t> frames[kFrameCount];
};

// A thread's span in one allocator; the identifier tells a destroyed allocator from a new one at its address.
struct ThreadsafeLinearAllocator::ThreadSpan
{
    ThreadsafeLinearAllocator* owner;
    int32_t identifier;
    char* header;
    char* cursor;
    char* end;
    int64_t count;
};

namespace
{
thread_local ThreadsafeLinearAllocator::ThreadSpan t_Spans[kThreadSpanEntries];
thread_local bool t_SpansExited = false;
} // namespace

// Hands every span of the exiting thread back to its allocator while that allocator is alive.
struct LinearThreadExit
{
    bool armed = false;
    ~LinearThreadExit()
    {
        Mutex::AutoLock lock(LiveAllocatorsMutex());
        t_SpansExited = true;
        for (ThreadsafeLinearAllocator::ThreadSpan& entry : t_Spans)
        {
            for (ThreadsafeLinearAllocator* live = g_LiveAllocators; live != nullptr; live = live->m_NextLive)
                if (live == entry.owner && live->GetAllocatorIdentifier() == entry.identifier)
                    live->RetireThreadSpan(entry);
            entry = ThreadsafeLinearAllocator::ThreadSpan{};
        }
    }
};

namespace
{
thread_local LinearThreadExit t_LinearThreadExit;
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
    , m_Shards(nullptr)
    , m_ShardMemory(nullptr)
    , m_SpanMode(false)
    , m_PrevLive(nullptr)
    , m_NextLive(nullptr)
    , m_Manager(manager)
    , m_SystemAlloc(nullptr)
    , m_SystemAllocUser(nullptr)
{
    // One cache line per shard; the C library gives 16-byte alignment, the rest is done here.
    constexpr size_t kLine = 64;
    static_assert(sizeof(CounterShard) == kLine, "a shard is one cache line");
    m_ShardMemory = SystemAlignedAlloc(kLine * (kCounterShards + 1));
    if (m_ShardMemory != nullptr)
    {
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(m_ShardMemory) + kLine - 1) &
                                                ~uintptr_t(kLine - 1));
        m_Shards = reinterpret_cast<CounterShard*>(aligned);
        for (int i = 0; i < kCounterShards; ++i)
        {
            CounterShard* shard = new (aligned + i * kLine) CounterShard();
            shard->live.store(0, std::memory_order_relaxed);
            for (std::atomic<int32_t>& count : shard->frames)
                count.store(0, std::memory_order_relaxed);
        }
    }
    m_SpanMode = m_Shards != nullptr && m_BlockSize >= kThreadSpanModeMinBlockSize &&
                 m_BlockSize <= kThreadSpanModeMaxBlockSize;
    if (m_SpanMode)
    {
        Mutex::AutoLock lock(LiveAllocatorsMutex());
        m_NextLive = g_LiveAllocators;
        if (g_LiveAllocators)
            g_LiveAllocators->m_PrevLive = this;
        g_LiveAllocators = this;
    }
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
    if (m_SpanMode)
    {
        // Threads' spans of this allocator go stale: their entries no longer match a live allocator.
        Mutex::AutoLock lock(LiveAllocatorsMutex());
        if (m_PrevLive)
            m_PrevLive->m_NextLive = m_NextLive;
        else
            g_LiveAllocators = m_NextLive;
        if (m_NextLive)
            m_NextLive->m_PrevLive = m_PrevLive;
    }
    SystemFree(m_ShardMemory);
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

ThreadsafeLinearAllocator::CounterShard& ThreadsafeLinearAllocator::Shard() const
{
    if (__builtin_expect(t_ShardIndex == ~0u, 0))
        t_ShardIndex = g_NextShard.fetch_add(1, std::memory_order_relaxed) % kCounterShards;
    if (__builtin_expect(m_Shards == nullptr, 0))
    {
        // No shard memory could be had: the counts are shared by every such allocator (statistics only).
        static CounterShard s_Spare;
        return s_Spare;
    }
    return m_Shards[t_ShardIndex];
}

// spanStart: where the distance is measured from (the allocation's reserved span, or with thread spans the
// span's header).
void* ThreadsafeLinearAllocator::FinishAllocation(char* spanStart, size_t size, size_t alignment,
                                                  uint32_t blockIndex, bool overflow)
{
    char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(spanStart) + kHeaderSize + alignment - 1) &
                                         ~uintptr_t(alignment - 1));
    return FinishAt(user, spanStart, size, blockIndex, overflow);
}

void* ThreadsafeLinearAllocator::FinishAt(char* user, char* spanStart, size_t size, uint32_t blockIndex,
                                          bool overflow)
{
    const uint32_t distance = static_cast<uint32_t>(user - spanStart);
    const uint32_t frame = m_FrameIndex.load(std::memory_order_relaxed);
    uint32_t* header = HeaderWords(user);
    header[0] = static_cast<uint32_t>(size);
    header[1] = (overflow ? kOverflowFlag : blockIndex) | (distance << kDistanceShift);
    __atomic_store_n(&header[2], kLiveMagic | (frame << 28), __ATOMIC_RELEASE);
    CounterShard& shard = Shard();
    shard.frames[frame].fetch_add(1, std::memory_order_relaxed);
    if (m_SpanMode && !overflow)
        shard.live.fetch_add(1, std::memory_order_relaxed);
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

bool ThreadsafeLinearAllocator::ReserveInBlock(size_t bytes, int& index, size_t& offset)
{
    for (;;)
    {
        index = m_CurrentBlock.load(std::memory_order_acquire);
        if (index < 0)
        {
            // No current block: a block may have emptied while it was not current; look for one before
            // giving up, so the allocator cannot stay in overflow with every block empty.
            Mutex::AutoLock lock(m_Mutex);
            if (m_CurrentBlock.load(std::memory_order_acquire) < 0 && !AcquireFreshBlock(-1))
                return false;
            continue;
        }
        Block& block = m_Blocks[index];
        // The live count and used bytes move together.
        const uint64_t old = block.state.fetch_add(kLiveUnit + bytes, std::memory_order_acq_rel);
        offset = static_cast<size_t>(old & kUsedMask);
        if (offset + bytes <= m_BlockSize)
            return true;

        // Full: undo both and move the current block on.
        block.state.fetch_sub(kLiveUnit + bytes, std::memory_order_acq_rel);
        Mutex::AutoLock lock(m_Mutex);
        if (m_CurrentBlock.load(std::memory_order_acquire) != index)
            continue;
        if (AcquireFreshBlock(index))
            continue;
        int expected = index;
        if (!m_CurrentBlock.compare_exchange_strong(expected, -1, std::memory_order_acq_rel))
            continue;
        return false;
    }
}

void* ThreadsafeLinearAllocator::Allocate(size_t size, size_t alignment)
{
    // Limits of the header fields, checked on the full values.
    if (size > 0xFFFFFFFFu || alignment > kMaxAlignment)
        return nullptr;
    const size_t span = size + alignment + kHeaderSize - 1;
    if (span >= m_BlockSize)
        return AllocateOverflow(span, size, alignment);
    if (m_SpanMode)
    {
        for (ThreadSpan& entry : t_Spans)
        {
            if (entry.owner != this || entry.identifier != m_AllocatorIdentifier)
                continue;
            char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(entry.cursor) + kHeaderSize +
                                                  alignment - 1) & ~uintptr_t(alignment - 1));
            if (user <= entry.end && size <= static_cast<size_t>(entry.end - user))
            {
                entry.cursor = user + size;
                ++entry.count;
                return FinishAt(user, entry.header, size, reinterpret_cast<SpanHeader*>(entry.header)->blockIndex,
                                false);
            }
            break;
        }
        return AllocateInSpan(size, alignment, span);
    }

    int index;
    size_t offset;
    if (!ReserveInBlock(span, index, offset))
        return AllocateOverflow(span, size, alignment);
    return FinishAllocation(m_Blocks[index].memory + offset, size, alignment, static_cast<uint32_t>(index), false);
}

// The thread's span is used up (or it has none): a request of a quarter span or more gets a span of its own,
// anything smaller a fresh thread span.
void* ThreadsafeLinearAllocator::AllocateInSpan(size_t size, size_t alignment, size_t span)
{
    const bool own = span > kThreadSpanSize / 4 || t_SpansExited;
    ThreadSpan* entry = nullptr;
    if (!own)
    {
        for (ThreadSpan& candidate : t_Spans)
            if (candidate.owner == this && candidate.identifier == m_AllocatorIdentifier)
                entry = &candidate;
        if (entry == nullptr)
        {
            // A free entry, or one whose allocator is gone; else the first entry's span is handed back.
            t_LinearThreadExit.armed = true; // registers the thread-exit hand-back
            Mutex::AutoLock lock(LiveAllocatorsMutex());
            for (ThreadSpan& candidate : t_Spans)
            {
                bool alive = false;
                for (ThreadsafeLinearAllocator* live = g_LiveAllocators; live != nullptr; live = live->m_NextLive)
                    alive |= live == candidate.owner && live->GetAllocatorIdentifier() == candidate.identifier;
                if (!alive)
                {
                    candidate = ThreadSpan{};
                    entry = &candidate;
                    break;
                }
            }
            if (entry == nullptr)
            {
                entry = &t_Spans[0];
                entry->owner->RetireThreadSpan(*entry);
            }
            entry->owner = this;
            entry->identifier = m_AllocatorIdentifier;
        }
        RetireThreadSpan(*entry);
    }

    const size_t bytes = own ? ((kSpanHeaderSize + span + kThreadSpanSize - 1) & ~(kThreadSpanSize - 1))
                             : kThreadSpanSize;
    int index;
    size_t offset;
    if (bytes > m_BlockSize || !ReserveInBlock(bytes, index, offset))
        return AllocateOverflow(span, size, alignment);
    char* header = m_Blocks[index].memory + offset;
    SpanHeader* spanHeader = new (header) SpanHeader();
    spanHeader->blockIndex = static_cast<uint32_t>(index);
    char* user = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(header) + kSpanHeaderSize + kHeaderSize +
                                          alignment - 1) & ~uintptr_t(alignment - 1));
    if (own)
    {
        spanHeader->outstanding.store(1, std::memory_order_release);
        return FinishAt(user, header, size, static_cast<uint32_t>(index), false);
    }
    spanHeader->outstanding.store(kSpanOwnerBias, std::memory_order_release);
    entry->header = header;
    entry->cursor = user + size;
    entry->end = header + bytes;
    entry->count = 1;
    return FinishAt(user, header, size, static_cast<uint32_t>(index), false);
}

// The owner lets its span go: the bias gives way to the allocations made in it; the last free (or this, when
// every one is already freed) releases the span's unit of the block's live count.
void ThreadsafeLinearAllocator::RetireThreadSpan(ThreadSpan& entry)
{
    if (entry.header == nullptr)
        return;
    SpanHeader* header = reinterpret_cast<SpanHeader*>(entry.header);
    const uint32_t blockIndex = header->blockIndex;
    const int64_t change = entry.count - kSpanOwnerBias;
    entry.header = entry.cursor = entry.end = nullptr;
    entry.count = 0;
    if (header->outstanding.fetch_add(change, std::memory_order_acq_rel) + change == 0)
        ReleaseBlockUnit(static_cast<int>(blockIndex));
}

void ThreadsafeLinearAllocator::ThreadCleanup()
{
    if (!m_SpanMode)
        return;
    for (ThreadSpan& entry : t_Spans)
        if (entry.owner == this && entry.identifier == m_AllocatorIdentifier)
            RetireThreadSpan(entry);
}

void ThreadsafeLinearAllocator::ReleaseBlockUnit(int index)
{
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

void* ThreadsafeLinearAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    const size_t oldSize = GetPtrSize(ptr);
    if (oldSize >= size && (reinterpret_cast<uintptr_t>(ptr) & (alignment - 1)) == 0)
        return ptr;
    return MoveToNewBlock(*this, *this, ptr, oldSize, size, alignment);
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
    CounterShard& shard = Shard();
    shard.frames[magicWord >> 28].fetch_sub(1, std::memory_order_relaxed);

    const uint32_t location = header[1];
    if (location & kOverflowFlag)
    {
        Manager().Deallocate(static_cast<char*>(ptr) - (location >> kDistanceShift), kMemTempOverflow);
        m_LiveOverflowAllocations.fetch_sub(1, std::memory_order_relaxed);
        return;
    }
    if (m_SpanMode)
    {
        shard.live.fetch_sub(1, std::memory_order_relaxed);
        SpanHeader* span = reinterpret_cast<SpanHeader*>(static_cast<char*>(ptr) - (location >> kDistanceShift));
        if (span->outstanding.fetch_sub(1, std::memory_order_acq_rel) == 1)
            ReleaseBlockUnit(static_cast<int>(span->blockIndex));
        return;
    }
    ReleaseBlockUnit(static_cast<int>(location & 0xFF));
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
    int64_t total = m_LiveOverflowAllocations.load(std::memory_order_relaxed);
    if (m_SpanMode)
    {
        // Block live counts count spans here; the allocations are in the shards.
        for (int i = 0; i < kCounterShards; ++i)
            total += m_Shards[i].live.load(std::memory_order_relaxed);
        return total < 0 ? 0 : static_cast<size_t>(total);
    }
    const int count = m_BlockCount.load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i)
        total += static_cast<int64_t>(m_Blocks[i].state.load(std::memory_order_relaxed) >> 40);
    return static_cast<size_t>(total);
}

void ThreadsafeLinearAllocator::FrameMaintenance(bool cleanup)
{
    const uint32_t next = (m_FrameIndex.load(std::memory_order_relaxed) + 1) % kFrameCount;
    int64_t stale = 0;
    if (m_Shards != nullptr)
        for (int i = 0; i < kCounterShards; ++i)
            stale += m_Shards[i].frames[next].exchange(0, std::memory_order_acq_rel);
    if (stale > 0)
        ReportLogMessage(kFrameLeakMessage, kLogModeWarning, __FILE__, __LINE__);
    m_FrameIndex.store(next, std::memory_order_relaxed);
    if (!cleanup)
        return;
    if (m_SpanMode)
    {
        // Threads may still hold empty spans: only allocations count.
        int64_t live = 0;
        for (int i = 0; i < kCounterShards; ++i)
            live += m_Shards[i].live.load(std::memory_order_relaxed);
        if (live > 0)
            ReportLogMessage(kRemainingLeakMessage, kLogModeWarning, __FILE__, __LINE__);
        return;
    }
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
