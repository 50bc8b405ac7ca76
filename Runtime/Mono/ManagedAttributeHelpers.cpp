// The attribute queries, the synchronization context and logged construction over the engine table's methods.
#include "Runtime/Mono/ManagedAttributeHelpers.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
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

bool GetManagedStackFrameInfo(const void* address, ManagedStackFrameInfo& info)
{
    // Not among the function table's entry points: looked up once in the loaded library.
    typedef MonoMethod* (*JitInfoGetMethod)(MonoJitInfo*);
    static JitInfoGetMethod s_GetMethod = nullptr;
    if (GetMonoManagerOrNull() == nullptr || gMono.mono_domain_get == nullptr)
        return false;
    MonoDomain* domain = gMono.mono_domain_get();
    if (domain == nullptr)
        return false;
    if (s_GetMethod == nullptr)
        s_GetMethod = reinterpret_cast<JitInfoGetMethod>(LookupMonoRuntimeSymbol("mono_jit_info_get_method"));
    MonoJitInfo* jit = gMono.mono_jit_info_table_find(domain, const_cast<void*>(address));
    MonoMethod* method = jit != nullptr && s_GetMethod != nullptr ? s_GetMethod(jit) : nullptr;
    if (method == nullptr)
        return false;
    info.methodName = gMono.mono_method_get_name(method);
    if (char* fullName = gMono.mono_method_full_name(method, 1))
    {
        info.fullMethodName = fullName;
        gMono.mono_tolvo_g_free(fullName);
    }
    info.imageName = gMono.mono_image_get_name(gMono.mono_class_get_image(gMono.mono_method_get_class(method)));
    const char* codeStart = static_cast<const char*>(gMono.mono_jit_info_get_code_start(jit));
    const uint32_t offset = static_cast<uint32_t>(static_cast<const char*>(address) - codeStart);
    if (MonoDebugSourceLocation* location = gMono.mono_debug_lookup_source_location(method, offset, domain))
    {
        info.file = location->source_file != nullptr ? location->source_file : "";
        info.line = static_cast<int32_t>(location->row);
        gMono.mono_debug_free_source_location(location);
    }
    return true;
}
