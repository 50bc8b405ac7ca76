// Script assets.
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MonoScript)

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

void MonoScript::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<MonoScript>("MonoScript", 115, module, false));
}

CoreString MonoScript::GetFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    CoreString name(m_Namespace);
    name += ".";
    name += m_ClassName;
    return name;
}
