// Coroutine records: start, step, the yield rules, stopping and the final clean-up.
#include "Runtime/Mono/Coroutine.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMethodTable.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Threads/Mutex.h"

const char* const kCoroutineCouldNotStartFormat = "Coroutine '%s' couldn't be started!";
const char* const kCoroutineCouldNotStartMessage = "Coroutine couldn't be started!";
const char* const kCoroutineDeactivatingFormat =
    "Coroutine '%s' couldn't be started because the game object '%s' is being deactivated!";
const char* const kCoroutineDeactivatingUnnamedFormat =
    "Coroutine couldn't be started because the game object '%s' is being deactivated!";
const char* const kCoroutineInactiveFormat =
    "Coroutine '%s' couldn't be started because the the game object '%s' is inactive!";
const char* const kCoroutineInactiveUnnamedFormat =
    "Coroutine couldn't be started because the the game object '%s' is inactive!";
const char* const kWaitForSecondsNaNMessage =
    "float.NaN has been passed into WaitForSeconds which will result in an infinite wait time.";
const char* const kCoroutineAlreadyAwaitedMessage =
    "Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine can wait for another "
    "coroutine!";
const char* const kAsyncOperationYieldedTwiceMessage =
    "This asynchronous operation is already being yielded from another coroutine. An asynchronous operation can "
    "only be yielded once.";
const char* const kCoroutineContinueFailureMessage = "Coroutine continue failure";
const char* const kCoroutineStillInListMessage = "coroutine->IsInList()";

namespace
{
// Mode bits of resumptions: per-frame pass not before the next frame, fixed-step pass, end-of-frame pass.
constexpr int32_t kNextFrameMode = kFramePass | kNotBeforeNextFrame;

InstanceID ContextOf(const MonoBehaviour* behaviour)
{
    return behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}

void Report(const CoreString& message, int32_t mode, const MonoBehaviour* behaviour)
{
    ReportLogMessage(message.c_str(), mode, __FILE__, __LINE__, ContextOf(behaviour));
}

const char* BehaviourName(const MonoBehaviour* behaviour)
{
    const char* name = behaviour != nullptr ? behaviour->GetName() : nullptr;
    return name != nullptr ? name : "";
}

bool IsBeingDeactivated(const MonoBehaviour* behaviour)
{
    GameObject* go = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
    return go != nullptr && (go->GetActivationState() & kActivationStateDeactivatingComponents) != 0;
}

ManagedClass* EngineClass(EngineManagedClassIndex index)
{
    return GetEngineManagedClasses()->GetClass(index);
}

// The offset of the native field of an engine managed object (the seconds of WaitForSeconds, the record of
// Coroutine and AsyncOperation), read from the runtime: partial classes leave the field order to the compiler.
int32_t NativeFieldOffset(EngineManagedClassIndex index, const char* name)
{
    ManagedClass* klass = EngineClass(index);
    ManagedField* field = klass != nullptr ? GetManagedClassFieldByName(klass, name) : nullptr;
    return field != nullptr ? GetManagedFieldOffset(field) : GetManagedLayouts().objectHeaderSize;
}

template <class T>
T ReadNativeField(ManagedObject* object, EngineManagedClassIndex index, const char* name)
{
    T value{};
    std::memcpy(&value, reinterpret_cast<const char*>(object) + NativeFieldOffset(index, name), sizeof(T));
    return value;
}

bool IsInstanceOf(ManagedClass* klass, EngineManagedClassIndex index)
{
    ManagedClass* parent = EngineClass(index);
    return klass != nullptr && parent != nullptr && IsManagedSubclassOf(klass, parent);
}

void LinkAtTail(MonoBehaviour* behaviour, Coroutine* coroutine)
{
    CoroutineListNode& head = behaviour->GetCoroutineList();
    coroutine->prev = head.prev;
    coroutine->next = &head;
    head.prev->next = coroutine;
    head.prev = coroutine;
}

void Unlink(Coroutine* coroutine)
{
    if (!coroutine->IsInList())
        return;
    coroutine->prev->next = coroutine->next;
    coroutine->next->prev = coroutine->prev;
    coroutine->prev = coroutine->next = nullptr;
}

// Subtracts one holder; the last runs the final clean-up. True when the record remains allocated.
bool ReleaseReference(Coroutine* coroutine)
{
    coroutine->refCount -= 1;
    if (coroutine->refCount <= 0)
        return DestroyCoroutineState(coroutine);
    return true;
}

void ResumeCompletion(Object* object, void* coroutine)
{
    ResumeCoroutineCallback(object, coroutine);
}

// Adds one holder and schedules a resumption under it; a resumption the manager refuses gives the holder back.
void Schedule(Coroutine* coroutine, float delay, int32_t mode, bool addReference = true)
{
    if (addReference)
        coroutine->refCount += 1;
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr ||
        !manager->CallDelayed(&ResumeCoroutineCallback, ContextOf(coroutine->behaviour), delay, coroutine, 0.0f,
                              &ReleaseCoroutineReference, mode))
        ReleaseReference(coroutine);
}

