// Bounds queries the engine computes, and the ray they intersect (declared by Runtime/Export/Math.bindings).
namespace TolvoEngine
{
    public struct Ray
    {
        internal Vector3 m_Origin;
        internal Vector3 m_Direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            m_Origin = origin;
            m_Direction = direction;
        }

        public Vector3 origin { get { return m_Origin; } }
        public Vector3 direction { get { return m_Direction; } }
    }

    public partial struct Bounds
    {
        public Bounds(Vector3 center, Vector3 size)
        {
            m_Center = center;
            m_Extents = new Vector3(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
        }

        public bool Contains(Vector3 point) { return Contains_Injected(ref this, ref point); }
        public float SqrDistance(Vector3 point) { return SqrDistance_Injected(ref this, ref point); }
        public bool IntersectRay(Ray ray, out float distance) { return IntersectRayAABB_Injected(ref ray, ref this, out distance); }
        public Vector3 ClosestPoint(Vector3 point) { Vector3 r; ClosestPoint_Injected(ref this, ref point, out r); return r; }
    }
}
