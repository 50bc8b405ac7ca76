// Managed wrapper binding.
#include "Runtime/Mono/ManagedWrapperBinding.h"

ManagedObject* GetOrCreateManagedWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    const ManagedGCHandle& handle = object->GetManagedWrapperHandle();
    return handle.HasTarget() ? handle.m_Target : nullptr;
}

ManagedObject* BindManagedWrapper(ManagedObject* wrapper, Object* object)
{
    if (object == nullptr)
        return nullptr;
    const ManagedGCHandle& handle = object->GetManagedWrapperHandle();
    if (handle.HasTarget())
        return handle.m_Target;
    if (wrapper != nullptr)
        object->SetManagedWrapper(wrapper);
    return wrapper;
}
