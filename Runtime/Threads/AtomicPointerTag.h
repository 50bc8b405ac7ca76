// A pointer and a 32-bit tag changed together by one 16-byte compare-and-swap (cmpxchg16b), plus the
// relaxed word accessors the lock-free containers use on node links that other threads may read.
#pragma once

#include <cstdint>

#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "The lock-free containers need a native 16-byte compare-and-swap: build with -mcx16."
#endif

struct alignas(16) PointerTag
{
    void* pointer;
    uint32_t tag;
    uint32_t padding; // always 0, so that the 16 bytes compare as the pair
};
static_assert(sizeof(PointerTag) == 16, "the pair is swapped as one 16-byte unit");

// The storage of a pointer-and-tag pair. The two halves may be read separately (a torn read is caught by
// the compare-and-swap that follows it); they are only ever written together.
struct alignas(16) AtomicPointerTag
{
    PointerTag value{nullptr, 0, 0};

#if defined(TOLVO_TSAN)
    // ThreadSanitizer keys synchronisation by address: reads of the halves would not pair with the 16-byte swaps,
    // so sanitizer builds read the pair with a no-op compare-and-swap at the pair's own address.
    PointerTag Load() const
    {
        unsigned __int128 bits = __sync_val_compare_and_swap(
            reinterpret_cast<unsigned __int128*>(const_cast<PointerTag*>(&value)), 0, 0);
        PointerTag result;
        __builtin_memcpy(&result, &bits, 16);
        return result;
    }
    uint32_t LoadTag() const { return Load().tag; }
    void* LoadPointer() const { return Load().pointer; }
#else
    PointerTag Load() const
    {
        PointerTag result;
        result.tag = __atomic_load_n(&value.tag, __ATOMIC_ACQUIRE);
        result.pointer = __atomic_load_n(&value.pointer, __ATOMIC_ACQUIRE);
        result.padding = 0;
        return result;
    }

    uint32_t LoadTag() const { return __atomic_load_n(&value.tag, __ATOMIC_ACQUIRE); }
    void* LoadPointer() const { return __atomic_load_n(&value.pointer, __ATOMIC_ACQUIRE); }
#endif

    // Swaps expected for desired (full barrier). On failure expected receives the current contents.
    bool CompareExchange(PointerTag& expected, PointerTag desired)
    {
        unsigned __int128 expectedBits, desiredBits;
        __builtin_memcpy(&expectedBits, &expected, 16);
        __builtin_memcpy(&desiredBits, &desired, 16);
        const unsigned __int128 old = __sync_val_compare_and_swap(
            reinterpret_cast<unsigned __int128*>(&value), expectedBits, desiredBits);
        if (old == expectedBits)
            return true;
        __builtin_memcpy(&expected, &old, 16);
        return false;
    }

    // Unconditional exchange; returns the previous pair.
    PointerTag Exchange(PointerTag desired)
    {
        PointerTag expected = Load();
        while (!CompareExchange(expected, desired))
        {
        }
        return expected;
    }

    // Plain store, only while no other thread can see the pair (a new or private object).
    void StorePrivate(void* pointer, uint32_t tag)
    {
        PointerTag desired{pointer, tag, 0};
        Exchange(desired);
    }
};

// Node links and payload words that a concurrent reader may look at while their owner rewrites them.
template <class T>
inline T* AtomicLoadRelaxed(T* const* address)
{
    return __atomic_load_n(address, __ATOMIC_RELAXED);
}
template <class T>
inline void AtomicStoreRelaxed(T** address, T* value)
{
    __atomic_store_n(address, value, __ATOMIC_RELAXED);
}

inline void CpuPause()
{
    __builtin_ia32_pause();
}

#if defined(TOLVO_TSAN)
// ThreadSanitizer does not model stand-alone fences; a sequentially consistent read-modify-write of one shared
// word gives the same ordering on x86 and is understood by it.
inline int g_FullMemoryBarrierWord = 0;
inline void FullMemoryBarrier()
{
    __atomic_fetch_add(&g_FullMemoryBarrierWord, 0, __ATOMIC_SEQ_CST);
}
#else
inline void FullMemoryBarrier()
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}
#endif
