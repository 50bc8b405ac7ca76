// The Component family's custom rows: a component without a GameObject has no Transform, finds nothing and
// sends nothing.
#include "Runtime/Export/Component.gen.h"

#include "Runtime/Mono/ManagedExceptions.h"

const char* const kComponentNotAttachedMessage = "The component is not attached to any game object!";

Transform* Component_get_transform_Custom(Component* self, ManagedException& pending)
{
    GameObject* go = self->GetGameObjectPtr();
    if (go == nullptr)
    {
        pending = CreateTolvoException("%s", kComponentNotAttachedMessage);
        return nullptr;
    }
    return go->QueryTransform();
}

void Component_GetComponentFastPath_Custom(ManagedObject* self, ManagedObject* type, intptr_t oneFurtherThanResultValue,
                                           ManagedException& pending)
{
    ManagedException ignored = nullptr;
    Component* component = BindingOptionalObject<Component>(self, ignored);
    if (component == nullptr)
    {
        *(reinterpret_cast<ManagedObject**>(oneFurtherThanResultValue) - 1) = nullptr;
        pending = CreateNullReferenceForObject(self);
        return;
    }
    // A component without a GameObject: the slot is cleared and the refusal has an empty message.
    GetComponentFastPathFromScripting(component->GetGameObjectPtr(), self, type, oneFurtherThanResultValue, pending);
}

Component* Component_GetComponent_Custom(Component* self, const CoreString& type, ManagedException&)
{
    GameObject* go = self->GetGameObjectPtr();
    ManagedObject* found = go != nullptr ? FindComponentByName(*go, type) : nullptr;
    // The engine component behind the wrapper found, which the result gives back as the same wrapper.
    return found != nullptr ? static_cast<Component*>(GetManagedWrapperCachedPtr(found)) : nullptr;
}

void Component_SendMessage_Custom(Component* self, const CoreString& methodName, ManagedObject* value, int32_t,
                                  ManagedException&)
{
    if (GameObject* go = self->GetGameObjectPtr())
        SendMessageByName(*go, methodName, value);
}

void Component_SendMessageUpwards_Custom(Component* self, const CoreString& methodName, ManagedObject* value, int32_t,
                                         ManagedException&)
{
    if (GameObject* go = self->GetGameObjectPtr())
        SendMessageUpwardsByName(*go, methodName, value);
}

void Component_BroadcastMessage_Custom(Component* self, const CoreString& methodName, ManagedObject* value, int32_t,
                                       ManagedException&)
{
    if (GameObject* go = self->GetGameObjectPtr())
        BroadcastMessageByName(*go, methodName, value);
}