bool FindEnumeratorMethods(ManagedObject* enumerator, ManagedMethod*& moveNext, ManagedMethod*& current)
{
    const CorlibManagedClasses& corlib = GetCorlibManagedClasses();
    moveNext = current = nullptr;
    // The runtime aborts when asked for an interface method of a class that does not implement it.
    ManagedClass* klass = enumerator != nullptr ? GetManagedObjectClass(enumerator) : nullptr;
    if (klass == nullptr || corlib.iEnumerator == nullptr || !IsManagedSubclassOf(klass, corlib.iEnumerator))
        return false;
    moveNext = enumerator != nullptr && corlib.iEnumeratorMoveNext != nullptr
                   ? GetManagedVirtualMethod(enumerator, corlib.iEnumeratorMoveNext)
                   : nullptr;
    current = enumerator != nullptr && corlib.iEnumeratorGetCurrent != nullptr
                  ? GetManagedVirtualMethod(enumerator, corlib.iEnumeratorGetCurrent)
                  : nullptr;
    return moveNext != nullptr && current != nullptr;
}

// Creates the record under the starter's reference, appends it and runs its first step.
Coroutine* CreateAndRunFirstStep(MonoBehaviour* behaviour, ManagedObject* enumerator, ManagedMethod* startMethod,
                                 ManagedMethod* moveNext, ManagedMethod* current, Coroutine** out, bool* threw)
{
    Coroutine* coroutine = new Coroutine();
    coroutine->enumeratorHandle.AcquireStrong(enumerator);
    coroutine->startMethod = startMethod;
    coroutine->moveNextMethod = moveNext;
    coroutine->currentGetter = current;
    coroutine->behaviour = behaviour;
    coroutine->refCount = 1;
    if (out != nullptr)
        *out = coroutine;
    LinkAtTail(behaviour, coroutine);
    Coroutine::Resume(coroutine, threw);
    return coroutine;
}

bool MatchCoroutineByName(void* userData, void* name)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine->startMethod != nullptr && name != nullptr &&
           std::strcmp(GetManagedMethodName(coroutine->startMethod), static_cast<const char*>(name)) == 0;
}

bool MatchCoroutineByEnumerator(void* userData, void* enumerator)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    if (!coroutine->enumeratorHandle.HasTarget() || enumerator == nullptr)
        return false;
    return coroutine->GetEnumerator() == enumerator ||
           (coroutine->nestedLink && coroutine->waiter != nullptr && coroutine->waiter->GetEnumerator() == enumerator);
}

bool MatchCoroutineByPointer(void* userData, void* target)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine == target || (coroutine->nestedLink && coroutine->waiter == target);
}

void CancelResumptions(MonoBehaviour* behaviour, DelayedCallManager::ShouldCancelCall match, void* data)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(ContextOf(behaviour), &ResumeCoroutineCallback, match, data);
}

