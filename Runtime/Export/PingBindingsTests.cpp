// The ping binding from C#: a ping started by a script runs the tool in the background (a stand-in script that
// prints a summary), an address that looks like an option ends without running anything, and a destroyed
// ping refuses its calls.
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Linux/Launcher/Launcher.h"
#include "Runtime/Export/ScriptCheckTestSupport.h"
#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Network/Ping.h"

namespace
{
class PingBindings : public ScriptCheckTest
{
protected:
    void SetUp() override
    {
        ScriptCheckTest::SetUp();
        m_Tool = std::filesystem::temp_directory_path() / ("tolvo-ping-tool-" + std::to_string(getpid()));
        std::ofstream script(m_Tool);
        script << "#!/bin/sh\necho \"$@\" >> \"" << m_Tool.string() << ".log\"\n"
               << "echo 'rtt min/avg/max/mdev = 7.9/7.9/7.9/0.0 ms'\n";
        script.close();
        std::filesystem::permissions(m_Tool, std::filesystem::perms::owner_all);
        SetPingSettings(m_Tool.c_str(), 0.1);
        SetPingProcessSpawner(&SpawnProcessWithOutput);
    }
    void TearDown() override
    {
        SetPingSettings(nullptr, 0.0);
        SetPingProcessSpawner(nullptr);
        std::filesystem::remove(m_Tool);
        std::filesystem::remove(m_Tool.string() + ".log");
    }
    std::filesystem::path m_Tool;
};
} // namespace

TEST_F(PingBindings, AScriptPingRunsTheToolInTheBackground)
{
    EXPECT_EQ(RunCheck("PingBindingChecks", "PingAndWait", {"127.0.0.1"}), "-1 done 7 127.0.0.1");
    EXPECT_EQ(RunCheck("PingBindingChecks", "PingAndWait", {"-f"}), "-1 done -1 -f");
    std::ifstream log(m_Tool.string() + ".log");
    std::string line, all;
    while (std::getline(log, line))
        all += line + "\n";
    EXPECT_EQ(all, "-qnc 1 127.0.0.1\n");
    EXPECT_EQ(RunCheck("PingBindingChecks", "AfterDestroy"), "ArgumentNullException: Value cannot be null.\nParameter name: _tolvo_self");
}
