// Opening a URL with the desktop's handler: the command "xdg-open" runs with the URL as its one argument in a
// child process the player does not wait for.
#pragma once

#include "Runtime/Strings/CoreString.h"

// "xdg-open".
extern const char* const kOpenURLCommand;
// Logged (error) when a URL starts with '-': the opener would read it as one of its options.
extern const char* const kOpenURLOptionRefusedFormat; // "OpenURL refused \"%s\": a URL cannot start with '-'"

// A copy of the command.
CoreString GetOpenURLCommand();
// Starts the command with the URL; false when the child could not be started, or when the URL starts with
// '-' (refused with an error, nothing started).
bool OpenURL(const char* url);
// The same with another command (looked up in PATH); the URL is passed as one argument, never through a
// shell, so its characters are not interpreted.
bool OpenURLWithCommand(const char* command, const char* url);
