// SpriteOutlineGenerator: traces a block of RGBA pixels into closed outline contours around its visible
// region (outer boundaries and holes), reduces, extrudes and simplifies them, and tessellates them into a 2D
// triangle mesh. The sprite code passes the pixels of its texture rectangle and reads the contours or mesh.
#pragma once

#include <cstdint>

#include "Runtime/Geometry/CornerMask.h"
#include "Runtime/Geometry/OutlineContour.h"
#include "Runtime/Math/Rect.h"

// Scale of the automatic detail: 1 - area·kOutlineAutomaticDetailScale / (weighted point count).
inline constexpr float kOutlineAutomaticDetailScale = 0.00040690103f;
// 16-bit mesh indices can address this many vertices.
inline constexpr uint32_t kOutlineMaxTessellationVertices = 65536;
inline constexpr const char* kOutlineTessellationTooLarge =
    "Sprite outline tessellation needs more than 65536 vertices; the mesh was not generated.";

class SpriteOutlineGenerator
{
public:
    SpriteOutlineGenerator();

    // pixels: width·height RGBA32 pixels without row padding (only alpha is read). detail in [0, 1] (0 the
    // least simplification); a negative detail picks it automatically and drops small holes.
    void Generate(const uint8_t* pixels, int32_t width, int32_t height, float detail, uint8_t alphaThreshold,
                  bool includeHoles, int32_t dilation, float extrude, int32_t mode);
    // Traces the next loop of the working mask; false when none is left. Loops enclosing less than 4 square
    // pixels are skipped. area is unsigned; kind is kOutlineOuter or kOutlineHole.
    bool TraceNextContour(dynamic_array<OutlineVertex>& points, int32_t& kind, float& area);
    // Inverts the working-mask bits enclosed by a loop and clears the loop's own bits; false for an empty loop.
    bool XorContourInterior(const dynamic_array<OutlineVertex>& points);
    bool GetBounds(Rectf& out) const;

    // Triangulates all contours (holes cut out, non-zero winding) into vertices and 16-bit indices. Nothing
    // changes without contours. False, with both arrays empty, when tessellation fails or would need more
    // vertices than 16-bit indices address.
    bool Tessellate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices, bool snapToPixels) const;

    dynamic_array<OutlineContour>& GetContours() { return m_Contours; }
    const dynamic_array<OutlineContour>& GetContours() const { return m_Contours; }
    CornerMask& GetWorkingMask() { return m_WorkingMask; }
    const CornerMask& GetWorkingMask() const { return m_WorkingMask; }
    CornerMask& GetReferenceMask() { return m_ReferenceMask; }

private:
    dynamic_array<OutlineContour> m_Contours;
    CornerMask m_ReferenceMask;
    CornerMask m_WorkingMask;
};

// One step of the neighbour search: the first set working-mask neighbour of current, starting after the
// backtrack step towards previous. Writes (-1, -1) and returns false when there is none.
bool FindNextContourPoint(const SpriteOutlineGenerator& generator, const Vector2f& previous, const Vector2f& current,
                          Vector2f& next);
// 1 - area·scale / Σ(2 per hole, point count - 2 per outer boundary), limited to [0, 1].
float ComputeAutomaticDetail(const dynamic_array<OutlineContour>& contours, float area, float scale);
// Appends triangle corners, sharing the first earlier vertex within 0.00001 on both axes. Refuses (false, both
// arrays emptied, kOutlineTessellationTooLarge reported) when more than maxVertices distinct vertices are needed.
bool MergeTriangleCorners(const Vector2f* corners, uint32_t count, dynamic_array<Vector2f>& vertices,
                          dynamic_array<uint16_t>& indices, uint32_t maxVertices);
OutlineContour CopyContourWithoutCollinearPoints(const dynamic_array<OutlineContour>& contours, int32_t index);
