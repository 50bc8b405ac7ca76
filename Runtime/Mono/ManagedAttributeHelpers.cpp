// The attribute queries, the synchronization context and logged construction over the engine table's methods.
#include "Runtime/Mono/ManagedAttributeHelpers.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Startup/StartupOrder.h"

namespace
{
ManagedAttributeManager* s_AttributeManager = nullptr;

RegisterRuntimeInitializeAndCleanup s_AttributeManagerRegistration(&CreateManagedAttributeManager,
                                                                   &DestroyManagedAttributeManager,
                                                                   kRuntimeOrderDefault);
} // namespace

void CreateManagedAttributeManager(void*)
{
    if (s_AttributeManager == nullptr)
        s_AttributeManager = TOLVO_NEW(ManagedAttributeManager, kMemManagedAttributeManager)();
}

void DestroyManagedAttributeManager(void*)
{
    TOLVO_DELETE(s_AttributeManager, kMemManagedAttributeManager);
    s_AttributeManager = nullptr;
}

ManagedAttributeManager* GetManagedAttributeManager()
{
    return s_AttributeManager;
}

// Without a slot the invokers log a thrown exception (no context) and answer the neutral result.
ManagedClass* GetDisallowMultipleParentForClass(ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    ManagedObject* type =
        Invoke_AttributeHelperEngine_GetParentTypeDisallowingMultipleInclusion(MonoGetSystemTypeObject(klass));
    return type != nullptr ? GetManagedClassFromSystemType(type) : nullptr;
}

ManagedArray GetRequiredComponentsForClass(ManagedClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return Invoke_AttributeHelperEngine_GetRequiredComponents(MonoGetSystemTypeObject(klass));
}

int32_t GetDefaultExecutionOrderForClass(ManagedClass* klass)
{
    if (klass == nullptr)
        return 0;
    return Invoke_AttributeHelperEngine_GetDefaultExecutionOrderFor(MonoGetSystemTypeObject(klass));
}

void InitializeManagedSynchronizationContext()
{
    Invoke_TolvoSynchronizationContext_InitializeSynchronizationContext();
}

void ExecuteManagedSynchronizationContextTasks()
{
    Invoke_TolvoSynchronizationContext_ExecuteTasks();
}

ManagedObject* CreateManagedObjectAndConstructLogged(ManagedClass* klass)
{
    ManagedException exception = nullptr;
    ManagedObject* object = CreateManagedObjectAndConstruct(klass, &exception);
    if (exception != nullptr)
    {
        ManagedExceptionText text;
        ExtractManagedExceptionText(exception, text);
        ReportManagedExceptionText(text, 0, nullptr);
    }
    return object;
}
