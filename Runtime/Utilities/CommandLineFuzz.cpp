// libFuzzer target for the command line: the player's arguments as the process receives them. Input: the
// arguments separated by NUL bytes. Every query runs over them, including the echo that hides secrets.
// CI: -runs=200000
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    static const char kPlayerArguments[] = "-batchmode\0-logFile\0-\0-screen-width\0-1\0-password\0secret\0"
                                           "-runTests\0-automated\0-nographics\0-nosound\0-force-vulkan";
    seeds.Add(kPlayerArguments, sizeof(kPlayerArguments) - 1);
    static const char kValues[] = "player\0-executeMethod\0Build.Run\0-executeMethod\0Other\0-stackTraceLogType\0Full";
    seeds.Add(kValues, sizeof(kValues) - 1);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> storage;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i)
    {
        if (i == size || data[i] == 0)
        {
            storage.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
            start = i + 1;
        }
    }
    std::vector<char*> argv;
    for (std::string& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    SetupCommandLine(static_cast<int>(storage.size()), argv.data());
    HasCommandLineArgument("batchmode");
    GetCommandLineValues("executeMethod");
    GetCommandLineValue("logFile");
    for (int i = 0; i < static_cast<int>(storage.size()); ++i)
        GetValueArgument(i, argv.data());
    CoreStringSequence arguments = GetCommandLineArguments();
    SetStoredArgumentList(arguments);
    GetStoredArgumentList();
    IsBatchMode();
    IsRunningTests();
    IsAutomated();
    ShouldSkipGraphicsStateInit();
    ShouldForceNoSoundOutput();
    // The command line keeps pointers into argv: forget them before the storage goes.
    SetupCommandLine(0, nullptr);
    SetStoredArgumentList(CoreStringSequence());
    SetIsBatchMode(false);
    return 0;
}
