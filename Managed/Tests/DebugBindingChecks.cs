// Managed side of the Debug binding tests: log entries of every type with and without a context, from the main
// thread and from a worker, exceptions, the raw log writer and the calls with fixed answers.
using System;
using System.Globalization;
using System.Threading;
using TolvoEngine;

namespace TolvoTests
{
    public static class DebugBindingChecks
    {
        public static void Log(string type, string message, TolvoEngine.Object context)
        {
            DebugLogHandler.Internal_Log((LogType)int.Parse(type, CultureInfo.InvariantCulture), message, context);
        }

        public static void LogFromWorker(string message, TolvoEngine.Object context)
        {
            var worker = new Thread(() => Debug.LogWarning(message, context));
            worker.Start();
            worker.Join();
        }

        public static void LogException(TolvoEngine.Object context)
        {
            try { throw new InvalidOperationException("thrown by a script"); }
            catch (Exception e) { Debug.LogException(e, context); }
        }

        public static void WriteRaw(string text) { TolvoLogWriter.WriteStringToTolvoLog(text); }

        public static void OpenLog() { Debug.OpenLogFile(); }

        public static string FixedAnswers()
        {
            Debug.ClearDeveloperConsole();
            Debug.developerConsoleVisible = true;
            Debug.DrawLine(new Vector3(0, 0, 0), new Vector3(1, 1, 1), new Color());
            Debug.Break();
            Debug.DebugBreak();
            return (TolvoEventQueueSystem.GetGlobalEventQueue() == IntPtr.Zero ? "null" : "queue") + " " +
                   (Debug.developerConsoleVisible ? "visible" : "hidden") + " " + (Debug.isDebugBuild ? "debug" : "release");
        }
    }
}
