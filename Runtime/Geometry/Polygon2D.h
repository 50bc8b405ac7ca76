// Polygon2D: a 2D shape made of several implicitly closed paths of points, with its editing operations. The
// 2D colliders and sprite tiling keep their shapes in it. Path storage grows exactly to the size needed.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2.h"

class Polygon2D
{
public:
    typedef dynamic_array<Vector2f> Path;
    typedef dynamic_array<Path> Paths;

    explicit Polygon2D(MemoryLabel label = kMemPhysics2D);
    Polygon2D(const Polygon2D&) = delete;
    Polygon2D& operator=(const Polygon2D&) = delete;

    // New paths are empty with the polygon's label; dropped paths free their storage; the list keeps its capacity.
    void SetPathCount(uint32_t count);
    // Index 0 on a polygon without paths creates path 0; any other index out of range reports
    // kPolygon2DSetPathOutOfBounds and changes nothing.
    void SetPath(int32_t index, const Path& points);
    void SetPoints(const Vector2f* points, int32_t count);
    void CopyFrom(const Polygon2D& other);
    // Replaces all paths with copies of shape's paths (a sprite's physics shape or its traced outline) and adds
    // offset to every point unless it is exactly (0, 0).
    void GenerateFromShapePaths(const Paths& shape, const Vector2f& offset);
    // One path of sides points, the first straight above the offset, running towards negative x first.
    void SetRegularPolygon(int32_t sides, const Vector2f& size, const Vector2f& offset);
    // One path; appends (-1, -1), (1, -1), (1, 1), (-1, 1) to path 0.
    void SetDefaultBox();
    // Points with an infinite or NaN coordinate become (0, 0).
    void ReplaceNonFinitePoints();

    bool FindClosestPoint(const Vector2f& p, int32_t& outPath, int32_t& outPoint, float& outDistance) const;
    bool FindClosestEdge(const Vector2f& p, int32_t& outPath, int32_t& outStartPoint, int32_t& outEndPoint,
                         float& outDistance, bool closed) const;

    uint32_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(uint32_t index) const { return m_Paths[index]; }
    Path& GetPath(uint32_t index) { return m_Paths[index]; }
    const Paths& GetPaths() const { return m_Paths; }
    uint32_t GetTotalPointCount() const;
    MemoryLabel GetMemoryLabel() const { return m_Label; }

private:
    // Frees every path and the path list.
    void FreeAll();
    // Copies points into path with exactly their count as capacity.
    static void CopyExact(Path& path, const Vector2f* points, uint32_t count);

    MemoryLabel m_Label;
    Paths m_Paths;
};

inline constexpr const char* kPolygon2DSetPathOutOfBounds = "Failed setting path. Index is out of bounds.";
