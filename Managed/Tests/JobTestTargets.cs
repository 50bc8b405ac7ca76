// Managed job structures and entries of the managed-job tests: containers with each attribute, layouts the
// reflection must refuse or accept, and entries that count what their runs saw.
using System;
using System.Runtime.CompilerServices;
using System.Threading;
using Tolvo.Collections;
using Tolvo.Collections.LowLevel.Unsafe;
using Tolvo.Jobs.LowLevel.Unsafe;

namespace TolvoTests
{
    [NativeContainer, NativeContainerSupportsDeallocateOnJobCompletion]
    public struct TestArray { public IntPtr m_Buffer; public int m_Length; public int m_AllocatorLabel; }
    [NativeContainer, NativeContainerIsReadOnly]
    public struct TestReadOnlyContainer { public IntPtr m_Buffer; }
    [NativeContainer, NativeContainerIsAtomicWriteOnly]
    public struct TestAtomicContainer { public IntPtr m_Buffer; }
    [NativeContainer, NativeContainerIsAtomicWriteOnly, NativeContainerSupportsMinMaxWriteRestriction]
    public struct TestAtomicMinMaxContainer { public IntPtr m_Buffer; }
    [NativeContainer, NativeContainerNeedsThreadIndex]
    public struct TestThreadIndexContainer { public IntPtr m_Buffer; public int m_ThreadIndex; }
    [NativeContainer, NativeContainerNeedsThreadIndex]
    public struct TestNoThreadIndexContainer { public IntPtr m_Buffer; }
    [NativeContainer]
    public struct TestNoDeallocContainer { public IntPtr m_Buffer; public int m_AllocatorLabel; }
    [NativeContainer, NativeContainerSupportsDeallocateOnJobCompletion]
    public struct TestDeallocWithoutFieldsContainer { public IntPtr m_Pointer; }
    [NativeContainer, NativeContainerSupportsDeferredConvertListToArray]
    public struct TestDeferredContainer { public IntPtr m_Buffer; public int m_Length; }

    public struct BothReadAndWriteJob { [ReadOnly, WriteOnly] public TestArray Values; }
    public struct AtomicAndMinMaxJob { public TestAtomicMinMaxContainer Values; }
    public struct WritableContainerJob { public TestArray Values; }
    public struct ReadOnlyContainerJob { [ReadOnly] public TestArray Values; }
    public struct UnrestrictedContainerJob { [NativeDisableParallelForRestriction] public TestArray Values; }
    public struct SafeContainersJob { public TestReadOnlyContainer A; public TestAtomicContainer B; }
    public struct ThreadIndexNotIntJob { [NativeSetThreadIndex] public float Index; }
    public struct MissingThreadIndexJob { public TestNoThreadIndexContainer Values; }
    public struct DeallocateUnsupportedJob { [DeallocateOnJobCompletion] public TestNoDeallocContainer Values; }
    public struct DeallocateWithoutFieldsJob { [DeallocateOnJobCompletion] public TestDeallocWithoutFieldsContainer Values; }
    public struct ReferenceJob { public int A; public object Reference; }
    public struct ClearedReferenceJob { public int A; [NativeSetClassTypeToNullOnSchedule] public object Reference; }
    public enum JobKind { First, Second }

    public struct InnerJobData
    {
        public long Padding;
        [DeallocateOnJobCompletion] public TestArray Owned;
        public TestThreadIndexContainer Indexed;
    }
    public struct NestedJob
    {
        public int A;
        public JobKind Kind;
        public InnerJobData Inner;
        [NativeSetThreadIndex] public int ThreadIndex;
        public TestDeferredContainer Deferred;
    }

    // The runs' job: the entries count calls; iterations are counted on the native side.
    public struct CountJob
    {
        public int Value;
        [NativeSetThreadIndex] public int ThreadIndex;
        [ReadOnly] public TestDeferredContainer Deferred;
    }

    public static class JobEntries
    {
        public static int Calls;
        public static int LastThreadIndex;
        public static int LastJobIndex;
        public static int LastValue;
        public static int LastDeferredLength;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetWorkStealingRange(ref JobRanges ranges, int jobIndex, out int begin, out int end);
        // The test counts iterations on the native side.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RecordRange(int begin, int end);

        public static void Reset()
        {
            Calls = 0;
            LastThreadIndex = -1;
            LastJobIndex = -2;
            LastDeferredLength = -1;
        }
        // 0 calls, 1 last thread index, 2 last job index, 3 last value, 4 last deferred length.
        public static int Read(int which)
        {
            switch (which)
            {
                case 0: return Calls;
                case 1: return LastThreadIndex;
                case 2: return LastJobIndex;
                case 3: return LastValue;
                default: return LastDeferredLength;
            }
        }

        static void Single(ref CountJob job, IntPtr additional, IntPtr header, ref JobRanges ranges, int jobIndex)
        {
            Interlocked.Increment(ref Calls);
            LastThreadIndex = job.ThreadIndex;
            LastJobIndex = jobIndex;
            LastValue = job.Value;
        }
        static void For(ref CountJob job, IntPtr additional, IntPtr header, ref JobRanges ranges, int jobIndex)
        {
            Interlocked.Increment(ref Calls);
            LastJobIndex = jobIndex;
            LastDeferredLength = job.Deferred.m_Length;
            int begin, end;
            while (GetWorkStealingRange(ref ranges, jobIndex, out begin, out end))
                RecordRange(begin, end);
        }
        static void Transform(ref CountJob job, IntPtr additional, IntPtr header, ref JobRanges ranges, int jobIndex)
        {
            Interlocked.Increment(ref Calls);
        }
        static void Throwing(ref CountJob job, IntPtr additional, IntPtr header, ref JobRanges ranges, int jobIndex)
        {
            Interlocked.Increment(ref Calls);
            throw new InvalidOperationException("job threw on purpose");
        }
        static void Empty(ref CountJob job, IntPtr additional, IntPtr header, ref JobRanges ranges, int jobIndex)
        {
            int begin, end;
            while (GetWorkStealingRange(ref ranges, jobIndex, out begin, out end))
                for (int i = begin; i < end; ++i) {}
        }

        public static ExecuteJobFunction<CountJob> SingleEntry() { return Single; }
        public static ExecuteJobFunction<CountJob> ForEntry() { return For; }
        public static ExecuteJobFunction<CountJob> TransformEntry() { return Transform; }
        public static ExecuteJobFunction<CountJob> ThrowingEntry() { return Throwing; }
        public static ExecuteJobFunction<CountJob> EmptyEntry() { return Empty; }
    }
}
