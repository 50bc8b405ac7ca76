// Script behaviours: registration and attaching a script on load.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void MonoBehaviour::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<MonoBehaviour>("MonoBehaviour", 114, module, false, true));
}

MonoScript* MonoBehaviour::GetScript() const
{
    return m_Script.Get();
}

void MonoBehaviour::AttachScriptOnLoad(MonoBehaviour* behaviour, ManagedClass* klass, ManagedObject* instance,
                                       MonoScript* script)
{
    if (behaviour == nullptr)
        return;
    behaviour->m_ScriptClass = klass;
    if (script != nullptr)
        behaviour->m_Script.SetInstanceID(script->GetInstanceID());
    // Without a class there is nothing to run; an instance given anyway is kept as the wrapper.
    if (instance != nullptr)
        behaviour->m_ManagedInstance = BindManagedWrapper(instance, behaviour);
}
