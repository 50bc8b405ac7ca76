// Starting other programs: without waiting for them (LaunchApplication and the desktop's default opener
// "xdg-open" on one process-spawn function that the URL opener reuses), and as a child whose output the caller
// reads and which the caller waits for (the ping tool).
#pragma once

#include <sys/types.h>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kDesktopOpenerCommand;          // "xdg-open"
extern const char* const kLaunchApplicationFailedMessage; // "LaunchApplication failed to launch "
extern const char* const kLaunchExecFailedFormat;         // "Error: execv(%s): %s"

// Starts application (looked up in PATH) with argv = {application, arguments...} in a process of its own and
// returns at once: true when the process was started, false (reported) when it could not be. The child keeps
// only descriptors 0 to 2, and a failed exec is written to descriptor 2 by the child itself. Children are
// detached (double fork): nothing is left for the caller to reap.
bool SpawnDetachedProcess(const char* application, const char* const* arguments, int argumentCount);
// Runs application (looked up in PATH) with argv = {application, arguments...}, no shell, and waits for it:
// its exit status, or -1 when it could not be started (127 when the program is missing).
int RunProcessAndWait(const char* application, const char* const* arguments, int argumentCount);
bool LaunchApplication(const CoreString& application, const dynamic_array<CoreString>& arguments);
// The list form with its two switches. Each argument is one argv entry, so an argument with spaces already
// reaches the program whole: quoteArgs adds no quote characters (they would reach the program literally).
// With waitForExit the call returns after the program ended: true when it could be started.
bool LaunchApplication(const CoreString& application, const dynamic_array<CoreString>& arguments, bool quoteArgs,
                       bool waitForExit);
// The one-argument form: never waits.
bool LaunchApplication(const CoreString& argument, const CoreString& application);
// "xdg-open" with the path as its only argument (an empty path is still passed).
bool OpenWithDefaultApplication(const CoreString& path);
bool OpenWithDesktop(const CoreString& path);

// Starts path (no PATH search) with argv (argv[0] first, null-terminated) in a child whose standard output and
// standard error are outputFd and which keeps no other descriptor above 2; returns the child's id, which the
// caller must wait for, or -1 (errno set) when the fork failed. A failed exec is written by the child to its
// output with execFailureFormat, whose placeholders are, in order, "%s" the path, "%s" the system's error text
// and "%i" the error number; the child then exits with status 1.
pid_t SpawnProcessWithOutput(const char* path, char* const* argv, int outputFd, const char* execFailureFormat);
