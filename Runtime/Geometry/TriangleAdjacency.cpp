// Triangle edge adjacency by sorting the edge list.
#include "Runtime/Geometry/TriangleAdjacency.h"

#include <algorithm>

#include "Runtime/Geometry/RadixSorter.h"

TriangleAdjacency::TriangleAdjacency()
    : m_EdgeCount(0), m_FaceCount(0), m_Edges(kMemGeometry), m_FaceCapacity(0), m_Faces(kMemGeometry)
{
}

void TriangleAdjacency::Release()
{
    m_Edges.FreeStorage();
    m_Faces.FreeStorage();
    m_EdgeCount = m_FaceCount = m_FaceCapacity = 0;
}

bool TriangleAdjacency::Build(const uint16_t* indices16, const uint32_t* indices32, uint32_t faceCount)
{
    Release();
    if (faceCount > kAdjacencyMaxFaces || (indices16 == nullptr && indices32 == nullptr && faceCount != 0))
        return false;
    m_Faces.reserve(faceCount);
    m_Edges.reserve(faceCount * 3u);
    m_FaceCapacity = faceCount;
    for (uint32_t j = 0; j < faceCount; ++j)
    {
        uint32_t v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = indices16 != nullptr ? indices16[3 * j + k] : indices32[3 * size_t(j) + k];
        AddTriangle(v[0], v[1], v[2]);
    }
    return BuildLinks();
}

void TriangleAdjacency::AddTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    const uint32_t face = m_FaceCount++;
    m_Faces.push_back(AdjacencyFace{{a, b, c}, {kAdjacencyBoundary, kAdjacencyBoundary, kAdjacencyBoundary}});
    AddEdge(a, b, face);
    AddEdge(a, c, face);
    AddEdge(b, c, face);
}

void TriangleAdjacency::AddEdge(uint32_t p, uint32_t q, uint32_t face)
{
    m_Edges.push_back(AdjacencyEdge{std::min(p, q), std::max(p, q), face});
    ++m_EdgeCount;
}

bool TriangleAdjacency::BuildLinks()
{
    const uint32_t count = m_EdgeCount;
    bool ok = true;
    if (count != 0)
    {
        dynamic_array<uint32_t> keys(kMemTempAlloc);
        keys.resize_uninitialized(count);
        RadixSorter sorter;
        // Face, then smaller, then larger vertex: the larger vertex is the primary key, equal edges end adjacent.
        for (int pass = 0; pass < 3; ++pass)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                const AdjacencyEdge& e = m_Edges[i];
                keys[i] = pass == 0 ? e.m_FaceIndex : (pass == 1 ? e.m_Ref0 : e.m_Ref1);
            }
            sorter.Sort(keys.data(), count, true);
        }
        const uint32_t* ranks = sorter.GetRanks();
        uint32_t faces[3];
        uint32_t collected = 0;
        uint32_t lastRef0 = m_Edges[ranks[0]].m_Ref0;
        uint32_t lastRef1 = m_Edges[ranks[0]].m_Ref1;
        for (uint32_t i = 0; i < count && ok; ++i)
        {
            const AdjacencyEdge& e = m_Edges[ranks[i]];
            if (e.m_Ref0 == lastRef0 && e.m_Ref1 == lastRef1)
            {
                if (collected == 2)
                    ok = false; // a third face on one edge: not manifold
                else
                    faces[collected++] = e.m_FaceIndex;
                continue;
            }
            if (collected == 2 && !LinkFaces(faces[0], faces[1], lastRef0, lastRef1))
                ok = false;
            collected = 0;
            faces[collected++] = e.m_FaceIndex;
            lastRef0 = e.m_Ref0;
            lastRef1 = e.m_Ref1;
        }
        if (ok && collected == 2 && !LinkFaces(faces[0], faces[1], lastRef0, lastRef1))
            ok = false;
    }
    m_Edges.FreeStorage();
    m_EdgeCount = 0;
    return ok;
}

bool TriangleAdjacency::LinkFaces(uint32_t faceA, uint32_t faceB, uint32_t p, uint32_t q)
{
    const uint8_t edgeA = FindEdge(faceA, p, q);
    const uint8_t edgeB = FindEdge(faceB, p, q);
    if (edgeA == 0xFF || edgeB == 0xFF)
        return false;
    m_Faces[faceA].m_Links[edgeA] = faceB | (uint32_t(edgeB) << 30);
    m_Faces[faceB].m_Links[edgeB] = faceA | (uint32_t(edgeA) << 30);
    return true;
}

uint8_t TriangleAdjacency::FindEdge(uint32_t face, uint32_t a, uint32_t b) const
{
    const uint32_t* v = m_Faces[face].m_Indices;
    auto same = [&](uint32_t x, uint32_t y) { return (x == a && y == b) || (x == b && y == a); };
    if (same(v[0], v[1]))
        return 0;
    if (same(v[0], v[2]))
        return 1;
    if (same(v[1], v[2]))
        return 2;
    return 0xFF;
}

uint8_t TriangleAdjacency::FindDirectedEdge(uint32_t face, uint32_t a, uint32_t b, bool flip) const
{
    if (flip)
        std::swap(a, b);
    const uint32_t* v = m_Faces[face].m_Indices;
    if (v[0] == a && v[1] == b)
        return 0;
    if (v[2] == a && v[0] == b)
        return 1;
    if (v[1] == a && v[2] == b)
        return 2;
    return 0xFF;
}

uint32_t TriangleAdjacency::OppositeVertex(uint32_t face, uint32_t a, uint32_t b) const
{
    const uint32_t* v = m_Faces[face].m_Indices;
    switch (FindEdge(face, a, b))
    {
        case 0: return v[2];
        case 1: return v[1];
        case 2: return v[0];
        default: return kAdjacencyBoundary;
    }
}
