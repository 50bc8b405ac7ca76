// The player's entry point.
#include "Platform/Linux/Diagnostics/NativeStackTrace.h"
#include "Platform/Linux/Launcher/Launcher.h"
#include "Runtime/Logging/CleanedLogFile.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Threads/DebuggingHooks.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/EngineVersionText.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"

static const char* const kInitializeEngineVersionFormat = "Initialize engine version: %s\n";

int main(int, char**)
{
    // Recorded again before the runtime initialisation: main runs on the main thread.
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    // The log sits below the platform layer and the file system: what it asks of them is installed here.
    SetNativeStackTraceProvider(&GetNativeStackTrace);
    SetCleanedLogFolderCreator(&CreateDirectoryRecursive);
    SetDefaultApplicationOpener(&OpenWithDefaultApplication);
    SetPingProcessSpawner(&SpawnProcessWithOutput);
    ConsolePrintf(kInitializeEngineVersionFormat, GetEngineVersionWithRevision());
    return 0;
}
