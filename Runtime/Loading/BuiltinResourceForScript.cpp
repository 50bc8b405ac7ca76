// Built-in resources by managed type and path for scripts.
#include "Runtime/Loading/BuiltinResourceForScript.h"

#include "Runtime/BaseClasses/BuiltinResourceManager.h"

const char* const kInvalidBuiltinResourcePathMessage = "Invalid path";

BuiltinResourceScripting& GetBuiltinResourceScripting()
{
    static BuiltinResourceScripting s_Scripting;
    return s_Scripting;
}

ManagedObject* GetBuiltinResourceForScript(ManagedObject* systemType, const CoreString& path)
{
    BuiltinResourceManager* manager = GetBuiltinResourceManager();
    if (manager == nullptr)
        return nullptr;
    return GetBuiltinResourceForScript(*manager, systemType, path);
}

ManagedObject* GetBuiltinResourceForScript(BuiltinResourceManager& manager, ManagedObject* systemType,
                                           const CoreString& path)
{
    const BuiltinResourceScripting& scripting = GetBuiltinResourceScripting();
    if (path.empty())
    {
        if (scripting.raiseArgumentException != nullptr)
            scripting.raiseArgumentException(kInvalidBuiltinResourcePathMessage);
        return nullptr;
    }
    if (scripting.classFromSystemType == nullptr || scripting.nativeTypeForClass == nullptr ||
        scripting.getOrCreateWrapper == nullptr || scripting.classOfObject == nullptr ||
        scripting.isSubclassOfClass == nullptr)
        return nullptr;
    ManagedClass* wanted = scripting.classFromSystemType(systemType);
    if (wanted == nullptr)
        return nullptr;
    const Type* engineType = scripting.nativeTypeForClass(wanted);
    Object* object = manager.GetResource(engineType, path);
    if (object == nullptr)
        return nullptr;
    ManagedObject* wrapper = scripting.getOrCreateWrapper(object);
    if (wrapper == nullptr || !scripting.isSubclassOfClass(scripting.classOfObject(wrapper), wanted))
        return nullptr;
    return wrapper;
}
