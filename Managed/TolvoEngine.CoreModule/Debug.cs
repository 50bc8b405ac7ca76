// Scripts' logging: every level from any thread, with an optional context object, through the engine's one
// log entry point. The internal calls are declared by Runtime/Player/Debug.bindings and
// Runtime/Export/TolvoLogWriter.bindings.
using System;

namespace TolvoEngine
{
    public sealed partial class DebugLogHandler
    {
        internal static void Log(LogType type, object message, Object context)
        {
            Internal_Log(type, message != null ? message.ToString() : "Null", context);
        }
    }

    public sealed partial class Debug
    {
        public static void Log(object message) { DebugLogHandler.Log(LogType.Log, message, null); }
        public static void Log(object message, Object context) { DebugLogHandler.Log(LogType.Log, message, context); }
        public static void LogFormat(string format, params object[] args) { Log(string.Format(format, args)); }
        public static void LogWarning(object message) { DebugLogHandler.Log(LogType.Warning, message, null); }
        public static void LogWarning(object message, Object context) { DebugLogHandler.Log(LogType.Warning, message, context); }
        public static void LogError(object message) { DebugLogHandler.Log(LogType.Error, message, null); }
        public static void LogError(object message, Object context) { DebugLogHandler.Log(LogType.Error, message, context); }
        public static void LogAssertion(object message) { DebugLogHandler.Log(LogType.Assert, message, null); }
        public static void LogException(Exception exception) { DebugLogHandler.Internal_LogException(exception, null); }
        public static void LogException(Exception exception, Object context) { DebugLogHandler.Internal_LogException(exception, context); }

        public static void Assert(bool condition)
        {
            if (!condition)
                DebugLogHandler.Log(LogType.Assert, "Assertion failed", null);
        }

        public static void Assert(bool condition, object message)
        {
            if (!condition)
                DebugLogHandler.Log(LogType.Assert, message, null);
        }

        // Shows the log file with the desktop's default application.
        public static void OpenLogFile() { OpenConsoleFile(); }

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration = 0.0f, bool depthTest = true)
        {
            DrawLine_Injected(ref start, ref end, ref color, duration, depthTest);
        }
    }

    public partial class TolvoLogWriter
    {
        // Raw text for the log, as the console redirection writes it: no line break is added.
        public static void WriteStringToTolvoLog(string s)
        {
            if (s != null)
                WriteStringToTolvoLogImpl(s);
        }
    }
}
