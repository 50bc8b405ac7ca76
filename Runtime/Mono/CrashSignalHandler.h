// The crash handler for the four fault signals: a native backtrace on the console, then abort. Installed by
// the domain set-up before the root domain exists, with the runtime's signal chaining on so that the
// runtime's own handlers (installed later) pass on the faults that are not theirs.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>

extern const char* const kCrashSignalHandlerErrorFormat; // "Error setting signal handler for signal %d\n"
extern const char* const kReceivingUnhandledNullException; // "Receiving unhandled NULL exception\n"

void InstallCrashSignalHandlers();
// Prints kReceivingUnhandledNullException, a line naming the signal, the backtrace, then aborts.
[[noreturn]] void HandleCrashSignal(int signal, siginfo_t* info, void* context);
// One line per frame: "#%-3d%016p in %s\n"; written with write(2) only.
void PrintNativeBacktrace();

// The handler's own formatting (no stdio in a signal handler). Each returns the bytes written (never more
// than capacity - 1) and terminates the text.
size_t FormatBacktraceLine(char* out, size_t capacity, int frame, uintptr_t address, const char* name);
