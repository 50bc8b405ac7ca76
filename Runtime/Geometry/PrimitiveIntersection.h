// Ray, sphere, capsule and triangle tests beside the box and plane tests: rays against triangles, spheres
// and boxes, sphere against sphere, a point in a capsule and the distance from a point to a ray's line.
// Outputs are written only when the result is true; ray distances are in units of the direction's length.
#pragma once

#include "Runtime/Geometry/Capsule.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/AABB.h"

// Unclamped: the whole line, behind the origin too.
float SqrDistancePointRayLine(const Ray& ray, const Vector3f& p);
// Strict: a point on the surface is outside.
bool CapsuleContainsPoint(const Capsule& capsule, const Vector3f& p);
// Both faces count; edges and vertices are hits.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool IntersectRayTriangleDistance(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float& t);
// The direction must be unit length.
bool IntersectRaySphere(const Ray& ray, const Sphere& sphere);
bool IntersectRaySphereDistances(const Ray& ray, const Sphere& sphere, float& t0, float& t1);
// The entry distance is negative when the origin is inside the box.
bool IntersectRayAABB(const Ray& ray, const AABB& box);
bool IntersectRayAABBDistance(const Ray& ray, const AABB& box, float& entry);
bool IntersectRayAABBDistances(const Ray& ray, const AABB& box, float& entry, float& exit);
bool IntersectSphereSphere(const Sphere& a, const Sphere& b);          // strict
bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b); // touching counts
