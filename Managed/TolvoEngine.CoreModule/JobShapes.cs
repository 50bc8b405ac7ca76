// The shapes the native job scheduler shares with scripts: the range record a parallel for's runs take their
// iterations from, the handle of scheduled work, and the entry delegate each job wrapper registers with its
// reflection data. Layouts match the native records on this 64-bit host.
using System;
using System.Runtime.InteropServices;

namespace Tolvo.Jobs.LowLevel.Unsafe
{
    [StructLayout(LayoutKind.Sequential)]
    public struct JobRanges
    {
        public int BatchSize;
        public int NumJobs;
        public int TotalIterationCount;
        public int NumPhases;
        public int IndicesPerPhase;
        public IntPtr StartEndIndex;
        public IntPtr PhaseData;
    }

    // A run: the run's copy of the job, the additional pointer (deferred ranges), the job header (for
    // PatchBufferMinMaxRanges), the ranges and the run's index (-1 for a single job).
    public delegate void ExecuteJobFunction<T>(ref T jobData, IntPtr additionalPtr, IntPtr bufferRangePatchData,
                                               ref JobRanges ranges, int jobIndex) where T : struct;

    public enum ScheduleMode
    {
        Run = 0,
        Batched = 1
    }
}

namespace Tolvo.Jobs
{
    // The 16-byte native fence: group pointer and version (padded).
    [StructLayout(LayoutKind.Sequential)]
    public partial struct JobHandle
    {
        internal IntPtr jobGroup;
        internal int version;
    }
}
