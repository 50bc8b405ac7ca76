// Managed wrapper binding.
#include "Runtime/Mono/ManagedWrapperBinding.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingApi.h"

// A missing wrapper is made of the managed class the type tables map the object's type (or nearest base) to.
ManagedObject* GetOrCreateManagedWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ManagedObject* existing = object->GetManagedWrapperHandle().GetTarget())
        return existing;
    MonoManager* manager = GetMonoManagerOrNull();
    ManagedClass* klass = manager != nullptr ? manager->FindManagedClassForNativeType(object->GetType()) : nullptr;
    if (klass == nullptr)
        return nullptr;
    return BindManagedWrapper(CreateManagedObject(klass), object);
}

ManagedObject* BindManagedWrapper(ManagedObject* wrapper, Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ManagedObject* existing = object->GetManagedWrapperHandle().GetTarget())
        return existing;
    if (wrapper == nullptr)
        return nullptr;
    // With a running runtime the wrapper points back at its engine object through m_CachedPtr.
    if (GetManagedLayouts().objectHeaderSize > 0)
        SetManagedWrapperCachedPtr(wrapper, object);
    object->SetManagedWrapper(wrapper);
    return wrapper;
}
