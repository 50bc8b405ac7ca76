// TLSAllocator: forwards to the calling thread's StackAllocator; keeps a table of them for statistics.
#include "Runtime/Allocator/TLSAllocator.h"

#include <pthread.h>

#include <atomic>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/Mutex.h"

const char* const TLSAllocator::kOnlyOneInstanceMessage =
    "Only one instance of the TLS allocator is allowed because of TLS implementation";

namespace
{
// Process-wide state: the key, the table mutex and the instance count. Created on first use, never destroyed
// before process exit, so thread clean-up late in shutdown still finds them.
struct TLSAllocatorState
{
    pthread_key_t key;
    Mutex tableMutex;
    std::atomic<int> instanceCount{0};
    // Bumped when runtime clean-up renews the key; a thread's cached value of an older generation is stale.
    std::atomic<uint32_t> keyGeneration{1};
    TLSAllocatorState() { pthread_key_create(&key, nullptr); }
};

// A per-thread copy of the key's value, so the routing fast path needs no pthread_getspecific call.
struct ThreadAllocatorCache
{
    StackAllocator* allocator;
    uint32_t generation;
};
thread_local ThreadAllocatorCache t_Cache = {nullptr, 0};

TLSAllocatorState& State()
{
    alignas(TLSAllocatorState) static unsigned char s_Storage[sizeof(TLSAllocatorState)];
    static TLSAllocatorState* const s_State = new (s_Storage) TLSAllocatorState();
    return *s_State;
}

// Runtime clean-up deletes the key and creates it afresh: every thread's value then reads null.
void ResetThreadKey(void*)
{
    TLSAllocatorState& state = State();
    pthread_key_delete(state.key);
    pthread_key_create(&state.key, nullptr);
    state.keyGeneration.fetch_add(1, std::memory_order_release);
}

RegisterRuntimeInitializeAndCleanup s_ResetThreadKeyRegistration(nullptr, &ResetThreadKey, -1000000);

void SetCurrentAllocator(StackAllocator* allocator)
{
    TLSAllocatorState& state = State();
    pthread_setspecific(state.key, allocator);
    t_Cache.allocator = allocator;
    t_Cache.generation = state.keyGeneration.load(std::memory_order_acquire);
}
} // namespace

StackAllocator* TLSAllocator::GetCurrentAllocator()
{
    TLSAllocatorState& state = State();
    if (t_Cache.generation == state.keyGeneration.load(std::memory_order_relaxed))
        return t_Cache.allocator;
    return static_cast<StackAllocator*>(pthread_getspecific(state.key));
}

TLSAllocator::TLSAllocator(const char* name, MemoryManager* manager) : AllocatorBase(name), m_Manager(manager)
{
    for (StackAllocator*& entry : m_ThreadAllocators)
        entry = nullptr;
    if (State().instanceCount.fetch_add(1, std::memory_order_relaxed) > 0)
        ReportLogMessage(kOnlyOneInstanceMessage, kLogModeError, __FILE__, __LINE__);
}

TLSAllocator::~TLSAllocator()
{
    TLSAllocatorState& state = State();
    {
        Mutex::AutoLock lock(state.tableMutex);
        for (StackAllocator*& entry : m_ThreadAllocators)
        {
            if (entry == nullptr)
                continue;
            if (GetCurrentAllocator() == entry)
                SetCurrentAllocator(nullptr);
            DestroyStackAllocator(entry);
            entry = nullptr;
        }
    }
    state.instanceCount.fetch_sub(1, std::memory_order_relaxed);
}

void TLSAllocator::DestroyStackAllocator(StackAllocator* allocator)
{
    allocator->~StackAllocator();
    MemoryManager& manager = m_Manager ? *m_Manager : GetMemoryManager();
    manager.Deallocate(allocator, kMemManager);
}

void* TLSAllocator::Allocate(size_t size, size_t alignment)
{
    StackAllocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->Allocate(size, alignment) : nullptr;
}

void* TLSAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    StackAllocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->Reallocate(ptr, size, alignment) : nullptr;
}

void TLSAllocator::Deallocate(void* ptr)
{
    if (StackAllocator* allocator = GetCurrentAllocator())
        allocator->TryDeallocate(ptr);
}

bool TLSAllocator::TryDeallocate(void* ptr)
{
    StackAllocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->TryDeallocate(ptr) : false;
}

bool TLSAllocator::Contains(const void* ptr)
{
    StackAllocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->Contains(ptr) : false;
}

size_t TLSAllocator::GetPtrSize(const void* ptr)
{
    // Only blocks of the calling thread's stack carry the header; others belong to its fallback allocator.
    StackAllocator* allocator = GetCurrentAllocator();
    return allocator ? allocator->GetPtrSize(ptr) : 0;
}

size_t TLSAllocator::GetAllocatedMemorySize() const
{
    // Under the table mutex, so an entry cannot be destroyed while it is read.
    Mutex::AutoLock lock(State().tableMutex);
    size_t total = 0;
    for (StackAllocator* entry : m_ThreadAllocators)
        if (entry)
            total += entry->GetAllocatedMemorySize();
    return total;
}

size_t TLSAllocator::GetReservedMemorySize() const
{
    // Under the table mutex, so an entry cannot be destroyed while it is read.
    Mutex::AutoLock lock(State().tableMutex);
    size_t total = 0;
    for (StackAllocator* entry : m_ThreadAllocators)
        if (entry)
            total += entry->GetReservedMemorySize();
    return total;
}

size_t TLSAllocator::GetBookkeepingMemorySize() const
{
    // Under the table mutex, so an entry cannot be destroyed while it is read.
    Mutex::AutoLock lock(State().tableMutex);
    size_t total = 0;
    for (StackAllocator* entry : m_ThreadAllocators)
        if (entry)
            total += entry->GetBookkeepingMemorySize();
    return total;
}

void TLSAllocator::ThreadInitialize(AllocatorBase* allocator)
{
    TLSAllocatorState& state = State();
    StackAllocator* stack = static_cast<StackAllocator*>(allocator);
    SetCurrentAllocator(stack);
    Mutex::AutoLock lock(state.tableMutex);
    for (StackAllocator*& entry : m_ThreadAllocators)
    {
        if (entry == nullptr)
        {
            entry = stack;
            return;
        }
    }
    // A thread past the table's capacity keeps a working allocator that the statistics do not see; its own
    // clean-up still releases it.
}

void TLSAllocator::ThreadCleanup()
{
    TLSAllocatorState& state = State();
    StackAllocator* stack = GetCurrentAllocator();
    if (stack == nullptr)
        return;
    SetCurrentAllocator(nullptr);
    {
        Mutex::AutoLock lock(state.tableMutex);
        for (StackAllocator*& entry : m_ThreadAllocators)
            if (entry == stack)
                entry = nullptr;
    }
    DestroyStackAllocator(stack);
}

void TLSAllocator::FrameMaintenance(bool cleanup)
{
    if (StackAllocator* allocator = GetCurrentAllocator())
        allocator->FrameMaintenance(cleanup);
}

int TLSAllocator::GetRegisteredThreadCount() const
{
    Mutex::AutoLock lock(State().tableMutex);
    int count = 0;
    for (StackAllocator* entry : m_ThreadAllocators)
        count += entry != nullptr;
    return count;
}
