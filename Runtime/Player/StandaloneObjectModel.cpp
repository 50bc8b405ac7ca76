// Class registrations for tools and tests that run without the player's start-up.
#include "Runtime/Player/StandaloneObjectModel.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/CoreModuleTypes.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

void RegisterScriptClassesIfMissing()
{
    if (!Component::GetClassType()->IsRegistered())
        Component::RegisterClass("Core");
    if (!Behaviour::GetClassType()->IsRegistered())
        Behaviour::RegisterClass("Core");
    if (!MonoBehaviour::GetClassType()->IsRegistered())
        MonoBehaviour::RegisterClass("Core");
    if (!MonoScript::GetClassType()->IsRegistered())
        MonoScript::RegisterClass("Core");
    if (!MonoManager::GetClassType()->IsRegistered())
        MonoManager::RegisterClass("Core");
}

void InitializeStandaloneObjectModel()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    RegisterCoreModuleTypes();
    RegisterScriptClassesIfMissing();
    TypeRegistry::Get()->AssignRuntimeTypeIndices(Object::GetClassType());
    SerializedObjectFile::BuildFormerClassIDTable();
}
