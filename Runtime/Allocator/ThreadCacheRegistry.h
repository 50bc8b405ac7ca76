// ThreadCacheRegistry: the bookkeeping of the per-thread caches that allocators keep in front of their shared
// state (the bucket allocator's magazines, the worker heap's freed-block lists). Each thread's caches form a list
// of its own and each allocator's caches another; a cache whose allocator is gone is reused by its thread; a
// thread's caches are given back to their allocators when it exits. One mutex guards both lists and the owner
// links; the fast paths read only the thread's last-used cache, through plain thread-locals.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"

// Guards every allocator's cache list and the owner links; taken off the fast paths only.
Mutex& ThreadCacheRegistryMutex();

// The links of a cache; Cache derives from ThreadCacheLinks<Owner, Cache>.
template <class Owner, class Cache>
struct ThreadCacheLinks
{
    // Null once the allocator has been destroyed (or the cache released); the owning thread then reuses it.
    std::atomic<Owner*> owner{nullptr};
    Cache* prevOfOwner = nullptr;
    Cache* nextOfOwner = nullptr;
    Cache* nextOfThread = nullptr;
};

// Owner provides ReleaseThreadCacheLocked(Cache*): under the registry mutex, empties the cache into the owner and
// then calls Unlink.
template <class Owner, class Cache>
class ThreadCacheRegistry
{
public:
    // The calling thread's cache of owner when it is the one it used last, else null.
    static Cache* Last(const Owner* owner)
    {
        Cache* cache = t_Last;
        return cache != nullptr && cache->owner.load(std::memory_order_relaxed) == owner ? cache : nullptr;
    }

    // The calling thread's cache of owner, without setting one up.
    static Cache* Find(const Owner* owner)
    {
        for (Cache* cache = t_Caches; cache != nullptr; cache = cache->nextOfThread)
            if (cache->owner.load(std::memory_order_relaxed) == owner)
                return cache;
        return nullptr;
    }

    // The calling thread's cache of owner, found or set up: a detached cache of the thread that fits(cache)
    // accepts, else a new one of `bytes` bytes from the C library (the manager may route back into the owner)
    // built by create(memory); reset(cache) prepares it for owner. Null once the thread has begun to exit, or
    // without memory.
    template <class Fits, class Create, class Reset>
    static Cache* Acquire(Owner* owner, Cache*& ownerList, size_t bytes, const Fits& fits, const Create& create,
                          const Reset& reset)
    {
        if (t_Exited)
            return nullptr;
        if (Cache* cache = Find(owner))
        {
            t_Last = cache;
            return cache;
        }
        t_Exit.armed = true; // registers the thread-exit release
        Mutex::AutoLock lock(ThreadCacheRegistryMutex());
        Cache* cache = nullptr;
        for (Cache* candidate = t_Caches; candidate != nullptr; candidate = candidate->nextOfThread)
        {
            if (candidate->owner.load(std::memory_order_relaxed) == nullptr && fits(*candidate))
            {
                cache = candidate;
                break;
            }
        }
        if (cache == nullptr)
        {
            void* memory = SystemAlignedAlloc(bytes);
            if (memory == nullptr)
                return nullptr;
            cache = create(memory);
            cache->nextOfThread = t_Caches;
            t_Caches = cache;
        }
        reset(*cache);
        cache->owner.store(owner, std::memory_order_relaxed);
        cache->prevOfOwner = nullptr;
        cache->nextOfOwner = ownerList;
        if (ownerList)
            ownerList->prevOfOwner = cache;
        ownerList = cache;
        t_Last = cache;
        return cache;
    }

    // Under the registry mutex: takes a cache off its owner's list and detaches it.
    static void Unlink(Cache* cache, Cache*& ownerList)
    {
        if (cache->prevOfOwner)
            cache->prevOfOwner->nextOfOwner = cache->nextOfOwner;
        else
            ownerList = cache->nextOfOwner;
        if (cache->nextOfOwner)
            cache->nextOfOwner->prevOfOwner = cache->prevOfOwner;
        cache->prevOfOwner = cache->nextOfOwner = nullptr;
        cache->owner.store(nullptr, std::memory_order_relaxed);
    }

    // For a destroyed owner: detaches its caches (what they hold goes with the owner's memory).
    static void DetachAll(Cache*& ownerList)
    {
        Mutex::AutoLock lock(ThreadCacheRegistryMutex());
        for (Cache* cache = ownerList; cache != nullptr; cache = cache->nextOfOwner)
            cache->owner.store(nullptr, std::memory_order_relaxed);
        ownerList = nullptr;
    }

    // Gives the calling thread's cache of owner back to it (ThreadCleanup).
    static void ReleaseCurrent(Owner* owner)
    {
        Mutex::AutoLock lock(ThreadCacheRegistryMutex());
        if (Cache* cache = Find(owner))
            owner->ReleaseThreadCacheLocked(cache);
    }

private:
    // Releases the thread's caches when it exits; constructed on the first cache a thread sets up.
    struct ThreadExit
    {
        bool armed = false;
        ~ThreadExit()
        {
            Mutex::AutoLock lock(ThreadCacheRegistryMutex());
            t_Last = nullptr;
            t_Exited = true; // later calls in this thread's exit go to the shared state directly
            for (Cache* cache = t_Caches; cache != nullptr;)
            {
                Cache* next = cache->nextOfThread;
                if (Owner* owner = cache->owner.load(std::memory_order_relaxed))
                    owner->ReleaseThreadCacheLocked(cache);
                cache->~Cache();
                SystemFree(cache);
                cache = next;
            }
            t_Caches = nullptr;
        }
    };

    // Plain thread-locals, so the fast paths read them without a TLS initialisation guard.
    static inline thread_local Cache* t_Last = nullptr;
    static inline thread_local Cache* t_Caches = nullptr;
    static inline thread_local bool t_Exited = false;
    static inline thread_local ThreadExit t_Exit;
};
