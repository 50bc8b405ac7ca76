#include "Runtime/Utilities/OpenURL.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
TEST(OpenURL, CommandAndChildStart)
{
    EXPECT_STREQ(GetOpenURLCommand().c_str(), "xdg-open");
    // A stand-in handler that exists everywhere; the URL is one argument and no shell sees it.
    EXPECT_TRUE(OpenURLWithCommand("true", "http://example.invalid/?a=1;rm -rf /"));
    // The child is detached: nothing is left for this process to reap.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_FALSE(OpenURLWithCommand(nullptr, "x"));
    EXPECT_FALSE(OpenURLWithCommand("true", nullptr));
}

TEST(OpenURL, ATextStartingWithADashIsRefusedBeforeAnythingStarts)
{
    LogTestCapture capture;
    EXPECT_FALSE(OpenURLWithCommand("true", "-n"));
    EXPECT_TRUE(capture.HasEntry(kLogTypeError, "OpenURL refused \"-n\": a URL cannot start with '-'"));
    EXPECT_TRUE(OpenURLWithCommand("true", "a-b"));
}
} // namespace
