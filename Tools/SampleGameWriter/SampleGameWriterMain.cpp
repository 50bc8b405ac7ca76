// sample-game-writer: writes the sample game (a player copy and its data folder).
//   sample-game-writer --output <folder> --runtime <staged runtime folder> [--player <executable>] [--name N]
//                      [--no-scene] [--preload-plugin <name>]...
#include <cstdio>
#include <cstring>

#include "Runtime/Player/StandaloneObjectModel.h"
#include "Tools/SampleGameWriter/SampleGameWriter.h"

static const char* const kUsage = "usage: sample-game-writer --output <folder> --runtime <staged runtime folder> "
                                  "[--player <executable>] [--name N] [--no-scene] [--preload-plugin <name>]...\n";

int main(int argc, char** argv)
{
    SampleGameDescription description;
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--help") == 0)
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--output") == 0 && hasValue)
            description.outputFolder = argv[++i];
        else if (std::strcmp(argv[i], "--runtime") == 0 && hasValue)
            description.runtimeFolder = argv[++i];
        else if (std::strcmp(argv[i], "--player") == 0 && hasValue)
            description.playerExecutable = argv[++i];
        else if (std::strcmp(argv[i], "--name") == 0 && hasValue)
            description.name = argv[++i];
        else if (std::strcmp(argv[i], "--preload-plugin") == 0 && hasValue)
            description.preloadedPlugins.push_back(CoreString(argv[++i]));
        else if (std::strcmp(argv[i], "--no-scene") == 0)
            description.withScene = false;
        else
        {
            std::fprintf(stderr, "unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (description.outputFolder.empty())
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    InitializeStandaloneObjectModel();
    CoreString error;
    if (!WriteSampleGame(description, &error))
    {
        std::fprintf(stderr, "sample-game-writer: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
