// One frame's CPU and GPU timings as FrameTimingManager.GetLatestTimings reports them; this platform captures
// none. The internal calls are declared by Runtime/Export/FrameTimingManager.bindings.
using System.Runtime.InteropServices;

namespace TolvoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct FrameTiming
    {
        public double cpuFrameTime;
        public double gpuFrameTime;
        public ulong frameStartTimestamp;
        public ulong firstSubmitTimestamp;
        public ulong cpuTimePresentCalled;
        public ulong cpuTimeFrameComplete;
        public float heightScale;
        public float widthScale;
        public uint syncInterval;
    }
}
