// Outline reduction, simplification and clipping.
#include "Runtime/Geometry/OutlineContour.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Geometry/OutlineDirections.h"

namespace
{
const float kNormalEpsilon = 0.00001f;

int32_t FloatToOrderedInt(float f)
{
    int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits < 0 ? static_cast<int32_t>(0x80000000u - static_cast<uint32_t>(bits)) : bits;
}

// Within maxUlps units in the last place (NaN never is).
bool AlmostEqualUlps(float a, float b, int32_t maxUlps)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    const int64_t difference = static_cast<int64_t>(FloatToOrderedInt(a)) - FloatToOrderedInt(b);
    return std::llabs(difference) <= maxUlps;
}

Vector2f NormalizeOrZero(const Vector2f& v)
{
    const float length = Magnitude(v);
    return length > kNormalEpsilon ? v / length : Vector2f::zero;
}

// Distance from p to the segment a-b by the clamped projection.
float DistancePointSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float t = Dot(p - a, ab);
    if (t <= 0.0f)
        return Magnitude(p - a);
    const float l2 = SqrMagnitude(ab);
    if (t >= l2)
        return Magnitude(p - b);
    return Magnitude(p - (a + ab * (t / l2)));
}

float ConvexitySum(const Vector2f& p, const Vector2f& q, const Vector2f& n)
{
    return (n.x - p.x) * (q.y - p.y) - (n.y - p.y) * (q.x - p.x);
}
} // namespace

OutlineContour::OutlineContour()
    : m_Points(kMemDefault), m_Width(0), m_Height(0), m_Kind(kOutlineOuter), m_Area(0.0f), m_MinX(0.0f), m_MinY(0.0f),
      m_MaxX(0.0f), m_MaxY(0.0f), m_SavedPoints(kMemDefault), m_Dirty(kMemDefault)
{
}

bool OutlineContour::ComputeNormal(int32_t index)
{
    if (m_Points.size() < 3)
        return false;
    const Vector2f prev = m_Points[Wrap(index - 1)].GetPosition();
    const Vector2f cur = m_Points[Wrap(index)].GetPosition();
    const Vector2f next = m_Points[Wrap(index + 1)].GetPosition();
    const Vector2f e1 = NormalizeOrZero(Vector2f(cur.y - prev.y, prev.x - cur.x));
    const Vector2f e2 = NormalizeOrZero(Vector2f(next.y - cur.y, cur.x - next.x));
    const Vector2f normal = NormalizeOrZero(e1 + e2);
    OutlineVertex& v = m_Points[Wrap(index)];
    v.normalX = normal.x;
    v.normalY = normal.y;
    return true;
}

void OutlineContour::UpdateBounds()
{
    if (m_Points.empty())
    {
        m_MinX = static_cast<float>(m_Width);
        m_MinY = static_cast<float>(m_Height);
        m_MaxX = m_MaxY = FLT_MIN;
    }
    else
    {
        m_MinX = m_MinY = FLT_MAX;
        m_MaxX = m_MaxY = FLT_MIN;
        for (const OutlineVertex& v : m_Points)
        {
            m_MinX = std::min(m_MinX, v.x);
            m_MinY = std::min(m_MinY, v.y);
            m_MaxX = std::max(m_MaxX, v.x);
            m_MaxY = std::max(m_MaxY, v.y);
        }
    }
    const float width = static_cast<float>(m_Width), height = static_cast<float>(m_Height);
    m_MinX = std::min(std::max(m_MinX, 0.0f), width);
    m_MaxX = std::min(std::max(m_MaxX, 0.0f), width);
    m_MinY = std::min(std::max(m_MinY, 0.0f), height);
    m_MaxY = std::min(std::max(m_MaxY, 0.0f), height);
}

void OutlineContour::SetSize(int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
    UpdateBounds();
}