void Detach(Coroutine* coroutine)
{
    Unlink(coroutine);
    coroutine->behaviour = nullptr;
    if (Coroutine* awaited = coroutine->awaited)
    {
        awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
        if (coroutine->nestedLink && awaited->nestedLink && awaited->behaviour != nullptr)
            CancelResumptions(awaited->behaviour, &MatchCoroutineByPointer, awaited);
        ReleaseReference(coroutine);
    }
    else if (coroutine->asyncOperation != nullptr && coroutine->asyncOperation->HasCoroutineCallback())
    {
        // The registration's clean-up gives the reference back, once: the operation forgets the callback.
        coroutine->asyncOperation->CancelCallbacks();
    }
}

Mutex& QueuedReleaseMutex()
{
    static Mutex s_Mutex;
    return s_Mutex;
}

std::vector<Coroutine*>& QueuedReleases()
{
    static std::vector<Coroutine*> s_Queue;
    return s_Queue;
}

void DrainAtShutdown(void*)
{
    DrainQueuedCoroutineReleases();
}

// Releases still queued when the engine shuts down are run then.
RegisterRuntimeInitializeAndCleanup s_DrainAtShutdown(nullptr, &DrainAtShutdown);
} // namespace

// ---- stepping ---------------------------------------------------------------------------------------------

bool Coroutine::Resume(Coroutine* coroutine, bool* threw)
{
    coroutine->refCount += 1;
    bool moved = false;
    ManagedException exception = nullptr;
    {
        ManagedInvocation invocation(GetEngineManagedMethod(kEngineClass_SetupCoroutine_InvokeMoveNext));
        invocation.m_LogContext = ContextOf(coroutine->behaviour);
        invocation.Arguments().AddObject(coroutine->GetEnumerator());
        invocation.Arguments().AddRawPointerValue(reinterpret_cast<intptr_t>(&moved));
        if (invocation.m_Method != nullptr)
            invocation.InvokeVoid(&exception);
        else
            moved = false;
    }
    const bool failed = exception != nullptr;
    const bool keepRunning = moved && !failed;

    const int32_t before = coroutine->refCount;
    coroutine->refCount -= 1;
    if (coroutine->refCount <= 0)
        DestroyCoroutineState(coroutine);
    if (before == 1)
        return false;
    if (threw != nullptr)
        *threw = failed;
    if (failed)
        return true;
    if (keepRunning)
    {
        if (coroutine->behaviour == nullptr)
            return true;
        HandleCurrentValue(coroutine);
        return true;
    }

    coroutine->refCount += 1;
    if (Coroutine* waiter = coroutine->waiter)
    {
        waiter->awaited = nullptr;
        coroutine->waiter = nullptr;
        if (waiter->behaviour != nullptr)
        {
            coroutine->finished = true;
            Resume(waiter, nullptr);
        }
        ReleaseReference(waiter);
    }
    const int32_t last = coroutine->refCount;
    coroutine->refCount -= 1;
    if (coroutine->refCount <= 0)
        DestroyCoroutineState(coroutine);
    return last != 1;
}

void Coroutine::HandleCurrentValue(Coroutine* coroutine)
{
    ManagedObject* enumerator = coroutine->GetEnumerator();
    ManagedClass* declaring = GetManagedMethodClass(coroutine->currentGetter);
    ManagedObject* target = declaring != nullptr && IsManagedClassValueType(declaring)
                                ? static_cast<ManagedObject*>(UnboxManagedObject(enumerator))
                                : enumerator;
    ManagedInvocation invocation(target, coroutine->currentGetter);
    invocation.m_LogContext = ContextOf(coroutine->behaviour);
    ManagedException exception = nullptr;
    ManagedObject* current = invocation.InvokeObject(&exception);
    if (exception != nullptr)
        return;
    if (current == nullptr)
    {
        Schedule(coroutine, 0.0f, kNextFrameMode);
        return;
    }
    ScheduleForValue(coroutine, current);
}

