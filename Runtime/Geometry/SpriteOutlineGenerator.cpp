// Sprite outline tracing: corner masks, boundary walks and contour post-processing.
#include "Runtime/Geometry/SpriteOutlineGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Geometry/OutlineDirections.h"

namespace
{
bool FindNeighbour(const CornerMask& mask, const Vector2f& previous, const Vector2f& current, Vector2f& next)
{
    const int32_t d = OutlineDirectionCode(previous.x - current.x, previous.y - current.y);
    if (d >= 0)
    {
        for (int32_t i = 0; i < 8; ++i)
        {
            const int32_t* step = kOutlineSteps[(d + i) % 8];
            const int32_t nx = static_cast<int32_t>(current.x) + step[0];
            const int32_t ny = static_cast<int32_t>(current.y) + step[1];
            if (mask.Get(nx, ny))
            {
                next = Vector2f(static_cast<float>(nx), static_cast<float>(ny));
                return true;
            }
        }
    }
    next = Vector2f(-1.0f, -1.0f);
    return false;
}

// Toggles the bits of one row between two columns [from, to) of the mask; nothing for a negative row.
void ToggleRun(CornerMask& mask, int32_t row, int32_t k, int32_t x0)
{
    if (row < 0 || row >= mask.GetHeight())
        return;
    const int32_t from = std::max(std::min(k, x0), 0);
    const int32_t to = std::min(std::max(k, x0), mask.GetWidth());
    for (int32_t x = from; x < to; ++x)
        mask.Toggle(x, row);
}
} // namespace

SpriteOutlineGenerator::SpriteOutlineGenerator() : m_Contours(kMemDefault)
{
}

bool FindNextContourPoint(const SpriteOutlineGenerator& generator, const Vector2f& previous, const Vector2f& current,
                          Vector2f& next)
{
    return FindNeighbour(generator.GetWorkingMask(), previous, current, next);
}