bool OutlineContour::ReduceAndExtrude(float extrude)
{
    const int32_t count = static_cast<int32_t>(m_Points.size());
    if (count < 3)
        return false;

    // Corners: where the run of step directions turns by more than one neighbouring direction, or where a
    // run has used more than two directions.
    dynamic_array<int32_t> corners(kMemTempAlloc);
    corners.push_back(0);
    bool seen[8] = {};
    int32_t runDirection = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        const OutlineVertex& c = m_Points[i];
        const OutlineVertex& n = m_Points[(i + 1) % count];
        const int32_t code = OutlineDirectionCode(c.x - n.x, c.y - n.y);
        if (code < 0)
            continue;
        seen[code] = true;
        if (runDirection == -1)
        {
            runDirection = code;
            continue;
        }
        const int seenCount = std::count(seen, seen + 8, true);
        if ((code == runDirection || code == (runDirection + 1) % 8 || code == (runDirection + 7) % 8) &&
            seenCount <= 2)
            continue;
        std::fill(seen, seen + 8, false);
        corners.push_back(i);
        runDirection = -1;
    }

    // Significant points between corners, by recursive farthest-point splitting (an explicit stack keeps long
    // arcs off the thread stack). Only arc ends are appended.
    dynamic_array<int32_t> kept(kMemTempAlloc);
    struct Arc
    {
        int32_t i0, i1;
    };
    dynamic_array<Arc> pending(kMemTempAlloc);
    auto simplifyArc = [&](int32_t first, int32_t last) {
        pending.push_back(Arc{first, last});
        while (!pending.empty())
        {
            const Arc arc = pending.back();
            pending.pop_back();
            if (arc.i0 == arc.i1 || (arc.i0 + 1) % count == arc.i1)
            {
                kept.push_back(arc.i1);
                continue;
            }
            const OutlineVertex& a = m_Points[arc.i0];
            const OutlineVertex& b = m_Points[arc.i1];
            float largest = -1.0f;
            int32_t farthest = arc.i0;
            for (int32_t g = arc.i0;; g = (g + 1) % count)
            {
                const OutlineVertex& p = m_Points[g];
                const float deviation = std::fabs((p.x - a.x) * (a.y - b.y) + (p.y - a.y) * (b.x - a.x));
                if (deviation > largest)
                {
                    largest = deviation;
                    farthest = g;
                }
                if (g == arc.i1)
                    break;
            }
            const float limit = std::max(0.5f * std::fabs(b.x - a.x), 0.5f * std::fabs(b.y - a.y));
            if (largest > limit)
            {
                pending.push_back(Arc{farthest, arc.i1});
                pending.push_back(Arc{arc.i0, farthest});
            }
            else
            {
                kept.push_back(arc.i1);
            }
        }
    };
    for (uint32_t j = 0; j + 1 < corners.size(); ++j)
        simplifyArc(corners[j], corners[j + 1]);
    simplifyArc(corners.back(), corners[0]);

    dynamic_array<OutlineVertex> reduced(kMemDefault);
    reduced.reserve(kept.size());
    for (int32_t index : kept)
        reduced.push_back(m_Points[index]);
    m_Points = reduced;

    if (!m_Points.empty())
    {
        const int32_t reducedCount = static_cast<int32_t>(m_Points.size());
        for (int32_t i = 0; i < reducedCount; ++i)
            ComputeNormal(i);
        for (OutlineVertex& v : m_Points)
        {
            v.x += extrude * v.normalX;
            v.y += extrude * v.normalY;
        }
    }
    return true;
}

bool OutlineContour::ComputeConvexity(int32_t index)
{
    if (m_Points.size() < 3)
        return false;
    const Vector2f p = m_Points[Wrap(index - 1)].GetPosition();
    const Vector2f q = m_Points[Wrap(index)].GetPosition();
    const Vector2f n = m_Points[Wrap(index + 1)].GetPosition();
    const float s = ConvexitySum(p, q, n);
    int32_t convexity;
    if (s > 0.0f)
        convexity = 1;
    else if (s < 0.0f)
        convexity = -1;
    else
        convexity = (p.y - n.y < 0.0f || (p.y == n.y && n.x - p.x < 0.0f)) ? 1 : -1;
    m_Points[Wrap(index)].convexity = convexity;
    return true;
}

void OutlineContour::ComputeCutCost(int32_t index)
{
    if (m_Points.size() < 3)
        return;
    const float s = ConvexitySum(m_Points[Wrap(index - 1)].GetPosition(), m_Points[Wrap(index)].GetPosition(),
                                 m_Points[Wrap(index + 1)].GetPosition());
    OutlineVertex& v = m_Points[Wrap(index)];
    v.cost = s >= 0.0f ? s : -1.0f;
    v.shift = 0.0f;
}

