// The base of every managed wrapper of an engine object. Native code stores the engine object's address in
// m_CachedPtr, which must stay the first instance field (it is read right after the object header).
using System;

namespace TolvoEngine
{
    public partial class Object
    {
        internal IntPtr m_CachedPtr;

        public bool HasNativeObject { get { return m_CachedPtr != IntPtr.Zero; } }
    }

    public partial class TolvoException : Exception
    {
        public TolvoException() {}
        public TolvoException(string message) : base(message) {}
    }
}
