// Multi-path 2D polygon container.
#include "Runtime/Geometry/Polygon2D.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"

Polygon2D::Polygon2D(MemoryLabel label) : m_Label(label), m_Paths(label)
{
}

void Polygon2D::FreeAll()
{
    m_Paths.FreeStorage();
}

void Polygon2D::CopyExact(Path& path, const Vector2f* points, uint32_t count)
{
    path.clear();
    path.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        path.push_back(points[i]);
}

void Polygon2D::SetPathCount(uint32_t count)
{
    const uint32_t previous = m_Paths.size();
    m_Paths.resize_initialized(count, true);
    for (uint32_t i = previous; i < count; ++i)
        m_Paths[i].set_memory_label(m_Label);
}

void Polygon2D::SetPath(int32_t index, const Path& points)
{
    if (index == 0 && m_Paths.empty())
    {
        SetPathCount(1);
    }
    else if (index < 0 || static_cast<uint32_t>(index) >= m_Paths.size())
    {
        ErrorString(kPolygon2DSetPathOutOfBounds);
        return;
    }
    Path& target = m_Paths[index];
    if (&target == &points)
    {
        target.FreeStorage();
        target.set_memory_label(m_Label);
        return;
    }
    target.FreeStorage();
    target.set_memory_label(m_Label);
    CopyExact(target, points.data(), points.size());
}

void Polygon2D::SetPoints(const Vector2f* points, int32_t count)
{
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.FreeStorage();
    path.set_memory_label(m_Label);
    CopyExact(path, points, count > 0 ? static_cast<uint32_t>(count) : 0u);
}

void Polygon2D::CopyFrom(const Polygon2D& other)
{
    if (&other == this)
        return;
    if (other.m_Paths.empty())
    {
        FreeAll();
        return;
    }
    SetPathCount(other.m_Paths.size());
    for (uint32_t i = 0; i < other.m_Paths.size(); ++i)
    {
        m_Paths[i].FreeStorage();
        m_Paths[i].set_memory_label(m_Label);
        CopyExact(m_Paths[i], other.m_Paths[i].data(), other.m_Paths[i].size());
    }
}

void Polygon2D::GenerateFromShapePaths(const Paths& shape, const Vector2f& offset)
{
    if (&shape == &m_Paths)
    {
        // Copy first: the source is about to be freed.
        Polygon2D copy(m_Label);
        copy.GenerateFromShapePaths(shape, offset);
        CopyFrom(copy);
        return;
    }
    FreeAll();
    if (!shape.empty())
    {
        SetPathCount(shape.size());
        for (uint32_t i = 0; i < shape.size(); ++i)
            CopyExact(m_Paths[i], shape[i].data(), shape[i].size());
    }
    if (offset.x == 0.0f && offset.y == 0.0f)
        return;
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
            point = point + offset;
}

void Polygon2D::SetRegularPolygon(int32_t sides, const Vector2f& size, const Vector2f& offset)
{
    FreeAll();
    SetPathCount(1);
    if (sides <= 0)
        return;
    Path& path = m_Paths[0];
    path.resize_uninitialized(static_cast<uint32_t>(sides));
    const float step = 6.2831855f / static_cast<float>(sides);
    float angle = 0.0f;
    for (int32_t i = 0; i < sides; ++i)
    {
        path[i] = Vector2f(offset.x - size.x * std::sin(angle), offset.y + size.y * std::cos(angle));
        angle += step;
    }
}

void Polygon2D::SetDefaultBox()
{
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.reserve(4);
    path.push_back(Vector2f(-1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, -1.0f));
    path.push_back(Vector2f(1.0f, 1.0f));
    path.push_back(Vector2f(-1.0f, 1.0f));
}

void Polygon2D::ReplaceNonFinitePoints()
{
    auto nonFinite = [](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        return (bits & 0x7F800000u) == 0x7F800000u;
    };
    for (Path& path : m_Paths)
        for (Vector2f& point : path)
            if (nonFinite(point.x) || nonFinite(point.y))
                point = Vector2f::zero;
}

uint32_t Polygon2D::GetTotalPointCount() const
{
    uint32_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}

bool Polygon2D::FindClosestPoint(const Vector2f& p, int32_t& outPath, int32_t& outPoint, float& outDistance) const
{
    float best = FLT_MAX;
    bool found = false;
    for (uint32_t i = 0; i < m_Paths.size(); ++i)
    {
        const Path& path = m_Paths[i];
        for (uint32_t j = 0; j < path.size(); ++j)
        {
            const float d = SqrMagnitude(path[j] - p);
            if (d < best || !found)
            {
                if (found && !(d < best))
                    continue;
                best = d;
                outPath = static_cast<int32_t>(i);
                outPoint = static_cast<int32_t>(j);
                found = true;
            }
        }
    }
    if (found)
        outDistance = std::sqrt(best);
    return found;
}

bool Polygon2D::FindClosestEdge(const Vector2f& p, int32_t& outPath, int32_t& outStartPoint, int32_t& outEndPoint,
                                float& outDistance, bool closed) const
{
    float best = FLT_MAX;
    bool found = false;
    for (uint32_t i = 0; i < m_Paths.size(); ++i)
    {
        const Path& path = m_Paths[i];
        const int32_t n = static_cast<int32_t>(path.size());
        const int32_t last = closed ? n - 1 : n - 2;
        for (int32_t j = 0; j <= last; ++j)
        {
            const Vector2f& start = path[j];
            Vector2f d = path[(j + 1) % n] - start;
            const float length = Magnitude(d);
            if (length > 0.00001f)
                d = d / length;
            float t = Dot(p - start, d);
            t = t < 0.0f ? 0.0f : (t > length ? length : t);
            const float distance = Magnitude(start + d * t - p);
            if (distance < best || !found)
            {
                if (found && !(distance < best))
                    continue;
                best = distance;
                outPath = static_cast<int32_t>(i);
                outStartPoint = j;
                outEndPoint = (j + 1) % n;
                found = true;
            }
        }
    }
    if (found)
        outDistance = best;
    return found;
}
