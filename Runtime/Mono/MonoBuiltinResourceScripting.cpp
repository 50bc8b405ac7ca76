// The scripting runtime's side of the built-in resource lookup for scripts, installed at runtime start-up.
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Loading/BuiltinResourceForScript.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingManagedInstance.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
const Type* NativeTypeForManagedClass(ManagedClass* klass)
{
    for (; klass != nullptr; klass = GetManagedClassParent(klass))
    {
        if (const Type* type = FindTypeByName(GetManagedClassName(klass)))
            return type;
    }
    return nullptr;
}

void RaiseArgumentException(const char* message)
{
    if (gMono.mono_exception_from_name_msg == nullptr || gMono.mono_raise_exception == nullptr)
        return;
    MonoException* exception =
        gMono.mono_exception_from_name_msg(ToMono(GetCorlibImage()), "System", "ArgumentException", message);
    gMono.mono_raise_exception(exception);
}

void Install(void*)
{
    BuiltinResourceScripting& scripting = GetBuiltinResourceScripting();
    scripting.classFromSystemType = &GetManagedClassFromSystemType;
    scripting.nativeTypeForClass = &NativeTypeForManagedClass;
    scripting.getOrCreateWrapper = &GetOrCreateManagedWrapper;
    scripting.classOfObject = [](ManagedObject* object) { return GetManagedObjectClass(object); };
    scripting.isSubclassOfClass = &IsManagedSubclassOfClass;
    scripting.raiseArgumentException = &RaiseArgumentException;
}

void Uninstall(void*)
{
    GetBuiltinResourceScripting() = BuiltinResourceScripting();
}

RegisterRuntimeInitializeAndCleanup s_Registration(&Install, &Uninstall);
} // namespace
