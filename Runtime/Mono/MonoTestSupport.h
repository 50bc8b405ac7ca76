// Test support: runtime tests derive their fixture from MonoRuntimeTest, which starts the runtime once per
// test process from the staged data folder ($TOLVO_MONO_DATA).
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Mono/MonoRuntimeTestSupport.h"

class MonoRuntimeTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartMonoRuntimeForTests()) << "the scripting runtime did not start"; }

    static ManagedClass* TestClass(const char* name)
    {
        return FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, name);
    }
    static ManagedMethod* TestMethod(const char* className, const char* methodName)
    {
        return FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, className, methodName);
    }
};
