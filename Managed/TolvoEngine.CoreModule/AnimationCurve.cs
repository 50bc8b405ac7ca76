// Scripts' curves: the engine curve lives behind the first field, made by the constructor and freed by the
// finalizer. The internal calls are declared by Runtime/Export/AnimationCurve.bindings.
using System;

namespace TolvoEngine
{
    public partial struct Keyframe
    {
        public Keyframe(float time, float value) : this(time, value, 0.0f, 0.0f) {}

        public Keyframe(float time, float value, float inTangent, float outTangent)
        {
            m_Time = time;
            m_Value = value;
            m_InTangent = inTangent;
            m_OutTangent = outTangent;
            m_WeightedMode = 0;
            m_InWeight = 1.0f / 3.0f;
            m_OutWeight = 1.0f / 3.0f;
        }

        public float time { get { return m_Time; } set { m_Time = value; } }
        public float value { get { return m_Value; } set { m_Value = value; } }
        public float inTangent { get { return m_InTangent; } set { m_InTangent = value; } }
        public float outTangent { get { return m_OutTangent; } set { m_OutTangent = value; } }
    }

    [Serializable]
    public partial class AnimationCurve
    {
        internal IntPtr m_Ptr;

        public AnimationCurve(params Keyframe[] keys) { Init(this, keys); }
        public AnimationCurve() { Init(this, null); }
        ~AnimationCurve() { Cleanup(this); }

        public Keyframe[] keys
        {
            get { return GetKeys(); }
            set { SetKeys(value); }
        }

        public Keyframe this[int index] { get { Keyframe key; INTERNAL_CALL_GetKey_Internal(this, index, out key); return key; } }

        public int AddKey(Keyframe key) { return INTERNAL_CALL_AddKey_Internal(ref key); }

        public int MoveKey(int index, Keyframe key) { return INTERNAL_CALL_MoveKey(this, index, ref key); }

        public void RemoveKey(int index) { RemoveKey(this, index); }

        public void SmoothTangents(int index, float weight) { SmoothTangents(this, index, weight); }

        // Releases the engine curve now rather than at finalization; the curve is unusable afterwards.
        internal void ReleaseNow() { Cleanup(this); }
    }
}
