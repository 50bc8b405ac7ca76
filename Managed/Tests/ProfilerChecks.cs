// Managed side of the profiler-binding tests: the inert profiler API as a script uses it.
using System;
using System.Threading;
using TolvoEngine.Profiling;

namespace TolvoTests
{
    public static class ProfilerChecks
    {
        public static string Inert()
        {
            Profiler.enabled = true;
            Profiler.enableBinaryLog = true;
            Profiler.logFile = "profile.log";
            Profiler.BeginSample("sample");
            Profiler.BeginSampleOnly(null, null);
            Profiler.EndSample();
            Profiler.AddFramesFromFile(null);
            Profiler.maxNumberOfSamplesPerFrame = 100;
            CustomSampler.Begin();
            CustomSampler.End();
            Recorder.enabled = true;
            Recorder.DisposeNative(new IntPtr(5));
            return string.Join(",", new string[] {
                Profiler.supported.ToString(), Profiler.enabled.ToString(), Profiler.enableBinaryLog.ToString(),
                Profiler.logFile == null ? "null" : Profiler.logFile, Profiler.maxNumberOfSamplesPerFrame.ToString(),
                Profiler.usedHeapSize.ToString(), Profiler.usedHeapSizeLong.ToString(),
                Profiler.GetRuntimeMemorySizeLong(new object()).ToString(), Profiler.GetMonoHeapSizeLong().ToString(),
                Profiler.GetMonoUsedSizeLong().ToString(), Sampler.name == null ? "null" : Sampler.name,
                Sampler.GetSamplerInternal("x") == null ? "null" : "sampler", Sampler.GetSamplerNamesInternal(null).ToString(),
                CustomSampler.CreateInternal("x") == null ? "null" : "sampler", Recorder.GetInternal("x").ToString(),
                Recorder.enabled.ToString(), Recorder.elapsedNanoseconds.ToString(), Recorder.sampleBlockCount.ToString(),
                "[" + TolvoEngine.Windows.CrashReporting.crashReportFolder + "]" });
        }

        public static void BeginThreadProfilingOnMain() { Profiler.BeginThreadProfiling("group", "main"); }
        public static void EndThreadProfilingOnMain() { Profiler.EndThreadProfiling(); }

        public static void ThreadProfilingOnAWorker()
        {
            var worker = new Thread(() => { Profiler.BeginThreadProfiling("group", "worker"); Profiler.EndThreadProfiling(); });
            worker.Start();
            worker.Join();
        }

        public static long GraphicsDriverMemory() { return Profiler.GetAllocatedMemoryForGraphicsDriver(); }
        public static long TotalAllocated() { return Profiler.GetTotalAllocatedMemoryLong(); }
        public static long TotalReserved() { return Profiler.GetTotalReservedMemoryLong(); }
    }
}
