// Application and PlayerPrefs bindings called from C# as a game's scripts call them, against the real runtime:
// constants and settings reads, the checked stack-trace table, levels and build tags of the build settings,
// the command line, the refused and the started URL opener, log forwarding from any thread, and the
// preference store with its deleted-listeners.
#include "Runtime/Player/ApplicationBindings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Player/ApplicationPause.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SplashScreen.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Utilities/OpenURL.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
class ApplicationBindingsTest : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        MonoRuntimeTest::SetUp();
        m_SavedBuildSettings = GetBuildSettingsOrNull();
    }
    void TearDown() override
    {
        SetGameManagerByIndex(kBuildSettingsSlot, m_SavedBuildSettings);
        SetLogCallbackDefined(false);
    }

    static std::string Run(const char* name, const char* argument = nullptr)
    {
        ManagedInvocation call(TestMethod("ApplicationChecks", "Run"));
        call.Arguments().AddCString(name);
        call.Arguments().AddCString(argument);
        return call.InvokeString().c_str();
    }
    static void CallLog(const char* method)
    {
        ManagedInvocation call(TestMethod("LogForwardingChecks", method));
        call.InvokeVoid();
    }
    static std::string Received()
    {
        ManagedInvocation call(TestMethod("LogForwardingChecks", "Received"));
        return call.InvokeString().c_str();
    }
    // Build settings with five scenes and two tags, installed for the test.
    BuildSettings* InstallBuildSettings()
    {
        BuildSettings* settings = m_Managers.Make<BuildSettings>(false);
        for (const char* scene : {"Assets/Scenes/Start.tolvo", "Assets/Scenes/Second.tolvo", "Assets/Menu.tolvo",
                                  "Assets/Four.tolvo", "Assets/Five.tolvo"})
            settings->scenes.push_back(CoreString(scene));
        settings->buildTags.push_back(CoreString("demo"));
        settings->buildTags.push_back(CoreString("steam"));
        SetGameManagerByIndex(kBuildSettingsSlot, settings);
        return settings;
    }

    TestManagers m_Managers;
    Object* m_SavedBuildSettings = nullptr;
};
} // namespace

TEST_F(ApplicationBindingsTest, ConstantsOfTheDesktopPlayer)
{
    EXPECT_EQ("False,False,0,False,[],0,1,True,0,0,[],[],2,13," TOLVO_ENGINE_VERSION, Run("constants"));
}

TEST_F(ApplicationBindingsTest, QuitSetsBothFlagsAndCancelQuitClearsThem)
{
    Object* saved = GetGameManagerByIndex(kInputManagerSlot);
    // Before an input manager is loaded the player keeps the flags itself.
    SetGameManagerByIndex(kInputManagerSlot, nullptr);
    EXPECT_EQ("", Run("quit"));
    EXPECT_TRUE(IsQuitRequested() && IsQuitting());
    EXPECT_EQ("", Run("cancelQuit"));
    EXPECT_FALSE(IsQuitRequested() || IsQuitting());

    InputManager* input = m_Managers.Make<InputManager>();
    SetGameManagerByIndex(kInputManagerSlot, input);
    ASSERT_EQ(input, GetInputManager());
    EXPECT_FALSE(input->GetQuitPending() || input->GetShouldQuit());
    EXPECT_EQ("", Run("quit"));
    EXPECT_TRUE(input->GetQuitPending());
    EXPECT_TRUE(input->GetShouldQuit());
    EXPECT_EQ("", Run("cancelQuit"));
    EXPECT_FALSE(input->GetQuitPending());
    EXPECT_FALSE(input->GetShouldQuit());
    // Quitting is a request: the call returns and a second one changes nothing more.
    Run("quit");
    Run("quit");
    EXPECT_TRUE(input->GetQuitPending() && input->GetShouldQuit());
    SetGameManagerByIndex(kInputManagerSlot, saved);
}

