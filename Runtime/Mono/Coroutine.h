// Coroutines: a script enumerator run in steps on behalf of one MonoBehaviour. The value an enumerator yields
// decides when the next step runs (next frame, after seconds, next fixed step, end of frame, when another
// coroutine ends, when an asynchronous operation completes); resumptions are delayed calls. Main thread only;
// the managed Coroutine object's finalizer hands its record back from the finalizer thread, so that release
// is queued and drained on the main thread.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/ManagedGCHandle.h"

class AsyncOperation;

extern const char* const kCoroutineCouldNotStartFormat;          // "Coroutine '%s' couldn't be started!"
extern const char* const kCoroutineCouldNotStartMessage;         // "Coroutine couldn't be started!"
extern const char* const kCoroutineDeactivatingFormat;           // "Coroutine '%s' couldn't be started because ..."
extern const char* const kCoroutineDeactivatingUnnamedFormat;    // "Coroutine couldn't be started because the ..."
extern const char* const kCoroutineInactiveFormat;               // "... because the the game object '%s' is inactive!"
extern const char* const kCoroutineInactiveUnnamedFormat;
extern const char* const kWaitForSecondsNaNMessage;
extern const char* const kCoroutineAlreadyAwaitedMessage;
extern const char* const kAsyncOperationYieldedTwiceMessage;
extern const char* const kCoroutineContinueFailureMessage;       // "Coroutine continue failure"
extern const char* const kCoroutineStillInListMessage;           // "coroutine->IsInList()"

struct Coroutine : CoroutineListNode
{
    ManagedGCHandle enumeratorHandle;
    ManagedMethod* startMethod = nullptr;
    ManagedMethod* moveNextMethod = nullptr;
    ManagedMethod* currentGetter = nullptr;
    MonoBehaviour* behaviour = nullptr;
    int32_t refCount = 0;
    int32_t managedOwned = 0;
    bool finished = false;
    Coroutine* waiter = nullptr;
    Coroutine* awaited = nullptr;
    AsyncOperation* asyncOperation = nullptr;
    bool nestedLink = false;

    bool IsInList() const { return prev != nullptr; }
    ManagedObject* GetEnumerator() const { return enumeratorHandle.GetTarget(); }

    // One step; false when the record no longer has holders.
    static bool Resume(Coroutine* coroutine, bool* threw);
    static void HandleCurrentValue(Coroutine* coroutine);
    static void ScheduleForValue(Coroutine* coroutine, ManagedObject* value);
    // The managed Coroutine object gives its record up (the internal call; main thread).
    static void ReleaseCoroutine(Coroutine* coroutine);
};

// Starting.
bool StartCoroutineForEnumerator(MonoBehaviour* behaviour, ManagedObject* enumerator, ManagedMethod* startMethod,
                                 Coroutine** out);
Coroutine* TryStartCoroutine(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* returned);
ManagedObject* StartCoroutineManaged2(MonoBehaviour* behaviour, ManagedObject* enumerator);
ManagedObject* StartCoroutineManaged(MonoBehaviour* behaviour, const char* name, ManagedObject* argument);

// Stopping.
void StopCoroutine(MonoBehaviour* behaviour, const char* name);
void StopCoroutineFromEnumeratorManaged(MonoBehaviour* behaviour, ManagedObject* enumerator);
void StopCoroutineManaged(MonoBehaviour* behaviour, Coroutine* coroutine);
void StopAllCoroutines(MonoBehaviour* behaviour);

// Delayed-call and asynchronous-operation callbacks.
int ResumeCoroutineCallback(Object* object, void* coroutine);
void ReleaseCoroutineReference(void* coroutine);
// Final clean-up; true when the storage remains (a managed object still refers to it).
bool DestroyCoroutineState(Coroutine* coroutine);

// The managed object's record (its first field) and the managed Coroutine object made for a record.
Coroutine* GetCoroutineOfManagedObject(ManagedObject* object);
ManagedObject* CreateManagedCoroutine(Coroutine* coroutine);

// The release from the managed finalizer: any thread; queued for the main thread.
void QueueCoroutineRelease(Coroutine* coroutine);
// Runs the queued releases (each frame before the delayed-call passes, and at shutdown).
void DrainQueuedCoroutineReleases();
