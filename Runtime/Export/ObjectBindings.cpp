// The Object family's hand-written pieces: the scripting text of an object and the id lookups.
#include "Runtime/Export/ObjectBindings.h"

#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Export/Object.gen.h"
#include "Runtime/Mono/MonoBehaviour.h"

CoreString DescribeObjectForScripting(Object* object)
{
    if (object == nullptr)
        return CoreString("null");
    CoreString className(kMemString);
    if (object->IsDerivedFrom(MonoBehaviour::GetClassType()))
        className = static_cast<MonoBehaviour*>(object)->GetScriptFullClassName();
    else
    {
        className = "TolvoEngine.";
        className.append(object->GetType()->GetName());
    }
    CoreString text(object->GetName());
    text.append(" (");
    text.append(className.c_str());
    text.append(")");
    return text;
}

bool DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    {
        ObjectMapAutoLock lock;
        if (FindInstanceIDInObjectMap(instanceID) != nullptr)
            return true;
    }
    return IsObjectAvailable(instanceID);
}

// ---- custom rows ----

ManagedArray Object_FindObjectsOfType_Custom(ManagedObject* type, ManagedException&)
{
    return FindAllObjectsOfType(type, kFindSceneObjectsOnly);
}

ManagedArray Object_FindSceneObjectsOfType_Custom(ManagedObject* type, ManagedException&)
{
    return FindAllObjectsOfType(type, kFindSceneObjectsOnly);
}

ManagedArray Object_FindObjectsOfTypeIncludingAssets_Custom(ManagedObject* type, ManagedException&)
{
    return FindAllObjectsOfType(type, kFindAllObjectsIncludingAssets);
}

void Object_SetName_Custom(ManagedObject* obj, const CoreString& name, ManagedException& pending)
{
    // The name is converted before the object is looked at.
    if (Object* object = BindingRequiredObject<Object>(obj, pending))
        object->SetName(name.c_str());
}