TEST_F(ApplicationBindingsTest, TargetFrameRateIsStoredUnclamped)
{
    const int32_t saved = GetTargetFrameRate();
    for (const char* rate : {"-5", "0", "144", "-1"})
        EXPECT_EQ(rate, Run("targetFrameRate", rate));
    SetTargetFrameRate(saved);
}

TEST_F(ApplicationBindingsTest, StackTraceTableIsReachableOnlyForTheFiveScriptLogTypes)
{
    LogTestCapture capture;
    for (int32_t type = 0; type < kLogTypeCount; ++type)
        SetStackTraceLogType(static_cast<LogType>(type), kStackTraceLogScriptOnly);
    EXPECT_EQ("1,1,1,1,1,1", Run("stackTraceLogTypes"));

    // The property changes the Log entry only.
    Run("setLogStackTrace", "2");
    EXPECT_EQ("1,1,1,2,1,2", Run("stackTraceLogTypes"));

    struct Case
    {
        const char* set;      // "<log type> <stack trace type>"
        const char* expected; // the five script types afterwards
    };
    const Case cases[] = {
        {"0 0", "0,1,1,2,1,2"},
        {"4 2", "0,1,1,2,2,2"},
        // Outside 0..4 nothing changes (5, the engine's plain type, is no script type).
        {"5 0", "0,1,1,2,2,2"},
        {"-1 0", "0,1,1,2,2,2"},
        {"2147483647 0", "0,1,1,2,2,2"},
    };
    for (const Case& c : cases)
    {
        Run("setStackTrace", c.set);
        EXPECT_EQ(c.expected, Run("stackTraceLogTypes")) << c.set;
    }
    EXPECT_EQ(kStackTraceLogScriptOnly, GetStackTraceLogType(kLogTypePlain));
    for (const char* type : {"5", "-1", "-2147483648", "99"})
        EXPECT_EQ("0", Run("getStackTrace", type)) << type;
}

TEST_F(ApplicationBindingsTest, LevelQueriesFollowTheBuildScenes)
{
    EXPECT_EQ("0,False", Run("levelIndex", "0")); // no build settings yet
    SetGameManagerByIndex(kBuildSettingsSlot, nullptr);
    EXPECT_EQ("False", Run("levelName", "Start"));
    InstallBuildSettings();
    struct Case
    {
        const char* index;
        const char* expected;
    };
    for (const Case& c : {Case{"-1", "0,False"}, Case{"0", "1,True"}, Case{"4", "1,True"}, Case{"5", "0,False"},
                          Case{"-2147483648", "0,False"}})
        EXPECT_EQ(c.expected, Run("levelIndex", c.index)) << c.index;
    for (const Case& c : {Case{"Second", "True"}, Case{"Assets/Scenes/Second.tolvo", "True"}, Case{"Menu", "True"},
                          Case{"Missing", "False"}, Case{"", "False"}, Case{nullptr, "False"}})
        EXPECT_EQ(c.expected, Run("levelName", c.index)) << (c.index != nullptr ? c.index : "null");
}

TEST_F(ApplicationBindingsTest, BuildTagsAreReplacedInOrderAndANullArrayIsRefused)
{
    BuildSettings* settings = InstallBuildSettings();
    EXPECT_EQ("[demo steam]", Run("getBuildTags"));
    EXPECT_EQ("a b c", Run("setBuildTags", "a b c"));
    ASSERT_EQ(3u, settings->buildTags.size());
    EXPECT_EQ("c", settings->buildTags[2]);
    EXPECT_EQ("System.ArgumentNullException: Value cannot be null.\nParameter name: buildTags",
              Run("setBuildTagsNull"));
    EXPECT_EQ("[a b c]", Run("getBuildTags"));
    SetGameManagerByIndex(kBuildSettingsSlot, nullptr);
    EXPECT_EQ("[]", Run("getBuildTags"));
}

