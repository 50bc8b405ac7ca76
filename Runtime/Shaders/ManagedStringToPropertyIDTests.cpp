#include "Runtime/Shaders/ManagedStringToPropertyID.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ScriptingRuntimeTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
int32_t Interned(const char* name)
{
    return PropertyNameToID(name);
}

TEST(ManagedStringToPropertyID, ShortAsciiNamesAvoidTheConversionAndAllPathsAgree)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    FakeScriptingRuntime runtime;
    EXPECT_EQ(ManagedStringToPropertyID(nullptr), -1);

    const std::string name255(255, 'a');
    const std::string name256(256, 'a');
    EXPECT_EQ(ManagedStringToPropertyID(runtime.NewString("_MainTex")), Interned("_MainTex"));
    EXPECT_EQ(ManagedStringToPropertyID(runtime.NewString(name255.c_str())), Interned(name255.c_str()));
    EXPECT_EQ(runtime.m_StringsConverted, 0);
    EXPECT_EQ(ManagedStringToPropertyID(runtime.NewString(name256.c_str())), Interned(name256.c_str()));
    EXPECT_EQ(runtime.m_StringsConverted, 1);
    EXPECT_EQ(ManagedStringToPropertyID(runtime.NewString("_Farbt\xC3\xB6n")), Interned("_Farbt\xC3\xB6n"));
    EXPECT_EQ(runtime.m_StringsConverted, 2);
    EXPECT_NE(Interned("_MainTex"), Interned("_OtherTex"));
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    // Without a registry nothing is interned (and nothing queued).
    EXPECT_EQ(ManagedStringToPropertyID(runtime.NewString("_MainTex")), -1);
}
} // namespace
