// Managed side of the math binding tests: one entry that runs a named operation on numbers given as text and
// answers its result as text (floats in round-trip form).
using System;
using System.Globalization;
using TolvoEngine;

namespace TolvoTests
{
    public static class MathBindingChecks
    {
        static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;

        static string F(float v) { return v.ToString("R", Invariant); }
        static string V(Vector3 v) { return F(v.x) + "," + F(v.y) + "," + F(v.z); }
        static string Q(Quaternion q) { return F(q.x) + "," + F(q.y) + "," + F(q.z) + "," + F(q.w); }
        static string M(Matrix4x4 m)
        {
            return F(m.m00) + "," + F(m.m10) + "," + F(m.m20) + "," + F(m.m30) + "," + F(m.m01) + "," + F(m.m11) + "," +
                   F(m.m21) + "," + F(m.m31) + "," + F(m.m02) + "," + F(m.m12) + "," + F(m.m22) + "," + F(m.m32) + "," +
                   F(m.m03) + "," + F(m.m13) + "," + F(m.m23) + "," + F(m.m33);
        }
        static string Signs(Quaternion q)
        {
            return (BitConverter.GetBytes(q.x)[3] >> 7) + "" + (BitConverter.GetBytes(q.y)[3] >> 7) +
                   (BitConverter.GetBytes(q.z)[3] >> 7) + (BitConverter.GetBytes(q.w)[3] >> 7);
        }

        public static string Run(string operation, string arguments)
        {
            string[] a = arguments.Length == 0 ? new string[0] : arguments.Split(' ');
            Func<int, float> f = i => float.Parse(a[i], Invariant);
            Func<int, int> n = i => int.Parse(a[i], Invariant);
            Func<int, Vector3> v = i => new Vector3(f(i), f(i + 1), f(i + 2));
            Func<int, Quaternion> q = i => new Quaternion(f(i), f(i + 1), f(i + 2), f(i + 3));
            switch (operation)
            {
                case "ClosestPowerOfTwo": return Mathf.ClosestPowerOfTwo(n(0)).ToString(Invariant);
                case "NextPowerOfTwo": return Mathf.NextPowerOfTwo(n(0)).ToString(Invariant);
                case "IsPowerOfTwo": return Mathf.IsPowerOfTwo(n(0)) ? "true" : "false";
                case "HalfToFloat": return F(Mathf.HalfToFloat(ushort.Parse(a[0], NumberStyles.HexNumber, Invariant)));
                case "FloatToHalf": return Mathf.FloatToHalf(f(0)).ToString("x4", Invariant);
                case "GammaToLinearSpace": return F(Mathf.GammaToLinearSpace(f(0)));
                case "LinearToGammaSpace": return F(Mathf.LinearToGammaSpace(f(0)));
                case "QuaternionInverseSigns": return Signs(Quaternion.Inverse(q(0)));
                case "Slerp": return Q(Quaternion.Slerp(q(0), q(4), f(8)));
                case "SlerpUnclamped": return Q(Quaternion.SlerpUnclamped(q(0), q(4), f(8)));
                case "Lerp": return Q(Quaternion.Lerp(q(0), q(4), f(8)));
                case "LerpUnclamped": return Q(Quaternion.LerpUnclamped(q(0), q(4), f(8)));
                case "AngleAxis": return Q(Quaternion.AngleAxis(f(0), v(1)));
                case "ToAngleAxis":
                {
                    float angle;
                    Vector3 axis;
                    q(0).ToAngleAxis(out angle, out axis);
                    return F(angle) + " " + V(axis);
                }
                case "LookRotation": return Q(Quaternion.LookRotation(v(0), v(3)));
                case "FromToRotation": return Q(Quaternion.FromToRotation(v(0), v(3)));
                case "EulerRoundTrip": return V(Quaternion.Euler(f(0), f(1), f(2)).eulerAngles);
                case "Inverse": return M(Matrix4x4.TRS(v(0), q(3), v(7)).inverse);
                case "TRS": return M(Matrix4x4.TRS(v(0), q(3), v(7)));
                case "MatrixQueries":
                {
                    Matrix4x4 m = Matrix4x4.TRS(v(0), q(3), v(7));
                    return (m.isIdentity ? "identity " : "not identity ") + (m.ValidTRS() ? "valid " : "invalid ") +
                           F(m.determinant) + " " + V(m.lossyScale) + " " + Q(m.rotation) + " " + M(m.transpose);
                }
                case "Ortho": return M(Matrix4x4.Ortho(f(0), f(1), f(2), f(3), f(4), f(5)));
                case "Perspective":
                {
                    FrustumPlanes p = Matrix4x4.Perspective(f(0), f(1), f(2), f(3)).decomposeProjection;
                    return F(p.left) + "," + F(p.right) + "," + F(p.bottom) + "," + F(p.top) + "," + F(p.zNear) + "," + F(p.zFar);
                }
                case "Frustum": return M(Matrix4x4.Frustum(f(0), f(1), f(2), f(3), f(4), f(5)));
                case "LookAt": return M(Matrix4x4.LookAt(v(0), v(3), v(6)));
                case "Vector3Slerp": return V(Vector3.Slerp(v(0), v(3), f(6)));
                case "Vector3SlerpUnclamped": return V(Vector3.SlerpUnclamped(v(0), v(3), f(6)));
                case "RotateTowards": return V(Vector3.RotateTowards(v(0), v(3), f(6), f(7)));
                case "OrthoNormalize":
                {
                    Vector3 normal = v(0), tangent = v(3), binormal = v(6);
                    Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
                    return V(normal) + " " + V(tangent) + " " + V(binormal);
                }
                case "Bounds":
                {
                    var bounds = new Bounds(v(0), v(3));
                    Vector3 point = v(6);
                    float distance;
                    bool hit = bounds.IntersectRay(new Ray(point, v(9)), out distance);
                    return (bounds.Contains(point) ? "inside " : "outside ") + F(bounds.SqrDistance(point)) + " " +
                           V(bounds.ClosestPoint(point)) + " " + (hit ? "hit " + F(distance) : "miss");
                }
                case "PerlinNoise": return F(Mathf.PerlinNoise(f(0), f(1)));
                case "ColorTemperature":
                {
                    Color c = Mathf.CorrelatedColorTemperatureToRGB(f(0));
                    return F(c.r) + "," + F(c.g) + "," + F(c.b) + "," + F(c.a);
                }
            }
            return "unknown operation " + operation;
        }
    }
}
