// Bounded reads of what the system hands the platform layer: small files such as /proc/cpuinfo or the
// machine-id, and the output of a helper program such as lsb_release. Nothing here reads without a limit or
// waits without a deadline.
#pragma once

#include <cstddef>

#include "Runtime/Strings/CoreString.h"

// Reads at most maxBytes of the file into out (replacing it); truncated tells whether more followed. False,
// out untouched, when the file cannot be opened or read.
bool ReadFileBounded(const char* path, size_t maxBytes, CoreString& out, bool* truncated = nullptr);

// Runs the program (argv[0] first, null-terminated; no shell, standard input from /dev/null) and collects its
// standard output. True only when it exited normally with status 0 within timeoutMilliseconds and wrote at
// most maxBytes; a program that writes more or runs longer is killed and answers false.
bool RunProgramForOutput(const char* path, const char* const* argv, size_t maxBytes, int timeoutMilliseconds,
                         CoreString& out);
