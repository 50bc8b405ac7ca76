// Managed side of the job and unsafe-memory binding tests and benchmarks: calls made the way native containers
// and job wrappers of games make them, each answering one string (or the object the native side inspects).
using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using Tolvo.Collections.LowLevel.Unsafe;
using Tolvo.Jobs;
using Tolvo.Jobs.LowLevel.Unsafe;
using TolvoEngine;
using TolvoEngine.Jobs;

namespace TolvoTests
{
    // A transform job as a game's IJobParallelForTransform wrapper keeps it: the transform list and the value.
    public struct MoveTransformsJob
    {
        public IntPtr TransformArray;
        public float X;
    }

    // A parallel for counting, per index, how often a run took it.
    public struct CountIndicesJob
    {
        public IntPtr Hits;
    }

    public static unsafe class JobBindingChecks
    {
        static string Describe(Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }

        static string Try(Func<string> call)
        {
            try { return call(); }
            catch (Exception e) { return Describe(e); }
        }

        // ---- memory ----

        public static long Malloc(long size, int alignment, int allocator)
        {
            return UnsafeUtility.Malloc(size, alignment, allocator).ToInt64();
        }

        public static void Free(long memory, int allocator)
        {
            UnsafeUtility.Free(new IntPtr(memory), allocator);
        }

        // Writes the first and the last byte of a block: a block cut to the low 32 bits of its size would fault.
        public static void TouchEnds(long memory, long size)
        {
            byte* p = (byte*)memory;
            p[0] = 1;
            p[size - 1] = 2;
        }

        static string Bytes(byte[] data)
        {
            return BitConverter.ToString(data);
        }

        // The destination after a copy call, 8 bytes prefilled with 0xEE.
        public static string Copy(string call, long size, int count, int stride)
        {
            byte[] source = { 1, 2, 3, 4, 5, 6, 7, 8 };
            byte[] destination = new byte[8];
            for (int i = 0; i < destination.Length; ++i)
                destination[i] = 0xEE;
            fixed (byte* s = source)
            fixed (byte* d = destination)
            {
                IntPtr src = (IntPtr)s, dst = (IntPtr)d;
                switch (call)
                {
                    case "MemCpy": UnsafeUtility.MemCpy(dst, src, size); break;
                    case "MemMove": UnsafeUtility.MemMove(dst, src, size); break;
                    case "MemClear": UnsafeUtility.MemClear(dst, size); break;
                    case "MemCpyReplicate": UnsafeUtility.MemCpyReplicate(dst, src, (int)size, count); break;
                    case "MemCpyStride": UnsafeUtility.MemCpyStride(dst, stride, src, stride, (int)size, count); break;
                }
            }
            return Bytes(destination);
        }

        // A 4-byte value copied count times: how many of the 4-byte slots after the call hold it.
        public static int Replicate(int count)
        {
            int value = 0x01020304;
            int[] destination = new int[count + 4];
            fixed (int* d = destination)
                UnsafeUtility.MemCpyReplicate((IntPtr)d, (IntPtr)(&value), 4, count);
            int copies = 0;
            foreach (int v in destination)
                copies += v == value ? 1 : 0;
            return copies;
        }

        public static string Layouts()
        {
            FieldInfo mode = typeof(JobsUtility.JobScheduleParameters).GetField("ScheduleMode");
            FieldInfo reflection = typeof(JobsUtility.JobScheduleParameters).GetField("ReflectionData");
            return string.Join(" ", new object[] {
                UnsafeUtility.SizeOf(typeof(JobHandle)), UnsafeUtility.SizeOf(typeof(JobsUtility.JobScheduleParameters)),
                UnsafeUtility.SizeOf(typeof(TransformAccess)), UnsafeUtility.SizeOf(typeof(JobRanges)),
                UnsafeUtility.GetFieldOffsetInStruct(mode), UnsafeUtility.GetFieldOffsetInClass(mode),
                UnsafeUtility.GetFieldOffsetInStruct(reflection),
                UnsafeUtility.IsBlittable(typeof(JobHandle)), UnsafeUtility.IsBlittable(typeof(MoveTransformsJob)),
                UnsafeUtility.IsBlittable(typeof(string)) });
        }

