// TriangleAdjacency: the edge adjacency of an indexed triangle list, found by sorting edges. Each face links
// each of its edges to the neighbouring face across it (low 30 bits) and the neighbour's edge number (top 2).
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

inline constexpr uint32_t kAdjacencyBoundary = 0xFFFFFFFFu;
inline constexpr uint32_t kAdjacencyFaceMask = 0x3FFFFFFFu;
// Face indices must fit the link's 30 bits, and three edges per face a 31-bit array count.
inline constexpr uint32_t kAdjacencyMaxFaces = 0x7FFFFFFFu / 3u;

struct AdjacencyEdge
{
    uint32_t m_Ref0; // the smaller vertex index
    uint32_t m_Ref1; // the larger vertex index
    uint32_t m_FaceIndex;
};

// Edge 0 joins i0 and i1, edge 1 joins i0 and i2, edge 2 joins i1 and i2; link i belongs to edge i.
struct AdjacencyFace
{
    uint32_t m_Indices[3];
    uint32_t m_Links[3];
};

class TriangleAdjacency
{
public:
    TriangleAdjacency();

    // Reads 16-bit indices when given, else 32-bit ones. False when the mesh is not manifold (an edge shared by
    // three or more faces), inconsistent, or has more faces than a link can name.
    bool Build(const uint16_t* indices16, const uint32_t* indices32, uint32_t faceCount);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    void AddEdge(uint32_t p, uint32_t q, uint32_t face);
    bool BuildLinks();
    bool LinkFaces(uint32_t faceA, uint32_t faceB, uint32_t p, uint32_t q);

    // Edge number of the undirected edge (a, b) in the face, 0xFF when absent.
    uint8_t FindEdge(uint32_t face, uint32_t a, uint32_t b) const;
    // After swapping a and b when flip is set: 0 for i0->i1, 1 for i2->i0, 2 for i1->i2, else 0xFF.
    uint8_t FindDirectedEdge(uint32_t face, uint32_t a, uint32_t b, bool flip) const;
    // The face's vertex not on edge (a, b); 0xFFFFFFFF when (a, b) is not an edge of the face.
    uint32_t OppositeVertex(uint32_t face, uint32_t a, uint32_t b) const;

    uint32_t GetFaceCount() const { return m_FaceCount; }
    const AdjacencyFace& GetFace(uint32_t face) const { return m_Faces[face]; }
    void Release();

private:
    uint32_t m_EdgeCount;
    uint32_t m_FaceCount;
    dynamic_array<AdjacencyEdge> m_Edges;
    uint32_t m_FaceCapacity;
    dynamic_array<AdjacencyFace> m_Faces;
};
