// Boot options of the debugger wait.
#include "Runtime/Player/DebuggerWait.h"

#include <cstdlib>
#include <thread>

const char* const kGiveChanceToAttachDebuggerVariable = "TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER";

const BootConfigParameter<bool> g_WaitForNativeDebugger(kBootConfigWaitForNativeDebugger, false);
const BootConfigParameter<bool> g_WaitForManagedDebugger(kBootConfigWaitForManagedDebugger, false);

const char* const kNativeDebuggerWaitMessage = "You can attach a native debugger now if you want";
const char* const kManagedDebuggerWaitMessage = "You can attach a managed debugger now if you want";

namespace
{
DebuggerDialogRunner s_DialogRunner = nullptr;
bool s_NativeWaitDone = false;
bool s_ManagedWaitDone = false;

void WaitOnce(bool& done, bool wanted, const char* message)
{
    if (done || !wanted)
        return;
    done = true;
    if (s_DialogRunner == nullptr)
        return;
    std::thread dialog(s_DialogRunner, message);
    dialog.join();
}

bool DebuggerVariableSet()
{
    return std::getenv(kGiveChanceToAttachDebuggerVariable) != nullptr;
}
} // namespace

bool ShouldWaitForNativeDebugger()
{
    return DebuggerVariableSet() || g_WaitForNativeDebugger.Get();
}

bool ShouldWaitForManagedDebugger()
{
    return DebuggerVariableSet() || g_WaitForManagedDebugger.Get();
}

void SetDebuggerDialogRunner(DebuggerDialogRunner runner) { s_DialogRunner = runner; }

void WaitForNativeDebugger()
{
    WaitOnce(s_NativeWaitDone, !s_NativeWaitDone && ShouldWaitForNativeDebugger(), kNativeDebuggerWaitMessage);
}

void WaitForManagedDebugger()
{
    WaitOnce(s_ManagedWaitDone, !s_ManagedWaitDone && ShouldWaitForManagedDebugger(), kManagedDebuggerWaitMessage);
}

void ResetDebuggerWaitsForTests()
{
    s_NativeWaitDone = false;
    s_ManagedWaitDone = false;
}
