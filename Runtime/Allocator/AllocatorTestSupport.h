// Test helpers of the allocator area: a spy allocator over the C library, the log capture under its old name
// and a concurrent stress run that finds blocks handed to two threads at once.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocatorBase.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogTestCapture.h"

// A standard allocator over the C heap: keeps a spy's own bookkeeping off operator new, so a spy can back a
// manager that itself serves operator new.
template <class T>
struct CHeapStdAllocator
{
    using value_type = T;
    CHeapStdAllocator() = default;
    template <class U>
    CHeapStdAllocator(const CHeapStdAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        void* ptr = std::malloc(count * sizeof(T));
        if (ptr == nullptr)
            std::abort();
        return static_cast<T*>(ptr);
    }
    void deallocate(T* ptr, size_t) { std::free(ptr); }
    template <class U>
    bool operator==(const CHeapStdAllocator<U>&) const
    {
        return true;
    }
};

// Serves blocks from the C library and records what it was asked; can refuse allocations or TryDeallocate.
// Thread-safe, so concurrency tests can use it as an overflow or fallback allocator.
class SpyAllocator : public AllocatorBase
{
public:
    explicit SpyAllocator(const char* name) : AllocatorBase(name) {}
    ~SpyAllocator() override
    {
        for (auto& block : m_Blocks)
            std::free(block.first);
    }

    void* Allocate(size_t size, size_t alignment) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        ++allocateCalls;
        lastSize = size;
        lastAlignment = alignment;
        if (failAllocations)
            return nullptr;
        void* ptr = nullptr;
        if (posix_memalign(&ptr, alignment < sizeof(void*) ? sizeof(void*) : alignment, size) != 0)
            return nullptr;
        m_Blocks[ptr] = size;
        return ptr;
    }
    void* Reallocate(void* ptr, size_t size, size_t alignment) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        ++reallocateCalls;
        if (failAllocations || !Contains(ptr))
            return nullptr;
        const size_t oldSize = m_Blocks[ptr];
        void* moved = Allocate(size, alignment);
        if (moved)
        {
            std::memcpy(moved, ptr, oldSize < size ? oldSize : size);
            Deallocate(ptr);
        }
        return moved;
    }
    void Deallocate(void* ptr) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        ++deallocateCalls;
        auto found = m_Blocks.find(ptr);
        if (found == m_Blocks.end())
            return;
        std::free(ptr);
        m_Blocks.erase(found);
    }
    bool TryDeallocate(void* ptr) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        ++tryDeallocateCalls;
        if (refuseTryDeallocate)
            return false;
        return AllocatorBase::TryDeallocate(ptr);
    }
    bool Contains(const void* ptr) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return m_Blocks.count(const_cast<void*>(ptr)) != 0;
    }
    size_t GetPtrSize(const void* ptr) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        auto found = m_Blocks.find(const_cast<void*>(ptr));
        return found == m_Blocks.end() ? 0 : found->second;
    }
    size_t LiveBlocks() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        return m_Blocks.size();
    }

    bool failAllocations = false;
    bool refuseTryDeallocate = false;
    int allocateCalls = 0;
    int reallocateCalls = 0;
    int deallocateCalls = 0;
    int tryDeallocateCalls = 0;
    size_t lastSize = 0;
    size_t lastAlignment = 0;

private:
    mutable std::recursive_mutex m_Lock;
    std::map<void*, size_t, std::less<void*>, CHeapStdAllocator<std::pair<void* const, size_t>>> m_Blocks;
};

// The log capture under the name the allocator tests first gave it (new tests use LogTestCapture). Lines()
// are the console writes of the newest live ConsoleCapture; clear them only while no other thread writes.
class ConsoleCapture : public LogTestCapture
{
public:
    ConsoleCapture() : m_Previous(Newest()) { Newest() = this; }
    ~ConsoleCapture() { Newest() = m_Previous; }

    static std::vector<Line>& Lines()
    {
        static std::vector<Line> none;
        return Newest() != nullptr ? Newest()->RecordedLines() : none;
    }

private:
    static ConsoleCapture*& Newest()
    {
        static ConsoleCapture* newest = nullptr;
        return newest;
    }
    ConsoleCapture* m_Previous;
};

struct ConcurrentStressResult
{
    int overwrittenBlocks = 0; // blocks whose owner's mark was changed by someone else
    int failedAllocations = 0;
};

// Runs threadCount threads against one allocator for rounds rounds. In each round a thread allocates
// blocksInRound(thread, round) blocks of blockSize(thread, round, index) bytes (alignment 16), marks each
// from byte markFrom on with a value of its own, then checks every mark up to GetPtrSize and frees the
// blocks. A failed allocation is counted and skipped. markFrom leaves room for words the allocator itself
// keeps in a free block.
template <class Allocator, class BlocksInRound, class BlockSize>
ConcurrentStressResult StressConcurrentAllocations(Allocator& allocator, int threadCount, int rounds, size_t markFrom,
                                                   BlocksInRound blocksInRound, BlockSize blockSize)
{
    std::atomic<int> overwritten{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
    {
        threads.emplace_back([&, t] {
            const unsigned char mark = static_cast<unsigned char>(t + 1);
            std::vector<unsigned char*> held;
            for (int round = 0; round < rounds; ++round)
            {
                const int count = blocksInRound(t, round);
                for (int i = 0; i < count; ++i)
                {
                    const size_t size = blockSize(t, round, i);
                    unsigned char* ptr = static_cast<unsigned char*>(allocator.Allocate(size, 16));
                    if (ptr == nullptr)
                    {
                        failed.fetch_add(1);
                        continue;
                    }
                    std::memset(ptr + markFrom, mark, size - markFrom);
                    held.push_back(ptr);
                }
                for (unsigned char* ptr : held)
                {
                    const size_t size = allocator.GetPtrSize(ptr);
                    for (size_t b = markFrom; b < size; ++b)
                        if (ptr[b] != mark)
                        {
                            overwritten.fetch_add(1);
                            break;
                        }
                    allocator.Deallocate(ptr);
                }
                held.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return ConcurrentStressResult{overwritten.load(), failed.load()};
}