        public static string NullLayouts()
        {
            return Try(() => UnsafeUtility.SizeOf(null).ToString()) + " | " + Try(() => UnsafeUtility.IsBlittable(null).ToString()) +
                   " | " + Try(() => UnsafeUtility.GetFieldOffsetInStruct(null).ToString());
        }

        public static string Pin()
        {
            var target = new int[] { 7 };
            ulong handle;
            IntPtr address = UnsafeUtility.PinGCObjectAndGetAddress(target, out handle);
            IntPtr slot;
            UnsafeUtility.CopyObjectAddressToPtr(target, (IntPtr)(&slot));
            string text = (address == slot) + " " + (handle >> 32) + " " + (handle != 0);
            UnsafeUtility.ReleaseGCObject(handle);
            return text;
        }

        public static void LogError(string message, string file, int line)
        {
            UnsafeUtility.LogError(message, file, line);
        }

        // ---- lists ----

        public static string Resize(int capacity, int size)
        {
            var list = new List<int>(capacity);
            list.Add(5);
            return Try(() => {
                NoAllocHelpers.Internal_ResizeList(list, size);
                var items = (int[])NoAllocHelpers.ExtractArrayFromList(list);
                return list.Count + " " + items.Length + " " + (NoAllocHelpers.ExtractArrayFromList(null) == null);
            });
        }

        // ---- job handles and flags ----

        public static string Handles()
        {
            JobHandle empty = default(JobHandle);
            bool completed = empty.IsCompleted;
            empty.Complete();
            JobHandle combined = JobHandle.CombineDependencies(empty, empty);
            JobsUtility.JobDebuggerEnabled = true;
            bool compiler = JobsUtility.JobCompilerEnabled;
            JobsUtility.JobCompilerEnabled = !compiler;
            bool toggled = JobsUtility.JobCompilerEnabled;
            JobsUtility.JobCompilerEnabled = compiler;
            return string.Join(" ", new object[] { completed, combined.IsCompleted,
                JobHandle.CheckFenceIsDependencyOrDidSyncFence(empty, combined), JobsUtility.JobDebuggerEnabled,
                toggled != compiler });
        }

        // ---- transform lists ----

        public static string ListIndex(long array, string call, int index)
        {
            var list = Wrap(array);
            return Try(() => {
                switch (call)
                {
                    case "Get": return list[index] == null ? "null" : "transform";
                    case "Set": list[index] = null; return "set";
                    default: list.RemoveAtSwapBack(index); return "removed " + list.length;
                }
            });
        }

        public static void AddToList(long array, Transform transform)
        {
            Wrap(array).Add(transform);
        }

        static TransformAccessArray Wrap(long array)
        {
            TransformAccessArray list = default(TransformAccessArray);
            *(IntPtr*)&list = new IntPtr(array);
            return list;
        }

        // Writes through the sorted handle of entry 0 of a native list, as a running job does.
        public static void SetOnEntry(long array, string what, float x, float y, float z, float w)
        {
            TransformAccess* access = (TransformAccess*)TransformAccessArray.GetSortedTransformAccess(new IntPtr(array));
            switch (what)
            {
                case "localPosition": access->localPosition = new Vector3 { x = x, y = y, z = z }; break;
                case "position": access->position = new Vector3 { x = x, y = y, z = z }; break;
                case "localScale": access->localScale = new Vector3 { x = x, y = y, z = z }; break;
                case "localRotation": access->localRotation = new Quaternion { x = x, y = y, z = z, w = w }; break;
                case "rotation": access->rotation = new Quaternion { x = x, y = y, z = z, w = w }; break;
            }
        }

        public static string GetOnEntry(long array)
        {
            TransformAccess* access = (TransformAccess*)TransformAccessArray.GetSortedTransformAccess(new IntPtr(array));
            Vector3 p = access->position, l = access->localPosition, s = access->localScale;
            Quaternion r = access->localRotation;
            return string.Format(System.Globalization.CultureInfo.InvariantCulture, "{0} {1} {2} | {3} {4} {5} | {6} {7} {8} | {9} {10} {11} {12}",
                p.x, p.y, p.z, l.x, l.y, l.z, s.x, s.y, s.z, r.x, r.y, r.z, r.w);
        }

        // ---- transform jobs ----

