// The managed half of coroutines: the values a coroutine yields to tell the engine when to resume it and the
// handle of a running coroutine. Native code reads their fields (m_Seconds, m_Ptr; AsyncOperation's m_Ptr) by
// name.
using System;
using System.Runtime.InteropServices;

namespace TolvoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public partial class YieldInstruction {}

    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class WaitForSeconds
    {
        internal float m_Seconds;
        public WaitForSeconds(float seconds) { m_Seconds = seconds; }
    }

    public sealed partial class WaitForFixedUpdate {}

    public sealed partial class WaitForEndOfFrame {}

    // Made by the engine without a constructor; m_Ptr is the native record, which the finalizer hands back
    // (the engine frees it on the main thread).
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class Coroutine
    {
        internal IntPtr m_Ptr;
        Coroutine() {}

        ~Coroutine()
        {
            if (m_Ptr != IntPtr.Zero)
                ReleaseCoroutine(m_Ptr);
        }
    }
}