void OutlineContour::ComputeShiftCost(int32_t index)
{
    if (m_Points.size() < 5)
        return;
    OutlineVertex& vertex = m_Points[Wrap(index)];
    const OutlineVertex& prev = m_Points[Wrap(index - 1)];
    const OutlineVertex& next = m_Points[Wrap(index + 1)];
    const Vector2f P = prev.GetPosition(), N = next.GetPosition(), Q = vertex.GetPosition();
    const Vector2f PP = m_Points[Wrap(index - 2)].GetPosition(), NN = m_Points[Wrap(index + 2)].GetPosition();
    const Vector2f a = prev.GetNormal(), b = next.GetNormal();
    auto notRemovable = [&]() {
        vertex.cost = -1.0f;
        vertex.shift = 0.0f;
    };

    const float dot = Dot(a, b);
    if (dot < 0.0f || AlmostEqualUlps(dot, 0.0f, 10) || AlmostEqualUlps(dot, 1.0f, 10))
        return notRemovable();

    // Shift t putting Q on the line through P + t·a and N + t·b: B·t² - C·t + D = 0.
    const float B = b.x * a.y - b.y * a.x;
    const float C = (b.x - a.x) * (Q.y - P.y) - (b.y - a.y) * (Q.x - P.x) + (P.x - N.x) * a.y - (P.y - N.y) * a.x;
    const float D = (Q.y - P.y) * (P.x - N.x) - (Q.x - P.x) * (P.y - N.y);
    float t;
    if (std::fabs(B) < 0.00001f)
    {
        if (!(std::fabs(C) > 0.00001f))
            return notRemovable();
        t = std::max(D / C, -1.0f);
    }
    else
    {
        const float disc = C * C - 4.0f * B * D;
        if (!(disc >= 0.0f))
            return notRemovable();
        const float root = std::sqrt(disc);
        const float r1 = (C + root) * (0.5f / B);
        const float r2 = (C - root) * (0.5f / B);
        t = (r1 > 0.0f && r2 > 0.0f) ? std::min(r1, r2) : std::max(r1, r2);
    }
    if (!(t > 0.0f || AlmostEqualUlps(t, 0.0f, 10)))
        return notRemovable();

    vertex.shift = t;
    const Vector2f Pp = P + a * t, Np = N + b * t;
    vertex.cost = ((Pp.x - PP.x) * (P.y - PP.y) - (PP.x - P.x) * (PP.y - Pp.y)) +
                  ((Q.x - Pp.x) * (P.y - Pp.y) - (Pp.x - P.x) * (Pp.y - Q.y)) +
                  ((Np.x - Q.x) * (N.y - Q.y) - (Q.x - N.x) * (Q.y - Np.y)) +
                  ((NN.x - Np.x) * (N.y - Np.y) - (Np.x - N.x) * (Np.y - NN.y));
}

int32_t OutlineContour::FindCheapestVertex() const
{
    int32_t best = -1;
    float bestPriority = 0.0f;
    for (uint32_t i = 0; i < m_Points.size(); ++i)
    {
        const OutlineVertex& v = m_Points[i];
        if (!(v.cost >= 0.0f))
            continue;
        const float priority = v.cost + v.error;
        if (best < 0 || priority < bestPriority)
        {
            best = static_cast<int32_t>(i);
            bestPriority = priority;
        }
    }
    return best;
}

