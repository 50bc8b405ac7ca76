// The main thread's synchronization context: work posted from any thread is queued and run by ExecuteTasks,
// which the player loop calls on the main thread once per frame. Send from the main thread runs at once;
// from another thread it waits until the main thread has run it.
using System;
using System.Collections.Generic;
using System.Threading;

namespace TolvoEngine
{
    public sealed partial class TolvoSynchronizationContext
    {
        struct WorkRequest
        {
            public SendOrPostCallback callback;
            public object state;
            public ManualResetEvent waitHandle;

            public void Invoke()
            {
                try
                {
                    callback(state);
                }
                finally
                {
                    if (waitHandle != null)
                        waitHandle.Set();
                }
            }
        }

        readonly List<WorkRequest> m_AsyncWorkQueue;
        readonly List<WorkRequest> m_CurrentFrameWork = new List<WorkRequest>(20);
        readonly int m_MainThreadID;

        TolvoSynchronizationContext(int mainThreadID)
        {
            m_AsyncWorkQueue = new List<WorkRequest>(20);
            m_MainThreadID = mainThreadID;
        }

        TolvoSynchronizationContext(List<WorkRequest> queue, int mainThreadID)
        {
            m_AsyncWorkQueue = queue;
            m_MainThreadID = mainThreadID;
        }

        public override void Send(SendOrPostCallback callback, object state)
        {
            if (m_MainThreadID == Thread.CurrentThread.ManagedThreadId)
            {
                callback(state);
                return;
            }
            using (var waitHandle = new ManualResetEvent(false))
            {
                lock (m_AsyncWorkQueue)
                    m_AsyncWorkQueue.Add(new WorkRequest { callback = callback, state = state, waitHandle = waitHandle });
                waitHandle.WaitOne();
            }
        }

        public override void Post(SendOrPostCallback callback, object state)
        {
            lock (m_AsyncWorkQueue)
                m_AsyncWorkQueue.Add(new WorkRequest { callback = callback, state = state });
        }

        public override SynchronizationContext CreateCopy()
        {
            return new TolvoSynchronizationContext(m_AsyncWorkQueue, m_MainThreadID);
        }

        // Work posted while the queue runs waits for the next call, so a task that posts itself cannot loop. A
        // throwing task does not cost the others their turn: the first exception is rethrown (and logged by the
        // engine) once every task has run.
        void Exec()
        {
            lock (m_AsyncWorkQueue)
            {
                m_CurrentFrameWork.AddRange(m_AsyncWorkQueue);
                m_AsyncWorkQueue.Clear();
            }
            Exception first = null;
            foreach (WorkRequest work in m_CurrentFrameWork)
            {
                try
                {
                    work.Invoke();
                }
                catch (Exception e)
                {
                    if (first == null)
                        first = e;
                }
            }
            m_CurrentFrameWork.Clear();
            if (first != null)
                throw first;
        }

        public int PendingCount
        {
            get { lock (m_AsyncWorkQueue) return m_AsyncWorkQueue.Count; }
        }

        static void InitializeSynchronizationContext()
        {
            if (SynchronizationContext.Current == null)
                SynchronizationContext.SetSynchronizationContext(
                    new TolvoSynchronizationContext(Thread.CurrentThread.ManagedThreadId));
        }

        static void ExecuteTasks()
        {
            var context = SynchronizationContext.Current as TolvoSynchronizationContext;
            if (context != null)
                context.Exec();
        }
    }
}