bool SpriteOutlineGenerator::XorContourInterior(const dynamic_array<OutlineVertex>& points)
{
    const uint32_t count = points.size();
    if (count == 0)
        return false;
    const int32_t x0 = static_cast<int32_t>(points[0].x);
    float previousRow = points[count - 1].y;
    uint32_t i = 0;
    while (i < count)
    {
        OutlineVertex rep = points[i++];
        // A horizontal run is represented by its last point when walked rightward from a smaller row or
        // leftward from a larger row, else by its first point.
        while (i < count && points[i].y == rep.y)
        {
            if (points[i].x > rep.x && rep.y > previousRow)
                rep = points[i];
            else if (points[i].x < rep.x && previousRow > rep.y)
                rep = points[i];
            ++i;
        }
        const int32_t k = static_cast<int32_t>(rep.x);
        const int32_t row = static_cast<int32_t>(rep.y);
        ToggleRun(m_WorkingMask, row, k, x0);
        // The loop turns back to the row it came from: this row is crossed twice.
        if (i < count && rep.y != previousRow && points[i].y == previousRow)
            ToggleRun(m_WorkingMask, row, k, x0);
        previousRow = rep.y;
    }
    for (const OutlineVertex& p : points)
        m_WorkingMask.Clear(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
    return true;
}

bool SpriteOutlineGenerator::TraceNextContour(dynamic_array<OutlineVertex>& points, int32_t& kind, float& area)
{
    for (;;)
    {
        points.clear();
        if (m_WorkingMask.IsEmpty())
            return false;
        const int64_t index = m_WorkingMask.FindLowestSetBit();
        if (index < 0)
            return false;
        const int32_t width = m_WorkingMask.GetWidth();
        const Vector2f start(static_cast<float>(index % width), static_cast<float>(index / width));
        float loopArea = 0.0f;
        const int32_t sx = static_cast<int32_t>(start.x), sy = static_cast<int32_t>(start.y);
        kind = m_ReferenceMask.Get(sx, sy) ? kOutlineOuter : kOutlineHole;

        Vector2f previous(start.x - 1.0f, start.y);
        Vector2f current = start;
        // Every (corner, direction) state is visited at most once before the walk closes; the bound only guards
        // against a mask that would make it cycle without returning to the start.
        const uint64_t maxSteps = 8ull * static_cast<uint64_t>(width) * m_WorkingMask.GetHeight() + 8;
        for (uint64_t steps = 0; steps < maxSteps; ++steps)
        {
            points.push_back(OutlineVertex(current.x, current.y));
            Vector2f next;
            if (!FindNeighbour(m_WorkingMask, previous, current, next))
                break;
            loopArea += 0.5f * (current.x * next.y - next.x * current.y);
            if (next == start)
                break;
            previous = current;
            current = next;
        }
        XorContourInterior(points);
        if (std::fabs(loopArea) < 4.0f)
            continue;
        if ((kind == kOutlineOuter && loopArea < 0.0f) || (kind == kOutlineHole && loopArea > 0.0f))
            std::reverse(points.begin(), points.end());
        area = std::fabs(loopArea);
        return true;
    }
}

void SpriteOutlineGenerator::Generate(const uint8_t* pixels, int32_t width, int32_t height, float detail,
                                      uint8_t alphaThreshold, bool includeHoles, int32_t dilation, float extrude,
                                      int32_t mode)
{
    const uint32_t dilationAmount = dilation > 0 ? static_cast<uint32_t>(dilation) : 0u;
    m_ReferenceMask.Build(pixels, width, height, alphaThreshold, dilationAmount);
    m_WorkingMask.Build(pixels, width, height, alphaThreshold, dilationAmount);
    const float imageArea = static_cast<float>(width) * static_cast<float>(height);
    float totalArea = 0.0f;

    dynamic_array<OutlineVertex> points(kMemDefault);
    int32_t kind = 0;
    float area = 0.0f;
    while (TraceNextContour(points, kind, area))
    {
        if (!includeHoles && kind == kOutlineHole)
            continue;
        if (area < 0.25f * imageArea && kind == kOutlineHole && detail < 0.0f)
            continue;
        totalArea += kind == kOutlineOuter ? area : -area;
        OutlineContour& contour = m_Contours.emplace_back();
        contour.m_Points = points;
        contour.m_Width = width;
        contour.m_Height = height;
        contour.m_Kind = kind;
        contour.m_Area = area;
        contour.ReduceAndExtrude(extrude);
        contour.UpdateBounds();
        contour.m_SavedPoints = contour.m_Points;
    }
    if (detail < 0.0f)
        detail = ComputeAutomaticDetail(m_Contours, totalArea, kOutlineAutomaticDetailScale);
    for (OutlineContour& contour : m_Contours)
        contour.Simplify(detail, mode);
    for (OutlineContour& contour : m_Contours)
        for (OutlineVertex& v : contour.m_Points)
        {
            v.x = std::floor(v.x + 0.5f);
            v.y = std::floor(v.y + 0.5f);
        }
}

bool SpriteOutlineGenerator::GetBounds(Rectf& out) const
{
    if (m_Contours.empty())
        return false;
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (const OutlineContour& c : m_Contours)
    {
        minX = std::min(minX, c.m_MinX);
        minY = std::min(minY, c.m_MinY);
        maxX = std::max(maxX, c.m_MaxX);
        maxY = std::max(maxY, c.m_MaxY);
    }
    out = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

float ComputeAutomaticDetail(const dynamic_array<OutlineContour>& contours, float area, float scale)
{
    float sum = 0.0f;
    for (const OutlineContour& c : contours)
        sum += c.m_Kind == kOutlineHole ? 2.0f : static_cast<float>(c.m_Points.size()) - 2.0f;
    const float detail = 1.0f - area * scale / sum;
    // 0 / 0 (no area and nothing to weigh) gives the least simplification.
    if (!(detail >= 0.0f))
        return 0.0f;
    return detail > 1.0f ? 1.0f : detail;
}

OutlineContour CopyContourWithoutCollinearPoints(const dynamic_array<OutlineContour>& contours, int32_t index)
{
    OutlineContour copy = contours[index];
    RemoveCollinearPoints(copy.m_Points);
    return copy;
}
