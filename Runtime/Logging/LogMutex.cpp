#include "Runtime/Logging/LogMutex.h"

#include <new>

Mutex& GetLogMutex()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* const mutex = new (storage) Mutex();
    return *mutex;
}
