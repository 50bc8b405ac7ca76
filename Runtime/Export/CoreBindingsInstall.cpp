// Hands the core's binding registration to the scripting runtime, which sits below the bindings.
#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Export/CoreBindingsRegistration.h"
#include "Runtime/Mono/InternalCallRegistration.h"

void InstallCoreBindings()
{
    GetInternalCallRegistrationServices().registerCoreBindings = [] {
        InitializeBindingLayouts();
        RegisterCoreBindings();
    };
}
