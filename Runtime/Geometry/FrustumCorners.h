// The eight world-space corners of a frustum from an inverse view-projection matrix, depth slices of those
// corners (shadow cascades) and the bounding sphere of a slice.
#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

// Normalised-device-cube signs per corner: 0 (-,-,-), 1 (+,-,-), 2 (+,+,-), 3 (-,+,-), then 4..7 the same with
// +z. Corners 0-3 are the near rectangle; corner i + 4 lies behind corner i.
struct FrustumCorners
{
    Vector3f m_Corners[8];

    Vector3f& operator[](int i) { return m_Corners[i]; }
    const Vector3f& operator[](int i) const { return m_Corners[i]; }
};

// A corner whose w is within 1e-7 of zero comes out as (0, 0, 0).
void ExtractFrustumCorners(const Matrix4x4f& m, FrustumCorners& out);
// Fractions are not clamped.
void GetFrustumSliceCorners(const FrustumCorners& source, float t0, float t1, FrustumCorners& out);
// Coplanar points give a non-finite result.
void CalculateCircumsphere(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
void CalculateFrustumSliceSphere(const FrustumCorners& corners, Vector3f& outCenter, float& outRadius);