void Coroutine::ScheduleForValue(Coroutine* coroutine, ManagedObject* value)
{
    ManagedClass* klass = value != nullptr ? GetManagedObjectClass(value) : nullptr;
    MonoBehaviour* behaviour = coroutine->behaviour;
    if (IsInstanceOf(klass, kEngineClass_WaitForSeconds))
    {
        const float seconds = ReadNativeField<float>(value, kEngineClass_WaitForSeconds, "m_Seconds");
        if (std::isnan(seconds))
            Report(CoreString(kWaitForSecondsNaNMessage), kLogModeError, behaviour);
        Schedule(coroutine, seconds, kNextFrameMode);
        return;
    }
    if (IsInstanceOf(klass, kEngineClass_WaitForFixedUpdate))
    {
        Schedule(coroutine, 0.0f, kFixedStepPass);
        return;
    }
    if (IsInstanceOf(klass, kEngineClass_WaitForEndOfFrame))
    {
        Schedule(coroutine, -1.0f, kEndOfFramePass);
        return;
    }
    ManagedClass* enumeratorInterface = GetCorlibManagedClasses().iEnumerator;
    if (klass != nullptr && enumeratorInterface != nullptr && IsManagedSubclassOf(klass, enumeratorInterface))
    {
        coroutine->refCount += 1;
        Coroutine* child = nullptr;
        if (!StartCoroutineForEnumerator(behaviour, value, nullptr, &child))
        {
            ReleaseReference(coroutine);
            return;
        }
        if (child != nullptr)
        {
            child->nestedLink = true;
            coroutine->nestedLink = true;
            child->waiter = coroutine;
            coroutine->awaited = child;
            return;
        }
        Schedule(coroutine, 0.0f, kNextFrameMode, false);
        return;
    }
    if (IsInstanceOf(klass, kEngineClass_Coroutine))
    {
        Coroutine* other = ReadNativeField<Coroutine*>(value, kEngineClass_Coroutine, "m_Ptr");
        if (other == nullptr)
        {
            Schedule(coroutine, 0.0f, kNextFrameMode);
            return;
        }
        if (other->finished)
        {
            Resume(coroutine, nullptr);
            return;
        }
        if (other->waiter != nullptr)
        {
            Report(CoreString(kCoroutineAlreadyAwaitedMessage), kLogModeLog, behaviour);
            return;
        }
        coroutine->refCount += 1;
        other->waiter = coroutine;
        coroutine->awaited = other;
        return;
    }
    if (IsInstanceOf(klass, kEngineClass_AsyncOperation))
    {
        AsyncOperation* operation = ReadNativeField<AsyncOperation*>(value, kEngineClass_AsyncOperation, "m_Ptr");
        if (operation != nullptr)
        {
            coroutine->refCount += 1;
            if (operation->IsDone())
            {
                Schedule(coroutine, 0.0f, kNextFrameMode, false);
                return;
            }
            if (!operation->HasCoroutineCallback())
            {
                operation->SetCoroutineCallback(&ResumeCompletion, behaviour, coroutine, &ReleaseCoroutineReference);
                if (coroutine->asyncOperation != nullptr)
                    coroutine->asyncOperation->Release();
                coroutine->asyncOperation = operation;
                operation->Retain();
                return;
            }
            Report(CoreString(kAsyncOperationYieldedTwiceMessage), kLogModeError, behaviour);
            Schedule(coroutine, 0.0f, kNextFrameMode, false);
            return;
        }
    }
    Schedule(coroutine, 0.0f, kNextFrameMode);
}

int ResumeCoroutineCallback(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (object != nullptr && object == coroutine->behaviour)
        return Coroutine::Resume(coroutine, nullptr) ? 1 : 0;
    ReportLogMessage(kCoroutineContinueFailureMessage, kLogModeError, __FILE__, __LINE__,
                     object != nullptr ? object->GetInstanceID() : 0);
    return 1;
}

void ReleaseCoroutineReference(void* coroutine)
{
    ReleaseReference(static_cast<Coroutine*>(coroutine));
}

bool DestroyCoroutineState(Coroutine* coroutine)
{
    coroutine->finished = true;
    if (Coroutine* waiter = coroutine->waiter)
    {
        // The pair is cleared on both sides before the waiter is released (it is not resumed).
        waiter->awaited = nullptr;
        coroutine->waiter = nullptr;
        ReleaseReference(waiter);
    }
    if (Coroutine* awaited = coroutine->awaited)
    {
        awaited->waiter = nullptr;
        coroutine->awaited = nullptr;
    }
    Unlink(coroutine);
    if (AsyncOperation* operation = coroutine->asyncOperation)
    {
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine->asyncOperation = nullptr;
        operation->Release();
    }
    coroutine->enumeratorHandle.Release();
    if (coroutine->managedOwned != 0)
        return true;
    delete coroutine;
    return false;
}

