// libFuzzer target for the boot configuration's text parser and command-line merge: any bytes must parse
// without crashing or reading past the text. Not part of the normal build: configure a clang build with
// -DTOLVO_BUILD_FUZZERS=ON (see README.md, "Fuzzing") and build TolvoBaseClasses_BootConfigFuzz.
// The input is the file text; its first line (when any) is split at spaces into command-line arguments.
// CI: -runs=720000
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    // boot.config as a player build writes it, with a command line in front.
    seeds.Add("-force-vulkan -screen-width 640\ngfx-enable-gfx-jobs=1\nwait-for-native-debugger=0\n"
              "scripting-runtime-version=latest\nplayer-connection-ip=127.0.0.1\nsingle-instance=\n");
    seeds.Add("\nhdr-display-enabled=0\r\nvr-enabled=1\n# comment\n=value\nkey=\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string commandLine = input.substr(0, lineEnd == std::string::npos ? 0 : lineEnd);
    std::vector<std::string> arguments;
    for (size_t start = 0; start <= commandLine.size();)
    {
        const size_t space = commandLine.find(' ', start);
        const size_t end = space == std::string::npos ? commandLine.size() : space;
        if (end > start)
            arguments.push_back(commandLine.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    BootConfigData config;
    config.Init(argv.data(), static_cast<int>(argv.size()), input.c_str());
    for (int i = 0; i < config.GetKeyCount(); ++i)
        config.GetValue("", i);
    BootConfigData::ParseBool(config.GetValue("", 0), false);
    BootConfigData::ParseInt64(config.GetValue("", 0), 0);
    return 0;
}
