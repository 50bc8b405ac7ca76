// The ping job against small stand-in tools (shell scripts) in a temporary folder, with a short poll: a
// summary gives the time, a failing or hanging tool gives none (the hanging one killed and reaped), an address
// that starts with '-' never reaches the tool, and the record is freed by its last reference.
#include "Runtime/Network/Ping.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/Linux/Launcher/Launcher.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class PingTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        SetPingProcessSpawner(&SpawnProcessWithOutput);
    }
    void TearDown() override
    {
        SetPingSettings(nullptr, 0.0);
        SetPingProcessSpawner(nullptr);
        TestTemporaryFolder::TearDown();
    }
    // A tool that records its arguments and pid, then runs body. The twelve polls must outlast a loaded
    // machine's start of a shell for the tools that answer; a hanging tool is waited for that long.
    std::string Tool(const std::string& body, double pollInterval = 0.1)
    {
        const std::string path = m_Root + "/ping-tool";
        std::ofstream script(path);
        script << "#!/bin/sh\necho \"$@\" > \"" << m_Root << "/arguments\"\necho $$ > \"" << m_Root << "/pid\"\n"
               << body;
        script.close();
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        SetPingSettings(path.c_str(), pollInterval);
        return path;
    }
    std::string Read(const char* name)
    {
        std::ifstream file(m_Root + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // One measurement as the network manager runs it: the job's reference, the job, the script's release.
    static std::pair<int32_t, bool> Measure(const char* address)
    {
        Ping* ping = TOLVO_NEW(Ping, kMemNetwork)(CoreString(address));
        ping->Retain();
        RunPingJob(ping);
        const std::pair<int32_t, bool> result(ping->GetTime(), ping->IsDone());
        ping->Release();
        return result;
    }
};
} // namespace

TEST_F(PingTest, TheSummaryGivesTheTimeInWholeMilliseconds)
{
    struct Case
    {
        const char* summary;
        int32_t time;
    };
    const Case kCases[] = {
        {"rtt min/avg/max/mdev = 12.345/12.345/12.345/0.000 ms", 12},
        {"rtt min/avg/max/mdev = 0.045/0.045/0.045/0.000 ms", 0},
        {"a = 1 and b = 99.9", 99},
    };
    for (const Case& c : kCases)
    {
        Tool(std::string("echo 'PING host'\necho '1 packets transmitted, 1 received'\necho '") + c.summary + "'\n");
        EXPECT_EQ(Measure("10.0.0.1"), std::make_pair(c.time, true)) << c.summary;
        EXPECT_EQ(Read("arguments"), "-qnc 1 10.0.0.1\n");
    }
}

TEST_F(PingTest, FailuresEndDoneWithoutATime)
{
    LogTestCapture capture;
    Tool("echo 'ping: unknown host'\nexit 2\n");
    EXPECT_EQ(Measure("nowhere"), std::make_pair(-1, true));
    EXPECT_TRUE(capture.HasEntry("ping: unknown host\n"));

    Tool("echo 'no summary here'\n");
    EXPECT_EQ(Measure("10.0.0.1"), std::make_pair(-1, true));
    EXPECT_TRUE(capture.HasEntry("Error parsing ping output!\nno summary here\n"));

    // A summary whose number has no int32 value is not a time.
    for (const char* value : {"inf", "nan", "1e30", "-5"})
    {
        Tool(std::string("echo 'rtt min/avg/max/mdev = ") + value + "/1/1/0 ms'\n");
        EXPECT_EQ(Measure("10.0.0.1"), std::make_pair(-1, true)) << value;
    }

    SetPingSettings((m_Root + "/missing-tool").c_str(), 0.1);
    EXPECT_EQ(Measure("10.0.0.1"), std::make_pair(-1, true));
    EXPECT_TRUE(capture.HasEntry("Error spawning child process '" + m_Root + "/missing-tool'! (No such file or directory, 2)"));

    // Without a launcher nothing runs.
    SetPingProcessSpawner(nullptr);
    EXPECT_EQ(Measure("10.0.0.1"), std::make_pair(-1, true));
}

TEST_F(PingTest, AHangingToolIsKilledAndReapedAfterItsPolls)
{
    LogTestCapture capture;
    Tool("echo 'waiting'\nexec sleep 100\n", 0.001);
    EXPECT_EQ(Measure("10.0.0.1"), std::make_pair(-1, true));
    const pid_t pid = static_cast<pid_t>(std::stol(Read("pid")));
    // Reaped, not a zombie: the id is gone.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(capture.HasEntry("waiting\n"));
}

TEST_F(PingTest, AnAddressThatLooksLikeAnOptionNeverReachesTheTool)
{
    Tool("echo 'rtt min/avg/max/mdev = 1.0/1.0/1.0/0.0 ms'\n");
    for (const char* address : {"-f", "--help", "-c1000000 127.0.0.1"})
    {
        EXPECT_EQ(Measure(address), std::make_pair(-1, true)) << address;
        EXPECT_FALSE(std::filesystem::exists(m_Root + "/arguments")) << address;
    }
    // A long address is cut to 255 characters, one argument.
    const std::string longAddress(300, 'a');
    Measure(longAddress.c_str());
    EXPECT_EQ(Read("arguments"), "-qnc 1 " + std::string(255, 'a') + "\n");
}

TEST_F(PingTest, ANewRecordHasNoTimeAndTheLastReleaseFreesIt)
{
    Ping* ping = TOLVO_NEW(Ping, kMemNetwork)(CoreString("127.0.0.1"));
    EXPECT_EQ(ping->GetTime(), -1);
    EXPECT_FALSE(ping->IsDone());
    EXPECT_EQ(ping->GetAddress(), "127.0.0.1");
    ping->Retain();
    ping->Release();
    EXPECT_EQ(ping->GetAddress(), "127.0.0.1");
    ping->Release(); // freed: the sanitizers catch any later use
}

TEST_F(PingTest, QueuedPingsRunOnTheBackgroundQueueOrAThreadOfTheirOwn)
{
    Tool("echo 'rtt min/avg/max/mdev = 3.5/3.5/3.5/0.0 ms'\n");
    for (bool withQueue : {true, false})
    {
        if (withQueue)
            CreateBackgroundJobQueue();
        Ping* ping = TOLVO_NEW(Ping, kMemNetwork)(CoreString("10.0.0.2"));
        QueuePing(ping);
        for (int waited = 0; !ping->IsDone() && waited < 20000; ++waited)
            Thread::Sleep(0.001);
        EXPECT_TRUE(ping->IsDone()) << withQueue;
        EXPECT_EQ(ping->GetTime(), 3) << withQueue;
        ping->Release();
        if (withQueue)
            DestroyBackgroundJobQueue();
    }
}
