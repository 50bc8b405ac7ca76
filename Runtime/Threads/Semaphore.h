// Counting semaphore over a POSIX unnamed semaphore; every failing system call is reported with one message.
#pragma once

#include <semaphore.h>

// "Failed to %s a semaphore (%s)\n" with one of these verbs and the system's error text.
extern const char* const kSemaphoreErrorFormat;
extern const char* const kSemaphoreVerbOpen;
extern const char* const kSemaphoreVerbWait;
extern const char* const kSemaphoreVerbPost;
extern const char* const kSemaphoreVerbDestroy;

class Semaphore
{
public:
    // Creates the semaphore with count 0.
    Semaphore();
    // Destroys it unless Destroy was called already.
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // (Re)creates the semaphore with count 0; false (reported) when the system refuses.
    bool Create();
    void Destroy();

    // Waits for one post, retrying on EINTR. A failing wait is reported and answered false (the caller was
    // not signalled). A full barrier follows the wait.
    bool WaitForSignal();
    // count waits; false when any of them failed.
    bool WaitForSignal(int count);
    // A full barrier, then one post (count posts); failures are reported and answered false.
    bool Signal();
    bool Signal(int count);

    // The message reported for a failing call (used by the reporting path and by tests).
    static void FormatError(char* buffer, unsigned long size, const char* verb, int error);

private:
    static void ReportError(const char* verb, int error);

    sem_t m_Semaphore;
    bool m_Created = false;
};
