// The core module's classes that own a native value: the first instance field holds the native object's
// address, which the parameterless constructor creates and the finalizer releases. Managed-field
// serialization reaches the native value through that field. Init and Cleanup are declared by the binding
// table Runtime/Export/ManagedValueTypes.bindings (AnimationCurve.cs and Gradient.cs hold the other two).
using System;

namespace TolvoEngine
{
    [Serializable]
    public partial class RectOffset
    {
        internal IntPtr m_Ptr;

        public RectOffset() { m_Ptr = Init(); }
        ~RectOffset() { Cleanup(m_Ptr); }
    }
}
