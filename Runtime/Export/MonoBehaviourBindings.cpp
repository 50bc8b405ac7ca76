// The MonoBehaviour family's custom rows. Delayed calls by name take the script's string as it is: a null name
// schedules nothing and matches nothing (it is never copied or compared).
#include "Runtime/Export/MonoBehaviour.gen.h"

#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"

namespace
{
// The kind of the game's own assemblies in the MonoManager's list.
constexpr int32_t kUserAssemblyKind = 16;
} // namespace

void MonoBehaviour_InvokeDelayed_Custom(MonoBehaviour* self, ManagedObject* methodName, float time, float repeatRate,
                                        ManagedException&)
{
    if (methodName == nullptr)
        return;
    const CoreString name = ManagedStringRefToUtf8(reinterpret_cast<ManagedString>(methodName));
    InvokeDelayed(self, name.c_str(), time, repeatRate);
}

void MonoBehaviour_CancelInvoke_Custom(MonoBehaviour* self, ManagedObject* methodName, ManagedException&)
{
    if (methodName == nullptr)
        return;
    const CoreString name = ManagedStringRefToUtf8(reinterpret_cast<ManagedString>(methodName));
    CancelInvoke(self, name.c_str());
}

bool MonoBehaviour_IsInvoking_Custom(MonoBehaviour* self, ManagedObject* methodName, ManagedException&)
{
    if (methodName == nullptr)
        return false;
    const CoreString name = ManagedStringRefToUtf8(reinterpret_cast<ManagedString>(methodName));
    return IsInvoking(self, name.c_str());
}

ManagedArray ScriptingRuntime_GetAllUserAssemblies_Custom(ManagedException& pending)
{
    dynamic_array<CoreString> names(kMemTempAlloc);
    if (MonoManager* manager = GetMonoManagerOrNull())
    {
        for (int32_t i = 0; i < static_cast<int32_t>(manager->GetAssemblyNames().size()); ++i)
        {
            if (manager->GetAssemblyType(i) != kUserAssemblyKind)
                continue;
            CoreString name = manager->GetAssemblyName(i);
            if (!name.empty())
                names.push_back(name);
        }
    }
    ManagedArray array = CreateBindingArray(GetCorlibManagedClasses().string, sizeof(ManagedString), names.size(),
                                            pending);
    if (array == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < names.size(); ++i)
        SetManagedArrayStringElement(array, i, CreateManagedStringWithLength(names[i].c_str(), names[i].size()));
    return array;
}
