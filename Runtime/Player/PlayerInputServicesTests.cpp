// The input manager's frame work as the core loop's services call it: axes at frame start, key sets cleared
// at frame end, the text-field flag and the axis reset; nothing without a manager.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Player/PlayerInputServices.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"

TEST(PlayerInputServices, TheFrameStepsReachTheInputManager)
{
    EnsureObjectModelForTests();
    const PlayerLoopCoreServices saved = GetPlayerLoopCoreServices();
    InstallInputPlayerLoopServices();
    const PlayerLoopCoreServices& services = GetPlayerLoopCoreServices();

    // Without a manager every step is a no-op.
    services.inputUpdate();
    services.inputEndFrame();
    services.inputResetAxes();
    EXPECT_FALSE(services.inputTextFieldInput());

    InputManager* input = static_cast<InputManager*>(ProduceObject(InputManager::GetClassType(),
                                                                   InputManager::GetClassType(), 0, kMemBaseObject,
                                                                   kCreateObjectDefault));
    SetGameManagerByIndex(kInputManagerSlot, input);
    input->SetKeyState(KeyNameToCode("left"), true);
    services.inputUpdate();
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), -1.0f);
    EXPECT_TRUE(input->GetKeyDown(KeyNameToCode("left")));
    services.inputEndFrame();
    EXPECT_FALSE(input->GetKeyDown(KeyNameToCode("left")));
    EXPECT_TRUE(input->GetKey(KeyNameToCode("left")));
    input->SetTextFieldInput(true);
    EXPECT_TRUE(services.inputTextFieldInput());
    services.inputResetAxes();
    EXPECT_FALSE(input->GetAnyKey());

    SetGameManagerByIndex(kInputManagerSlot, nullptr);
    DeleteObject(input);
    GetPlayerLoopCoreServices() = saved;
}
