#include "Platform/Linux/Player/DebuggerDialog.h"

#include "Platform/Linux/Launcher/Launcher.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/DebuggerWait.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kDebuggerDialogProgram = "zenity";
const char* const kDebuggerDialogMissingFormat = "Could not show the debugger dialog (%s): not waiting";

void RunDebuggerDialog(const char* message)
{
    const CoreString text = Format("--text=%s", message);
    const char* arguments[] = {"--info", "--title=Debug", text.c_str()};
    // An argument vector, never a shell: the message is one argument whatever it holds.
    const int status = RunProcessAndWait(kDebuggerDialogProgram, arguments, 3);
    if (status < 0 || status == 127)
        LogString(Format(kDebuggerDialogMissingFormat, kDebuggerDialogProgram).c_str());
}

void InstallDebuggerDialog()
{
    SetDebuggerDialogRunner(&RunDebuggerDialog);
}
