// Managed side of the Application and PlayerPrefs binding tests: each case calls the engine through the public
// API as a game's script does and describes what came back in one string, so the native tests read a table.
using System;
using System.Collections.Generic;
using TolvoEngine;

namespace TolvoTests
{
    public static class ApplicationChecks
    {
        static string Describe(Exception e) { return e.GetType().FullName + ": " + e.Message; }

        static string Join(params object[] values)
        {
            var texts = new string[values.Length];
            for (int i = 0; i < values.Length; ++i)
            {
                object value = values[i];
                texts[i] = value == null ? "null" : value is float ? ((float)value).ToString("R", System.Globalization.CultureInfo.InvariantCulture) : value.ToString();
            }
            return string.Join(",", texts);
        }

        public static string Run(string name, string argument)
        {
            try { return RunCase(name, argument); }
            catch (Exception e) { return Describe(e); }
        }

        static string RunCase(string name, string argument)
        {
            switch (name)
            {
            case "constants":
                return Join(Application.isEditor, Application.isWebPlayer, Application.srcValue,
                            Application.webSecurityEnabled, "[" + Application.webSecurityHostUrl + "]",
                            Application.streamedBytes, Application.GetStreamProgressForLevelByName(null),
                            Application.HasUserAuthorization(1), Application.installMode, Application.sandboxType,
                            "[" + Application.installerName + "]", "[" + Application.identifier + "]",
                            Application.internetReachability, Application.platform, Application.tolvoVersion);
            case "targetFrameRate":
                Application.targetFrameRate = int.Parse(argument);
                return Join(Application.targetFrameRate);
            case "stackTraceLogTypes":
                return Join(Application.GetStackTraceLogType(0), Application.GetStackTraceLogType(1),
                            Application.GetStackTraceLogType(2), Application.GetStackTraceLogType(3),
                            Application.GetStackTraceLogType(4), Application.stackTraceLogType);
            case "setLogStackTrace":
                Application.stackTraceLogType = int.Parse(argument);
                return "";
            case "setStackTrace":
            {
                string[] pair = argument.Split(' ');
                Application.SetStackTraceLogType(int.Parse(pair[0]), int.Parse(pair[1]));
                return "";
            }
            case "getStackTrace":
                return Join(Application.GetStackTraceLogType(int.Parse(argument)));
            case "levelIndex":
            {
                int index = int.Parse(argument);
                return Join(Application.GetStreamProgressForLevel(index), Application.CanStreamedLevelBeLoaded(index));
            }
            case "levelName":
                return Join(Application.CanStreamedLevelBeLoadedByName(argument));
            case "setBuildTagsNull":
                Application.SetBuildTags(null);
                return "";
            case "setBuildTags":
                Application.SetBuildTags(argument.Split(' '));
                return string.Join(" ", Application.GetBuildTags());
            case "getBuildTags":
                return "[" + string.Join(" ", Application.GetBuildTags()) + "]";
            case "argv":
                return Join(Application.HasARGV(argument), "[" + Application.GetValueForARGV(argument) + "]");
            case "settings":
                return Join(Application.productName, Application.companyName, Application.version,
                            Application.buildGUID, Application.dataPath, Application.streamingAssetsPath);
            case "openURL":
                Application.OpenURL(argument);
                return "";
            case "runInBackground":
            {
                bool before = Application.runInBackground;
                Application.runInBackground = argument == "on";
                return Join(before, Application.runInBackground, Application.isBatchmode, Application.isFocused);
            }
            case "unload":
                Application.Unload();
                return "";
            case "prefs":
                PlayerPrefs.SetInt("count", 7);
                PlayerPrefs.SetFloat("volume", 0.5f);
                PlayerPrefs.SetString("name", "\u00e9l\u00e8ve");
                return Join(PlayerPrefs.GetInt("count"), PlayerPrefs.GetFloat("volume"), PlayerPrefs.GetString("name"),
                            PlayerPrefs.HasKey("count"), PlayerPrefs.GetInt("missing", -3),
                            PlayerPrefs.GetString("missing", "fallback"), PlayerPrefs.GetString(null));
            case "prefsDeleteKey":
                PlayerPrefs.DeleteKey(argument);
                return Join(PlayerPrefs.HasKey(argument), PlayerPrefs.GetInt(argument, 99));
            case "prefsDeleteAll":
                PlayerPrefs.DeleteAll();
                return Join(PlayerPrefs.HasKey("count"));
            case "prefsSave":
                PlayerPrefs.Save();
                return "";
            case "crashReports":
            {
                double time = 5.0;
                string data = CrashReport.GetReportData(argument, out time);
                string[] reports = CrashReport.GetReports();
                return Join(reports == null ? -1 : reports.Length, data, time, CrashReport.RemoveReport(argument));
            }
            case "splash":
                TolvoEngine.Rendering.SplashScreen.Begin();
                TolvoEngine.Rendering.SplashScreen.Draw();
                return Join(TolvoEngine.Rendering.SplashScreen.isFinished);
            case "quit":
                Application.Quit();
                return "";
            case "cancelQuit":
                Application.CancelQuit();
                return "";
            }
            return "unknown case " + name;
        }
    }

    // Records what the engine forwards to Application's log events.
    public static class LogForwardingChecks
    {
        static readonly List<string> s_Received = new List<string>();
        static Application.LogCallback s_Main = OnMain;
        static Application.LogCallback s_Threaded = OnThreaded;

        static void OnMain(string condition, string stackTrace, LogType type)
        {
            lock (s_Received) s_Received.Add("main:" + condition + ":" + (int)type);
        }

        static void OnThreaded(string condition, string stackTrace, LogType type)
        {
            lock (s_Received) s_Received.Add("any:" + condition + ":" + (int)type);
            if (condition == "throw from the handler")
                throw new InvalidOperationException("the handler failed");
        }

        public static void ListenMain() { Application.logMessageReceived += s_Main; }
        public static void ListenThreaded() { Application.logMessageReceivedThreaded += s_Threaded; }
        public static void StopMain() { Application.logMessageReceived -= s_Main; }
        public static void StopThreaded() { Application.logMessageReceivedThreaded -= s_Threaded; }

        public static string Received()
        {
            lock (s_Received)
            {
                string text = string.Join("|", s_Received.ToArray());
                s_Received.Clear();
                return text;
            }
        }
    }
}