int32_t OutlineContour::FindFarthestPoint(int32_t index) const
{
    if (m_Points.empty())
        return -1;
    const Vector2f origin = m_Points[Wrap(index)].GetPosition();
    int32_t best = -1;
    float bestDistance = -1.0f;
    for (uint32_t i = 0; i < m_Points.size(); ++i)
    {
        const float d = Magnitude(m_Points[i].GetPosition() - origin);
        if (d >= bestDistance)
        {
            bestDistance = d;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

bool OutlineContour::SegmentIntersects(const Vector2f& a, const Vector2f& b) const
{
    const uint32_t count = m_Points.size();
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f e0 = m_Points[i].GetPosition();
        const Vector2f e1 = m_Points[(i + 1) % count].GetPosition();
        if (e0 == a || e1 == b || e0 == b || e1 == a)
            continue;
        const float t = (e1.x - e0.x) * (a.y - e0.y) - (e1.y - e0.y) * (a.x - e0.x);
        const float u = (e1.y - e0.y) * (b.x - a.x) - (e1.x - e0.x) * (b.y - a.y);
        const float w = (a.y - e0.y) * (b.x - a.x) - (a.x - e0.x) * (b.y - a.y);
        if (std::fabs(static_cast<double>(u)) < 0.00001)
            continue;
        const double tu = static_cast<double>(t) / u;
        const double wu = static_cast<double>(w) / u;
        if (tu >= 0.0 && tu <= 1.0 && wu >= 0.0 && wu <= 1.0)
            return true;
    }
    return false;
}

bool OutlineContour::RemoveCheapestVertex()
{
    const int32_t count = static_cast<int32_t>(m_Points.size());
    if (count < 5)
        return false;
    for (int32_t rejections = 0; rejections < count + 1; ++rejections)
    {
        const int32_t c = FindCheapestVertex();
        if (c < 0)
            return false;
        OutlineVertex& vertex = m_Points[c];
        const int32_t prev = Wrap(c - 1), next = Wrap(c + 1);
        bool rejected;
        if (vertex.convexity >= 1)
        {
            rejected = SegmentIntersects(m_Points[prev].GetPosition(), m_Points[next].GetPosition());
            if (!rejected)
            {
                m_Points[prev].error += vertex.cost;
                m_Points[next].error += vertex.cost;
                m_Dirty.push_back(c);
                m_Dirty.push_back(Wrap(c + 1));
            }
        }
        else
        {
            const Vector2f movedPrev = m_Points[prev].GetPosition() + m_Points[prev].GetNormal() * vertex.shift;
            const Vector2f movedNext = m_Points[next].GetPosition() + m_Points[next].GetNormal() * vertex.shift;
            rejected = SegmentIntersects(m_Points[Wrap(c - 2)].GetPosition(), movedPrev) ||
                       SegmentIntersects(movedPrev, movedNext) ||
                       SegmentIntersects(movedNext, m_Points[Wrap(c + 2)].GetPosition());
            if (!rejected)
            {
                m_Points[prev].x = movedPrev.x;
                m_Points[prev].y = movedPrev.y;
                m_Points[next].x = movedNext.x;
                m_Points[next].y = movedNext.y;
                m_Points[prev].error += vertex.cost;
                m_Points[next].error += vertex.cost;
                m_Dirty.push_back(Wrap(c - 2));
                m_Dirty.push_back(prev);
                m_Dirty.push_back(next);
                m_Dirty.push_back(Wrap(c + 2));
            }
        }
        if (rejected)
        {
            vertex.cost = -1.0f;
            continue;
        }
        m_Points.erase(m_Points.begin() + c);
        for (int32_t& d : m_Dirty)
            if (d > c)
                --d;
        return true;
    }
    return false;
}

bool IsInsideClipSide(const OutlineContour& contour, const Vector2f& p, int32_t side)
{
    switch (side)
    {
        case kClipMinX: return p.x >= contour.m_MinX;
        case kClipMaxX: return p.x <= contour.m_MaxX;
        case kClipMaxY: return p.y <= contour.m_MaxY;
        case kClipMinY: return p.y >= contour.m_MinY;
        default: return false;
    }
}

Vector2f IntersectClipSide(const OutlineContour& contour, const Vector2f& a, const Vector2f& b, int32_t side)
{
    const Vector2f base = IsInsideClipSide(contour, a, side) ? a : b;
    const double k = (static_cast<double>(b.y) - a.y) / (static_cast<double>(b.x) - a.x);
    const double intercept = base.y - k * base.x;
    switch (side)
    {
        case kClipMinX:
        case kClipMaxX:
        {
            const double x = side == kClipMinX ? contour.m_MinX : contour.m_MaxX;
            return Vector2f(static_cast<float>(x), static_cast<float>(intercept + k * x));
        }
        case kClipMaxY:
        case kClipMinY:
        {
            const double y = side == kClipMaxY ? contour.m_MaxY : contour.m_MinY;
            // A vertical edge keeps its x.
            const float x = std::isfinite(k) ? static_cast<float>((y - intercept) / k) : base.x;
            return Vector2f(x, static_cast<float>(y));
        }
        default: return Vector2f::zero;
    }
}

void OutlineContour::ClipToSide(int32_t side)
{
    dynamic_array<OutlineVertex> clipped(kMemDefault);
    const uint32_t count = m_Points.size();
    for (uint32_t i = 0; i < count; ++i)
    {
        const Vector2f cur = m_Points[i].GetPosition();
        const Vector2f next = m_Points[(i + 1) % count].GetPosition();
        const bool curInside = IsInsideClipSide(*this, cur, side);
        const bool nextInside = IsInsideClipSide(*this, next, side);
        if (curInside != nextInside)
        {
            const Vector2f crossing = IntersectClipSide(*this, cur, next, side);
            clipped.push_back(OutlineVertex(crossing.x, crossing.y));
        }
        if (nextInside)
            clipped.push_back(OutlineVertex(next.x, next.y));
    }
    m_Points = clipped;
}

void OutlineContour::ClipToBounds()
{
    ClipToSide(kClipMinX);
    ClipToSide(kClipMaxX);
    ClipToSide(kClipMinY);
    ClipToSide(kClipMaxY);
}

int32_t OutlineArc::FindFarthestPoint(const dynamic_array<OutlineVertex>& points, int32_t start, int32_t end)
{
    m_Start = start;
    m_End = end;
    m_Length = 0;
    m_Split = -1;
    if (start == end)
        return -1;
    const int32_t count = static_cast<int32_t>(points.size());
    const Vector2f a = points[start].GetPosition(), b = points[end].GetPosition();
    float best = -1.0f;
    for (int32_t i = start; i != end; i = (i + 1) % count)
    {
        ++m_Length;
        const float d = DistancePointSegment(points[i].GetPosition(), a, b);
        if (d >= best)
        {
            best = d;
            m_Split = i;
        }
    }
    return m_Split;
}

void OutlineContour::Simplify(float detail, int32_t mode)
{
    m_Points = m_SavedPoints;
    m_Dirty.clear();
    if (!(detail >= 0.0f))
        detail = 0.0f; // negative, or NaN from an automatic detail with nothing to measure
    if (detail > 1.0f)
        detail = 1.0f;
    const int32_t n = static_cast<int32_t>(m_Points.size());
    if (n <= 4)
    {
        if (m_Kind == kOutlineOuter && mode == 1)
            ClipToBounds();
        return;
    }
    const int32_t m = static_cast<int32_t>(static_cast<float>(n) * (1.0f - detail));

    if (mode == 1)
    {
        const int32_t target = std::max(m, 5);
        for (int32_t i = 0; i < n; ++i)
            m_Dirty.push_back(i);
        for (;;)
        {
            const int32_t b = static_cast<int32_t>(m_Points.size());
            for (int32_t index : m_Dirty)
            {
                ComputeNormal(index);
                ComputeConvexity(index);
            }
            for (int32_t index : m_Dirty)
            {
                const int32_t i = Wrap(index);
                if (m_Points[i].convexity < 1)
                    ComputeShiftCost(i);
                else
                    ComputeCutCost(i);
            }
            m_Dirty.clear();
            if (!RemoveCheapestVertex() || target >= b)
                break;
        }
        if (m_Kind == kOutlineOuter)
            ClipToBounds();
        return;
    }

    // Arc refinement: keep the two most distant points, then split the longest arcs at their farthest points.
    const int32_t target = std::max(m, 4);
    const int32_t u = FindFarthestPoint(0);
    const int32_t v = FindFarthestPoint(u);
    dynamic_array<uint8_t> kept(kMemTempAlloc);
    kept.resize_initialized(static_cast<uint32_t>(n), true);
    kept[u] = kept[v] = 1;
    int32_t keptCount = 2;
    dynamic_array<OutlineArc> heap(kMemTempAlloc);
    auto shorter = [](const OutlineArc& l, const OutlineArc& r) { return l.m_Length < r.m_Length; };
    auto pushArc = [&](int32_t start, int32_t end) {
        OutlineArc arc;
        if (arc.FindFarthestPoint(m_SavedPoints, start, end) >= 0)
        {
            heap.push_back(arc);
            std::push_heap(heap.begin(), heap.end(), shorter);
        }
    };
    pushArc(u, v);
    pushArc(v, u);
    while (!heap.empty() && keptCount < target)
    {
        std::pop_heap(heap.begin(), heap.end(), shorter);
        const OutlineArc arc = heap.back();
        heap.pop_back();
        kept[arc.m_Split] = 1;
        if (++keptCount == target)
            break;
        pushArc(arc.m_Start, arc.m_Split);
        pushArc(arc.m_Split, arc.m_End);
    }
    m_Points.clear();
    for (int32_t i = 0; i < n; ++i)
        if (kept[i])
            m_Points.push_back(m_SavedPoints[i]);
}

bool IsPointNearSegment(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    return DistancePointSegment(p, a, b) <= 0.0001f;
}

void RemoveCollinearPoints(dynamic_array<OutlineVertex>& points)
{
    uint32_t p = 0;
    while (p + 2 < points.size())
    {
        if (IsPointNearSegment(points[p + 1].GetPosition(), points[p].GetPosition(), points[p + 2].GetPosition()))
            points.erase(points.begin() + p + 1);
        else
            ++p;
    }
    if (points.size() >= 3 &&
        IsPointNearSegment(points[0].GetPosition(), points.back().GetPosition(), points[1].GetPosition()))
        points.erase(points.begin());
    const uint32_t n = points.size();
    if (n >= 3 && IsPointNearSegment(points[n - 1].GetPosition(), points[n - 2].GetPosition(), points[0].GetPosition()))
        points.erase(points.begin() + (n - 1));
}
