// The scripts' side of the job system and of native memory: waiting on and combining job handles, the schedule
// parameter record, the job-side transform list and handle, and the typed forms of the unsafe memory calls.
// Layouts match the native records on this 64-bit host.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Tolvo.Jobs.LowLevel.Unsafe;

namespace Tolvo.Jobs
{
    public partial struct JobHandle
    {
        public void Complete()
        {
            if (jobGroup != IntPtr.Zero)
                ScheduleBatchedJobsAndComplete(ref this);
        }

        public bool IsCompleted { get { return ScheduleBatchedJobsAndIsCompleted(ref this); } }

        public static JobHandle CombineDependencies(JobHandle job0, JobHandle job1)
        {
            JobHandle combined;
            CombineDependenciesInternal2_Injected(ref job0, ref job1, out combined);
            return combined;
        }

        public static JobHandle CombineDependencies(JobHandle job0, JobHandle job1, JobHandle job2)
        {
            JobHandle combined;
            CombineDependenciesInternal3_Injected(ref job0, ref job1, ref job2, out combined);
            return combined;
        }

        public static JobHandle CombineDependencies(JobHandle[] jobs)
        {
            JobHandle combined;
            GCHandle pinned = GCHandle.Alloc(jobs, GCHandleType.Pinned);
            try { CombineDependenciesInternalPtr_Injected(pinned.AddrOfPinnedObject(), jobs.Length, out combined); }
            finally { pinned.Free(); }
            return combined;
        }

        public static void CompleteAll(JobHandle[] jobs)
        {
            GCHandle pinned = GCHandle.Alloc(jobs, GCHandleType.Pinned);
            try { ScheduleBatchedJobsAndCompleteAll(pinned.AddrOfPinnedObject(), jobs.Length); }
            finally { pinned.Free(); }
        }

        public static bool CheckFenceIsDependencyOrDidSyncFence(JobHandle jobHandle, JobHandle dependsOn)
        {
            return CheckFenceIsDependencyOrDidSyncFence_Injected(ref jobHandle, ref dependsOn);
        }
    }
}

namespace Tolvo.Jobs.LowLevel.Unsafe
{
    public static partial class JobsUtility
    {
        [StructLayout(LayoutKind.Sequential)]
        public struct JobScheduleParameters
        {
            public JobHandle Dependency;
            public int ScheduleMode;
            public IntPtr ReflectionData;
            public IntPtr JobDataPtr;

            public JobScheduleParameters(IntPtr jobData, IntPtr reflectionData, JobHandle dependency, ScheduleMode mode)
            {
                Dependency = dependency;
                JobDataPtr = jobData;
                ReflectionData = reflectionData;
                ScheduleMode = (int)mode;
            }
        }
    }
}

namespace TolvoEngine.Jobs
{
    // One transform inside a running transform job: its storage and its place in it.
    [StructLayout(LayoutKind.Sequential)]
    public partial struct TransformAccess
    {
        IntPtr hierarchy;
        int index;

        public Vector3 position
        {
            get { Vector3 p; GetPosition(ref this, out p); return p; }
            set { SetPosition(ref this, ref value); }
        }
        public Quaternion rotation
        {
            get { Quaternion r; GetRotation(ref this, out r); return r; }
            set { SetRotation(ref this, ref value); }
        }
        public Vector3 localPosition
        {
            get { Vector3 p; GetLocalPosition(ref this, out p); return p; }
            set { SetLocalPosition(ref this, ref value); }
        }
        public Quaternion localRotation
        {
            get { Quaternion r; GetLocalRotation(ref this, out r); return r; }
            set { SetLocalRotation(ref this, ref value); }
        }
        public Vector3 localScale
        {
            get { Vector3 s; GetLocalScale(ref this, out s); return s; }
            set { SetLocalScale(ref this, ref value); }
        }
    }

    // The list of transforms a transform job works on; the native list is made and freed by its owner.
    public partial struct TransformAccessArray : IDisposable
    {
        IntPtr m_TransformArray;

        public TransformAccessArray(int capacity, int desiredJobCount = -1)
        {
            m_TransformArray = Create(capacity, desiredJobCount);
        }

        public TransformAccessArray(Transform[] transforms, int desiredJobCount = -1)
        {
            m_TransformArray = Create(transforms != null ? transforms.Length : 0, desiredJobCount);
            SetTransforms(m_TransformArray, transforms);
        }

        public bool isCreated { get { return m_TransformArray != IntPtr.Zero; } }

        public void Dispose()
        {
            if (m_TransformArray != IntPtr.Zero)
                DestroyTransformAccessArray(m_TransformArray);
            m_TransformArray = IntPtr.Zero;
        }

        internal IntPtr GetTransformAccessArrayForSchedule() { return m_TransformArray; }

        public Transform this[int index]
        {
            get { return GetTransform(m_TransformArray, index); }
            set { SetTransform(m_TransformArray, index, value); }
        }

        public int capacity
        {
            get { return GetCapacity(m_TransformArray); }
            set { SetCapacity(m_TransformArray, value); }
        }
        public int length { get { return GetLength(m_TransformArray); } }

        public void Add(Transform transform) { Add(m_TransformArray, transform); }
        public void RemoveAtSwapBack(int index) { RemoveAtSwapBack(m_TransformArray, index); }
        public void SetTransforms(Transform[] transforms) { SetTransforms(m_TransformArray, transforms); }
    }
}
