// The scripts' global random generator; every value is drawn by the engine from its one xorshift128 state.
// The internal calls are declared by Runtime/Export/Random.bindings.
using System;

namespace TolvoEngine
{
    public sealed partial class Random
    {
        // The generator's four words, as the engine keeps them.
        // Only the engine reads and writes the words.
#pragma warning disable 0169
        [Serializable]
        public struct State
        {
            [SerializeField] uint s0;
            [SerializeField] uint s1;
            [SerializeField] uint s2;
            [SerializeField] uint s3;
        }
#pragma warning restore 0169

        public static State state
        {
            get { State s; get_state_Injected(out s); return s; }
            set { set_state_Injected(ref value); }
        }

        // [min, max) when min < max, (max, min] when min > max, min when equal (no draw).
        public static int Range(int min, int max) { return RandomRangeInt(min, max); }

        public static Vector2 insideUnitCircle
        {
            get { Vector2 v; GetRandomUnitCircle(out v); return v; }
        }

        public static Vector3 onUnitSphere
        {
            get { Vector3 v; get_onUnitSphere_Injected(out v); return v; }
        }

        public static Vector3 insideUnitSphere
        {
            get { Vector3 v; get_insideUnitSphere_Injected(out v); return v; }
        }

        public static Quaternion rotation
        {
            get { Quaternion q; get_rotation_Injected(out q); return q; }
        }

        public static Quaternion rotationUniform
        {
            get { Quaternion q; get_rotationUniform_Injected(out q); return q; }
        }
    }
}
