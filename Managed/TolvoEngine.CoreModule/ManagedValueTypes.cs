// The core module's classes that own a native value: the first instance field holds the native object's
// address, which the parameterless constructor creates and the finalizer releases. Managed-field
// serialization reaches the native value through that field. Init and Cleanup are declared by the binding
// table Runtime/Export/ManagedValueTypes.bindings.
using System;

namespace TolvoEngine
{
    [Serializable]
    public partial class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve() { m_Ptr = Init(); }
        ~AnimationCurve() { Cleanup(m_Ptr); }
    }

    [Serializable]
    public partial class Gradient
    {
        internal IntPtr m_Ptr;

        public Gradient() { m_Ptr = Init(); }
        ~Gradient() { Cleanup(m_Ptr); }
    }

    [Serializable]
    public partial class RectOffset
    {
        internal IntPtr m_Ptr;

        public RectOffset() { m_Ptr = Init(); }
        ~RectOffset() { Cleanup(m_Ptr); }
    }
}
