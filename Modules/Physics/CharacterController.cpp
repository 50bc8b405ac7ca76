// The CharacterController class record.
#include "Modules/Physics/CharacterController.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(CharacterController)

void CharacterController::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<CharacterController>("CharacterController", 143, module, false, true));
}
