// ModuleRegistry: the meeting point of the optional engine modules. Each module's registration function adds
// its descriptor (its component-requirement table) and three callbacks, which the core runs at fixed points
// of start-up and shut-down.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Startup/FixedCallbackArray.h"

class Type;

// A component class and the class it requires on the same object. A module's table is filled by the static
// initialisers of its classes; a pair whose classes are not built yet stays null and is skipped by readers.
struct ModuleRequirement
{
    const Type* component;
    const Type* required;
};

// One per module. Besides the requirement table it names the module and whether the module registers classes
// (under that name), which diagnostics and tests read.
struct ModuleDescriptor
{
    const ModuleRequirement* requirements;
    int32_t requirementCount;
    const char* name;
    bool registersClasses;
};

class ModuleRegistry
{
public:
    typedef FixedCallbackArray<> ModuleCallbackArray;
    typedef FixedCallbackArray<ModuleRegistry&> AfterInitializeCallbackArray;
    typedef void (*ModuleCallback)();

    // The one registry, created on first use under label Manager with alignment 16.
    static ModuleRegistry& Get();
    // The registry when it exists, else null (nothing is created).
    static ModuleRegistry* GetIfExists();

    // Registers every module once: the module functions in their fixed order, then a second pass of the
    // start-up initialisers for records added since, then the after-initialise callbacks. Later calls return.
    // Defined beside the module list (Modules/RegisterAllModules.cpp), so only executables that link the
    // modules can call it.
    static void RegisterAllModules(ModuleRegistry& registry);
    // The start-up code of an executable that links the modules installs RegisterAllModules here, so that the
    // layers below the modules (the core's class registration, the internal-call registration) can run it;
    // RegisterInstalledModules does nothing while none is installed.
    static void InstallModuleList(void (*registerAll)(ModuleRegistry& registry));
    static void RegisterInstalledModules();

    // Appends to the callbacks run once, right after module registration.
    void RegisterAfterInitialize(void (*callback)(ModuleRegistry&));

    // A module registration function's own step: append the descriptor and register the module's bindings,
    // initialise and clean-up functions (each without user data).
    void AddModule(ModuleDescriptor& descriptor, ModuleCallback bindings, ModuleCallback initialize,
                   ModuleCallback cleanup);

    ModuleCallbackArray& GetInitializeCallbacks() { return m_InitializeCallbacks; }
    ModuleCallbackArray& GetBindingsCallbacks() { return m_BindingsCallbacks; }
    ModuleCallbackArray& GetCleanupCallbacks() { return m_CleanupCallbacks; }
    const dynamic_array<ModuleDescriptor*>& GetDescriptors() const { return m_Descriptors; }
    bool IsInitialized() const { return m_Initialized; }

private:
    ModuleCallbackArray m_InitializeCallbacks;
    ModuleCallbackArray m_BindingsCallbacks;
    ModuleCallbackArray m_CleanupCallbacks;
    AfterInitializeCallbackArray m_AfterInitializeCallbacks;
    dynamic_array<ModuleDescriptor*> m_Descriptors{kMemDynamicArray};
    bool m_Initialized = false;
    // Set while RegisterAllModules runs, so a call from inside module registration cannot register twice.
    bool m_Registering = false;
};
