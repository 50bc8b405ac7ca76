#include "Platform/Linux/Player/DebuggerDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/DebuggerWait.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class DebuggerDialogTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        SetVariable("PATH", m_Root);
        SetVariable("TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER", std::nullopt);
        ResetDebuggerWaitsForTests();
        InstallDebuggerDialog();
    }
    void TearDown() override
    {
        SetDebuggerDialogRunner(nullptr);
        ResetDebuggerWaitsForTests();
        const char* none[] = {"player"};
        InitBootConfigFromCommandLine(none, 1);
        TestTemporaryFolder::TearDown();
    }
    // A stand-in "zenity" that records its arguments, one a line.
    void InstallDialog()
    {
        const std::string script = m_Root + "/zenity";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> \"" << m_Root << "/calls\"; done\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::string Calls() { return ReadText(m_Root + "/calls"); }
};

TEST_F(DebuggerDialogTest, BothWaitsRunTheDialogOnceWhenAskedFor)
{
    InstallDialog();
    setenv("TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER", "1", 1);
    WaitForNativeDebugger();
    WaitForManagedDebugger();
    WaitForNativeDebugger();
    unsetenv("TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER");
    EXPECT_EQ("--info\n--title=Debug\n--text=You can attach a native debugger now if you want\n"
              "--info\n--title=Debug\n--text=You can attach a managed debugger now if you want\n",
              Calls());
}

TEST_F(DebuggerDialogTest, NoWaitWithoutTheSwitchAndAMissingDialogIsLogged)
{
    InstallDialog();
    const char* no[] = {"player", "-wait-for-managed-debugger", "no"};
    InitBootConfigFromCommandLine(no, 3);
    WaitForManagedDebugger();
    EXPECT_FALSE(std::filesystem::exists(m_Root + "/calls"));

    std::filesystem::remove(m_Root + "/zenity");
    LogTestCapture capture;
    RunDebuggerDialog("message");
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Could not show the debugger dialog (zenity): not waiting"});
}
} // namespace
