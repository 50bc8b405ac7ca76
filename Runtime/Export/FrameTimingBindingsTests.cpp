// The frame-timing binding from C#: with or without the manager every query answers zero, and the latest-timings
// query writes nothing into the script's array.
#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/GfxDevice/FrameTimingManager.h"

namespace
{
class FrameTimingBindings : public ScriptCheckTest
{
};
} // namespace

TEST_F(FrameTimingBindings, EveryQueryAnswersZero)
{
    EXPECT_EQ(RunCheck("FrameTimingBindingChecks", "Queries"), "0 7.5 0 0 0");
    CreateFrameTimingManager();
    EXPECT_EQ(RunCheck("FrameTimingBindingChecks", "Queries"), "0 7.5 0 0 0");
    DestroyFrameTimingManager();
}
