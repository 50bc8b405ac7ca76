#include "Runtime/Input/InputTypes.h"

#include "Runtime/BaseClasses/BaseClassesTypes.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"

void RegisterInputTypes(const char* module)
{
    static const RegisterClassFunction kClasses[] = {
        &TimeManager::RegisterClass,
        &InputManager::RegisterClass,
    };
    RegisterClassList(module, kClasses);
}
