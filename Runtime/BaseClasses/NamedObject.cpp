// The NamedObject class record and its name.
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(NamedObject)

void NamedObject::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<NamedObject>("NamedObject", 130, module, true));
}

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(GetName(), name) == 0)
        return;
    m_Name.AssignText(name, GetMemoryLabel());
}
