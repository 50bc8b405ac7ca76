// Managed wrapper binding.
#include "Runtime/Mono/ManagedWrapperBinding.h"

#include "Runtime/Mono/ScriptingApi.h"

ManagedObject* GetOrCreateManagedWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    return object->GetManagedWrapperHandle().GetTarget();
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
