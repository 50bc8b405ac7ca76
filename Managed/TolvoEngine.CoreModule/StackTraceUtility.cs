// Managed stack traces as the engine logs them: an exception's message and its frames (the innermost
// exception first, then each wrapping one), each frame "Class:Method(Parameters)" with "(at path:line)" when the
// frame has source, paths relative to the project folder.
using System;
using System.Diagnostics;
using System.Reflection;
using System.Text;

namespace TolvoEngine
{
    public static partial class StackTraceUtility
    {
        static string projectFolder = "";

        internal static void SetProjectFolder(string folder)
        {
            projectFolder = folder == null ? "" : folder.Replace('\\', '/');
        }

        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        public static string ExtractStringFromException(object exception)
        {
            string message;
            string stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + "\n" + stackTrace;
        }

        internal static void ExtractStringFromExceptionInternal(object exceptiono, out string message,
                                                                out string stackTrace)
        {
            if (exceptiono == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with null exception");
            var exception = exceptiono as Exception;
            if (exception == null)
                throw new ArgumentException("ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception");

            // The innermost exception is what went wrong: it heads the message, and each exception wrapped
            // around it follows its frames as a "Rethrow as" line.
            var chain = new System.Collections.Generic.List<Exception>();
            for (Exception current = exception; current != null; current = current.InnerException)
                chain.Add(current);
            chain.Reverse();
            var trace = new StringBuilder();
            message = Describe(chain[0]);
            for (int i = 0; i < chain.Count; i++)
            {
                if (i != 0)
                    trace.Append("Rethrow as ").Append(Describe(chain[i])).Append('\n');
                if (chain[i].StackTrace != null)
                    trace.Append(ExtractFormattedStackTrace(new StackTrace(chain[i], true)));
            }
            stackTrace = trace.ToString();
        }

        static string Describe(Exception exception)
        {
            string name = exception.GetType().Name;
            return string.IsNullOrEmpty(exception.Message) ? name : name + ": " + exception.Message;
        }

        internal static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return String.Empty;
            string[] lines = oldString.Split('\n');
            var result = new StringBuilder(oldString.Length);
            foreach (string raw in lines)
            {
                string line = raw.TrimEnd('\r');
                if (line.Length == 0)
                    continue;
                if (stripEngineInternalInformation && IsEngineInternalFrame(line))
                    continue;
                if (projectFolder.Length != 0)
                    line = line.Replace("(at " + projectFolder, "(at ");
                result.Append(line).Append('\n');
            }
            return result.ToString();
        }

        static bool IsEngineInternalFrame(string line)
        {
            return line.StartsWith("TolvoEngine.StackTraceUtility:", StringComparison.Ordinal) ||
                   line.StartsWith("TolvoEngine.SetupCoroutine:", StringComparison.Ordinal) ||
                   line.StartsWith("System.Reflection.", StringComparison.Ordinal) ||
                   line.StartsWith("(wrapper ", StringComparison.Ordinal);
        }

        internal static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            var text = new StringBuilder(256);
            for (int i = 0; i < stackTrace.FrameCount; i++)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null || method.DeclaringType == null)
                    continue;
                Type type = method.DeclaringType;
                if (!string.IsNullOrEmpty(type.Namespace))
                    text.Append(type.Namespace).Append('.');
                text.Append(type.Name).Append(':').Append(method.Name).Append('(');
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; p++)
                {
                    if (p != 0)
                        text.Append(", ");
                    text.Append(parameters[p].ParameterType.Name);
                }
                text.Append(')');
                string file = frame.GetFileName();
                if (!string.IsNullOrEmpty(file))
                {
                    file = file.Replace('\\', '/');
                    if (projectFolder.Length != 0 && file.StartsWith(projectFolder, StringComparison.Ordinal))
                        file = file.Substring(projectFolder.Length);
                    text.Append(" (at ").Append(file).Append(':').Append(frame.GetFileLineNumber()).Append(')');
                }
                text.Append('\n');
            }
            return text.ToString();
        }
    }
}
