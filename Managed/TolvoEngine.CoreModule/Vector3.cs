// Vector3 members the engine computes: slerp, rotate-towards and ortho-normalisation (declared by
// Runtime/Export/Math.bindings).
namespace TolvoEngine
{
    public partial struct Vector3
    {
        public Vector3(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }

        public static Vector3 Slerp(Vector3 a, Vector3 b, float t) { Vector3 r; Slerp_Injected(ref a, ref b, t, out r); return r; }
        public static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t) { Vector3 r; SlerpUnclamped_Injected(ref a, ref b, t, out r); return r; }
        public static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
        {
            Vector3 r;
            RotateTowards_Injected(ref current, ref target, maxRadiansDelta, maxMagnitudeDelta, out r);
            return r;
        }
        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent) { OrthoNormalize2(ref normal, ref tangent); }
        public static void OrthoNormalize(ref Vector3 normal, ref Vector3 tangent, ref Vector3 binormal)
        {
            OrthoNormalize3(ref normal, ref tangent, ref binormal);
        }
    }
}
