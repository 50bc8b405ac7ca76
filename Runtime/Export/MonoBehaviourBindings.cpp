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

namespace
{
// The name first (a null string stays null), then the behaviour, which a null or destroyed wrapper refuses.
MonoBehaviour* ConvertNameThenBehaviour(ManagedObject* wrapper, ManagedObject* methodName, CoreString& name,
                                        ManagedException& pending)
{
    if (methodName != nullptr)
        name = ManagedStringRefToUtf8(reinterpret_cast<ManagedString>(methodName));
    return BindingRequiredObject<MonoBehaviour>(wrapper, pending);
}
} // namespace

void MonoBehaviour_InvokeDelayed_Custom(ManagedObject* wrapper, ManagedObject* methodName, float time, float repeatRate,
                                        ManagedException& pending)
{
    CoreString name(kMemString);
    MonoBehaviour* behaviour = ConvertNameThenBehaviour(wrapper, methodName, name, pending);
    if (behaviour != nullptr && methodName != nullptr)
        InvokeDelayed(behaviour, name.c_str(), time, repeatRate);
}

void MonoBehaviour_CancelInvoke_Custom(ManagedObject* wrapper, ManagedObject* methodName, ManagedException& pending)
{
    CoreString name(kMemString);
    MonoBehaviour* behaviour = ConvertNameThenBehaviour(wrapper, methodName, name, pending);
    if (behaviour != nullptr && methodName != nullptr)
        CancelInvoke(behaviour, name.c_str());
}

bool MonoBehaviour_IsInvoking_Custom(ManagedObject* wrapper, ManagedObject* methodName, ManagedException& pending)
{
    CoreString name(kMemString);
    MonoBehaviour* behaviour = ConvertNameThenBehaviour(wrapper, methodName, name, pending);
    return behaviour != nullptr && methodName != nullptr && IsInvoking(behaviour, name.c_str());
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
