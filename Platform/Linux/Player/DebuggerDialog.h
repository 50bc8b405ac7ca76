// The debugger-wait dialog of the Linux player: "zenity" run through the shared launcher.
#pragma once

extern const char* const kDebuggerDialogProgram;         // "zenity"
extern const char* const kDebuggerDialogMissingFormat;   // "Could not show the debugger dialog (%s): not waiting"

// Runs the dialog with the message and waits for it to close; a program that cannot run is logged.
void RunDebuggerDialog(const char* message);
void InstallDebuggerDialog();
