// The inert profiler API from C#: neutral answers without a word in the log, the switches refused, thread
// profiling refused on the main thread only, and memory figures that keep their full 64-bit size.
#include "Runtime/Export/ProfilerBindings.h"

#include <cstring>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"

namespace
{
class ProfilerBindings : public MonoRuntimeTest
{
protected:
    static ManagedInvocation Check(const char* method) { return ManagedInvocation(TestMethod("ProfilerChecks", method)); }
    static int64_t CheckLong(const char* method)
    {
        ManagedInvocation call = Check(method);
        ManagedObject* boxed = call.InvokeObject();
        int64_t value = 0;
        std::memcpy(&value, UnboxManagedObject(boxed), sizeof(value));
        return value;
    }
};
} // namespace

TEST_F(ProfilerBindings, TheApiIsInertAndItsSwitchesAreRefused)
{
    LogTestCapture capture;
    EXPECT_EQ("False,False,False,null,0,0,0,0,0,0,null,null,0,null,0,False,0,0,[]",
              std::string(Check("Inert").InvokeString().c_str()));
    // enabled, enableBinaryLog and logFile: one refusal each.
    const std::vector<std::string> expected(3, "Profiler is not supported in this build");
    EXPECT_EQ(expected, capture.Messages());
    EXPECT_EQ(3u, capture.EntriesOfType(kLogTypeError).size());
}

TEST_F(ProfilerBindings, ThreadProfilingIsRefusedOnTheMainThreadOnly)
{
    LogTestCapture capture;
    Check("BeginThreadProfilingOnMain").InvokeVoid();
    Check("EndThreadProfilingOnMain").InvokeVoid();
    Check("ThreadProfilingOnAWorker").InvokeVoid();
    EXPECT_EQ((std::vector<std::string>{"You cannot begin thread profiling for main thread",
                                        "You cannot end thread profiling for main thread"}),
              capture.Messages());
}

TEST_F(ProfilerBindings, MemoryFiguresKeepTheirFullSize)
{
    // Above 4 GiB a 32-bit figure would wrap.
    const int64_t fiveGiB = int64_t(5) << 30;
    AdjustAllocatedMemoryForGraphicsDriver(fiveGiB);
    EXPECT_EQ(fiveGiB, CheckLong("GraphicsDriverMemory"));
    AdjustAllocatedMemoryForGraphicsDriver(-fiveGiB - 1);
    EXPECT_EQ(0, CheckLong("GraphicsDriverMemory"));
    const int64_t allocated = CheckLong("TotalAllocated");
    EXPECT_GT(allocated, 0);
    EXPECT_GE(CheckLong("TotalReserved"), allocated);
}

TEST_F(ProfilerBindings, TempAllocatorRequestsBelowOneMegabyteChangeNothing)
{
    const size_t before = GetMemoryManager().GetTempAllocatorSize();
    for (int32_t size : {-1, 0, 1024, (1 << 20) - 1})
    {
        SetTempAllocatorRequestedSizeFromScript(size);
        EXPECT_EQ(before, GetMemoryManager().GetTempAllocatorSize()) << size;
    }
}
