// OutlineContour: one closed loop traced around a sprite's opaque pixels, with its reduction to corner points,
// extrusion along vertex normals, simplification to a detail level (cheapest-vertex removal that never uncovers
// opaque pixels, or farthest-point arc refinement) and clipping to the traced image's rectangle.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2.h"

struct OutlineVertex
{
    float x = 0.0f, y = 0.0f;
    float normalX = 0.0f, normalY = 0.0f;
    int32_t convexity = 0; // +1 or -1 once computed
    float error = 0.0f;    // area error accumulated by removals next to this vertex
    float cost = 0.0f;     // cost of removing this vertex; -1 = not removable
    float shift = 0.0f;    // distance the removal moves the neighbours along their normals

    OutlineVertex() = default;
    OutlineVertex(float inX, float inY) : x(inX), y(inY) {}
    Vector2f GetPosition() const { return Vector2f(x, y); }
    Vector2f GetNormal() const { return Vector2f(normalX, normalY); }
};

inline constexpr int32_t kOutlineOuter = '+';
inline constexpr int32_t kOutlineHole = '-';

enum OutlineClipSide
{
    kClipMinX = 1, // keeps x >= minX
    kClipMaxX = 2, // keeps x <= maxX
    kClipMaxY = 4, // keeps y <= maxY
    kClipMinY = 8  // keeps y >= minY
};

class OutlineContour
{
public:
    OutlineContour();

    // Restores the saved points and simplifies them; mode 1 removes vertices (and clips outer boundaries),
    // any other mode keeps farthest-point splits. detail is clamped to [0, 1] (NaN counts as 0).
    void Simplify(float detail, int32_t mode);
    bool ComputeConvexity(int32_t index);
    void ComputeShiftCost(int32_t index);
    void ComputeCutCost(int32_t index);
    bool RemoveCheapestVertex();
    // Whether segment a-b properly crosses an edge of the outline (edges sharing an end point are skipped).
    bool SegmentIntersects(const Vector2f& a, const Vector2f& b) const;
    void ClipToSide(int32_t side);
    void ClipToBounds();
    int32_t FindCheapestVertex() const;
    int32_t FindFarthestPoint(int32_t index) const;

    // Keeps corner and significant points, then moves each along its normal; false below 3 points.
    bool ReduceAndExtrude(float extrude);
    bool ComputeNormal(int32_t index);
    void UpdateBounds();
    void SetSize(int32_t width, int32_t height);

    int32_t Wrap(int32_t index) const
    {
        const int32_t n = static_cast<int32_t>(m_Points.size());
        const int32_t r = index % n;
        return r < 0 ? r + n : r;
    }

    dynamic_array<OutlineVertex> m_Points;
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_Kind;
    float m_Area;
    float m_MinX, m_MinY, m_MaxX, m_MaxY;
    dynamic_array<OutlineVertex> m_SavedPoints;
    dynamic_array<int32_t> m_Dirty;
};

// One arc of the saved points in farthest-point refinement.
struct OutlineArc
{
    int32_t m_Start = 0;
    int32_t m_End = 0;
    int32_t m_Split = -1;
    int32_t m_Length = 0;

    // The point farthest from the segment start-end (walking forward with wrap-around, end excluded), the
    // later one on ties; -1 when start equals end. Also stores the arc length.
    int32_t FindFarthestPoint(const dynamic_array<OutlineVertex>& points, int32_t start, int32_t end);
};

bool IsInsideClipSide(const OutlineContour& contour, const Vector2f& p, int32_t side);
Vector2f IntersectClipSide(const OutlineContour& contour, const Vector2f& a, const Vector2f& b, int32_t side);

// Distance from p to the segment a-b is at most 0.0001.
bool IsPointNearSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b);
// Removes points lying within 0.0001 of the segment joining their neighbours.
void RemoveCollinearPoints(dynamic_array<OutlineVertex>& points);
