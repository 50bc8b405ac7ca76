// Registration of the AssetBundle module with the module registry (module 45 of 54 in registration order).
// It registers its classes under the module name "AssetBundle" and has no component requirements.
#include "Runtime/Startup/ModuleRegistry.h"
#include "Modules/AssetBundle/AssetBundleBindings.h"
#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/Type.h"

namespace
{
const char kModuleName[] = "AssetBundle";
ModuleDescriptor s_Descriptor = {nullptr, 0, kModuleName, true};

// Each class of the module joins the class registry here: RegisterType({&type, name, kModuleName}).
void RegisterClasses()
{
    RegisterAssetBundleClasses(kModuleName);
}

// Registers the module's internal calls.
void RegisterBindings()
{
    RegisterAssetBundleBindings();
}

// Installs the module's interface object and its player-loop work.
void Initialize()
{
    CreateAssetBundleManager();
    SetAssetBundleModuleInterface(&GetAssetBundleModuleImplementation());
}

void Cleanup()
{
    SetAssetBundleModuleInterface(nullptr);
    DestroyAssetBundleManager();
}
}

void RegisterModule_AssetBundle()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
