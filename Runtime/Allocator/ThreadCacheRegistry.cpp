// The registry mutex of the allocators' per-thread caches.
#include "Runtime/Allocator/ThreadCacheRegistry.h"

Mutex& ThreadCacheRegistryMutex()
{
    alignas(Mutex) static unsigned char s_Storage[sizeof(Mutex)];
    static Mutex* const s_Mutex = new (s_Storage) Mutex();
    return *s_Mutex;
}
