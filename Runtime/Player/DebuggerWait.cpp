// Boot options of the debugger wait.
#include "Runtime/Player/DebuggerWait.h"

#include <cstdlib>

const char* const kGiveChanceToAttachDebuggerVariable = "TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER";

const BootConfigParameter<bool> g_WaitForNativeDebugger(kBootConfigWaitForNativeDebugger, false);
const BootConfigParameter<bool> g_WaitForManagedDebugger(kBootConfigWaitForManagedDebugger, false);

namespace
{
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
