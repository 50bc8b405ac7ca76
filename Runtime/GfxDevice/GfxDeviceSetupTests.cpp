#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Case
{
    std::vector<const char*> arguments;
    bool interactive;
    int processors;
    GfxThreadingMode expected;
};

// The boot configuration as the player fills it from the command line (a file's keys behave the same).
void SetBootOptions(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "player");
    InitBootConfigFromCommandLine(arguments.data(), static_cast<int>(arguments.size()));
}
} // namespace

TEST(GfxDeviceSetup, ThreadingModeRulesInOrder)
{
    const Case cases[] = {
        // Forced modes, first one wins.
        {{"-force-gfx-direct", "-force-gfx-mt"}, true, 8, kGfxThreadingModeDirect},
        {{"-force-gfx-st"}, true, 8, kGfxThreadingModeNonThreadedClient},
        {{"-force-gfx-st", "false"}, true, 1, kGfxThreadingModeDirect},
        {{"-force-gfx-mt", "yes"}, false, 1, kGfxThreadingModeThreaded},
        {{"-force-gfx-mt", "maybe"}, true, 8, kGfxThreadingModeThreaded}, // unrecognised: the default (false)
        // Forced job kinds, even outside an interactive session.
        {{"-force-gfx-jobs", "NATIVE"}, false, 8, kGfxThreadingModeDirectNativeJobs},
        {{"-force-gfx-jobs", "legacy"}, true, 8, kGfxThreadingModeClientWorkerJobs},
        {{"-force-gfx-jobs", "Off"}, true, 1, kGfxThreadingModeThreaded},
        {{"-force-gfx-jobs", "fast"}, false, 1, kGfxThreadingModeClientWorkerJobs},
        {{"-force-gfx-jobs", "fast", "-gfx-enable-native-gfx-jobs"}, true, 8, kGfxThreadingModeDirectNativeJobs},
        // A key without a value is no forced job kind.
        {{"-force-gfx-jobs"}, true, 8, kGfxThreadingModeThreaded},
        // Batch, automated and test runs.
        {{}, false, 8, kGfxThreadingModeNonThreadedClient},
        {{"-gfx-enable-gfx-jobs"}, false, 8, kGfxThreadingModeNonThreadedClient},
        // Interactive: processors, then the job switches.
        {{}, true, 1, kGfxThreadingModeDirect},
        {{}, true, 2, kGfxThreadingModeThreaded},
        {{"-gfx-enable-native-gfx-jobs"}, true, 4, kGfxThreadingModeThreaded},
        {{"-gfx-enable-gfx-jobs"}, true, 1, kGfxThreadingModeClientWorkerJobs},
        {{"-gfx-enable-gfx-jobs", "-gfx-enable-native-gfx-jobs", "on"}, true, 4, kGfxThreadingModeDirectNativeJobs},
    };
    for (const Case& c : cases)
    {
        SetBootOptions(c.arguments);
        std::string text;
        for (const char* argument : c.arguments)
            text += std::string(argument) + " ";
        EXPECT_EQ(ChooseGfxThreadingMode(c.interactive, c.processors), c.expected)
            << text << (c.interactive ? "interactive " : "batch ") << c.processors;
    }
    SetBootOptions({});
}

TEST(GfxDeviceSetup, ParametersKeepTheirKeysAndDefaults)
{
    SetBootOptions({});
    EXPECT_STREQ(g_GfxEnableGfxJobs.GetKey(), "gfx-enable-gfx-jobs");
    EXPECT_STREQ(g_GfxEnableNativeGfxJobs.GetKey(), "gfx-enable-native-gfx-jobs");
    EXPECT_STREQ(g_ForceGfxJobs.GetKey(), "force-gfx-jobs");
    EXPECT_STREQ(g_ForceGfxDirect.GetKey(), "force-gfx-direct");
    EXPECT_STREQ(g_ForceGfxSt.GetKey(), "force-gfx-st");
    EXPECT_STREQ(g_ForceGfxMt.GetKey(), "force-gfx-mt");
    EXPECT_FALSE(g_GfxEnableGfxJobs.Get());
    EXPECT_EQ(g_ForceGfxJobs.Get(), nullptr);
    SetBootOptions({"-force-gfx-jobs", "native"});
    EXPECT_STREQ(g_ForceGfxJobs.Get(), "native");
    SetBootOptions({});
}
