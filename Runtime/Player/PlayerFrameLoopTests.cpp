#include "Runtime/Player/PlayerFrameLoop.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Player/ApplicationPause.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
// What happened, one letter a step: p pump, f frame, P paused pass, q quit asked (Q forced).
std::string s_Trace;
int s_Passes = 0;
// The pass at which the pump sets the quit flags, or forces the quit; what the quit answers.
int s_QuitFlagAtPass = -1;
int s_ForceAtPass = -1;
bool s_QuitAnswer = true;
bool s_ForcedQuit = false;
int s_PauseAtPass = -1;
bool s_BatchModeSeen = false;

void Pump()
{
    ++s_Passes;
    s_Trace += 'p';
    if (s_Passes == s_QuitFlagAtPass)
        SetQuitFlags(true, true);
    if (s_Passes == s_ForceAtPass)
        s_ForcedQuit = true;
    if (s_Passes == s_PauseAtPass)
        StorePlayerPauseState(kPlayerPauseRequested);
    // The loop must end; a runaway test stops here.
    if (s_Passes > 50)
        s_ForcedQuit = true;
}
bool Forced() { return s_ForcedQuit; }
void Frame()
{
    s_Trace += 'f';
    s_BatchModeSeen = IsBatchMode();
    SetIsBatchMode(false); // game code may clear it
}
void PausedPass() { s_Trace += 'P'; }
bool Quit(bool force)
{
    s_Trace += force ? 'Q' : 'q';
    if (!force && !s_QuitAnswer)
    {
        SetQuitFlags(false, false);
        s_QuitAnswer = true; // asked again later, it agrees
        return false;
    }
    return true;
}

class PlayerFrameLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureSerializedFileTests();
        s_Trace.clear();
        s_Passes = 0;
        s_QuitFlagAtPass = s_ForceAtPass = s_PauseAtPass = -1;
        s_QuitAnswer = true;
        s_ForcedQuit = false;
        SetQuitFlags(false, false);
        StorePlayerPauseState(kPlayerRunning);
        SetGameManagerByIndex(kBuildSettingsSlot, m_Managers.Make<BuildSettings>());
        GetEngineCallbacks().whilePlayerPaused.Register(&PausedPass);
        m_Hooks.pumpEvents = &Pump;
        m_Hooks.forcedQuitRequested = &Forced;
        m_Hooks.runFrame = &Frame;
        m_Hooks.quit = &Quit;
    }
    void TearDown() override
    {
        GetEngineCallbacks().whilePlayerPaused.Unregister(&PausedPass);
        SetGameManagerByIndex(kBuildSettingsSlot, nullptr);
        StorePlayerPauseState(kPlayerRunning);
        SetQuitFlags(false, false);
        SetIsBatchMode(false);
    }
    TestManagers m_Managers;
    PlayerFrameLoopHooks m_Hooks;
};

TEST_F(PlayerFrameLoopTest, AQuitFlagSetInAPassAsksTheGameWhichMayCancel)
{
    s_QuitFlagAtPass = 2;
    s_QuitAnswer = false;
    // Pass 2 asks and is refused; the flags come again at pass 4 and the quit is accepted.
    m_Hooks.pumpEvents = [] {
        Pump();
        if (s_Passes == 4)
            SetQuitFlags(true, true);
    };
    RunPlayerFrameLoop(true, m_Hooks);
    EXPECT_EQ(s_Trace, "pfpfqpfpfq");
    EXPECT_TRUE(s_BatchModeSeen); // set again before every frame
}

TEST_F(PlayerFrameLoopTest, PausedPassesRunNoFrameButPumpEvents)
{
    s_PauseAtPass = 2;
    s_QuitFlagAtPass = 5;
    RunPlayerFrameLoop(false, m_Hooks);
    // The request becomes a pause in its own pass, whose frame still runs; then only paused passes.
    EXPECT_EQ(s_Trace, "pfpfpPpPpPq");
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
}

TEST_F(PlayerFrameLoopTest, AForcedQuitIsNotAskedAndAStandingFlagEndsUnasked)
{
    s_ForceAtPass = 3;
    RunPlayerFrameLoop(false, m_Hooks);
    EXPECT_EQ(s_Trace, "pfpfpQ");
    s_Trace.clear();
    s_ForcedQuit = false;
    s_ForceAtPass = -1;
    SetQuitFlags(true, true);
    RunPlayerFrameLoop(false, m_Hooks);
    EXPECT_EQ(s_Trace, "");
}
} // namespace