void Coroutine::ReleaseCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr || coroutine->managedOwned == 0)
        return;
    if (coroutine->refCount != 0)
    {
        coroutine->managedOwned = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString(kCoroutineStillInListMessage);
        // A linked record is unlinked before it is freed, so its neighbours never point at freed memory.
        Unlink(coroutine);
    }
    delete coroutine;
}

// ---- starting ---------------------------------------------------------------------------------------------

bool StartCoroutineForEnumerator(MonoBehaviour* behaviour, ManagedObject* enumerator, ManagedMethod* startMethod,
                                 Coroutine** out)
{
    if (out != nullptr)
        *out = nullptr;
    ManagedMethod* moveNext = nullptr;
    ManagedMethod* current = nullptr;
    const char* name = startMethod != nullptr ? GetManagedMethodName(startMethod) : nullptr;
    if (!FindEnumeratorMethods(enumerator, moveNext, current))
    {
        Report(name != nullptr ? Format(kCoroutineCouldNotStartFormat, name) : CoreString(kCoroutineCouldNotStartMessage),
               kLogModeLog, behaviour);
        return false;
    }
    if (behaviour == nullptr)
        return false;
    if (IsBeingDeactivated(behaviour))
    {
        Report(name != nullptr ? Format(kCoroutineDeactivatingFormat, name, BehaviourName(behaviour))
                               : Format(kCoroutineDeactivatingUnnamedFormat, BehaviourName(behaviour)),
               kLogModeError, behaviour);
        return false;
    }
    bool threw = false;
    Coroutine* coroutine = CreateAndRunFirstStep(behaviour, enumerator, startMethod, moveNext, current, out, &threw);
    if (coroutine->refCount > 1)
    {
        coroutine->refCount -= 1;
        return true;
    }
    ReleaseReference(coroutine);
    if (out != nullptr)
        *out = nullptr;
    return !threw;
}

Coroutine* TryStartCoroutine(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* returned)
{
    if (returned == nullptr || !ManagedMethodReturnsIEnumerator(method))
        return nullptr;
    Coroutine* coroutine = nullptr;
    if (!StartCoroutineForEnumerator(behaviour, returned, method, &coroutine))
        return nullptr;
    return coroutine;
}

ManagedObject* CreateManagedCoroutine(Coroutine* coroutine)
{
    ManagedClass* klass = EngineClass(kEngineClass_Coroutine);
    ManagedObject* object = klass != nullptr ? CreateManagedObject(klass) : nullptr;
    if (object == nullptr)
        return nullptr;
    std::memcpy(reinterpret_cast<char*>(object) + NativeFieldOffset(kEngineClass_Coroutine, "m_Ptr"), &coroutine,
                sizeof(coroutine));
    return object;
}

Coroutine* GetCoroutineOfManagedObject(ManagedObject* object)
{
    return object != nullptr ? ReadNativeField<Coroutine*>(object, kEngineClass_Coroutine, "m_Ptr") : nullptr;
}

ManagedObject* StartCoroutineManaged2(MonoBehaviour* behaviour, ManagedObject* enumerator)
{
    GameObject* go = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
    if (go == nullptr || !go->IsActiveInHierarchy())
    {
        Report(Format(kCoroutineInactiveUnnamedFormat, BehaviourName(behaviour)), kLogModeError, behaviour);
        return nullptr;
    }
    ManagedMethod* moveNext = nullptr;
    ManagedMethod* current = nullptr;
    if (!FindEnumeratorMethods(enumerator, moveNext, current))
    {
        Report(CoreString(kCoroutineCouldNotStartMessage), kLogModeLog, behaviour);
        return nullptr;
    }
    if (IsBeingDeactivated(behaviour))
    {
        Report(Format(kCoroutineDeactivatingUnnamedFormat, BehaviourName(behaviour)), kLogModeError, behaviour);
        return nullptr;
    }
    bool threw = false;
    Coroutine* coroutine = CreateAndRunFirstStep(behaviour, enumerator, nullptr, moveNext, current, nullptr, &threw);
    if (coroutine->refCount < 2)
    {
        ReleaseReference(coroutine);
        return nullptr;
    }
    coroutine->refCount -= 1;
    coroutine->managedOwned = 1;
    return CreateManagedCoroutine(coroutine);
}