TEST_F(ApplicationBindingsTest, CommandLineOptionsAndTheirValues)
{
    static const char* arguments[] = {"player", "-level", "3", "4", "-windowed", "-name", "-x"};
    const int savedArgc = GetArgc();
    char** const savedArgv = GetArgv();
    SetupCommandLine(7, const_cast<char**>(arguments));
    EXPECT_EQ("True,[3]", Run("argv", "level"));
    EXPECT_EQ("True,[]", Run("argv", "windowed"));
    EXPECT_EQ("True,[]", Run("argv", "name")); // "-x" is an option, not a value
    EXPECT_EQ("False,[]", Run("argv", "missing"));
    EXPECT_EQ("False,[]", Run("argv", nullptr));
    SetupCommandLine(savedArgc, savedArgv);
}

TEST_F(ApplicationBindingsTest, SettingsReadsAreNeutralWithoutSettings)
{
    SetGameManagerByIndex(kBuildSettingsSlot, nullptr);
    const CoreString savedFolder = GetDataFolder();
    SetDataFolder(CoreString("/games/Demo_Data"));
    const std::string expected = ",,," + std::string(32, '0') + ",/games/Demo_Data,/games/Demo_Data/StreamingAssets";
    if (GetPlayerSettingsOrNull() == nullptr)
    {
        EXPECT_EQ(expected, Run("settings"));
    }
    BuildSettings* settings = InstallBuildSettings();
    settings->buildGUID.data[0] = 0x01234567u;
    settings->buildGUID.data[3] = 0xffffffffu;
    EXPECT_EQ(32u, GetApplicationBuildGUID().size());
    EXPECT_EQ(GUIDToString(settings->buildGUID), GetApplicationBuildGUID());
    SetDataFolder(savedFolder);
}

TEST_F(ApplicationBindingsTest, RunInBackgroundIsThePlayerSettingsFlag)
{
    Object* saved = GetGameManagerByIndex(kPlayerSettingsSlot);
    SetGameManagerByIndex(kPlayerSettingsSlot, nullptr);
    EXPECT_EQ("False,False,False,False", Run("runInBackground", "on")); // nothing to keep it in
    PlayerSettings* settings = m_Managers.Make<PlayerSettings>();
    SetGameManagerByIndex(kPlayerSettingsSlot, settings);
    EXPECT_EQ("False,True,False,False", Run("runInBackground", "on"));
    EXPECT_TRUE(settings->runInBackground);
    EXPECT_EQ("True,False,False,False", Run("runInBackground", "off"));
    SetGameManagerByIndex(kPlayerSettingsSlot, saved);
}

TEST_F(ApplicationBindingsTest, UnloadAndExternalCallOnlyLog)
{
    LogTestCapture capture;
    EXPECT_EQ("", Run("unload"));
    EXPECT_TRUE(capture.HasEntry(kLogTypeWarning,
                                 "Application.Unload is only supported on iOS, Android and Windows Store apps."));
    ExternalCallFromScript(CoreString("alert('x')"));
    EXPECT_TRUE(capture.HasEntry(kLogTypeLog, "External Call: alert('x')"));
}

TEST_F(ApplicationBindingsTest, ForceCrashWithAnUnknownModeDoesNothing)
{
    for (int32_t mode : {-1, 4, 1000})
        ForceCrash(mode);
    SUCCEED();
}

TEST(ApplicationForceCrash, EndsTheProcessByTheModesSignal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The console is the standard output: the child sends it to the standard error the death test reads.
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), ForceCrash(0)), ::testing::KilledBySignal(SIGSEGV),
                "Forcing a crash -- Intentionally Dereferencing NULL pointer");
    EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), ForceCrash(1)), ::testing::KilledBySignal(SIGABRT),
                "Intentionally caused fatal error");
    EXPECT_EXIT(ForceCrash(2), ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(ForceCrash(3), ::testing::KilledBySignal(SIGABRT), "");
}

