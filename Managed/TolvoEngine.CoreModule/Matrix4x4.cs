// Matrix4x4 members the engine computes: rotation, scale, determinant, projection decomposition, inverse,
// transpose and the constructors (declared by Runtime/Export/Math.bindings).
namespace TolvoEngine
{
    public struct FrustumPlanes
    {
        public float left, right, bottom, top, zNear, zFar;
    }

    public partial struct Matrix4x4
    {
        public Quaternion rotation { get { Quaternion r; GetRotation_Injected(ref this, out r); return r; } }
        public Vector3 lossyScale { get { Vector3 r; GetLossyScale_Injected(ref this, out r); return r; } }
        public bool isIdentity { get { return IsIdentity_Injected(ref this); } }
        public float determinant { get { return GetDeterminant_Injected(ref this); } }
        public FrustumPlanes decomposeProjection { get { FrustumPlanes r; DecomposeProjection_Injected(ref this, out r); return r; } }
        public bool ValidTRS() { return ValidTRS_Injected(ref this); }
        public Matrix4x4 inverse { get { Matrix4x4 r; Inverse_Injected(ref this, out r); return r; } }
        public Matrix4x4 transpose { get { Matrix4x4 r; Transpose_Injected(ref this, out r); return r; } }

        public static Matrix4x4 TRS(Vector3 pos, Quaternion q, Vector3 s) { Matrix4x4 r; TRS_Injected(ref pos, ref q, ref s, out r); return r; }
        public static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
        {
            Matrix4x4 r;
            Ortho_Injected(left, right, bottom, top, zNear, zFar, out r);
            return r;
        }
        public static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar)
        {
            Matrix4x4 r;
            Perspective_Injected(fov, aspect, zNear, zFar, out r);
            return r;
        }
        public static Matrix4x4 Frustum(float left, float right, float bottom, float top, float zNear, float zFar)
        {
            Matrix4x4 r;
            Frustum_Injected(left, right, bottom, top, zNear, zFar, out r);
            return r;
        }
        public static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up) { Matrix4x4 r; LookAt_Injected(ref from, ref to, ref up, out r); return r; }
    }
}