        static void MoveTransforms(ref MoveTransformsJob job, IntPtr additional, IntPtr header, ref JobRanges ranges, int jobIndex)
        {
            int* pairs = (int*)ranges.StartEndIndex;
            int begin = pairs[jobIndex * 2], end = pairs[jobIndex * 2 + 1];
            TransformAccess* accesses = (TransformAccess*)TransformAccessArray.GetSortedTransformAccess(job.TransformArray);
            Vector3 position = new Vector3 { x = job.X, y = 1, z = 2 };
            for (int i = begin; i < end; ++i)
                accesses[i].localPosition = position;
        }

        static IntPtr s_MoveReflection;
        static ExecuteJobFunction<MoveTransformsJob> s_MoveEntry;

        // Schedules the job over the native list and waits for it.
        public static void RunMoveJob(long array, float x)
        {
            if (s_MoveReflection == IntPtr.Zero)
            {
                s_MoveEntry = MoveTransforms;
                s_MoveReflection = JobsUtility.CreateJobReflectionData(typeof(MoveTransformsJob), typeof(MoveTransformsJob), 0, s_MoveEntry, null, null);
            }
            var job = new MoveTransformsJob { TransformArray = new IntPtr(array), X = x };
            var parameters = new JobsUtility.JobScheduleParameters((IntPtr)(&job), s_MoveReflection, default(JobHandle), ScheduleMode.Batched);
            JobHandle handle;
            JobsUtility.ScheduleParallelForTransform_Injected(ref parameters, new IntPtr(array), out handle);
            handle.Complete();
        }

        static void CountIndices(ref CountIndicesJob job, IntPtr additional, IntPtr header, ref JobRanges ranges, int jobIndex)
        {
            int* hits = (int*)job.Hits;
            int begin, end;
            while (JobsUtility.GetWorkStealingRange(ref ranges, jobIndex, out begin, out end))
                for (int i = begin; i < end; ++i)
                    System.Threading.Interlocked.Increment(ref hits[i]);
        }

        static IntPtr s_CountReflection;
        static ExecuteJobFunction<CountIndicesJob> s_CountEntry;

        // Schedules a parallel for over length indices (batches of batchSize) after an empty dependency, waits for
        // it through a combined handle (Complete for an even length, CompleteAll for an odd one), and answers whether
        // the handle then reads as complete.
        public static bool RunCountJob(long hits, int length, int batchSize)
        {
            if (s_CountReflection == IntPtr.Zero)
            {
                s_CountEntry = CountIndices;
                s_CountReflection = JobsUtility.CreateJobReflectionData(typeof(CountIndicesJob), typeof(CountIndicesJob), 1, s_CountEntry, null, null);
            }
            var job = new CountIndicesJob { Hits = new IntPtr(hits) };
            var parameters = new JobsUtility.JobScheduleParameters((IntPtr)(&job), s_CountReflection, default(JobHandle), ScheduleMode.Batched);
            JobHandle handle;
            JobsUtility.ScheduleParallelFor_Injected(ref parameters, length, batchSize, out handle);
            JobHandle combined = JobHandle.CombineDependencies(new JobHandle[] { handle, default(JobHandle) });
            if (length % 2 == 0)
                combined.Complete();
            else
                JobHandle.CompleteAll(new JobHandle[] { combined });
            return handle.IsCompleted;
        }

        public static string RefusedJob()
        {
            return Try(() => JobsUtility.CreateJobReflectionData(typeof(ReferenceJob), typeof(ReferenceJob), 0, null, null, null).ToString());
        }

        // ---- benchmarks: the same writes on the main thread, and the two 64 MiB copies ----

        public static void SetLocalPositions(long transforms, int count, float x)
        {
            Vector3 position = new Vector3 { x = x, y = 1, z = 2 };
            IntPtr table = new IntPtr(transforms);
            for (int i = 0; i < count; ++i)
                BenchmarkTransformCalls.SetLocalPositionAt_Injected(table, i, ref position);
        }

        public static void CopyWithUnsafeUtility(long destination, long source, long size, int times)
        {
            for (int i = 0; i < times; ++i)
                UnsafeUtility.MemCpy(new IntPtr(destination), new IntPtr(source), size);
        }

        public static void CopyWithBuffer(long destination, long source, long size, int times)
        {
            for (int i = 0; i < times; ++i)
                Buffer.MemoryCopy((void*)source, (void*)destination, size, size);
        }
    }
}