namespace
{
// A stand-in "xdg-open" first on PATH that writes its arguments, one a line, into a file.
class FakeOpener
{
public:
    FakeOpener()
    {
        const char* base = std::getenv("TOLVO_TEST_TMP");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/opener-XXXXXX";
        mkdir(pattern.substr(0, pattern.rfind('/')).c_str(), 0700);
        m_Folder = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        m_Output = m_Folder + "/arguments.txt";
        std::ofstream script(m_Folder + "/xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << m_Output << ".part\nmv "
               << m_Output << ".part " << m_Output << "\n";
        script.close();
        chmod((m_Folder + "/xdg-open").c_str(), 0700);
        const char* path = std::getenv("PATH");
        m_SavedPath = path != nullptr ? path : "";
        setenv("PATH", (m_Folder + ":" + m_SavedPath).c_str(), 1);
    }
    ~FakeOpener() { setenv("PATH", m_SavedPath.c_str(), 1); }
    // The arguments the opener received; waits for the detached child (a few seconds at most).
    std::string WaitForArguments()
    {
        for (int i = 0; i < 500; ++i)
        {
            std::ifstream in(m_Output);
            if (in)
                return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return "(not started)";
    }
    bool Started() { return access(m_Output.c_str(), F_OK) == 0; }

private:
    std::string m_Folder;
    std::string m_Output;
    std::string m_SavedPath;
};
} // namespace

TEST_F(ApplicationBindingsTest, OpenURLHandsTheTextToTheOpenerAsOneArgument)
{
    FakeOpener opener;
    LogTestCapture capture;
    EXPECT_EQ("", Run("openURL", "https://example.invalid/a b;$(touch x)"));
    EXPECT_EQ("https://example.invalid/a b;$(touch x)\n", opener.WaitForArguments());
    EXPECT_TRUE(capture.EntriesOfType(kLogTypeError).empty());
}

TEST_F(ApplicationBindingsTest, OpenURLRefusesATextThatWouldBeAnOption)
{
    FakeOpener opener;
    LogTestCapture capture;
    EXPECT_EQ("", Run("openURL", "--help"));
    EXPECT_TRUE(capture.HasEntry(kLogTypeError, "OpenURL refused \"--help\": a URL cannot start with '-'"));
    EXPECT_FALSE(OpenURL("-x"));
    EXPECT_FALSE(opener.Started());
}

TEST_F(ApplicationBindingsTest, LogListenerIsRegisteredOnceAndRemovedOnce)
{
    LogEntryListenerArray& listeners = GetEngineCallbacks().logEntryListeners;
    const uint32_t before = listeners.GetCount();
    CallLog("ListenMain");
    CallLog("ListenThreaded");
    SetLogCallbackDefined(true);
    EXPECT_TRUE(IsLogCallbackDefined());
    EXPECT_EQ(before + 1, listeners.GetCount());
    CallLog("StopMain");
    EXPECT_TRUE(IsLogCallbackDefined()); // the threaded listener still wants entries
    CallLog("StopThreaded");
    EXPECT_FALSE(IsLogCallbackDefined());
    EXPECT_EQ(before, listeners.GetCount());
    SetLogCallbackDefined(false);
    EXPECT_EQ(before, listeners.GetCount());
}

TEST_F(ApplicationBindingsTest, EveryLogEntryReachesManagedCodeFromAnyThread)
{
    CallLog("ListenMain");
    CallLog("ListenThreaded");
    Received();
    ReportLogMessage("on the main thread", kLogModeLog);
    EXPECT_EQ("main:on the main thread:3|any:on the main thread:3", Received());

    // A worker unknown to the runtime joins the domain before the managed handler runs.
    std::thread worker([] { ReportLogMessage("from a worker", kLogModeWarning); });
    worker.join();
    EXPECT_EQ("any:from a worker:2", Received());

    // An entry without listeners is not forwarded.
    LogEntry quiet;
    quiet.message = "quiet";
    quiet.mode = kLogModeLog;
    quiet.runListeners = false;
    ReportLogEntry(quiet);
    EXPECT_EQ("", Received());
    CallLog("StopMain");
    CallLog("StopThreaded");
}

TEST_F(ApplicationBindingsTest, AThrowingHandlerIsLoggedOnceWithoutCallingItselfAgain)
{
    CallLog("ListenThreaded");
    Received();
    LogTestCapture capture;
    ReportLogMessage("throw from the handler", kLogModeError);
    EXPECT_EQ("any:throw from the handler:0", Received());
    EXPECT_TRUE(capture.Contains("the handler failed"));
    CallLog("StopThreaded");
}

TEST_F(ApplicationBindingsTest, PreferencesStoreAndReadBackWithoutSave)
{
    PlayerPrefs::DestroyStore();
    EXPECT_EQ("7,0.5,\xC3\xA9l\xC3\xA8ve,True,-3,fallback,", Run("prefs"));
    EXPECT_EQ(7, PlayerPrefs::GetInt(CoreString("count")));
    EXPECT_EQ("False,99", Run("prefsDeleteKey", "count"));
    EXPECT_EQ("False,99", Run("prefsDeleteKey", "count")); // deleting an absent key is harmless
    EXPECT_EQ("False,99", Run("prefsDeleteKey", nullptr));
    PlayerPrefs::DestroyStore();
}

namespace
{
std::string g_DeletedCalls;
void OnPrefsDeleted(int32_t phase)
{
    g_DeletedCalls += std::to_string(phase) + (PlayerPrefs::HasKey(CoreString("name")) ? "+" : "-") + " ";
}
} // namespace

TEST_F(ApplicationBindingsTest, DeleteAllTellsTheListenersBeforeAndAfter)
{
    PlayerPrefs::DestroyStore();
    Run("prefs");
    g_DeletedCalls.clear();
    GetPlayerPrefsDeletedCallbacks().Register(&OnPrefsDeleted);
    EXPECT_EQ("False", Run("prefsDeleteAll"));
    EXPECT_EQ("0+ 1- ", g_DeletedCalls);
    GetPlayerPrefsDeletedCallbacks().Unregister(&OnPrefsDeleted);
    PlayerPrefs::DestroyStore();
}

TEST_F(ApplicationBindingsTest, CrashReportsAreAlwaysAnEmptyStore)
{
    for (const char* id : {"report-1", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ("0,null,0,False", Run("crashReports", id));
}

TEST_F(ApplicationBindingsTest, ASplashBegunByAScriptRunsUntilStopped)
{
    SplashScreen::ResetState();
    // Without logos the first drawn frame already fades out; it is not finished yet.
    EXPECT_EQ("False", Run("splash"));
    EXPECT_NE(kSplashScreenNotStarted, SplashScreen::GetState());
    SplashScreen::Stop();
    EXPECT_TRUE(SplashScreen::IsFinished());
    SplashScreen::ResetState();
}

TEST_F(ApplicationBindingsTest, AnAuthorizationRequestIsCompleteAtOnce)
{
    ManagedObject* wrapper = RequestUserAuthorizationFromScript();
    ASSERT_NE(nullptr, wrapper);
    AsyncOperation* operation = static_cast<AsyncOperation*>(BindingReadFirstField(wrapper));
    ASSERT_NE(nullptr, operation);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(0.0f, operation->GetProgress());
    EXPECT_EQ(1, operation->GetReferenceCount());
    EXPECT_FALSE(operation->HasScriptingObject());
    // The wrapper's reference, given back as its finalizer does; the wrapper then holds no operation.
    std::memset(reinterpret_cast<char*>(wrapper) + g_BindingLayouts.firstFieldOffset, 0, sizeof(void*));
    operation->Release();
}
