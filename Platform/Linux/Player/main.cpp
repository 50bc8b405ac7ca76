// The player's entry point.
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineVersionText.h"

static const char* const kInitializeEngineVersionFormat = "Initialize engine version: %s\n";

int main(int, char**)
{
    // Recorded again before the runtime initialisation: main runs on the main thread.
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    ConsolePrintf(kInitializeEngineVersionFormat, GetEngineVersionWithRevision());
    return 0;
}
