#include "Runtime/Player/ApplicationPause.h"

#include <gtest/gtest.h>

#include "Runtime/Mono/BehaviourTestSupport.h"
#include "Runtime/Player/ApplicationPaths.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
std::vector<bool> s_PauseCallbacks;
void RecordPause(bool paused) { s_PauseCallbacks.push_back(paused); }

class ApplicationPauseTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        m_Player = m_Managers.Make<PlayerSettings>();
        m_Build = m_Managers.Make<BuildSettings>();
        SetGameManagerByIndex(kPlayerSettingsSlot, m_Player);
        SetGameManagerByIndex(kBuildSettingsSlot, m_Build);
        StorePlayerPauseState(kPlayerRunning);
        SetQuitFlags(false, false);
        s_PauseCallbacks.clear();
        GetEngineCallbacks().playerPauseChanged.Register(&RecordPause);
        GameObject& go = Make("Listener");
        Attach(go, "ApplicationMessageScript");
        TakeLog();
    }
    void TearDown() override
    {
        GetEngineCallbacks().playerPauseChanged.Unregister(&RecordPause);
        SetGameManagerByIndex(kPlayerSettingsSlot, nullptr);
        SetGameManagerByIndex(kBuildSettingsSlot, nullptr);
        StorePlayerPauseState(kPlayerRunning);
        SetQuitFlags(false, false);
        ScriptBehaviourTest::TearDown();
    }
    TestManagers m_Managers;
    PlayerSettings* m_Player = nullptr;
    BuildSettings* m_Build = nullptr;
};

TEST_F(ApplicationPauseTest, PauseStatesAndTheirMessages)
{
    // A request (state 1) is stored and announced to nobody.
    EXPECT_TRUE(SetPlayerPause(kPlayerPauseRequested, true));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPauseRequested);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(SetPlayerPause(kPlayerPaused, true));
    EXPECT_EQ(TakeLog(), "pause:True");
    // A request while paused changes nothing; the same state again sends nothing.
    EXPECT_TRUE(SetPlayerPause(kPlayerPauseRequested, true));
    EXPECT_TRUE(SetPlayerPause(kPlayerPaused, true));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_TRUE(SetPlayerPause(kPlayerRunning, true));
    EXPECT_EQ(TakeLog(), "pause:False");
    EXPECT_EQ(s_PauseCallbacks, (std::vector<bool>{true, false}));
    // Without notification the state changes silently; without build settings nothing changes.
    EXPECT_TRUE(SetPlayerPause(kPlayerPaused, false));
    EXPECT_EQ(TakeLog(), "");
    SetGameManagerByIndex(kBuildSettingsSlot, nullptr);
    EXPECT_FALSE(SetPlayerPause(kPlayerRunning, true));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
}

TEST_F(ApplicationPauseTest, FocusIsAnnouncedOnChangesOnly)
{
    SendStartupApplicationMessages();
    EXPECT_EQ(TakeLog(), "pause:False focus:True");
    SetApplicationFocus(false);
    SetApplicationFocus(false);
    SetApplicationFocus(true);
    EXPECT_EQ(TakeLog(), "focus:False focus:True");
    EXPECT_TRUE(GetApplicationFocus());
}

TEST_F(ApplicationPauseTest, RunInBackgroundResumesAPausedPlayer)
{
    m_Player->runInBackground = false;
    EXPECT_FALSE(ShouldRunInBackground());
    SetPlayerPause(kPlayerPaused, true);
    TakeLog();
    SetRunInBackground(true);
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_EQ(TakeLog(), "pause:False");
}

// A script that cancels the quit from inside OnApplicationQuit keeps the player going, in the pause state the
// quit found: a running player runs on, a paused one stays paused (and nobody is told of a resume).
TEST_F(ApplicationPauseTest, CancelledQuitRestoresThePauseStateItFound)
{
    ScriptNativeHook() = [](const std::string&) { SetQuitFlags(false, false); };
    for (int32_t found : {int32_t(kPlayerRunning), int32_t(kPlayerPaused)})
    {
        StorePlayerPauseState(found);
        EXPECT_FALSE(PlayerQuit(false));
        EXPECT_EQ(GetPlayerPauseState(), found);
        EXPECT_FALSE(IsQuitRequested());
        EXPECT_EQ(TakeLog(), "quit");
        EXPECT_TRUE(s_PauseCallbacks.empty());
    }
    // The flags stand while the scripts hear the quit.
    ScriptNativeHook() = [](const std::string&) {
        EXPECT_TRUE(IsQuitRequested());
        EXPECT_TRUE(IsQuitting());
        SetQuitFlags(false, false);
    };
    EXPECT_FALSE(ProcessQuitRequest(false));
    TakeLog();
}

// A script that answers the quit question with no keeps the player running; a forced quit is not asked to stop.
TEST_F(ApplicationPauseTest, WantsToQuitRefusalCancelsUnlessForced)
{
    auto call = [](const char* method) {
        ManagedInvocation(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "QuitRefusal",
                                                      method))
            .InvokeVoid();
    };
    call("Add");
    StorePlayerPauseState(kPlayerPaused);
    EXPECT_FALSE(PlayerQuit(false));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_FALSE(IsQuitRequested());
    EXPECT_FALSE(IsQuitting());
    EXPECT_EQ(TakeLog(), "quit asked");
    EXPECT_TRUE(ProcessQuitRequest(true));
    EXPECT_EQ(TakeLog(), "quit asked");
    call("Remove");
}

// A forced quit (the second signal) goes on whatever the scripts answer.
TEST_F(ApplicationPauseTest, AForcedQuitCannotBeCancelled)
{
    ScriptNativeHook() = [](const std::string&) { SetQuitFlags(false, false); };
    EXPECT_TRUE(ProcessQuitRequest(true));
    EXPECT_EQ(TakeLog(), "quit");
}

// Scripts read and set the same switch and folders through TolvoEngine.Application.
TEST_F(ApplicationPauseTest, ScriptsReachRunInBackgroundAndThePaths)
{
    auto method = [](const char* name) {
        return FindManagedMethodInAssembly("TolvoEngine.CoreModule.dll", "TolvoEngine", "Application", name);
    };
    m_Player->companyName = "Company";
    m_Player->productName = "Game";
    EXPECT_FALSE(ManagedInvocation(method("get_runInBackground")).InvokeBoolean());
    ManagedInvocation set(method("set_runInBackground"));
    set.Arguments().AddBoolean(true);
    set.InvokeVoid();
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_EQ(std::string(ManagedInvocation(method("get_persistentDataPath")).InvokeString().c_str()),
              std::string(GetPersistentDataPath().c_str()));
    EXPECT_NE(std::string(GetPersistentDataPath().c_str()).find("/Company/Game"), std::string::npos);
    EXPECT_EQ(std::string(ManagedInvocation(method("get_temporaryCachePath")).InvokeString().c_str()),
              std::string(GetTemporaryCachePath().c_str()));
}

TEST_F(ApplicationPauseTest, QuitWithoutPlayerSettingsIsNotAsked)
{
    SetGameManagerByIndex(kPlayerSettingsSlot, nullptr);
    EXPECT_TRUE(ProcessQuitRequest(false));
    EXPECT_EQ(TakeLog(), "");
}
} // namespace
