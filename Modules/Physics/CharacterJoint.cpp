// The CharacterJoint class record.
#include "Modules/Physics/CharacterJoint.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CharacterJoint)

void CharacterJoint::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<CharacterJoint>("CharacterJoint", 144, module, false, true));
}
