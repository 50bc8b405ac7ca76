// Test support for the binding families' tests: a static check method of the test assembly (TolvoTests) called
// with text arguments, its answer as text. The checks call the real bindings from C#.
#pragma once

#include <initializer_list>
#include <string>

#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"

class ScriptCheckTest : public MonoRuntimeTest
{
protected:
    // A null argument is passed as a null string.
    static std::string RunCheck(const char* className, const char* method, std::initializer_list<const char*> args = {})
    {
        ManagedMethod* target = TestMethod(className, method);
        EXPECT_NE(target, nullptr) << className << "." << method;
        if (target == nullptr)
            return "<no such check>";
        ManagedInvocation call(target);
        for (const char* argument : args)
        {
            if (argument != nullptr)
                call.Arguments().AddCString(argument);
            else
                call.Arguments().AddObject(nullptr);
        }
        ManagedException exception = nullptr;
        const CoreString result = call.InvokeString(&exception);
        return exception != nullptr ? "<exception escaped the check>" : std::string(result.c_str(), result.size());
    }
};
