// Quaternion members the engine computes: inverse, interpolation, Euler and axis-angle conversions, look
// rotations (declared by Runtime/Export/Math.bindings).
namespace TolvoEngine
{
    public partial struct Quaternion
    {
        public Quaternion(float x, float y, float z, float w)
        {
            this.x = x;
            this.y = y;
            this.z = z;
            this.w = w;
        }

        public static Quaternion identity { get { return new Quaternion(0, 0, 0, 1); } }

        public static Quaternion Inverse(Quaternion rotation) { Quaternion r; Inverse_Injected(ref rotation, out r); return r; }
        public static Quaternion FromToRotation(Vector3 from, Vector3 to) { Quaternion r; FromToRotation_Injected(ref from, ref to, out r); return r; }
        public static Quaternion Slerp(Quaternion a, Quaternion b, float t) { Quaternion r; Slerp_Injected(ref a, ref b, t, out r); return r; }
        public static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) { Quaternion r; SlerpUnclamped_Injected(ref a, ref b, t, out r); return r; }
        public static Quaternion Lerp(Quaternion a, Quaternion b, float t) { Quaternion r; Lerp_Injected(ref a, ref b, t, out r); return r; }
        public static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) { Quaternion r; LerpUnclamped_Injected(ref a, ref b, t, out r); return r; }
        public static Quaternion AngleAxis(float angle, Vector3 axis) { Quaternion r; AngleAxis_Injected(angle, ref axis, out r); return r; }
        public static Quaternion LookRotation(Vector3 forward, Vector3 upwards) { Quaternion r; LookRotation_Injected(ref forward, ref upwards, out r); return r; }
        public static Quaternion LookRotation(Vector3 forward) { return LookRotation(forward, new Vector3(0, 1, 0)); }

        const float Rad2Deg = 57.29578f;
        const float Deg2Rad = 0.017453292f;

        public static Quaternion Euler(float x, float y, float z)
        {
            Vector3 radians = new Vector3(x * Deg2Rad, y * Deg2Rad, z * Deg2Rad);
            Quaternion r;
            Internal_FromEulerRad_Injected(ref radians, out r);
            return r;
        }

        public Vector3 eulerAngles
        {
            get
            {
                Quaternion self = this;
                Vector3 radians;
                Internal_ToEulerRad_Injected(ref self, out radians);
                return new Vector3(radians.x * Rad2Deg, radians.y * Rad2Deg, radians.z * Rad2Deg);
            }
        }

        public void ToAngleAxis(out float angle, out Vector3 axis)
        {
            Quaternion self = this;
            Internal_ToAxisAngleRad_Injected(ref self, out axis, out angle);
            angle *= Rad2Deg;
        }
    }
}
