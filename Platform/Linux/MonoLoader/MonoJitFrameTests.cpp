// Native stack traces through the running scripting runtime: a trace captured inside an internal call names
// the managed frames it passes through (one runtime per test process).
#include <gtest/gtest.h>

#include <string>

#include "Platform/Linux/Diagnostics/NativeStackTrace.h"
#include "Platform/Linux/MonoLoader/MonoLoader.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"

namespace
{
dynamic_array<void*> s_Frames;
uint32_t s_Hash = 0;

// The internal call of TolvoTests.FrameProbe: captures the native stack raw, to be named afterwards.
__attribute__((noinline)) void CaptureFramesFromManagedCode()
{
    s_Frames.clear();
    CaptureStackFramesToArray(s_Frames, s_Hash, 32, 0);
}

class MonoJitFrameTest : public MonoRuntimeTest
{
protected:
    void TearDown() override { SetMonoJitFrameLookup(nullptr); }
};

TEST_F(MonoJitFrameTest, ManagedFramesOfAStoredTraceAreNamedLater)
{
    RegisterInternalCall("TolvoTests.FrameProbe::Capture",
                         reinterpret_cast<const void*>(&CaptureFramesFromManagedCode));
    ManagedInvocation probe(TestMethod("FrameProbe", "Probe"));
    probe.Arguments().AddInt32(0);
    probe.InvokeVoid();
    ASSERT_GT(s_Frames.size(), 3u);
    EXPECT_EQ(HashStackFrames(s_Frames.data(), int(s_Frames.size())), s_Hash);

    // Before the platform installs the runtime's lookup, no frame is managed.
    EXPECT_EQ(0u, GetManagedStackFrames(s_Frames).size());
    InstallMonoPlatformServices();

    // Inside the internal call the innermost managed frame is the runtime's wrapper of the extern method (the
    // unwinder's walk through compiled code ends there or shortly after).
    const dynamic_array<ManagedStackFrame> managed = GetManagedStackFrames(s_Frames);
    ASSERT_GE(managed.size(), 1u);
    EXPECT_STREQ("Capture", managed[0].methodName.c_str());
    EXPECT_STREQ("(wrapper managed-to-native) TolvoTests.FrameProbe:Capture ()", managed[0].fullMethodName.c_str());
    EXPECT_STREQ("TolvoRuntimeTests", managed[0].imageName.c_str());
    EXPECT_EQ(0u, managed[0].line);
    EXPECT_TRUE(managed[0].sourceFile.empty());

    // The symbolised trace shows it as a managed line with its frame index and no source location (the test
    // assemblies carry no debug information); the native frames keep their symbols.
    const std::string text = SymbolizeStackFrameArray(s_Frames).c_str();
    const std::string managedLine = "  (Mono JIT Code) (wrapper managed-to-native) TolvoTests.FrameProbe:Capture ()\n";
    const size_t at = text.find(managedLine);
    ASSERT_NE(std::string::npos, at) << text;
    const size_t lineStart = text.rfind('\n', at) + 1;
    EXPECT_EQ(std::string::npos, text.substr(lineStart, at - lineStart).find_first_not_of("0123456789")) << text;
    EXPECT_NE(std::string::npos, text.find("CaptureFramesFromManagedCode")) << text;
}
} // namespace