ManagedObject* StartCoroutineManaged(MonoBehaviour* behaviour, const char* name, ManagedObject* argument)
{
    const char* shown = name != nullptr ? name : "";
    GameObject* go = behaviour != nullptr ? behaviour->GetGameObjectPtr() : nullptr;
    if (go == nullptr || !go->IsActiveInHierarchy())
    {
        Report(Format(kCoroutineInactiveFormat, shown, BehaviourName(behaviour)), kLogModeError, behaviour);
        return nullptr;
    }
    ManagedMethod* method = behaviour->GetInstance() != nullptr
                                ? FindManagedMethodIncludingBases(behaviour->GetClass(), name, 0)
                                : nullptr;
    if (method == nullptr)
    {
        Report(Format(kCoroutineCouldNotStartFormat, shown), kLogModeError, behaviour);
        return nullptr;
    }
    ManagedException exception = nullptr;
    ManagedObject* result = CallMethodWithArgument(behaviour, method, argument, &exception);
    Coroutine* coroutine = StartCoroutineOnResult(behaviour, method, result, exception);
    if (coroutine == nullptr)
        return nullptr;
    coroutine->managedOwned = 1;
    return CreateManagedCoroutine(coroutine);
}

// ---- stopping ---------------------------------------------------------------------------------------------

void StopCoroutine(MonoBehaviour* behaviour, const char* name)
{
    if (behaviour == nullptr || name == nullptr)
        return;
    CancelResumptions(behaviour, &MatchCoroutineByName, const_cast<char*>(name));
    CoroutineListNode& head = behaviour->GetCoroutineList();
    for (CoroutineListNode* node = head.next; node != &head; node = node->next)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(node);
        if (MatchCoroutineByName(coroutine, const_cast<char*>(name)))
        {
            Detach(coroutine);
            return;
        }
    }
}

void StopCoroutineFromEnumeratorManaged(MonoBehaviour* behaviour, ManagedObject* enumerator)
{
    if (behaviour == nullptr || enumerator == nullptr)
        return;
    CancelResumptions(behaviour, &MatchCoroutineByEnumerator, enumerator);
    CoroutineListNode& head = behaviour->GetCoroutineList();
    for (CoroutineListNode* node = head.next; node != &head; node = node->next)
    {
        Coroutine* coroutine = static_cast<Coroutine*>(node);
        if (coroutine->GetEnumerator() == enumerator)
        {
            Detach(coroutine);
            return;
        }
    }
}

void StopCoroutineManaged(MonoBehaviour* behaviour, Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    if (behaviour != nullptr)
        CancelResumptions(behaviour, &MatchCoroutineByPointer, coroutine);
    Detach(coroutine);
}

void StopAllCoroutines(MonoBehaviour* behaviour)
{
    if (behaviour == nullptr)
        return;
    CoroutineListNode& head = behaviour->GetCoroutineList();
    if (head.next == &head)
        return;
    CancelResumptions(behaviour, nullptr, nullptr);
    while (head.next != &head)
        Detach(static_cast<Coroutine*>(head.next));
}

// ---- release from the finalizer ---------------------------------------------------------------------------

void QueueCoroutineRelease(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return;
    Mutex::AutoLock lock(QueuedReleaseMutex());
    QueuedReleases().push_back(coroutine);
}

void DrainQueuedCoroutineReleases()
{
    std::vector<Coroutine*> pending;
    {
        Mutex::AutoLock lock(QueuedReleaseMutex());
        pending.swap(QueuedReleases());
    }
    for (Coroutine* coroutine : pending)
        Coroutine::ReleaseCoroutine(coroutine);
}
