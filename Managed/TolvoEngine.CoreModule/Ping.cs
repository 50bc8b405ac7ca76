// A reachability check of a host: the engine runs the system ping tool in the background; isDone and time
// read the result (-1 until there is one). The internal calls are declared by Runtime/Export/Ping.bindings.
using System;
using System.Threading;

namespace TolvoEngine
{
    public sealed partial class Ping
    {
        internal IntPtr m_Ptr;

        public Ping(string address) { m_Ptr = Internal_Create(address); }

        ~Ping() { DestroyPing(); }

        // The native record is given back once, whichever of the finalizer and a script call comes first.
        public void DestroyPing()
        {
            IntPtr ptr = Interlocked.Exchange(ref m_Ptr, IntPtr.Zero);
            if (ptr != IntPtr.Zero)
                Internal_Destroy(ptr);
        }

        public bool isDone { get { return Internal_IsDone(); } }
    }
}
