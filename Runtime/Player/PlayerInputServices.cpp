#include "Runtime/Player/PlayerInputServices.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"

void InstallInputPlayerLoopServices()
{
    PlayerLoopCoreServices& services = GetPlayerLoopCoreServices();
    services.inputUpdate = [] {
        if (InputManager* input = GetInputManager())
            input->ProcessAxes();
    };
    services.inputEndFrame = [] {
        if (InputManager* input = GetInputManager())
            input->InputEndFrame();
    };
    services.inputTextFieldInput = [] {
        const InputManager* input = GetInputManager();
        return input != nullptr && input->GetTextFieldInput();
    };
    services.inputResetAxes = [] {
        if (InputManager* input = GetInputManager())
            input->ResetInputAxes();
    };
}
