// The calls of services this player does not have (the Android JNI bridge, the speech recognisers, the player
// connection), called from C#: each stub kind gives its neutral answer whatever it is handed, and nothing
// is logged.
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"

namespace
{
class PlatformStubBindings : public MonoRuntimeTest
{
protected:
    static std::string Check(const char* method)
    {
        ManagedInvocation call(TestMethod("StubChecks", method));
        ManagedException exception = nullptr;
        const std::string result = call.InvokeString(&exception).c_str();
        EXPECT_EQ(nullptr, exception) << method;
        return result;
    }
};
} // namespace

TEST_F(PlatformStubBindings, EveryAndroidStubKindGivesItsNeutralAnswer)
{
    LogTestCapture capture;
    // zero and false, null strings and arrays, 64-bit zeros, 0.0, and null references through out pointers.
    EXPECT_EQ("Int32:0,Boolean:False,null,null,null,Char:0,Int64:0,Int64:0,Single:0,Double:0,ptr0,ptr0,ptr0,"
              "Boolean:False",
              Check("AndroidKinds"));
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PlatformStubBindings, SpeechIsUnsupportedAndKeepsNoSettings)
{
    // The silence timeout set before is not kept: the getter answers 0.0.
    EXPECT_EQ("Boolean:False,Int32:0,Single:0,Int32:0,Boolean:False,ptr0,ptr0", Check("SpeechKinds"));
}

TEST_F(PlatformStubBindings, ThePlayerConnectionIsNeverConnected)
{
    EXPECT_EQ("Boolean:False", Check("PlayerConnectionCalls"));
}
