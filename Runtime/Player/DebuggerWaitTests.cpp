#include "Runtime/Player/DebuggerWait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>


namespace
{
void SetBootOptions(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "player");
    InitBootConfigFromCommandLine(arguments.data(), static_cast<int>(arguments.size()));
}
} // namespace

TEST(DebuggerWait, KeysDefaultsValuesAndTheEnvironmentSwitch)
{
    unsetenv("TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER");
    EXPECT_STREQ(g_WaitForNativeDebugger.GetKey(), "wait-for-native-debugger");
    EXPECT_STREQ(g_WaitForManagedDebugger.GetKey(), "wait-for-managed-debugger");
    SetBootOptions({});
    EXPECT_FALSE(ShouldWaitForNativeDebugger());
    EXPECT_FALSE(ShouldWaitForManagedDebugger());
    // A key without a value reads true; an unrecognised word reads the default.
    SetBootOptions({"-wait-for-native-debugger", "-wait-for-managed-debugger", "sometimes"});
    EXPECT_TRUE(ShouldWaitForNativeDebugger());
    EXPECT_FALSE(ShouldWaitForManagedDebugger());
    SetBootOptions({"-wait-for-managed-debugger", "YES"});
    EXPECT_FALSE(ShouldWaitForNativeDebugger());
    EXPECT_TRUE(ShouldWaitForManagedDebugger());

    SetBootOptions({"-wait-for-native-debugger", "false"});
    setenv("TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER", "1", 1);
    EXPECT_TRUE(ShouldWaitForNativeDebugger());
    EXPECT_TRUE(ShouldWaitForManagedDebugger());
    unsetenv("TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER");
    SetBootOptions({});
}
