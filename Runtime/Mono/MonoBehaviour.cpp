// Script behaviours: registration and attaching a script on load.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

namespace
{
// An attribute of its own kind that no core code reads: a marker of script behaviours.
const Type g_MonoBehaviourAttributeType;
const TypeAttribute kMonoBehaviourAttributes[] = {{&g_MonoBehaviourAttributeType, nullptr}};
} // namespace

const Type* GetMonoBehaviourAttributeType()
{
    return &g_MonoBehaviourAttributeType;
}

void MonoBehaviour::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<MonoBehaviour>("MonoBehaviour", 114, module, false, true);
    info.attributes = kMonoBehaviourAttributes;
    info.attributeCount = 1;
    RegisterType(info);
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

void MonoBehaviour::ReleaseManagedInstanceForReload()
{
    if (m_ManagedInstance != nullptr)
        SetManagedWrapper(nullptr);
    m_ManagedInstance = nullptr;
    m_ScriptClass = nullptr;
}
