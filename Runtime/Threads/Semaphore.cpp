#include "Runtime/Threads/Semaphore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/AtomicPointerTag.h"

const char* const kSemaphoreErrorFormat = "Failed to %s a semaphore (%s)\n";
const char* const kSemaphoreVerbOpen = "open";
const char* const kSemaphoreVerbWait = "wait on";
const char* const kSemaphoreVerbPost = "post to";
const char* const kSemaphoreVerbDestroy = "destroy";

Semaphore::Semaphore()
{
    Create();
}

Semaphore::~Semaphore()
{
    Destroy();
}

void Semaphore::FormatError(char* buffer, unsigned long size, const char* verb, int error)
{
    std::snprintf(buffer, size, kSemaphoreErrorFormat, verb, std::strerror(error));
}

void Semaphore::ReportError(const char* verb, int error)
{
    char message[256];
    FormatError(message, sizeof(message), verb, error);
    ErrorString(message);
}

bool Semaphore::Create()
{
    Destroy();
    if (sem_init(&m_Semaphore, 0, 0) != 0)
    {
        ReportError(kSemaphoreVerbOpen, errno);
        return false;
    }
    m_Created = true;
    return true;
}

void Semaphore::Destroy()
{
    if (!m_Created)
        return;
    m_Created = false;
    if (sem_destroy(&m_Semaphore) != 0)
        ReportError(kSemaphoreVerbDestroy, errno);
}

bool Semaphore::WaitForSignal()
{
    int result;
    do
        result = sem_wait(&m_Semaphore);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        ReportError(kSemaphoreVerbWait, errno);
    FullMemoryBarrier();
    return result == 0;
}

bool Semaphore::WaitForSignal(int count)
{
    bool ok = true;
    for (int i = 0; i < count; ++i)
    {
        int result;
        do
            result = sem_wait(&m_Semaphore);
        while (result != 0 && errno == EINTR);
        if (result != 0)
        {
            ReportError(kSemaphoreVerbWait, errno);
            ok = false;
        }
    }
    FullMemoryBarrier();
    return ok;
}

bool Semaphore::Signal()
{
    FullMemoryBarrier();
    if (sem_post(&m_Semaphore) != 0)
    {
        ReportError(kSemaphoreVerbPost, errno);
        return false;
    }
    return true;
}

bool Semaphore::Signal(int count)
{
    FullMemoryBarrier();
    bool ok = true;
    for (int i = 0; i < count; ++i)
    {
        if (sem_post(&m_Semaphore) != 0)
        {
            ReportError(kSemaphoreVerbPost, errno);
            ok = false;
        }
    }
    return ok;
}
