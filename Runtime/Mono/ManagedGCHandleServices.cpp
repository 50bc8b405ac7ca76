// GC handles, wrappers and thread attachment over gMono.
#include "Runtime/Mono/ManagedGCHandleServices.h"

#include <cstring>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedCompletionEvent.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedStreamHelpers.h"
#include "Runtime/VirtualFileSystem/ManagedStreamServices.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Threads/Thread.h"

namespace
{
int32_t NewStrongHandle(ManagedObject* object)
{
    return static_cast<int32_t>(gMono.mono_gchandle_new(ToMono(object), 1));
}

int32_t NewWeakHandle(ManagedObject* object)
{
    return static_cast<int32_t>(gMono.mono_gchandle_new_weakref(ToMono(object), 1));
}

ManagedObject* HandleTarget(int32_t handle)
{
    return FromMono(gMono.mono_gchandle_get_target(static_cast<uint32_t>(handle)));
}

void FreeHandle(int32_t handle)
{
    gMono.mono_gchandle_free(static_cast<uint32_t>(handle));
}

ManagedClass* ObjectClass(ManagedObject* object)
{
    return FromMono(gMono.mono_object_get_class(ToMono(object)));
}

int32_t ClassInstanceSize(ManagedClass* klass)
{
    return gMono.mono_class_instance_size(ToMono(klass));
}

ManagedObject* CreateByteArray(int32_t length)
{
    if (length < 0)
        return nullptr;
    return AsManagedObject(CreateManagedArray(FromMono(gMono.mono_get_byte_class()), 1, static_cast<uint32_t>(length)));
}

uint8_t* ByteArrayData(ManagedObject* array)
{
    return static_cast<uint8_t*>(GetManagedArrayElementAddress(ManagedHandleCast<ManagedArray>(array), 0, 1));
}

// Completion events go through the engine table's invoker; other parameterless methods are found by name.
void InvokeParameterlessMethod(ManagedObject* object, const char* methodName)
{
    if (std::strcmp(methodName, kInvokeCompletionEventMethodName) == 0)
        Invoke_AsyncOperation_InvokeCompletionEvent(object);
    else
        ManagedInvocation::ManagedInvocationByName(object, methodName).InvokeVoid();
}
} // namespace

void InstallManagedRuntimeHooks()
{
    ManagedGCHandleRuntime& runtime = GetManagedGCHandleRuntime();
    runtime.newStrong = &NewStrongHandle;
    runtime.newWeak = &NewWeakHandle;
    runtime.getTarget = &HandleTarget;
    runtime.free = &FreeHandle;
    runtime.objectClass = &ObjectClass;
    runtime.classInstanceSize = &ClassInstanceSize;

    ManagedStreamServices streams = GetManagedStreamServices();
    streams.createByteArray = &CreateByteArray;
    streams.byteArrayData = &ByteArrayData;
    streams.attachThreadIfNeeded = &AttachThreadToManagedRuntime;
    SetManagedStreamServices(streams);
    RegisterManagedStreamHelpers();

    SetManagedCompletionEventInvoker(&InvokeParameterlessMethod);
}

ManagedObject* GetOrCreateStrongTarget(ManagedGCHandle* holder, ManagedClass* klass)
{
    if (holder == nullptr)
        return nullptr;
    if (holder->m_Handle != -1)
    {
        if (ManagedObject* target = holder->GetTarget())
            return target;
        holder->Release();
    }
    ManagedObject* object = CreateManagedObject(klass);
    if (object == nullptr)
        return nullptr;
    holder->AcquireStrong(object);
    // The mirror points back at its native holder through its first instance field.
    std::memcpy(reinterpret_cast<char*>(object) + GetManagedLayouts().objectHeaderSize, &holder, sizeof(holder));
    return object;
}

ManagedObject* GetManagedWrapperForInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateManagedWrapper(PPtrToObject(instanceID));
}

ManagedObject* GetManagedWrapperForPPtrField(int32_t instanceID, ManagedClass* fieldClass, uint32_t options)
{
    ManagedObject* wrapper = nullptr;
    if ((options & kManagedWrapperFromLoadingThread) == 0)
    {
        wrapper = GetManagedWrapperForInstanceID(instanceID);
    }
    else if (instanceID != 0)
    {
        bool found = false;
        LockObjectMap();
        if (Object* object = FindInstanceIDInObjectMap(instanceID))
        {
            found = true;
            wrapper = GetOrCreateManagedWrapper(object);
        }
        UnlockObjectMap();
        if (!found)
        {
            // Never ask the serialized-object manager while holding the map lock.
            SerializedObjectManager* manager = GetSerializedObjectManagerIfExists();
            Object* object = manager != nullptr ? manager->LoadObject(instanceID) : nullptr;
            wrapper = GetOrCreateManagedWrapper(object);
        }
    }
    if (wrapper == nullptr || fieldClass == nullptr)
        return wrapper;
    ManagedClass* wrapperClass = GetManagedObjectClass(wrapper);
    if (wrapperClass != fieldClass && !IsManagedSubclassOf(wrapperClass, fieldClass))
        return nullptr;
    return wrapper;
}

void AttachThreadToManagedRuntime(ManagedDomain* domain)
{
    if (Thread::CurrentThreadIsMainThread() || IsManagedDomainActive())
        return;
    AttachManagedThread(domain);
}

uint64_t GetCurrentThreadIDForScripting()
{
    return static_cast<uint64_t>(Thread::GetCurrentThreadID());
}
