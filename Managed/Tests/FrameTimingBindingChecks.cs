// Managed side of the frame-timing binding tests: every query of this platform answers zero and the timings
// array is left as it was.
using TolvoEngine;

namespace TolvoTests
{
    public static class FrameTimingBindingChecks
    {
        // "<latest count> <cpu time kept> <vsyncs> <gpu frequency> <cpu frequency>".
        public static string Queries()
        {
            FrameTimingManager.CaptureFrameTimings();
            var timings = new FrameTiming[2];
            timings[1].cpuFrameTime = 7.5;
            uint count = FrameTimingManager.GetLatestTimings(2, timings);
            return count + " " + timings[1].cpuFrameTime + " " + FrameTimingManager.GetVSyncsPerSecond() + " " +
                   FrameTimingManager.GetGpuTimerFrequency() + " " + FrameTimingManager.GetCpuTimerFrequency();
        }
    }
}
