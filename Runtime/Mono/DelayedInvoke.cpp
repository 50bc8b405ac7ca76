// Delayed invokes of script methods by name.
#include "Runtime/Mono/DelayedInvoke.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"

namespace
{
// Run by the fixed-step and per-frame passes.
constexpr int32_t kDelayedInvokeMode = kFixedStepPass | kFramePass;

InstanceID IdOf(const MonoBehaviour* behaviour)
{
    return behaviour != nullptr ? behaviour->GetInstanceID() : 0;
}
} // namespace

bool DelayedInvokeNamesEqual(void* stored, void* given)
{
    if (stored == nullptr || given == nullptr)
        return stored == given;
    return std::strcmp(static_cast<const char*>(stored), static_cast<const char*>(given)) == 0;
}

void FreeDelayedInvokeName(void* name)
{
    std::free(name);
}

int DelayedInvokeCallback(Object* object, void* name)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    if (name != nullptr && behaviour->GetManagedWrapperHandle().GetTarget() != nullptr)
        InvokeMethodByName(behaviour, static_cast<const char*>(name));
    return 1;
}

void InvokeDelayed(MonoBehaviour* behaviour, const char* name, float delay, float repeatRate)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    char* copy = name != nullptr ? strdup(name) : nullptr;
    if (!manager->CallDelayed(&DelayedInvokeCallback, IdOf(behaviour), delay, copy, repeatRate,
                              &FreeDelayedInvokeName, kDelayedInvokeMode))
        std::free(copy);
}

void CancelInvoke(MonoBehaviour* behaviour, const char* name)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(IdOf(behaviour), &DelayedInvokeCallback, &DelayedInvokeNamesEqual,
                                   const_cast<char*>(name));
}

void CancelInvokeAll(MonoBehaviour* behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(IdOf(behaviour), &DelayedInvokeCallback, nullptr, nullptr);
}

bool IsInvoking(MonoBehaviour* behaviour, const char* name)
{
    const DelayedCallManager* manager = GetDelayedCallManager();
    return manager != nullptr && manager->HasDelayedCall(IdOf(behaviour), &DelayedInvokeCallback,
                                                         &DelayedInvokeNamesEqual, const_cast<char*>(name));
}

bool IsInvokingAll(MonoBehaviour* behaviour)
{
    const DelayedCallManager* manager = GetDelayedCallManager();
    return manager != nullptr && manager->HasDelayedCall(IdOf(behaviour), &DelayedInvokeCallback, nullptr, nullptr);
}
