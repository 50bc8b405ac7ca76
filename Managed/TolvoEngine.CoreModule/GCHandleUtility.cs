// Managed access to the engine's strong GC handles: the raw handle value travels as an integer.
using System;
using System.Runtime.CompilerServices;

namespace TolvoEngine
{
    public static class GCHandleUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AllocStrong(object target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern object GetTarget(int handle);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Free(int handle);
    }
}
