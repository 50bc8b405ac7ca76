// The runtime loader without a running runtime: its console lines and the boot option.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"

TEST(MonoRuntimeLoader, MissingLibraryPrintsOnlyTheUnableToLoadLine)
{
    LogTestCapture capture;
    EXPECT_FALSE(LoadMonoRuntime(CoreString("/nonexistent/Mono/x86/libmono.so")));
    EXPECT_EQ("Unable to load mono library from /nonexistent/Mono/x86/libmono.so\n", capture.Text());
    EXPECT_FALSE(IsMonoRuntimeLoaded());
}

TEST(MonoRuntimeLoader, LibraryLackingEntryPointsListsEachInTableOrderAndIsClosed)
{
    LogTestCapture capture;
    EXPECT_FALSE(LoadMonoRuntime(CoreString(TOLVO_PARTIAL_MONO_RUNTIME)));
    // The symbol look-up reports each miss itself as well; the loader's own lines are these.
    std::string loaderLines;
    const std::string text = capture.Text();
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        if (line.rfind("mono: ", 0) == 0)
            loaderLines += line;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    EXPECT_NE(std::string::npos, text.find("Could not load symbol mono_runtime_invoke : "));
    EXPECT_EQ("mono: function mono_runtime_invoke not found\n"
              "mono: function mono_gchandle_new not found\n"
              "mono: function mono_tolvo_g_free not found\n"
              "mono: function lookup failed\n",
              loaderLines);
    EXPECT_FALSE(IsMonoRuntimeLoaded());
    // Every name was tried: the slots keep what was found.
    EXPECT_NE(nullptr, reinterpret_cast<void*>(gMono.mono_gchandle_free));
    EXPECT_EQ(nullptr, reinterpret_cast<void*>(gMono.mono_runtime_invoke));
}

TEST(MonoRuntimeLoader, InitializeStopsWithoutFurtherMessageWhenLoadingFails)
{
    LogTestCapture capture;
    dynamic_array<CoreString> folders;
    EXPECT_FALSE(InitializeMonoRuntime(folders, CoreString(), CoreString(), CoreString("/nonexistent/libmono.so"), 0,
                                       nullptr, nullptr));
    EXPECT_EQ("Unable to load mono library from /nonexistent/libmono.so\n", capture.Text());
}

TEST(MonoRuntimeLoader, TableHoldsTheTwoHundredTwentyEntryPointsInOrder)
{
    EXPECT_STREQ("mono_thread_suspend_all_other_threads", kMonoFunctionNames[0]);
    EXPECT_STREQ("mono_runtime_invoke", kMonoFunctionNames[22]);
    EXPECT_STREQ("mono_trace_set_mask_string", kMonoFunctionNames[kMonoFunctionCount - 1]);
    for (int i = 0; i < kMonoFunctionCount; ++i)
    {
        for (int j = i + 1; j < kMonoFunctionCount; ++j)
            ASSERT_STRNE(kMonoFunctionNames[i], kMonoFunctionNames[j]);
    }
}

TEST(MonoRuntimeLoader, BootOptionSelectsTheRuntimeVersion)
{
    struct Case
    {
        const char* value; // null: no key
        ScriptingRuntimeVersion before;
        ScriptingRuntimeVersion after;
        const char* console;
    };
    const Case cases[] = {
        {nullptr, kScriptingRuntimeVersionLatest, kScriptingRuntimeVersionLatest, ""},
        {"LATEST", kScriptingRuntimeVersionLegacy, kScriptingRuntimeVersionLatest, ""},
        {"Legacy", kScriptingRuntimeVersionLatest, kScriptingRuntimeVersionLegacy, ""},
        {"newest", kScriptingRuntimeVersionLegacy, kScriptingRuntimeVersionLegacy,
         "Invalid argument 'newest' specified for boot config option 'scripting-runtime-version'\n"},
        {"", kScriptingRuntimeVersionLatest, kScriptingRuntimeVersionLatest,
         "Invalid argument '' specified for boot config option 'scripting-runtime-version'\n"},
    };
    for (const Case& c : cases)
    {
        GetBootConfig().Clear();
        if (c.value != nullptr)
            GetBootConfig().Set("scripting-runtime-version", c.value);
        SetScriptingRuntimeVersion(c.before);
        LogTestCapture capture;
        ReadScriptingRuntimeVersionOption();
        EXPECT_EQ(c.after, GetScriptingRuntimeVersion()) << (c.value != nullptr ? c.value : "(no key)");
        EXPECT_EQ(c.console, capture.Text());
    }
    GetBootConfig().Clear();
    SetScriptingRuntimeVersion(kScriptingRuntimeVersionLegacy);
}
